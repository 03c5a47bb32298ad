#pragma once
// The keypad download (kinds 6 and 16): a till's keypad settings, every key of its layout
// as 'K' (position, till key type, value), 'M' (caption) and '}' (face) records, the keys
// the server adds (price levels, member price, credit item, no sale), keys shared with the
// tills of the same master, the key groups ('v') and a closing 'R'. Designer key types
// become till key types here (`ConvertKeypadKey`); keys a till cannot run in one step take
// extra keys on reserved positions. Everything the builder reads is copied on the main
// thread into `TKeypadInput`, so it runs on the downloads worker.

#include "core/record_layouts.h"
#include "downloads/keypad_graphics.h"
#include "downloads/record_helpers.h"
#include "intake/sale_text.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace bv {

class TProductTables;
class TRecordSender;
struct TMenuboardInput;

// The master-table look-ups of the key records, read on the main thread.
struct TKeypadLookups {
    std::map<quint32, QByteArray> MediaNames;                // media id: name (16 characters)
    std::map<quint32, double> ExchangeRates;                 // rate id: rate
    std::map<quint32, std::pair<quint16, qint32>> Upsizes;   // upsize id: category, offset
    std::map<quint32, QByteArray> ModifierNames;             // modifier key value: name
    std::array<QByteArray, 11> LevelNames;                   // settings' names of levels 1-10
    std::map<quint32, QByteArray> PriceLevelTable;           // price-level name table
    QByteArray MediaName(quint32 id) const;
};

// A till sharing this till's master, with its keypad, in the order of the passes.
struct TSharedTerminal {
    quint16 Number = 0;
    int Pass = 0; // 0 (types 1, 4), 1 (21, 24), 2 (12)
    std::shared_ptr<const KeypadStruct> Keypad;
};

struct TKeypadInput {
    TillStruct Record{};
    AreaStruct Location{};
    PriceLevelList Levels{}; // the till's counted price-level list
    std::shared_ptr<KeypadStruct> Keypad; // the loaded keypad, or none: the default layout
    qint32 Kind = 6;
    bool Announce = false;
    bool Database = false;
    TPortLimit Port;
    std::shared_ptr<const TProductTables> Tables;
    std::shared_ptr<const TKeypadLookups> Lookups;
    std::vector<TSharedTerminal> Shared; // the tills of the same master, in pass order
    // Database mode, not suite catering: the products of key type 263 (the value, then the
    // eight values); none: the key is sent empty.
    std::optional<std::array<quint16, 9>> CategoryDefaults;
    QString CreditItemText = QStringLiteral("Credit item");
    QString NoSaleText = QStringLiteral("No sale");
    QString DefaultName = QStringLiteral("Keypad");
    // Pictures, fonts and videos (class 7 and menu boards): the graphics table and its folders.
    std::shared_ptr<const TGraphicTable> Graphics;
    TGraphicFiles Files;
    // A menu board's widgets (database mode); none: the board gets no widget records.
    std::shared_ptr<const TMenuboardInput> Widgets;
};

enum class TKeypadResult { Sent, Failed, Cleared };

// `SendKeypadUpdate`: Cleared when the till gets nothing and its kind is to be cleared
// (a keypad of another class, type 25 without a keypad).
// `families`, when given, gets the stock families the keys named (the group-slot table).
// `graphics`, when given, gets the till's graphics list as the download left it (the caller
// stores it in the terminal record) once pictures were numbered.
TKeypadResult SendKeypadUpdate(TRecordSender& out, const TKeypadInput& in, QStringList& log,
                               std::array<qint32, 16>* families = nullptr, std::optional<TillStruct>* graphics = nullptr);
// The graphics list and next slot of `from` into `to`.
void CopyTerminalGraphicList(const TillStruct& from, TillStruct& to);

// The reserved positions of a keypad class, in the order they are handed out.
const std::vector<qint32>& ReservedPositions(int keypadClass);
// The key walk order of a keypad class.
std::vector<int> KeyOrder(int keypadClass);

// Main thread, file mode: the look-ups the key records of `keypads` need.
std::shared_ptr<const TKeypadLookups> FileKeypadLookups(const std::vector<const KeypadStruct*>& keypads);
// Main thread, file mode: the tills sharing `till`'s master and their keypads.
std::vector<TSharedTerminal> FileSharedTerminals(const TillStruct& till, const AreaStruct& location);

} // namespace bv
