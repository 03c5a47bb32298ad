#include "links/local_tables.h"

#include "core/activity_log.h"
#include "core/numbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace bv {

bool ParseTillAmount(const QByteArray& text, double& amount)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0 || v > 1e9)
        return false;
    amount = v;
    return true;
}

bool TLocalTables::StoreOpen() const
{
    if (QSqlDatabase::database(connection_, false).isOpen())
        return true;
    LogActivity(QStringLiteral("Local store not open (%1)").arg(connection_));
    return false;
}

bool TLocalTables::Run(const QString& sql, const QVariantList& values)
{
    if (!StoreOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.prepare(sql)) {
        LogActivity(QStringLiteral("Local store: ") + q.lastError().text());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        LogActivity(QStringLiteral("Local store: ") + q.lastError().text());
        return false;
    }
    return true;
}

bool TLocalTables::DeleteTableBackup(qint32 till, int profile)
{
    return Run(QStringLiteral("delete from tbltablebackup where ProfileID = ? and TillID = ?"), {profile, till});
}

bool TLocalTables::InsertTableBackup(const QDateTime& when, qint32 till, int order, int profile,
                                     const QByteArray& message)
{
    return Run(QStringLiteral("insert into tbltablebackup(DateTime, TillID, OrderID, ProfileID, MessageString) "
                              "values(?, ?, ?, ?, ?)"),
               {when, till, order, profile, message});
}

bool TLocalTables::InsertCashTip(const QDateTime& when, quint16 till, quint16 location, qint32 clerk, double amount)
{
    return Run(QStringLiteral("insert into tblTips(DateTime, State, RefID, TillID, LocationID, ClerkID, CardNumber, "
                              "ExpiryString, Authorisation, SaleTotal, Tendered, TaxTotal, TipAmount, "
                              "PriorAuthAmount, TipType, TableID) values(?, 0, 0, ?, ?, ?, '', '', '', 0, 0, 0, ?, 0, "
                              "1, 0)"),
               {when, till, location, clerk, RoundHalfUp(amount * 100)});
}

bool TLocalTables::InsertTakings(const QDateTime& when, quint16 till, quint16 location, qint32 clerk, double amount)
{
    return Run(QStringLiteral("insert into tblTakings(DateTime, TillID, LocationID, ClerkID, Takings, SaleID) "
                              "values(?, ?, ?, ?, ?, 0)"),
               {when, till, location, clerk, RoundHalfUp(amount * 100)});
}

} // namespace bv

#include "core/dates.h"

namespace bv {

bool TLocalTipsTakings::SaveTipsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& text)
{
    double amount = 0;
    return ParseTillAmount(text, amount) && tables_.InsertCashTip(CoreNow(), till, locationID, clerk, amount);
}

bool TLocalTipsTakings::SaveTakingsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& text)
{
    double amount = 0;
    return ParseTillAmount(text, amount) && tables_.InsertTakings(CoreNow(), till, locationID, clerk, amount);
}

} // namespace bv
