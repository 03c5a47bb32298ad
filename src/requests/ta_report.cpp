#include "requests/ta_report.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "intake/clock_records.h"
#include "intake/sale_copy.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "requests/report_printer.h"
#include "requests/smtp_sender.h"
#include "requests/ta_labour.h"
#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <cstring>

namespace bv {

namespace {

struct TRunning {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
TRunning& Running()
{
    static TRunning r;
    return r;
}

const char* FirstLine(int kind)
{
    switch (kind) {
    case 0: return "--------- Clock In/Clock Out ----------\r\n";
    case 1: return "--------------- Labour % --------------\r\n";
    case 2: return "---------- Approaching Overtime ---------\r\n";
    case 3: return "------------ Current Clock In -----------\r\n";
    case 4: return "----------- Automatic Minor ------------\r\n";
    default: return "---------- Unknown Report ---------\r\n";
    }
}

// The clock events of the report, clerks in the order they were first added.
class TReportData {
public:
    TClerkEvents& Clerk(quint16 clerk)
    {
        for (TClerkEvents& c : clerks_)
            if (c.Clerk == clerk)
                return c;
        clerks_.push_back({clerk, {}});
        return clerks_.back();
    }
    void Sort()
    {
        for (TClerkEvents& c : clerks_)
            std::stable_sort(c.Events.begin(), c.Events.end(), [](const TClockEvent& a, const TClockEvent& b) {
                return a.When < b.When || (a.When == b.When && !a.Out && b.Out);
            });
    }
    const std::vector<TClerkEvents>& Clerks() const { return clerks_; }
    std::vector<TClerkEvents>& Clerks() { return clerks_; }

private:
    std::vector<TClerkEvents> clerks_;
};

class TReportQueries {
public:
    TReportQueries(const QString& connection, const TTASettings& s) : db_(QSqlDatabase::database(connection, false)), s_(s) {}

    // The rows of `sql` with `values` bound; a failure is logged and ends the read.
    template <class Row>
    void Read(const QString& sql, const QVariantList& values, Row row)
    {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            LogActivity(QStringLiteral("Time and attendance: ") + q.lastError().text());
            return;
        }
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            LogActivity(QStringLiteral("Time and attendance: ") + q.lastError().text());
            return;
        }
        while (q.next())
            row(q);
    }

    QString JobName(qint32 jobCode, const QString& fallback)
    {
        QString name = fallback;
        Read(QStringLiteral("SELECT Name FROM JobCode WHERE ID = ?"), {jobCode},
             [&](QSqlQuery& q) { name = q.value(0).toString().left(31); });
        return name;
    }

    TClockEvent Event(double when, bool out, qint32 till, qint32 location, qint32 job, const QString& description,
                      double previous, double rate)
    {
        TClockEvent e;
        e.When = when;
        e.Out = out;
        e.Till = till;
        e.Location = location;
        e.JobCode = job;
        e.Job = JobName(job, description);
        e.PreviousHours = previous;
        e.Rate = rate;
        e.OT_Hours = s_.OT_Hours;
        e.OT_Rate = s_.OT_Rate;
        e.OT_Hours2 = s_.OT_Hours2;
        e.OT_Rate2 = s_.OT_Rate2;
        return e;
    }

