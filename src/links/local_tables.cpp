#include "links/local_tables.h"

#include "core/activity_log.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace bv {

namespace {

// The tables the handlers write. The program's local store creates them with the rest of its
// schema; these statements only matter for a store opened without it.
const char* const kCreate[] = {
    "CREATE TABLE IF NOT EXISTS tbltablebackup (DateTime TIMESTAMP, TillID INTEGER, OrderID INTEGER, "
    "ProfileID INTEGER, MessageString BLOB)",
    "CREATE INDEX IF NOT EXISTS tbltablebackup_till ON tbltablebackup (TillID, ProfileID)",
    "CREATE TABLE IF NOT EXISTS tblTips (DateTime TIMESTAMP, State INTEGER, RefID INTEGER, TillID INTEGER, "
    "LocationID INTEGER, ClerkID INTEGER, CardNumber VARCHAR(20), ExpiryString VARCHAR(16), "
    "Authorisation VARCHAR(20), SaleTotal REAL, Tendered REAL, TaxTotal REAL, TipAmount REAL, "
    "PriorAuthAmount REAL, TipType INTEGER, TableID INTEGER)",
    "CREATE TABLE IF NOT EXISTS tblTakings (DateTime TIMESTAMP, TillID INTEGER, LocationID INTEGER, "
    "ClerkID INTEGER, Takings REAL, SaleID INTEGER)",
};

} // namespace

bool ParseTillAmount(const QByteArray& text, double& amount)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0 || v > 1e9)
        return false;
    amount = v;
    return true;
}

bool TLocalTables::EnsureTables()
{
    if (created_)
        return true;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("Local store not open (%1)").arg(connection_));
        return false;
    }
    for (const char* sql : kCreate) {
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(sql))) {
            LogActivity(QStringLiteral("Local store: ") + q.lastError().text());
            return false;
        }
    }
    created_ = true;
    return true;
}

bool TLocalTables::Run(const QString& sql, const QVariantList& values)
{
    if (!EnsureTables())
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
                              "0, 0)"),
               {when, till, location, clerk, amount});
}

bool TLocalTables::InsertTakings(const QDateTime& when, quint16 till, quint16 location, qint32 clerk, double amount)
{
    return Run(QStringLiteral("insert into tblTakings(DateTime, TillID, LocationID, ClerkID, Takings, SaleID) "
                              "values(?, ?, ?, ?, ?, 0)"),
               {when, till, location, clerk, amount});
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
