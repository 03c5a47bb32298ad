// The drink limit of an age check (0xF100): drinks logged against the licence in the last
// hour, the till's location limits, the drink-maximum reply, then one drink-log row with 0
// drinks (the sale writer adds the sale's drinks to it).

#include "payments/drink_limit.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "payments/payment_thread.h"
#include "platform/exception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <mutex>
#include <optional>

namespace bv {

namespace {

std::mutex configMutex;
QString localStore = QStringLiteral("Kestrum32DB");
QDateTime testNow;

QDateTime CheckTime()
{
    std::lock_guard<std::mutex> lock(configMutex);
    return testNow.isValid() ? testNow : QDateTime::currentDateTime();
}

int FieldOr(const QByteArray& text, int from, int length, int fallback)
{
    bool ok = false;
    const int v = text.mid(from, length).toInt(&ok);
    return ok && text.mid(from, length).size() == length ? v : fallback;
}

QString DateText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

struct TLimits {
    int Hourly = 0;
    int Daily = 0;
};

// File mode: the till's terminal record and its location (master tables, main thread).
std::optional<TLimits> FileLimits(quint16 till)
{
    std::optional<TLimits> limits;
    RunInMainThread([&] {
        TillStruct record{};
        record.Number = till;
        if (!LoadTerminalRecord(record) || record.Number == 0)
            return;
        const auto* area =
            reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(record.LocationID), Tables().Areas));
        if (area)
            limits = TLimits{area->DrinkHourlyLimit, area->DrinkDailyLimit};
    });
    return limits;
}

// Database mode: the till's location, or its override location when that one exists.
std::optional<TLimits> DatabaseLimits(quint16 till)
{
    BoSql sql{QStringLiteral("SELECT l.DrinkHourlyLimit AS h, l.DrinkDailyLimit AS d FROM tblTill t"),
              QStringLiteral("JOIN tblLocation l ON l.ID = CASE WHEN t.LocationOverrideID <> 0 AND EXISTS (SELECT 1 "
                             "FROM tblLocation o WHERE o.ID = t.LocationOverrideID) THEN t.LocationOverrideID "
                             "ELSE t.LocationID END"),
              QStringLiteral("WHERE t.LogicalID = ? ORDER BY t.ID")};
    sql.Bind(int(till));
    BoQueryPtr q = BoExecute(QStringLiteral("DrinkLimitLocation"), sql);
    if (!q || q->Eof())
        return std::nullopt;
    return TLimits{q->FieldByName(QStringLiteral("h")).AsInteger() & 0xFF,
                   q->FieldByName(QStringLiteral("d")).AsInteger() & 0xFF};
}


} // namespace

TLocalConnection::TLocalConnection(const QString& prefix)
    : name_(prefix + QString::number(quintptr(QThread::currentThreadId())))
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(PaymentsLocalStore(), name_);
    if (!db.open())
        throw Exception(QStringLiteral("Local store not open: ") + db.lastError().text());
}

TLocalConnection::~TLocalConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery TLocalConnection::Run(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.prepare(sql))
        throw Exception(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Exception(q.lastError().text());
    return q;
}

QString PaymentsLocalStore()
{
    std::lock_guard<std::mutex> lock(configMutex);
    return localStore;
}

void SetPaymentsLocalStore(const QString& connection)
{
    std::lock_guard<std::mutex> lock(configMutex);
    localStore = connection;
}

QDateTime PaymentNow()
{
    return CheckTime();
}

void SetPaymentClockForTests(const QDateTime& now)
{
    std::lock_guard<std::mutex> lock(configMutex);
    testNow = now;
}

QDate TLicenceTrack::Expiry() const
{
    return QDate(2000 + ExpiryYear % 100, ExpiryMonth, 1);
}

QDate TLicenceTrack::Birth() const
{
    return BirthYear == 0 ? QDate() : QDate(BirthYear, BirthMonth, BirthDay);
}

