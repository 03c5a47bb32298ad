// Taxes, levies, media, price-level names, discount types, exchange rates, graphics,
// journal extensions, the settings fields the update lines carry and the trading times.

#include "core/activity_log.h"
#include "core/bits.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "platform/program_folder.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/rpl_common.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

// Category names into a 256-bit map until one is empty, missing or not a text; "all" sets
// bit 0 and ends the list.
bool ReadCategoryNames(quint8* bits, FieldCursor& c, TRPLFileState& state, bool set = true)
{
    for (int n = 0; n < 255; ++n) {
        FieldCursor m = c;
        QByteArray name;
        if (!SkipFieldSeparator(m) || *m != '"' || !ParseTextField(name, m, 16) || name.isEmpty())
            return true;
        c = m;
        const int bit = name.toLower() == "all" ? 0 : FindOrAddNamedCategory(state.T().Categories, name).ID;
        if (set)
            SetFlagBit(bit, bits);
        else
            ClearFlagBit(bit, bits);
        if (bit == 0)
            return true;
    }
    return true;
}

TaxStruct TaxOf(const TRPLFileState& state, qint32 id)
{
    TaxStruct tax{};
    if (const char* stored = GetListRecord(quint32(id), state.T().Taxes)) {
        std::memcpy(&tax, stored, sizeof tax);
    } else {
        ResetPriceLevelChangeRecord(tax);
        std::memset(tax.Name, 0, sizeof tax.Name);
        std::memset(tax.Categories, 0, sizeof tax.Categories);
        tax.ID = quint16(id);
    }
    return tax;
}

bool ValidTaxId(const TRPLFileState& state, qint32 id)
{
    return id > 0 && state.T().Taxes && quint32(id) < state.T().Taxes->Capacity();
}

// Settings the lines change are written at once when the file's state asks for it.
bool WriteSettings(TRPLFileState& state)
{
    if (!state.WriteSettings)
        return true;
    int handle = OpenSettingsFile(O_RDWR, ShareMode::DenyNone);
    if (handle < 0)
        return false;
    const bool ok = WriteSettingsRecord(state.S(), handle);
    if (handle >= 0)
        ::close(handle);
    return ok;
}

} // namespace

bool ApplyRPLTax(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* taxes = state.T().Taxes;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !taxes)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(taxes, "tax", line);
        else
            DeleteRPLRecord(taxes, quint32(id));
        return true;
    }
    if (!ValidTaxId(state, id))
        return false;
    TaxStruct tax = TaxOf(state, id);
    QByteArray name(tax.Name, qstrnlen(tax.Name, 16));
    int type = tax.Type, style = tax.Style;
    quint16 rate = quint16(tax.Rate), display = tax.DisplayVAT;
    qint32 threshold = qint32(tax.Threshold);
    if (!ParseTextField(name, c, 16) || !ParseKeywordField(type, c, "VAT", "USA", "VAT_A")
        || !ParseKeywordField(style, c, "NET", "GROSS") || !ParseMoney16Field(rate, c, 10000, state.CurrencySymbol)
        || !ParseMoneyField(threshold, c, state.CurrencySymbol) || !ParseUInt16Field(display, c, 20000))
        return false;
    StoreText(tax.Name, name);
    tax.Type = quint16(type);
    tax.Style = quint16(style);
    tax.Rate = qint16(rate);
    tax.Threshold = quint32(threshold);
    tax.DisplayVAT = display;
    std::memset(tax.Categories, 0, sizeof tax.Categories);
    ReadCategoryNames(tax.Categories, c, state);
    tax.Active = 1;
    return StoreRPLRecord(taxes, quint32(id), &tax, sizeof tax);
}

bool ApplyRPLTaxCategories(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000))
        return false;
    if (mode == TRPLMode::Delete && id < 0)
        return true;
    if (!ValidTaxId(state, id))
        return false;
    TaxStruct tax = TaxOf(state, id);
    ReadCategoryNames(tax.Categories, c, state, mode != TRPLMode::Delete);
    StoreRPLRecord(state.T().Taxes, quint32(id), &tax, sizeof tax);
    return true;
}

