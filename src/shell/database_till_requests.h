#pragma once
// Database mode: what a till asks of the business objects directly: a clerk's clock-in, the
// blocks of its table backups (the till message queue) and its set-up requests (swap,
// location, terminal index).

#include "links/link_services.h"

#include <functional>

namespace bv {

class TDatabaseTillRequests final : public IDatabaseTillRequests {
public:
    QString ClockIn(qint32 clerk, qint32 till, qint32 jobCode, const QDateTime& when) override;
    bool DeleteTableBackup(qint32 till, int profile) override;
    bool InsertTableBackup(const QDateTime& when, qint32 till, quint16 order, int profile,
                           const QByteArray& message) override;
    void SetUpRequest(quint16 code, const QByteArray& text, const TDispatchContext& message) override;
    void RemoveFromStockFamily(qint32 till, qint32 plu) override;
    bool CentralLoyalty(quint16 till) override;
    QByteArray ProductNotesText(quint16 till, qint32 plu) override;

    // Prints a till's status after a swap (the links' own printout); unset, nothing is printed.
    std::function<void(quint16 till, const KDMStruct& entry)> PrintTillStatus;
};

// Database mode: cash tips and takings entered at a till, in the site database's tblTips and
// tblTakings (whole hundredths; till, location and clerk by their row IDs).
class TDatabaseTipsTakings final : public ITipsTakings {
public:
    bool SaveTipsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) override;
    bool SaveTakingsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) override;
};

} // namespace bv
