#pragma once
// One data line of an update file: the record code picks the handler, the file's import
// categories gate it, and a handler that fails has its line reported as
// "Invalid Line Format: #<line>". Every handler works on the state of the file it reads.

#include "core/list_struct.h"
#include "core/settings_layout.h"
#include "updatefiles/rpl_fields.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace bv {

struct MasterTables;

enum class TRPLMode : quint8 { Add = 0, Edit = 1, Delete = 2 };

// The ten import switches, in the order the import page lists them.
enum TRPLCategory : int {
    kRplKeypad,
    kRplStock,
    kRplPLU,
    kRplClerk,
    kRplMember,
    kRplTax,
    kRplCategory,
    kRplLocation,
    kRplTerminal,
    kRplSystem,
    kRplCategoryCount
};
using TRPLCategories = std::array<bool, kRplCategoryCount>;
inline constexpr TRPLCategories kAllRPLCategories{true, true, true, true, true, true, true, true, true, true};

// Key number at each row, column and level of the keypad kinds whose keys are addressed
// through a table (an empty table: positions of that kind are not handled).
struct TRPLKeyTables {
    std::vector<qint32> Kadrimel;   // 48 row + 4 column + level
    std::vector<qint32> Concession; // 48 row + 4 column + level
    std::vector<qint32> Loyalty;    // 48 row + 4 column + level
    std::vector<qint32> Sanyo645;   // 54 row + 3 column + level
    std::vector<qint32> Sanyo445;   // 57 row + 3 column + level
};

// What one file's lines share.
struct TRPLFileState {
    MasterTables* Tables = nullptr;                 // the program's when null
    QString Store = QStringLiteral("Kestrum32DB");  // the local store's connection
    SystemSettingsStruct* Settings = nullptr;       // the program's when null
    bool WriteSettings = true;                      // records that change settings write the file
    HashStruct* CustomerHash = nullptr;             // the program's when null
    TRPLCategories Categories = kAllRPLCategories;
    QByteArray CurrencySymbol = "$";
    std::array<quint8, 32> DeletedCategories{};     // bit n = category n, high bit first
    quint16 NextCustomerSlot = 0;
    quint16 SavedSelectiveMask = 0;                 // what the selective-update mask becomes after the file
    bool InRun = false;                             // inside a file run: the run puts the mask back
    TRPLKeyTables KeyTables;
    std::optional<std::vector<std::pair<qint32, qint32>>> ClerkList; // (clerk, type), built by the first CT line
    // Out-flags of the file.
    bool QuitRequest = false;
    bool ButtonsChanged = false;
    bool LevyChanged = false;
    bool SystemChanged = false;

    MasterTables& T() const;
    SystemSettingsStruct& S() const;
    HashStruct& Hash() const;
    QString File(const char* extension) const; // program folder + stem + extension
};

// Hands one data line (the text after its mode letter) to its record's handler. The
// result matters to the line loop for d lines only.
bool DispatchRPLRecord(TRPLMode mode, const char* text, quint16 line, TRPLFileState& state);

// "<text>#<line>" to the update activity window.
void LogRPLLine(const char* text, quint16 line);
void LogRPLText(const QString& text);

// The deleted-category bits.
void SetDeletedCategory(TRPLFileState& state, int category, bool deleted);
bool IsDeletedCategory(const TRPLFileState& state, int category);

// Handlers: (mode, cursor after the code, line, state) -> success.
using TRPLHandler = bool (*)(TRPLMode, FieldCursor, quint16, TRPLFileState&);

// Products, categories, groups and families.
bool ApplyRPLProduct(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLProductNotes(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLCategory(TRPLMode, FieldCursor, quint16, TRPLFileState&);      // G
bool ApplyRPLCategoryLinks(TRPLMode, FieldCursor, quint16, TRPLFileState&); // GC
bool ApplyRPLGroup(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLFamily(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLFamilyItem(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLAutoInsert(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLAutoSort(TRPLMode, FieldCursor, quint16, TRPLFileState&);
// Clerks and members.
bool ApplyRPLClerk(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLClerkType(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLAccount(TRPLMode, FieldCursor, quint16, TRPLFileState&);  // A
bool ApplyRPLLoyalty(TRPLMode, FieldCursor, quint16, TRPLFileState&);  // M
bool ApplyRPLAccountPartDelete(TRPLMode, FieldCursor, quint16, TRPLFileState&); // MA
bool ApplyRPLLoyaltyPartDelete(TRPLMode, FieldCursor, quint16, TRPLFileState&); // ML
bool ApplyRPLMemberType(TRPLMode, FieldCursor, quint16, TRPLFileState&);

// Taxes, levies, media, price levels and settings.
bool ApplyRPLTax(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLTaxCategories(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLTaxPriceLevels(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLLevy(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLMedia(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLPriceLevelName(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLDiscountType(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLExchangeRate(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLGraphic(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLJournalExtension(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLRedemptionDivisor(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLRounding(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLFileDateFormat(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLTradingTimes(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLSiteValue(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLSiteByte(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLLanguageString(TRPLMode, FieldCursor, quint16, TRPLFileState&);
// Terminal commands and buttons.
bool ApplyRPLUpdateFlag(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLForceUpdate(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLExclusiveUpdate(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLClearPending(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLKeyPress(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLInfoSwitch(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLPortMessage(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLButton(TRPLMode, FieldCursor, quint16, TRPLFileState&);

// Terminals, member-type price levels of a location, prompts.
bool ApplyRPLLocation(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLTerminal(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLMemberTypeLevel(TRPLMode, FieldCursor, quint16, TRPLFileState&);
bool ApplyRPLPrompt(TRPLMode, FieldCursor, quint16, TRPLFileState&);

// Keypad keys, their security levels and the handheld menu keypads.
bool ApplyRPLKadrimelKey(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // K
bool ApplyRPLConcessionKey(TRPLMode, FieldCursor, quint16, TRPLFileState&); // KC
bool ApplyRPLLoyaltyNodeKey(TRPLMode, FieldCursor, quint16, TRPLFileState&); // KL
bool ApplyRPLSanyo645Key(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // D
bool ApplyRPLSanyo445Key(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // E
bool ApplyRPLTouchKey(TRPLMode, FieldCursor, quint16, TRPLFileState&);      // W
bool ApplyRPLTouchKeyProperties(TRPLMode, FieldCursor, quint16, TRPLFileState&); // WC
bool ApplyRPLKadrimelKeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // KO
bool ApplyRPLConcessionKeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&); // KCO
bool ApplyRPLLoyaltyNodeKeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&); // KLO
bool ApplyRPLSanyo645KeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // DO
bool ApplyRPLSanyo445KeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // EO
bool ApplyRPLTouchKeyOptions(TRPLMode, FieldCursor, quint16, TRPLFileState&);      // WO
bool ApplyRPLHandheldKeypad(TRPLMode, FieldCursor, quint16, TRPLFileState&);   // WK
bool ApplyRPLHandheldMenu(TRPLMode, FieldCursor, quint16, TRPLFileState&);     // WM
bool ApplyRPLHandheldMenuItem(TRPLMode, FieldCursor, quint16, TRPLFileState&); // WD
bool ApplyRPLHandheldKey(TRPLMode, FieldCursor, quint16, TRPLFileState&);      // WP

} // namespace bv
