-- Which tabs of the module windows the site shows; a tab without a row is shown.
CREATE TABLE tblDialogTabState (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Available       CHAR(1) NOT NULL DEFAULT 'Y',
    TabName         VARCHAR(50) NOT NULL DEFAULT '',
    DisplayTabName  VARCHAR(100) NOT NULL DEFAULT '',
    ModuleName      VARCHAR(100) NOT NULL DEFAULT '',
    Code            VARCHAR(20) NOT NULL DEFAULT ''
);
CREATE INDEX ixDialogTabStateTabName ON tblDialogTabState (TabName);