    // The clerk's name ("Unknown" for a clerk the table does not hold) and date of birth.
    TClerkInfo Clerk(quint16 clerk)
    {
        TClerkInfo info;
        Read(QStringLiteral("SELECT Name, DOB FROM Clerks WHERE ID = ?"), {clerk}, [&](QSqlQuery& q) {
            info.Name = q.value(0).toString();
            const QVariant dob = q.value(1);
            const bool dayNumber = dob.typeId() == QMetaType::Double || dob.typeId() == QMetaType::LongLong;
            info.Birth = dob.isNull() ? QDate() : dayNumber ? DoubleToDateTime(dob.toDouble()).date()
                                                             : StoreDateTimeValue(dob).date();
        });
        return info;
    }

private:
    QSqlDatabase db_;
    const TTASettings& s_;
};

QByteArray ReadDataFile(const QString& name)
{
    QByteArray bytes;
    int handle = OpenDataFile(name, O_RDONLY);
    if (handle < 0)
        return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(handle, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, qsizetype(n));
    CloseFile(handle);
    return bytes;
}

// Main thread: a product's price at the sale location's price level (0 when unknown).
qint32 ListPriceOf(quint32 product, quint16 location)
{
    return ResultInMainThread([&]() -> qint32 {
        int level = 1;
        if (Tables().Areas)
            if (const char* a = GetListRecord(location, Tables().Areas); a && reinterpret_cast<const AreaStruct*>(a)->ID != 0)
                level = reinterpret_cast<const AreaStruct*>(a)->DefaultPriceLevel;
        const char* p = Tables().Products ? GetListRecord(product, Tables().Products) : nullptr;
        if (!p || reinterpret_cast<const quint16*>(p)[0] == 0 || level < 0 ||
            size_t(60 + 4 * level + 4) > sizeof(ProdStruct))
            return 0;
        qint32 price = 0;
        std::memcpy(&price, p + 60 + 4 * level, 4);
        return price;
    });
}

} // namespace