bool ApplyRPLTaxPriceLevels(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000))
        return false;
    if (mode == TRPLMode::Delete && id < 0)
        return false;
    if (!ValidTaxId(state, id))
        return false;
    TaxStruct tax = TaxOf(state, id);
    quint32 level = 0;
    for (int n = 0; n < 10; ++n) {
        if (!ParseUInt32Field(level, c, 10))
            break;
        if (mode == TRPLMode::Delete)
            ClearFlagBit(int(level), tax.PriceLevels);
        else
            SetFlagBit(int(level), tax.PriceLevels);
    }
    StoreRPLRecord(state.T().Taxes, quint32(id), &tax, sizeof tax);
    return mode != TRPLMode::Delete;
}

bool ApplyRPLLevy(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000))
        return false;
    LevyStruct levy{};
    ResetLevyRecord(levy);
    if (mode == TRPLMode::Delete && id <= 4) {
        bool ok = true;
        for (int n = id < 0 ? 0 : id; n <= (id < 0 ? kLevyCount - 1 : id); ++n)
            ok = WriteLevy(n, levy) && ok;
        return ok;
    }
    if (id > 4) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    QByteArray name;
    if (!ParseTextField(name, c, 16))
        return false;
    StoreText(levy.Name, name);
    ReadCategoryNames(levy.Categories, c, state);
    levy.Enabled = 1;
    LevyStruct stored{};
    if (ReadLevy(id, stored) && std::memcmp(&stored, &levy, sizeof levy) == 0)
        return false; // nothing to write
    return WriteLevy(id, levy);
}

namespace {

bool IsSystemMedia(qint32 id)
{
    return id == 0 || id == 99 || id == 100 || (id >= 9995 && id <= 9999) || id >= 65024;
}

} // namespace

bool ApplyRPLMedia(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* media = state.T().Media;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 65535) || !media)
        return false;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            WipeRPLTable(media, "media", line);
            SQLDeleteAllMedia(db);
            CreateDefaultMedia(media);
            for (quint32 cursor = 0; char* r = media->GetNextPtr(cursor);)
                SQLMirrorMedia(db, *reinterpret_cast<const MediaStruct*>(r), reinterpret_cast<const MediaStruct*>(r)->ID);
            return true;
        }
        if (id == 0)
            return true;
        if (IsSystemMedia(id)) {
            LogRPLLine("Unable to modify system media, line#", line);
            return true;
        }
        DeleteRPLRecord(media, quint32(id));
        MediaStruct empty{};
        SQLMirrorMedia(db, empty, quint32(id));
        return true;
    }
    if (IsSystemMedia(id) || id < 0) {
        LogRPLLine("Unable to modify system media, line#", line);
        return true;
    }
    MediaStruct record{};
    if (const char* stored = media->FindRecord(quint32(id))) {
        std::memcpy(&record, stored, sizeof record);
    } else {
        record.ID = quint16(id);
        FormatMediaName(record);
    }
    const MediaStruct before = record;
    record.ID = quint16(id);
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    StoreText(record.Name, name);
    if (!StoreRPLRecord(media, quint32(id), &record, sizeof record))
        return false;
    if (std::memcmp(&record, &before, sizeof record) != 0)
        SQLMirrorMedia(db, record, quint32(id));
    return true;
}

