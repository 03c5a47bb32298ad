#pragma once
// A menu board (terminal type 28) shows its keypad's widgets instead of keys: each widget
// becomes one fixed-layout record ('9', 1, ...); slide shows and the pictures of focused
// product labels become rings of pictures the board cycles through. The pictures and fonts
// get their numbers here; the keypad download sends their files afterwards.

#include "downloads/keypad_graphics.h"

#include <QString>
#include <map>
#include <vector>

namespace bv {

class TRecordSender;

struct TMenuboardWidget {
    int SequenceNumber = 0;
    int WidgetTypeID = 0;
    int WLeft = 0, WTop = 0, Width = 0, Height = 0;
    QString Data;
    std::map<QString, QString> Properties; // by name; a missing one reads "0"
    int Property(const char* name) const;
    QString Text(const char* name) const;
};

struct TMenuboardInput {
    std::vector<TMenuboardWidget> Widgets; // in sequence-number order
    std::map<int, int> StockPLUs;          // stock item id: its PLU number
    std::map<int, int> PLUGraphics;        // PLU number: the picture of the keypad organisation's item
};

// The names of the settings the records read.
const std::vector<const char*>& MenuboardPropertyNames();

// `SendMenuboardWidgets`: `rotation` becomes 90 when the background turns the screen.
// Stops at the first refused message (false).
bool SendMenuboardWidgets(TRecordSender& out, qint32 kind, const TMenuboardInput& in, TGraphicSlotTable& table,
                          const TillStruct& terminal, const TGraphicTable* graphics, bool database, int& rotation,
                          QStringList& log);

// Database mode, worker: the widgets of keypad `keypadID` (its row id), sorted, with the
// stock look-ups their product labels need in organisation `organisationID`.
TMenuboardInput LoadMenuboardWidgets(int keypadID, int organisationID);

} // namespace bv
