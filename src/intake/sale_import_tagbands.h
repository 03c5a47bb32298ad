#pragma once
// Tag-band commands a till sends inside a sale (a text whose first letter is the command and
// whose rest is the band's tag): the band's black-list row is found by its exact tag, made
// or changed as the command's rule says, and a history row is collected for the sale.

#include <QDateTime>
#include <QString>
#include <optional>

namespace bv {

struct SaleImportState;

// What one command letter does to the black list.
struct TTagBandCommandRule {
    char Letter = 0;
    char HistoryCode = 0;
    // A new row: its flags, code and reason; zapped at the sale's time or the zero date.
    bool NewBlackListed = false;
    const char* NewHandled = "N";
    bool NewZapped = false;
    const char* Code = "";
    const char* Reason = "";
    bool TillUpdate = false; // the row's save asks the tills for the list again
    // An existing row is changed when it is not black-listed or its handled mark is not
    // `NewHandled`; never when `ChangesExisting` is off.
    bool ChangesExisting = false;
};

// The rule of a command letter ('y', 'm', 'c', 'x', '!'); nothing for any other byte.
const TTagBandCommandRule* TagBandCommandRule(char letter);

// Applies the completed command text of the sale to the black list through
// `ITagBandCommands` and adds its history row to the sale's tag-band
// rows (handed with an ordinary sale to the module, so stored once with the sale). An
// empty tag or an unknown letter changes nothing. The text is emptied after a command.
void ApplyTagBandCommand(SaleImportState& s);

} // namespace bv