bool ApplyRPLPriceLevelName(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* names = state.T().PriceLevelNames;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 1000) || !names)
        return false;
    QSqlDatabase db = RPLStore(state);
    auto reset = [&](qint32 level) {
        PriceLevelNameStruct record{};
        record.ID = quint16(level);
        FormatPriceLevelName(record);
        if (level == 499 || level == 500)
            StoreText(record.Name, level == 499 ? QByteArray("Open") : QByteArray("Zero"));
        StoreRPLRecord(names, quint32(level), &record, sizeof record);
        SQLMirrorPLV(db, QString::fromLatin1(record.Name), 0, quint32(level), quint32(level), 0, level);
    };
    const bool valid = (id >= 1 && id <= 50) || id == 499 || id == 500;
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            for (qint32 level = 1; level <= 50; ++level)
                reset(level);
            reset(499);
            reset(500);
        } else if (valid) {
            reset(id);
        }
        return true;
    }
    if (!valid) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    PriceLevelNameStruct record{};
    if (const char* stored = GetListRecord(quint32(id), names)) {
        std::memcpy(&record, stored, sizeof record);
    } else {
        record.ID = quint16(id);
        FormatPriceLevelName(record);
        if (!StoreRPLRecord(names, quint32(id), &record, sizeof record)) {
            LogRPLLine("Unknown error", line);
            return true;
        }
    }
    QByteArray name(record.Name, qstrnlen(record.Name, 16));
    if (!ParseTextField(name, c, 16))
        return false;
    StoreText(record.Name, name);
    StoreRPLRecord(names, quint32(id), &record, sizeof record);
    SQLMirrorPLV(db, QString::fromLatin1(record.Name), -1, quint32(id), quint32(id), 0, id);
    return true;
}

bool ApplyRPLDiscountType(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* types = state.T().DiscountTypes;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 255) || !types)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(types, "discount type", line);
        else if (id > 0)
            DeleteRPLRecord(types, quint32(id));
        return true;
    }
    // The table holds types 1-20.
    if (id < 1 || id > 20) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    DiscountTypeStruct record{};
    types->GetRecord(quint32(id), &record);
    const DiscountTypeStruct before = record;
    record.ID = quint16(id);
    QByteArray name(record.Name, qstrnlen(record.Name, 16));
    double percentage = record.Percentage;
    quint16 level = record.PriceLevel;
    if (!ParseTextField(name, c, 16) || !ParseFloatField(percentage, c) || !ParseUInt16Field(level, c, 10))
        return false;
    StoreText(record.Name, name);
    record.Percentage = percentage;
    record.PriceLevel = level;
    if (!StoreRPLRecord(types, quint32(id), &record, sizeof record))
        return false;
    if (std::memcmp(&record, &before, sizeof record) != 0)
        state.SystemChanged = true;
    return true;
}

bool ApplyRPLExchangeRate(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* rates = state.T().ExchangeRates;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !rates)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(rates, "exchange rate", line);
        else if (id > 0)
            DeleteRPLRecord(rates, quint32(id));
        return true;
    }
    if (id < 1 || id > 16 || quint32(id) >= rates->Capacity()) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    ExchangeRateStruct record{};
    rates->GetRecord(quint32(id), &record);
    const ExchangeRateStruct before = record;
    record.ID = quint16(id);
    std::memset(record.Name, 0, sizeof record.Name);
    QByteArray name;
    double rate = record.Rate;
    if (!ParseTextField(name, c, 16) || name.isEmpty() || !ParseFloatField(rate, c))
        return false;
    StoreText(record.Name, name);
    record.Rate = rate;
    if (!StoreRPLRecord(rates, quint32(id), &record, sizeof record))
        return false;
    if (std::memcmp(&record, &before, sizeof record) != 0)
        FlagTillTypesForKeypadUpdate(state.T().Terminals, 0, 0);
    return true;
}

namespace {

// A graphic's path must stay inside the program folder.
bool InsideProgramFolder(const QByteArray& path)
{
    const QString text = QString::fromLatin1(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    if (!QDir::isAbsolutePath(text))
        return true;
    const QString folder = QDir::cleanPath(ProgramFolder()) + QLatin1Char('/');
    return QDir::cleanPath(text).startsWith(folder);
}

} // namespace

bool ApplyRPLGraphic(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* graphics = state.T().Graphics;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 20000) || !graphics)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(graphics, "graphic", line);
        else if (id > 0)
            DeleteRPLRecord(graphics, quint32(id));
        return true;
    }
    if (id < 1 || id > 100) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    GraphicStruct record{};
    graphics->GetRecord(quint32(id), &record);
    const GraphicStruct before = record;
    record.ID = quint16(id);
    std::memset(record.Name, 0, sizeof record.Name);
    QByteArray name, path(record.Path, qstrnlen(record.Path, 259));
    quint8 size = record.SizeFlag;
    if (!ParseTextField(name, c, 16) || name.isEmpty() || !ParseTextField(path, c, 259) || !ParseUInt8Field(size, c, 1))
        return false;
    if (!InsideProgramFolder(path)) {
        LogRPLText(QStringLiteral("Update line #%1: the picture path is outside the program folder").arg(line));
        return false;
    }
    StoreText(record.Name, name);
    StoreText(record.Path, path);
    record.SizeFlag = size;
    if (!StoreRPLRecord(graphics, quint32(id), &record, sizeof record))
        return false;
    if (std::memcmp(&record, &before, sizeof record) != 0)
        FlagTillTypesForKeypadUpdate(state.T().Terminals, 0, 0);
    return true;
}

