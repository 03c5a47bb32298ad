#pragma once
// The site options a download sends: in file mode fields of the settings record, in
// database mode options of the till's organisation. A value object, filled on the main
// thread and copied into a download's job.

#include "core/record_layouts.h"
#include "core/settings_layout.h"

#include <QHash>
#include <QString>
#include <optional>

namespace bv {

class TOrganization;

struct TSiteOptions {
    bool Database = false;
    SystemSettingsStruct Settings{};
    // Database mode: the organisation's options by number; none without an organisation.
    std::optional<QHash<int, QString>> Organisation;

    // The program's settings, and in database mode the organisation's options (may be null).
    static TSiteOptions Current(const TOrganization* organisation);
    static TSiteOptions FileMode(const SystemSettingsStruct& settings);
    static TSiteOptions DatabaseMode(const SystemSettingsStruct& settings, std::optional<QHash<int, QString>> options);

    QString Option(int number) const;
    bool IsYes(int number) const { return Option(number) == QLatin1String("Y"); }
    int OptionInt(int number, int fallback) const;

    quint16 GetRoundingAmountCents() const;
    qint8 GetRoundingModeCode() const;
    quint8 IsDollarEntry() const;
    quint16 GetDollarEntryMaximum() const;
    qint16 GetSystemSetting79() const;
    quint16 GetMaxTableNumber() const;
    quint8 IsEuroFont() const;
    quint8 IsAutoInsert() const;
    quint8 GetAutoSortCode() const;
    quint8 GetMinimumDrinkingAge() const;
    quint8 IsLocationLogon() const;
    quint8 IsSplitPayment() const;
    quint8 GetPriceLevelSelection() const;
    quint8 IsTableIndexing(const AreaStruct& location) const;
    quint8 Is24HourClock() const;
    // Day-month-year dates: the settings flag, or option 129 "DDMMYY".
    bool IsDateOrderDMY() const;
    quint16 GetTableNumberPLU() const;
    quint16 GetSeatDetailsPLU() const { return 19799; }
    qint32 GetStockFamilyOption72() const;
    qint32 GetStockFamilyOption71() const;

private:
    bool Org() const { return Database && Organisation.has_value(); }
};

// The options of an organisation object by number.
QHash<int, QString> OrganisationOptions(const TOrganization& organisation);

} // namespace bv
