#include "updatefiles/rpl_dispatch.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "platform/program_folder.h"
#include "updatefiles/rpl_positions.h"

#include <cstring>

namespace bv {

MasterTables& TRPLFileState::T() const
{
    return Tables ? *Tables : bv::Tables();
}

SystemSettingsStruct& TRPLFileState::S() const
{
    return Settings ? *Settings : SystemSettings();
}

HashStruct& TRPLFileState::Hash() const
{
    return CustomerHash ? *CustomerHash : bv::CustomerHash();
}

QString TRPLFileState::File(const char* extension) const
{
    return ProgramFile(DataFileStem() + QLatin1String(extension));
}

void LogRPLText(const QString& text)
{
    LogActivity(text, {.ReplaceLast = true, .Show = true});
}

void LogRPLLine(const char* text, quint16 line)
{
    LogRPLText(QString::fromLatin1(text) + QString::number(line));
}

void SetDeletedCategory(TRPLFileState& state, int category, bool deleted)
{
    if (category < 0 || category > 255)
        return;
    const quint8 bit = quint8(0x80 >> (category % 8));
    if (deleted)
        state.DeletedCategories[category / 8] |= bit;
    else
        state.DeletedCategories[category / 8] &= quint8(~bit);
}

bool IsDeletedCategory(const TRPLFileState& state, int category)
{
    return category >= 0 && category <= 255 && (state.DeletedCategories[category / 8] & (0x80 >> (category % 8)));
}

namespace {

// What a line's result is for the line loop.
enum class TResult : quint8 {
    Success,  // the handler's success
    Opposite, // its failure
    True,     // always true
    False,    // always false
};

constexpr int kUngated = -1;
constexpr int kMemberAndSystem = -2;
constexpr int kCategoryAndSystem = -3;

struct TRecordCode {
    const char* Code;
    int Category;
    TRPLHandler Handler; // null: not handled by this program
    bool Wrapped;        // a failure is reported as "Invalid Line Format: #"
    TResult Result;
    bool OffIsTrue;      // the result when the category is off
};

bool ApplyQuit(TRPLMode, FieldCursor, quint16, TRPLFileState& state)
{
    state.QuitRequest = true;
    return true;
}

bool Ignore(TRPLMode, FieldCursor, quint16, TRPLFileState&)
{
    return true;
}

using R = TResult;

// Longest codes first within a letter, so the longest match wins.
const TRecordCode kCodes[] = {
    {"A", kRplMember, ApplyRPLAccount, true, R::Success, true},
    {"AJ", kRplStock, ApplyRPLJournalExtension, true, R::Success, true},
    {"B", kUngated, ApplyRPLButton, false, R::Success, false},
    {"C", kRplClerk, ApplyRPLClerk, true, R::Success, true},
    {"CT", kRplSystem, ApplyRPLClerkType, true, R::Success, true},
    {"CP", kUngated, ApplyRPLClearPending, true, R::Success, false},
    {"D", kRplKeypad, ApplyRPLSanyo645Key, true, R::Opposite, false},
    {"DO", kRplKeypad, ApplyRPLSanyo645KeyOptions, true, R::Opposite, false},
    {"DT", kRplSystem, ApplyRPLDiscountType, true, R::Success, true},
    {"DA", kUngated, ApplyRPLSiteByte, false, R::Success, false},
    {"DM", kUngated, ApplyRPLInfoSwitch, false, R::Success, false},
    {"E", kRplKeypad, ApplyRPLSanyo445Key, true, R::False, false},
    {"EO", kRplKeypad, ApplyRPLSanyo445KeyOptions, true, R::Opposite, false},
    {"ER", kRplSystem, ApplyRPLExchangeRate, true, R::Success, false},
    {"F", kUngated, ApplyRPLForceUpdate, false, R::False, false},
    {"FF", kRplStock, ApplyRPLFileDateFormat, true, R::Success, true},
    {"FI", kRplCategory, ApplyRPLFamilyItem, true, R::Success, true},
    {"G", kRplCategory, ApplyRPLCategory, true, R::False, false},
    {"GC", kRplCategory, ApplyRPLCategoryLinks, true, R::Opposite, false},
    {"GI", kCategoryAndSystem, ApplyRPLGraphic, true, R::Success, false},
    {"H", kUngated, Ignore, false, R::False, false},
    {"I", kUngated, Ignore, false, R::False, false},
    {"J", kRplCategory, ApplyRPLGroup, true, R::False, false},
    {"K", kRplKeypad, ApplyRPLKadrimelKey, true, R::Opposite, false},
    {"KO", kRplKeypad, ApplyRPLKadrimelKeyOptions, true, R::Opposite, false},
    {"KC", kRplKeypad, ApplyRPLConcessionKey, true, R::Opposite, false},
    {"KCO", kRplKeypad, ApplyRPLConcessionKeyOptions, true, R::Opposite, false},
    {"KL", kRplKeypad, ApplyRPLLoyaltyNodeKey, true, R::Opposite, false},
    {"KLO", kRplKeypad, ApplyRPLLoyaltyNodeKeyOptions, true, R::Opposite, false},
    {"KP", kUngated, ApplyRPLKeyPress, false, R::Success, false},
    {"L", kUngated, ApplyRPLLevy, false, R::False, false},
    {"LG", kRplTax, ApplyRPLLanguageString, false, R::True, false},
    {"LR", kRplSystem, ApplyRPLRedemptionDivisor, true, R::Success, true},
    {"M", kRplMember, ApplyRPLLoyalty, true, R::Success, true},
    {"MA", kRplMember, ApplyRPLAccountPartDelete, false, R::Success, true},
    {"ML", kRplMember, ApplyRPLLoyaltyPartDelete, false, R::Success, true},
    {"MT", kMemberAndSystem, ApplyRPLMemberType, true, R::Success, true},
    {"ME", kRplSystem, ApplyRPLMedia, true, R::Success, true},
    {"N", kRplSystem, ApplyRPLPrompt, true, R::False, false},
    {"O", kUngated, Ignore, false, R::False, false},
    {"P", kRplPLU, ApplyRPLProduct, true, R::Success, true},
    {"PN", kRplSystem, ApplyRPLProductNotes, false, R::Success, true},
    {"PL", kRplSystem, ApplyRPLPriceLevelName, true, R::Success, true},
    {"Q", kUngated, ApplyQuit, false, R::False, false},
    {"R", kRplLocation, ApplyRPLLocation, true, R::False, false},
    {"RP", kRplStock, ApplyRPLMemberTypeLevel, true, R::Success, true},
    {"RD", kRplStock, ApplyRPLRounding, true, R::Success, true},
    {"S", kUngated, ApplyRPLSiteValue, false, R::False, false},
    {"SF", kRplCategory, ApplyRPLFamily, true, R::Success, true},
    {"T", kRplTax, ApplyRPLTax, true, R::Success, true},
    {"TT", kRplTax, ApplyRPLTaxCategories, false, R::Success, true},
    {"TP", kRplTax, ApplyRPLTaxPriceLevels, false, R::Success, true},
    {"TR", kRplStock, ApplyRPLTradingTimes, true, R::Success, true},
    {"U", kUngated, ApplyRPLUpdateFlag, false, R::False, false},
    {"V", kUngated, ApplyRPLPortMessage, false, R::False, false},
    {"W", kRplKeypad, ApplyRPLTouchKey, true, R::Opposite, false},
    {"WC", kRplKeypad, ApplyRPLTouchKeyProperties, true, R::Opposite, false},
    {"WO", kRplKeypad, ApplyRPLTouchKeyOptions, true, R::Opposite, false},
    {"WK", kRplKeypad, ApplyRPLHandheldKeypad, true, R::Opposite, false},
    {"WM", kRplKeypad, ApplyRPLHandheldMenu, true, R::Opposite, false},
    {"WD", kRplKeypad, ApplyRPLHandheldMenuItem, true, R::Opposite, false},
    {"WP", kRplKeypad, ApplyRPLHandheldKey, true, R::Opposite, false},
    {"X", kRplCategory, ApplyRPLAutoInsert, false, R::False, false},
    {"XU", kUngated, ApplyRPLExclusiveUpdate, false, R::False, false},
    {"Y", kRplCategory, ApplyRPLAutoSort, false, R::False, false},
    {"Z", kRplTerminal, ApplyRPLTerminal, true, R::False, false},
};

const TRecordCode* FindCode(const char* text, std::size_t& length)
{
    const TRecordCode* best = nullptr;
    length = 0;
    for (const TRecordCode& c : kCodes) {
        const std::size_t n = std::strlen(c.Code);
        if (n > length && std::strncmp(text, c.Code, n) == 0) {
            best = &c;
            length = n;
        }
    }
    return best;
}

bool CategoryOn(int category, const TRPLCategories& on)
{
    switch (category) {
    case kUngated:
        return true;
    case kMemberAndSystem:
        return on[kRplMember] && on[kRplSystem];
    case kCategoryAndSystem:
        return on[kRplCategory] && on[kRplSystem];
    default:
        return on[category];
    }
}

} // namespace

bool DispatchRPLRecord(TRPLMode mode, const char* text, quint16 line, TRPLFileState& state)
{
    FillEmptyRPLKeyTables(state.KeyTables);
    std::size_t length = 0;
    const TRecordCode* code = FindCode(text, length);
    if (!code) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    if (!CategoryOn(code->Category, state.Categories))
        return code->OffIsTrue;
    const TRPLHandler handler = code->Handler;
    if (!handler) {
        LogRPLText(QStringLiteral("No handler for the update record %1, line %2")
                       .arg(QLatin1String(code->Code))
                       .arg(line));
        return false;
    }
    const bool ok = handler(mode, text + length, line, state);
    if (!ok && code->Wrapped)
        LogRPLLine("Invalid Line Format: #", line);
    if (ok) {
        if (std::strcmp(code->Code, "B") == 0)
            state.ButtonsChanged = true;
        else if (std::strcmp(code->Code, "L") == 0)
            state.LevyChanged = true;
        else if (std::strcmp(code->Code, "S") == 0)
            state.SystemChanged = true;
    }
    switch (code->Result) {
    case TResult::Success:
        return ok;
    case TResult::Opposite:
        return !ok;
    case TResult::True:
        return true;
    case TResult::False:
        break;
    }
    return false;
}

} // namespace bv