bool ApplyRPLJournalExtension(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ListStruct* journals = state.T().AJLs;
    qint32 id = 0;
    if (!ParseSignedField(id, c, 10) || !journals)
        return false;
    if (mode == TRPLMode::Delete) {
        if (id < 0)
            WipeRPLTable(journals, "journal extension", line);
        else if (id > 0)
            DeleteRPLRecord(journals, quint32(id));
        return true;
    }
    if (id < 1 || id > 10 || quint32(id) >= journals->Capacity()) {
        LogRPLLine("Invalid ID", line);
        return true;
    }
    AJLStruct record{};
    journals->GetRecord(quint32(id), &record);
    record.ID = quint16(id);
    std::memset(record.Extension, 0, sizeof record.Extension);
    QByteArray extension;
    if (!ParseTextField(extension, c, 10) || extension.isEmpty())
        return false;
    StoreText(record.Extension, extension);
    return StoreRPLRecord(journals, quint32(id), &record, sizeof record);
}

bool ApplyRPLRedemptionDivisor(TRPLMode, FieldCursor c, quint16, TRPLFileState& state)
{
    quint16 divisor = state.S().LoyaltyPointValue;
    const bool ok = ParseUInt16Field(divisor, c, 255);
    state.S().LoyaltyPointValue = divisor;
    return ok;
}

bool ApplyRPLRounding(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    SystemSettingsStruct& s = state.S();
    qint32 roundingMode = s.RoundingMode, amount = s.RoundingAmount;
    if (!ParseSignedField(roundingMode, c, 3) || !ParseSignedField(amount, c, 100))
        return false;
    if (roundingMode != s.RoundingMode || amount != s.RoundingAmount) {
        s.RoundingMode = qint8(roundingMode);
        s.RoundingAmount = qint16(amount);
        state.SystemChanged = true;
    }
    return true;
}

bool ApplyRPLFileDateFormat(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    qint32 format = state.S().YearFirstFileDates;
    if (!ParseSignedField(format, c, 1))
        return false;
    state.S().YearFirstFileDates = format != 0 ? 1 : 0;
    return true;
}

bool ApplyRPLTradingTimes(TRPLMode, FieldCursor c, quint16, TRPLFileState&)
{
    TradingTimesStruct times = TradingTimes();
    if (!ParseUInt16Field(times.DayStartHour, c, 24) || !ParseUInt16Field(times.DayStartMinute, c, 60))
        return false;
    TradingTimes() = times;
    SaveTradingTimes();
    return true;
}

bool ApplyRPLSiteValue(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    quint16 value = state.S().SiteValue;
    if (!ParseUInt16Field(value, c, 65000) || value == state.S().SiteValue)
        return false;
    state.S().SiteValue = value;
    WriteSettings(state);
    return true;
}

bool ApplyRPLSiteByte(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    quint16 value = state.S().DrinkingAge;
    if (!ParseUInt16Field(value, c, 1000))
        return false;
    if (value != state.S().DrinkingAge) {
        const quint8 before = state.S().DrinkingAge;
        state.S().DrinkingAge = quint8(value & 0xFF);
        if (!WriteSettings(state)) {
            state.S().DrinkingAge = before;
            return false;
        }
        FlagTillsForLocationUpdate(0, state.T().Terminals);
    }
    return true;
}

bool ApplyRPLLanguageString(TRPLMode, FieldCursor, quint16, TRPLFileState&)
{
    return true;
}

} // namespace bv