TTAReport BuildTAReport(const TTAReportRequest& r, const QDateTime& now, const TTASettings& s, const QString& connection)
{
    TTAReport report;
    // Staleness on date and time together: 23:59 is served at 00:01.
    if (!r.Requested.isValid() || std::llabs(r.Requested.secsTo(now)) > 180)
        return report;
    const QDate today = now.date();
    const QDate startDate = now.time() < r.DayStart ? today.addDays(-1) : today;
    const QDateTime periodStart(startDate, r.DayStart);
    const double start = DateTimeToDouble(periodStart), nowDays = DateTimeToDouble(now);

    TReportQueries db(connection, s);
    TReportData data;
    const auto clerkRow = [&](QSqlQuery& q, bool carried) {
        const quint16 clerk = quint16(q.value(0).toUInt());
        const double lastOn = q.value(1).toDouble();
        double when = lastOn, previous = 0;
        if (carried || lastOn < start) {
            when = start;
            previous = start - lastOn;
        }
        data.Clerk(clerk).Events.push_back(
            db.Event(when, false, 0, q.value(3).toInt(), q.value(2).toInt(), QString(), previous, q.value(4).toDouble()));
    };
    const QString clerkColumns =
        QStringLiteral("SELECT ID, TALastClockOn, LastJobCode, LastClockOnLocation, TALastRate FROM Clerks WHERE ");
    if (r.Kind == 2 || r.Kind == 3 || r.Kind == 4) {
        if (r.Location != 0)
            db.Read(clerkColumns + QStringLiteral("ClockOnLocation = ? ORDER BY ID"), {r.Location},
                    [&](QSqlQuery& q) { clerkRow(q, false); });
        else
            db.Read(clerkColumns + QStringLiteral("ClockOnLocation > 0 ORDER BY ID"), {},
                    [&](QSqlQuery& q) { clerkRow(q, false); });
    } else {
        db.Read(clerkColumns + QStringLiteral("LastClockOnLocation = ? AND TALastClockOn < ? AND (ClockOnLocation > 0 OR "
                                              "(ClockOnLocation < 1 AND TALastClockOff > ?)) ORDER BY ID"),
                {r.Location, start, start}, [&](QSqlQuery& q) { clerkRow(q, true); });
        db.Read(QStringLiteral("SELECT ClerkID, TillID, LocationID, Type, JobTypeID, PreviousHoursWorked, JobDescription, "
                               "Rate, DateTime FROM tblClerkClockData WHERE LocationID = ? AND DateTime >= ? AND "
                               "DateTime <= ? ORDER BY ID"),
                {r.Location, StoreDateTime(periodStart), StoreDateTime(now)}, [&](QSqlQuery& q) {
                    const QDateTime when = StoreDateTimeValue(q.value(8));
                    data.Clerk(quint16(q.value(0).toUInt()))
                        .Events.push_back(db.Event(DateTimeToDouble(when), q.value(3).toInt() != 0, q.value(1).toInt(),
                                                   q.value(2).toInt(), q.value(4).toInt(),
                                                   q.value(6).toString().left(32), q.value(5).toDouble(),
                                                   q.value(7).toDouble()));
                });
    }
    data.Sort();

    // The week's earlier days count as previous hours (from Sunday; nothing on Sunday or Monday).
    if (s.OT_Schema == 1 || s.M_Schema == 1) {
        const QDate weekStart = today.addDays(-(today.dayOfWeek() % 7));
        if (weekStart < today.addDays(-1)) {
            QMap<quint16, std::vector<std::pair<double, bool>>> week;
            db.Read(QStringLiteral("SELECT ClerkID, Type, DateTime FROM tblClerkClockData WHERE ClerkID > 0 AND "
                                   "DateTime >= ? AND DateTime < ? ORDER BY ID"),
                    {StoreDateTime(QDateTime(weekStart, QTime(0, 0))), StoreDateTime(QDateTime(today, QTime(0, 0)))},
                    [&](QSqlQuery& q) {
                        week[quint16(q.value(0).toUInt())].push_back(
                            {DateTimeToDouble(StoreDateTimeValue(q.value(2))), q.value(1).toInt() != 0});
                    });
            const double from = DateTimeToDouble(QDateTime(weekStart, QTime(0, 0)));
            for (TClerkEvents& clerk : data.Clerks()) {
                auto events = week.find(clerk.Clerk);
                if (clerk.Events.empty() || events == week.end())
                    continue;
                std::stable_sort(events->begin(), events->end(), [](const auto& a, const auto& b) {
                    return a.first < b.first || (a.first == b.first && !a.second && b.second);
                });
                double sum = 0, open = 0;
                bool isOpen = false, first = true;
                for (const auto& [when, out] : *events) {
                    if (out) {
                        if (isOpen)
                            sum += when - open;
                        else if (first)
                            sum += when - from;
                        isOpen = false;
                    } else {
                        if (isOpen)
                            sum += when - open;
                        open = when;
                        isOpen = true;
                    }
                    first = false;
                }
                for (TClockEvent& e : clerk.Events)
                    e.PreviousHours += sum;
            }
        }
    }

    QString header = QLatin1String(FirstLine(r.Kind));
    header += QString::asprintf("Generated: %.2u:%.2u ", unsigned(now.time().hour()), unsigned(now.time().minute())) +
              DayMonthText(today) + QStringLiteral("\r\n");
    if (startDate == today)
        header += QString::asprintf("Period: %.2u:%.2u-%.2u:%.2u ", unsigned(r.DayStart.hour()),
                                    unsigned(r.DayStart.minute()), unsigned(now.time().hour()),
                                    unsigned(now.time().minute())) +
                  DayMonthText(today);
    else
        header += QString::asprintf("Period: %.2u:%.2u ", unsigned(r.DayStart.hour()), unsigned(r.DayStart.minute())) +
                  DayMonthText(startDate) +
                  QString::asprintf("-%.2u:%.2u ", unsigned(now.time().hour()), unsigned(now.time().minute())) +
                  DayMonthText(today);
    header += QStringLiteral("\r\n");
    header += r.Location != 0 ? QStringLiteral("Location: %1(#%2)\r\n").arg(r.LocationName).arg(r.Location)
                              : QStringLiteral("Location: All\r\n");
    header += QStringLiteral("Requested by: %1\r\n").arg(r.Clerk < 0 ? QStringLiteral("Auto") : db.Clerk(quint16(r.Clerk)).Name);

    TSectionInput in;
    in.Kind = r.Kind;
    in.Now = nowDays;
    in.TradingStart = startDate;
    in.Settings = s;
    const TSections sections = WalkClerkSections(data.Clerks(), in, [&](quint16 clerk) { return db.Clerk(clerk); });
    report.Alert = sections.Alert;
    report.AlertLocation = sections.AlertLocation;
    report.ClockOuts = sections.ClockOuts;

    QString text;
    const QString alertBlock = QStringLiteral("\r\n************* MINOR ALERT **************") + sections.Alert;
    switch (r.Kind) {
    case 0: case 2: case 3:
        text = header + sections.Lines;
        if (!sections.Alert.isEmpty())
            text += alertBlock + QStringLiteral("\r\n********* CLOCKOUT IMMEDIATELY *********\r\n\r\n");
        break;
    case 1: {
        THourlySalesData hours;
        TSalesScan scan;
        scan.Location = r.Location;
        scan.From = periodStart;
        scan.To = now;
        if (s.SalesType != 0)
            scan.ListPrice = &ListPriceOf;
        for (QDate d = startDate; d <= today; d = d.addDays(1))
            ReadHourlySales(ReadDataFile(DaySaleFileName({quint16(d.day()), quint16(d.month()), quint16(d.year())})), scan,
                            hours);
        std::vector<TJobGroup> groups;
        db.Read(QStringLiteral("SELECT ID, Name FROM JobGroup WHERE ID <> 0 ORDER BY ID"), {}, [&](QSqlQuery& q) {
            groups.push_back({q.value(0).toInt(), q.value(1).toString(), {}});
        });
        db.Read(QStringLiteral("SELECT JobGroupID, JobCodeID FROM JobGroupData WHERE ID <> 0 ORDER BY ID"), {},
                [&](QSqlQuery& q) {
                    const qint32 group = q.value(0).toInt(), code = q.value(1).toInt();
                    auto g = std::find_if(groups.begin(), groups.end(), [&](const TJobGroup& j) { return j.ID == group; });
                    if (g != groups.end()) {
                        if (code != 0 && !g->JobCodes.contains(code))
                            g->JobCodes << code;
                    } else if (code == 0) {
                        groups.push_back({group, QStringLiteral("Unknown"), {}});
                    }
                });
        text = header + LabourTable(hours, sections.Labour, groups, s);
        break;
    }
    case 4:
        if (!sections.Alert.isEmpty())
            text = header + alertBlock +
                   (s.M_AutoClockOut != 0 ? QStringLiteral("\r\n****** CLERKS HAVE BEEN CLOCKED OUT ******\r\n\r\n")
                                          : QStringLiteral("\r\n********* CLOCKOUT IMMEDIATELY *********\r\n\r\n"));
        break;
    default:
        break;
    }
    if (!(r.Kind == 4 && sections.Alert.isEmpty()))
        text += QStringLiteral("-------------- End Report --------------\r\n");
    if (r.Till != 0)
        text += r.LocationFooter;
    report.Text = text;
    return report;
}

