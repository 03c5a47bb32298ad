-- Menu-board widgets: one row per shape, text, picture, slide show or video of a menu board
-- (a keypad of terminal type 28), and one background row per board.

CREATE TABLE tblKeypadWidget (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    KeypadID          INTEGER NOT NULL DEFAULT 0,
    SequenceNumber    INTEGER NOT NULL DEFAULT 0,
    Description       TEXT,
    WidgetTypeID      INTEGER NOT NULL DEFAULT 0,
    WLeft             INTEGER NOT NULL DEFAULT 0,
    WTop              INTEGER NOT NULL DEFAULT 0,
    Width             INTEGER NOT NULL DEFAULT 0,
    Height            INTEGER NOT NULL DEFAULT 0,
    PropertiesData    TEXT,
    Data              TEXT,
    PropertiesDataXML TEXT
);
CREATE INDEX ixKeypadWidgetKeypadID ON tblKeypadWidget (KeypadID);
