#pragma once
// File mode: the clerks' time-and-attendance data in the local store ("Clerks", "JobCode",
// "JobCodeData", "JobScheduleData", "tblClerkClockData"), every value bound. Each thread
// uses its own connection to the store.

#include "intake/clock_records.h"

#include <QString>

namespace bv {

class TLocalClerkClockStore final : public IClerkClockStore {
public:
    explicit TLocalClerkClockStore(QString connection = QStringLiteral("Kestrum32DB"))
        : connection_(std::move(connection))
    {
    }

    std::optional<TClerkTAState> LoadClerk(quint16 clerk) override;
    bool SaveClerk(quint16 clerk, const TClerkTAState& state) override;
    qint32 ScheduledJobCode(quint16 clerk, const QDate& day) override;
    std::optional<double> JobCodeRate(qint32 jobCode, quint16 clerk) override;
    bool InsertClockRow(const ClerkClockDataRecord& row) override;
    std::optional<QString> ClerkName(quint16 clerk) override;
    std::optional<QString> JobCodeName(qint32 jobCode) override;

private:
    QString connection_;
};

} // namespace bv