namespace {

bool Online(quint16 till, KDMStruct& route)
{
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(till, route);
}

// Main thread: prints the report on the named till's printer, else on the first till on line
// with a printer at the search location.
void Deliver(const TTAReportRequest& r, const TTAReport& report)
{
    quint16 destination = 0;
    int device = 0;
    KDMStruct route{};
    const ListStruct* terminals = Tables().Terminals;
    if (!terminals)
        return;
    qint32 searchLocation = r.Kind == 4 ? report.AlertLocation : r.Location;
    if (r.Till != 0) {
        TillStruct* record = nullptr;
        if (FindTerminalRecord(record, r.Till, Tables().Terminals) && record && Online(r.Till, route))
            device = ReportPrinterOf(*record, destination);
        if (device == 0)
            searchLocation = r.Location;
    }
    if (device == 0) {
        for (quint32 cursor = 0; const char* p = terminals->GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const TillStruct*>(p);
            if (t->Number == 0)
                break;
            if (searchLocation != 0 && t->LocationID != searchLocation)
                continue;
            if (Online(t->Number, route) && (device = ReportPrinterOf(*t, destination)) != 0)
                break;
        }
    }
    if (device == 0 || destination == 0 || !Online(destination, route))
        return;
    const QByteArray text = ToWin1252(report.Text);
    for (qsizetype at = 0; at < text.size(); at += 250)
        SendTextMessage(destination, route, 1, 1, quint8(device + 1), text.mid(at, 250));
    if (!report.Alert.isEmpty())
        SendTextMessage(destination, route, 1, 1, 7, QByteArray("1234567890").repeated(20));
}

} // namespace