TLicenceTrack ReadLicenceTrack(const QByteArray& data)
{
    TLicenceTrack t;
    t.Issuer = QString::fromLatin1(data.mid(1, 6));
    const qsizetype sep = data.indexOf('=');
    QByteArray numberPart, datePart;
    if (sep >= 0) {
        datePart = data.mid(sep);
        QByteArray overflow = datePart.mid(13, 5);
        if (const qsizetype end = overflow.indexOf('?'); end >= 0)
            overflow.truncate(end);
        numberPart = (sep > 7 ? data.mid(7, sep - 7) : QByteArray()) + overflow;
    } else {
        numberPart = data.mid(7, 14);
        datePart = data.mid(21);
    }
    for (const char c : numberPart.left(14))
        if (c >= '0' && c <= '9')
            t.LicenceNumber += QLatin1Char(c);
    t.ExpiryYear = FieldOr(datePart, 1, 2, 0);
    t.ExpiryMonth = FieldOr(datePart, 3, 2, 1);
    t.BirthYear = FieldOr(datePart, 5, 4, 0);
    t.BirthMonth = FieldOr(datePart, 9, 2, 1);
    t.BirthDay = FieldOr(datePart, 11, 2, 1);
    return t;
}

void fTrans_Thread_Call::DrinkLimitCheck()
{
    try {
        const QDateTime now = CheckTime();
        const TLicenceTrack track = ReadLicenceTrack(CardData);
        const bool database = IsDatabaseMode();
        std::optional<TLocalConnection> local;
        double count = 0;
        if (database) {
            TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
            if (!gateway)
                throw Exception(QStringLiteral("No database services"));
            count = gateway->Query_tblDrinkLog_DrinksByHour(1, track.LicenceNumber);
        } else {
            local.emplace();
            QSqlQuery q = local->Run(QStringLiteral("select sum(Drinks) as DrinkCount from tblDrinkLog where License "
                                                    "= ? and DateTime > ? and DateTime <= ?"),
                                     {track.LicenceNumber, DateText(now.addSecs(-3600)), DateText(now)});
            while (q.next())
                count += q.value(0).toInt();
        }
        const std::optional<TLimits> limits = database ? DatabaseLimits(TillNumber) : FileLimits(TillNumber);
        if (limits) {
            const double remaining = std::max(0.0, limits->Hourly - count);
            const int allowed = limits->Daily < remaining ? limits->Daily : int(remaining);
            DrinkReply[0] = 'p';
            DrinkReply[1] = 'j';
            DrinkReply[2] = quint8(std::clamp(allowed, 0, 255));
            SendDrinkMaximum();
        }
        const QDate birth = track.Birth();
        const QDate expiry = track.Expiry();
        if (!birth.isValid() || !expiry.isValid())
            return; // an unreadable date: the reply stands, no row
        if (database) {
            AppMgr->DataServicesDirector()->Query_tblDrinkLog_Add(now, birth.startOfDay(), expiry.startOfDay(),
                                                                  ReplyReference, TillNumber, SaleNumber,
                                                                  track.LicenceNumber, track.Issuer);
        } else {
            TillStruct record{};
            record.Number = TillNumber;
            RunInMainThread([&] { LoadTerminalRecord(record); });
            local->Run(QStringLiteral("insert into tblDrinkLog(DateTime, State, RefID, TillID, LocationID, ClerkID, "
                                      "License, DOB, Drinks, Issuer, Expiry) values(?, 0, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                       {DateText(now), ReplyReference, int(TillNumber), record.Number ? record.LocationID : 0,
                        SaleNumber, track.LicenceNumber, DateText(birth.startOfDay()), track.Issuer,
                        DateText(expiry.startOfDay())});
        }
    } catch (const std::exception& e) {
        // a failure before the reply leaves the till unanswered, after it no row
        AddLog(QStringLiteral("Drink limit check failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        AddLog(QStringLiteral("Drink limit check failed"));
    }
}

} // namespace bv
