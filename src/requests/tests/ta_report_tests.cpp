// Time-and-attendance reports: shift costs with the overtime bands as a table, the clock in/out
// report over a fixture day of the local store against a text written by hand, the automatic
// minor check, and the alert mail against an in-test mail server.

#include "core/activity_log.h"
#include "core/dates.h"
#include "requests/smtp_sender.h"
#include "requests/ta_report.h"
#include "updatefiles/store_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include "requests/ta_labour.h"
#include <cstring>
#include <gtest/gtest.h>
#include <future>
#include <thread>

namespace bv {
namespace {

double At(int hour, int minute = 0, int dayOffset = 0)
{
    return DateTimeToDouble(QDateTime(QDate(2026, 3, 4).addDays(dayOffset), QTime(hour, minute)));
}

TEST(ShiftCost, OvertimeBandsAndPreviousHours)
{
    struct Case {
        const char* what;
        double hours, previous, ot1, r1, ot2, r2, cost;
        bool overtime;
    };
    const Case cases[] = {
        {"plain", 6, 0, 8, 1.5, 0, 0, 60, false},
        {"first band", 10, 0, 8, 1.5, 0, 0, 110, true},
        {"both bands", 14, 0, 8, 1.5, 12, 2, 180, true},
        {"previous hours count", 3, 6, 8, 1.5, 0, 0, 35, true},
        // The part below the second threshold is paid at the plain rate when the first band has
        // no rate (not at nothing).
        {"second band alone", 12, 0, 8, 0, 10, 2, 140, true},
    };
    for (const Case& c : cases) {
        TClockEvent e;
        e.When = At(6);
        e.Rate = 10;
        e.PreviousHours = c.previous / 24;
        e.OT_Hours = c.ot1;
        e.OT_Rate = c.r1;
        e.OT_Hours2 = c.ot2;
        e.OT_Rate2 = c.r2;
        const TShiftCost cost = SplitShiftCost(e.When, e.When + c.hours / 24, e, 0, nullptr);
        EXPECT_NEAR(cost.Cost, c.cost, 1e-6) << c.what;
        EXPECT_EQ(cost.Overtime, c.overtime) << c.what;
    }
    // The ninth hour, one slice crossing both thresholds: half at 15, half at 20.
    TClockEvent e;
    e.When = At(14);
    e.Rate = 10;
    e.OT_Hours = 8;
    e.OT_Rate = 1.5;
    e.OT_Hours2 = 8.5;
    e.OT_Rate2 = 2;
    EXPECT_NEAR(SplitShiftCost(e.When, e.When + 1.0 / 24, e, 8.0 / 24, nullptr).Cost, 17.5, 1e-6);

    // Slices follow the clock-in: 09:40 to 11:10 books 1 hour in slot 9 and half an hour in slot 10.
    THourlyLabour labour;
    e = TClockEvent{};
    e.When = At(9, 40);
    e.Rate = 10;
    e.JobCode = 4;
    SplitShiftCost(e.When, At(11, 10), e, 0, &labour);
    EXPECT_NEAR(labour[9][4], 10, 1e-6);
    EXPECT_NEAR(labour[10][4], 5, 1e-6);
    EXPECT_TRUE(labour[11].isEmpty());
}

class TAReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = QStringLiteral("ta-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("KestrumDB.sqlite")));
        ASSERT_TRUE(db.open());
        const QDir steps(QStringLiteral(BV_LOCAL_STORE_STEPS));
        QSqlQuery q(db);
        for (const QString& name : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(steps.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            for (const QString& statement : text.split(';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty()) {
                    ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
                }
        }
        Exec("INSERT INTO JobCode (ID, Name) VALUES (1, 'Bar')");
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    void Clock(int clerk, int type, const QDateTime& when)
    {
        Exec("INSERT INTO tblClerkClockData (ClerkID, TillID, LocationID, Type, DateTime, JobTypeID, PreviousHoursWorked, "
             "JobDescription, Rate) VALUES (?, 7, 3, ?, ?, 1, 0, 'job', 10)",
             {clerk, type, StoreDateTime(when)});
    }

    QTemporaryDir dir_;
    QString connection_;
};

TEST_F(TAReport, ClockInOutReportOfAFixtureDay)
{
    const QDate today(2026, 3, 4), yesterday(2026, 3, 3);
    // Bob clocked on yesterday at 22:00 and is still on; Ann worked 07:00-12:00 and is on again
    // since 13:00.
    Exec("INSERT INTO Clerks (ID, Name, ClockOnLocation, LastClockOnLocation, TALastClockOn, LastJobCode, TALastRate) "
         "VALUES (22, 'Bob', 3, 3, ?, 1, 10), (21, 'Ann', 3, 3, ?, 1, 10)",
         {DateTimeToDouble(QDateTime(yesterday, QTime(22, 0))), DateTimeToDouble(QDateTime(today, QTime(13, 0)))});
    Clock(21, 0, QDateTime(today, QTime(7, 0)));
    Clock(21, 1, QDateTime(today, QTime(12, 0)));
    Clock(21, 0, QDateTime(today, QTime(13, 0)));
    Clock(21, 0, QDateTime(yesterday, QTime(13, 0))); // before the trading day: not read

    TTAReportRequest r;
    r.Clerk = 21;
    r.Till = 7;
    r.Location = 3;
    r.LocationName = QStringLiteral("Main Bar");
    r.LocationFooter = QStringLiteral("Main Bar - Thank you\r\n");
    r.Kind = 0;
    r.DayStart = QTime(6, 0);
    const QDateTime now(today, QTime(15, 0));
    r.Requested = now.addSecs(-180); // 180 seconds away is still served
    TTASettings s;
    s.OT_Hours = 8;
    s.OT_Rate = 1.5;
    const TTAReport report = BuildTAReport(r, now, s, connection_);
    const QString expected = QStringLiteral(
        "--------- Clock In/Clock Out ----------\r\n"
        "Generated: 15:00 04Mar\r\n"
        "Period: 06:00-15:00 04Mar\r\n"
        "Location: Main Bar(#3)\r\n"
        "Requested by: Ann\r\n"
        "\r\nBob(#22)\r\n"
        "  06:00 - 15:00*OT Bar\r\n"
        "Total: 9.00 hrs, Cost $135.00\r\n"
        "\r\nAnn(#21)\r\n"
        "  07:00 - 12:00    Bar\r\n"
        "  13:00 - 15:00*   Bar\r\n"
        "Total: 7.00 hrs, Cost $70.00\r\n"
        "\r\nTotal Cost: $205.00\r\n"
        "-------------- End Report --------------\r\n"
        "Main Bar - Thank you\r\n");
    EXPECT_EQ(report.Text.toStdString(), expected.toStdString());
    EXPECT_TRUE(report.Alert.isEmpty());

    // With "OT_Schema" the week's earlier days (from Sunday 1 March) count: Ann's six hours on
    // Monday put her whole day into overtime after two hours; Saturday is not read.
    Clock(21, 0, QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    Clock(21, 1, QDateTime(QDate(2026, 3, 2), QTime(14, 0)));
    Clock(21, 0, QDateTime(QDate(2026, 2, 28), QTime(8, 0)));
    Clock(21, 1, QDateTime(QDate(2026, 2, 28), QTime(18, 0)));
    s.OT_Schema = 1;
    EXPECT_TRUE(BuildTAReport(r, now, s, connection_)
                    .Text.contains(QStringLiteral("\r\nAnn(#21)\r\n  07:00 - 12:00 OT Bar\r\n  13:00 - 15:00*OT Bar\r\n"
                                                  "Total: 7.00 hrs, Cost $95.00\r\n")));
    s.OT_Schema = 0;

    // Stale: 181 seconds, or another day at the same time.
    r.Requested = now.addSecs(-181);
    EXPECT_TRUE(BuildTAReport(r, now, s, connection_).Text.isEmpty());
    r.Requested = now.addDays(-1);
    EXPECT_TRUE(BuildTAReport(r, now, s, connection_).Text.isEmpty());
    // Date and time together: a request at 23:59 is served at 00:01 the next day.
    r.Requested = QDateTime(today, QTime(23, 59));
    EXPECT_FALSE(BuildTAReport(r, QDateTime(today.addDays(1), QTime(0, 1)), s, connection_).Text.isEmpty());
}

TEST_F(TAReport, AutomaticMinorCheckClocksOutAMinorOutsideTheAllowedTimes)
{
    const QDate today(2026, 3, 4);
    // Kid turns 16 next month and clocked in at 05:30; Ann, an adult, since 07:00.
    Exec("INSERT INTO Clerks (ID, Name, ClockOnLocation, LastClockOnLocation, TALastClockOn, LastJobCode, TALastRate, DOB) "
         "VALUES (23, 'Kid', 3, 3, ?, 1, 8, '2010-04-10 00:00:00.000'), (21, 'Ann', 3, 3, ?, 1, 10, '1990-01-01 00:00:00.000')",
         {DateTimeToDouble(QDateTime(today, QTime(5, 30))), DateTimeToDouble(QDateTime(today, QTime(7, 0)))});
    TTAReportRequest r;
    r.Clerk = -1;
    r.Kind = 4;
    r.DayStart = QTime(4, 0);
    const QDateTime now(today, QTime(10, 0));
    r.Requested = now;
    TTASettings s;
    s.M_Age1 = 15;
    s.M_Hours1 = 8;
    s.M_Start1 = 0.25;
    s.M_Finish1 = 0.9;
    s.M_AutoClockOut = 1;
    const TTAReport report = BuildTAReport(r, now, s, connection_);
    EXPECT_EQ(report.Alert.toStdString(), "\r\nKid(#23)\r\n    is clocked in outside allowed times\r\n");
    EXPECT_EQ(report.AlertLocation, 3);
    ASSERT_EQ(report.ClockOuts.size(), 1u);
    EXPECT_EQ(report.ClockOuts[0].Clerk, 23);
    EXPECT_TRUE(report.Text.startsWith(QStringLiteral("----------- Automatic Minor ------------\r\n")));
    EXPECT_TRUE(report.Text.contains(QStringLiteral("Location: All\r\nRequested by: Auto\r\n")));
    EXPECT_TRUE(report.Text.endsWith(QStringLiteral("\r\n****** CLERKS HAVE BEEN CLOCKED OUT ******\r\n\r\n"
                                                    "-------------- End Report --------------\r\n")))
        << report.Text.toStdString();

    // Within the allowed times, or past the age: nothing at all.
    s.M_Start1 = 0.2;
    EXPECT_TRUE(BuildTAReport(r, now, s, connection_).Text.isEmpty());
    s.M_Start1 = 0.25;
    s.M_Age1 = 14;
    EXPECT_TRUE(BuildTAReport(r, now, s, connection_).Text.isEmpty());
}

// An in-test mail server on its own thread: replies to each command it reads with the reply
// `reply` gives (empty: stays silent), and records what came.
class MailServer {
public:
    explicit MailServer(std::function<QByteArray(const QByteArray&)> reply) : reply_(std::move(reply))
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_ = std::thread([this, &listening] { Serve(listening); });
        port_ = port.get();
    }
    ~MailServer() { thread_.join(); }
    quint16 Port() const { return port_; }
    QList<QByteArray> Received;

private:
    void Serve(std::promise<quint16>& listening)
    {
        QTcpServer local;
        local.listen(QHostAddress::LocalHost);
        listening.set_value(local.serverPort());
        if (!local.waitForNewConnection(10000))
            return;
        QTcpSocket* s = local.nextPendingConnection();
        const auto send = [&](const QByteArray& text) {
            if (text.isEmpty())
                return;
            s->write(text + "\r\n");
            s->waitForBytesWritten(2000);
        };
        send(reply_("greeting"));
        bool data = false;
        while (s->state() == QAbstractSocket::ConnectedState) {
            if (!s->canReadLine() && !s->waitForReadyRead(3000))
                break;
            while (s->canReadLine()) {
                const QByteArray line = s->readLine().chopped(2);
                Received << line;
                if (data) {
                    if (line == ".") {
                        data = false;
                        send(reply_("."));
                    }
                    continue;
                }
                if (line == "DATA")
                    data = true;
                send(reply_(line));
                if (line == "QUIT") {
                    s->waitForBytesWritten(1000);
                    return;
                }
            }
        }
    }

    std::function<QByteArray(const QByteArray&)> reply_;
    quint16 port_ = 0;
    std::thread thread_;
};

QByteArray Answer(const QByteArray& line)
{
    if (line == "greeting")
        return "220 test ready";
    if (line.startsWith("EHLO"))
        return "250-test\r\n250 HELP";
    if (line == "DATA")
        return "354 go on";
    if (line == "QUIT")
        return "221 bye";
    return "250 ok";
}

TBSMTP Mail(quint16 port)
{
    TBSMTP mail;
    mail.MailServer = QStringLiteral("127.0.0.1");
    mail.Port = port;
    mail.MessageTo = QStringLiteral("manager@site.test");
    mail.MessageFrom = QStringLiteral("bar@site.test");
    mail.MessageSubject = QStringLiteral("Minor Alert");
    mail.MessageText = QStringList{QStringLiteral("first line"), QStringLiteral(".dot line"), QString()};
    mail.StepTimeoutMs = 1500;
    return mail;
}

QStringList Log()
{
    QStringList lines;
    for (const auto& line : ActivityWindowQueue().TakeAll())
        lines << QString(line.Text).remove(QRegularExpression(QStringLiteral("^\\[[0-9:]+\\] ")));
    return lines;
}

TEST(AlertMail, EachCommandAfterItsReplyWithTheBodyDotStuffed)
{
    ActivityWindowQueue().TakeAll();
    QList<QByteArray> received;
    {
        MailServer server(&Answer);
        TBSMTP mail = Mail(server.Port());
        EXPECT_TRUE(mail.SendMail()) << mail.LastError().toStdString();
        received = server.Received;
    }
    ASSERT_GE(received.size(), 11);
    EXPECT_TRUE(received[0].startsWith("EHLO "));
    EXPECT_EQ(received.mid(1, 10),
              (QList<QByteArray>{"MAIL FROM:<bar@site.test>", "RCPT TO:<manager@site.test>", "DATA", "From: bar@site.test",
                                 "To: manager@site.test", "Subject: Minor Alert", "", "first line", "..dot line", ""}));
    EXPECT_EQ(received.mid(11), (QList<QByteArray>{".", "QUIT"}));
    EXPECT_TRUE(Log().isEmpty());
}

TEST(AlertMail, RefusalsSilenceAndLineBreaksEndTheMailWithOneLine)
{
    ActivityWindowQueue().TakeAll();
    {
        // The recipient refused: no DATA.
        MailServer server([](const QByteArray& line) -> QByteArray {
            return line.startsWith("RCPT") ? QByteArray("550 no such user") : Answer(line);
        });
        TBSMTP mail = Mail(server.Port());
        EXPECT_FALSE(mail.SendMail());
        EXPECT_FALSE(server.Received.contains("DATA"));
    }
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Minor alert mail not sent: the mail server refused RCPT (550)")});
    {
        // A server that greets and then says nothing: the step times out.
        MailServer server([](const QByteArray& line) { return line == "greeting" ? Answer(line) : QByteArray(); });
        TBSMTP mail = Mail(server.Port());
        EXPECT_FALSE(mail.SendMail());
    }
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Minor alert mail not sent: no reply from the mail server")});
    // A recipient holding CR LF never reaches a server.
    TBSMTP mail = Mail(1);
    mail.MessageTo = QStringLiteral("a@b.test\r\nRCPT TO:<x@y.test>");
    EXPECT_FALSE(mail.SendMail());
    EXPECT_EQ(Log().size(), 1);
}

} // namespace
} // namespace bv

namespace bv {
namespace {

// One 8-byte sales-file entry.
QByteArray Entry(quint16 code, quint16 word, qint32 value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data(), &code, 2);
    std::memcpy(e.data() + 2, &word, 2);
    std::memcpy(e.data() + 4, &value, 4);
    return e;
}

QByteArray Sale(quint16 location, const QDateTime& when, const QByteArray& lines)
{
    const quint16 word = quint16(when.time().second() | when.time().minute() << 8);
    const quint32 value = quint32(when.time().hour()) | quint32(when.date().day()) << 8 | quint32(when.date().month()) << 16 |
                          quint32(when.date().year() - 2000) << 24;
    return Entry(0xFFF3, 0, qint32(quint32(location) << 16)) + Entry(0xFFF5, quint16(word), qint32(value)) + lines;
}

TEST(LabourTable, HourlySalesAgainstLabourByGroup)
{
    const QDate today(2026, 3, 4);
    QByteArray file;
    // 10:15 a product of 5.00 paid 5.00; 11:20 two of 3.00 paid 7.00 (1.00 too much, booked
    // under media 1 against the sale); another location; yesterday; a text passed over.
    file += Sale(3, QDateTime(today, QTime(10, 15)), Entry(120, 1, 500) + Entry(0xFFF0, 1, 500));
    file += Sale(3, QDateTime(today, QTime(11, 20)),
                 Entry(0xFFF9, 0, 8) + Entry(65, 66, 67) + Entry(121, 2, 300) + Entry(0xFFF0, 1, 700));
    file += Sale(4, QDateTime(today, QTime(10, 30)), Entry(120, 1, 90000) + Entry(0xFFF0, 1, 90000));
    file += Sale(3, QDateTime(today.addDays(-1), QTime(10, 30)), Entry(120, 1, 90000) + Entry(0xFFF0, 1, 90000));
    THourlySalesData hours;
    TSalesScan scan;
    scan.Location = 3;
    scan.From = QDateTime(today, QTime(6, 0));
    scan.To = QDateTime(today, QTime(15, 0));
    ReadHourlySales(file, scan, hours);
    EXPECT_EQ(hours[10].Media.value(1), 500);
    EXPECT_EQ(hours[11].Media.value(1), 600);
    EXPECT_EQ(hours[11].Products.value(121).Quantity, 2);
    EXPECT_EQ(hours[11].Products.value(121).Value, 600);

    // Bar (job 1): 3.00 at 10 (60 %), 1.00 at 12 (no sales); Kitchen (job 2): 9.00 at 11 (150 %,
    // shown as "   %"); job 5 is in no group.
    THourlyLabour labour;
    labour[10][1] = 3;
    labour[11][2] = 9;
    labour[12][1] = 1;
    labour[13][5] = 4;
    TTASettings s;
    s.FE_Cost = 1;
    const QString table = LabourTable(hours, labour, {{1, "Bar staff", {1}}, {2, "Kitchen", {2}}}, s);
    const QStringList lines = table.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8) << table.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("              Sales Bar Kit Total"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("10:00-11:00"))) << table.toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" 60%  0%   80%"))) << table.toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("11:00-12:00")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("  0%   %     %"))) << table.toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("12:00-13:00")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("   %   %     %"))) << table.toStdString();
    // Totals: 11.00 of sales; Bar 4.00 (36 %), Kitchen 9.00 (81 %), all (3 rows x 1.00 + 13.00) 145 %.
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Totals     ")));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral(" 36% 81%     %"))) << table.toStdString();
}

} // namespace
} // namespace bv