void StartTimeAttendanceReport(TTAReportRequest r)
{
    {
        std::lock_guard guard(Running().lock);
        // Reports come from sales and the minute routine; a burst beyond this is dropped.
        if (Running().count >= 8) {
            LogActivity(QStringLiteral("Time and attendance: 8 reports already running, report dropped"));
            return;
        }
        ++Running().count;
    }
    std::thread([r = std::move(r)] {
        try {
            const TTASettings s = TTASettings::Read();
            const QString connection = ThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            const TTAReport report = BuildTAReport(r, CoreNow(), s, connection);
            CloseThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            if (!report.Text.isEmpty())
                RunInMainThread([&] {
                    for (const TClockOut& c : report.ClockOuts) {
                        const QDateTime now = CoreNow();
                        const TimeRecord time{quint16(now.time().second()), quint16(now.time().minute()),
                                              quint16(now.time().hour())};
                        const DateRecord date{quint16(now.date().day()), quint16(now.date().month()),
                                              quint16(now.date().year())};
                        InsertClerkClockData(1, 0, time, date, c.Clerk, c.Location, c.Till);
                    }
                    Deliver(r, report);
                });
            if (r.Kind == 4 && !report.Alert.isEmpty()) {
                // The activity line stays for a server nobody watches.
                LogActivity(QStringLiteral("MINOR ALERT: ") +
                                report.Alert.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QLatin1Char(' ')),
                            {.Show = true});
                if (IMinorAlerts* window = Services().Get<IMinorAlerts>())
                    window->ShowMinorAlert(report.Text);
                TBSMTP mail;
                mail.MailServer = RegReadString(QStringLiteral("SMTP Server"), QStringLiteral("System Settings"),
                                                RegistryHive::Machine);
                mail.Port = quint16(RegReadInteger(QStringLiteral("SMTP Port"), QStringLiteral("System Settings"),
                                                   RegistryHive::Machine, 25));
                mail.MessageTo = s.M_Email;
                mail.MessageFrom = s.TradingName;
                mail.MessageSubject = QStringLiteral("Minor Alert");
                mail.MessageText = report.Text.split(QStringLiteral("\r\n"));
                if (!mail.MailServer.isEmpty() && !mail.MessageTo.isEmpty())
                    mail.SendMail();
            }
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Time and attendance report failed: ") + QString::fromLocal8Bit(e.what()));
        }
        std::lock_guard guard(Running().lock);
        --Running().count;
        Running().ended.notify_all();
    }).detach();
}

void TimeAttendanceMinute()
{
    static int calls = 0;
    const int interval = int(RegReadFloat(QStringLiteral("M_Interval"), QStringLiteral("TimeAttendance"), RegistryHive::Machine));
    if (interval <= 0 || IsDatabaseMode()) {
        calls = 0;
        return;
    }
    if (++calls < interval)
        return;
    calls = 0;
    TTAReportRequest r;
    r.Clerk = -1;
    r.Kind = 4;
    r.Requested = CoreNow();
    r.DayStart = QTime(TradingTimes().DayStartHour % 24, TradingTimes().DayStartMinute % 60);
    StartTimeAttendanceReport(r);
}

bool WaitForTAReports(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

} // namespace bv
