#include "downloads/site_options.h"

#include "core/settings_record.h"
#include "downloads/record_helpers.h"
#include "objects/venue/organization.h"

#include <cstring>

namespace bv {

TSiteOptions TSiteOptions::FileMode(const SystemSettingsStruct& settings)
{
    TSiteOptions o;
    o.Settings = settings;
    return o;
}

TSiteOptions TSiteOptions::DatabaseMode(const SystemSettingsStruct& settings, std::optional<QHash<int, QString>> options)
{
    TSiteOptions o;
    o.Database = true;
    o.Settings = settings;
    o.Organisation = std::move(options);
    return o;
}

TSiteOptions TSiteOptions::Current(const TOrganization* organisation)
{
    if (!IsDatabaseMode())
        return FileMode(SystemSettings());
    std::optional<QHash<int, QString>> options;
    if (organisation && organisation->Options)
        options = OrganisationOptions(*organisation);
    return DatabaseMode(SystemSettings(), std::move(options));
}

QHash<int, QString> OrganisationOptions(const TOrganization& organisation)
{
    QHash<int, QString> values;
    if (!organisation.Options)
        return values;
    for (int i = 0; i < organisation.Options->GetCount(); ++i) {
        const TOrganizationOption* option = organisation.Options->GetItem(i);
        if (option && !values.contains(option->OptionTypeID))
            values.insert(option->OptionTypeID, option->Value);
    }
    return values;
}

QString TSiteOptions::Option(int number) const
{
    return Organisation ? Organisation->value(number) : QString();
}

int TSiteOptions::OptionInt(int number, int fallback) const
{
    bool ok = false;
    const int v = Option(number).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

quint16 TSiteOptions::GetRoundingAmountCents() const
{
    if (!Database)
        return quint16(Settings.RoundingAmount);
    return Org() ? quint16(DecimalTextToCents(Option(132), 0)) : 0;
}

qint8 TSiteOptions::GetRoundingModeCode() const
{
    if (!Database)
        return Settings.RoundingMode;
    if (!Org())
        return 0;
    const int mode = OptionInt(131, 2);
    return mode == 1 ? 2 : mode == 3 ? 1 : 0;
}

quint8 TSiteOptions::IsDollarEntry() const
{
    if (!Database)
        return Settings.DollarEntry;
    return !Org() || OptionInt(133, 1) == 1 ? 1 : 0;
}

quint16 TSiteOptions::GetDollarEntryMaximum() const
{
    if (!Database)
        return quint16(Settings.MaxTender);
    return Org() ? quint16(OptionInt(134, 1000000) / 100) : 0;
}

qint16 TSiteOptions::GetSystemSetting79() const
{
    if (!Database) {
        qint16 v = 0;
        std::memcpy(&v, reinterpret_cast<const char*>(&Settings) + 2084, 2);
        return v;
    }
    return 0;
}

quint16 TSiteOptions::GetMaxTableNumber() const
{
    if (!Database)
        return Settings.MaxTableNumber;
    return Org() ? quint16(OptionInt(141, 5000)) : 5000;
}

quint8 TSiteOptions::IsEuroFont() const
{
    if (!Database)
        return Settings.EuroFont != 0;
    return Org() && IsYes(136);
}

quint8 TSiteOptions::IsAutoInsert() const
{
    if (!Database)
        return Settings.AutoInsert != 0;
    return Org() && IsYes(161);
}

quint8 TSiteOptions::GetAutoSortCode() const
{
    if (!Database)
        return Settings.AutoSort;
    if (!Org())
        return 0;
    const QString v = Option(160);
    return v == QLatin1String("N") ? 3 : v == QLatin1String("E") ? 1 : 0;
}

quint8 TSiteOptions::GetMinimumDrinkingAge() const
{
    if (!Database)
        return Settings.DrinkingAge;
    return Org() ? quint8(OptionInt(192, 0)) : 0;
}

quint8 TSiteOptions::IsLocationLogon() const
{
    if (!Database)
        return Settings.LocationLogon;
    return Org() && IsYes(137);
}

quint8 TSiteOptions::IsSplitPayment() const
{
    if (!Database)
        return Settings.OpenDrawerOnSplit;
    return Org() && IsYes(138);
}

// Database mode keeps no price-level selection of its own: the location's compulsory
// price levels say it, so the byte is 0 (no selection asked).
quint8 TSiteOptions::GetPriceLevelSelection() const
{
    return Database ? 0 : Settings.PriceLevelRecording;
}

quint8 TSiteOptions::IsTableIndexing(const AreaStruct& location) const
{
    if (!Database)
        return Settings.TableIndexing;
    if (!Org() || location.StockFamily == -1)
        return 0;
    return IsYes(140);
}

quint8 TSiteOptions::Is24HourClock() const
{
    if (!Database)
        return Settings.Clock24Hour;
    return Org() && IsYes(143) ? 0 : 1;
}

bool TSiteOptions::IsDateOrderDMY() const
{
    if (!Database)
        return Settings.DayFirstDates != 0;
    return Org() && Option(129) == QLatin1String("DDMMYY");
}

quint16 TSiteOptions::GetTableNumberPLU() const
{
    return Database ? 19788 : Settings.TableCoversPLU;
}

qint32 TSiteOptions::GetStockFamilyOption72() const
{
    return Database && Org() ? OptionInt(72, 0) : 0;
}

qint32 TSiteOptions::GetStockFamilyOption71() const
{
    return Organisation ? OptionInt(71, 0) : 0;
}

} // namespace bv
