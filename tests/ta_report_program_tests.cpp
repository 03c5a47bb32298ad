// Time-and-attendance reports through the real program in file mode: a till asks for the clock
// in/out report inside a sale and gets it on its printer; the minute routine's automatic check
// finds a minor outside the allowed times, prints the alert, clocks the minor out and mails the
// alert to an in-test mail server.

#include "core/dates.h"
#include "core/record_layouts.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "sale_till.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

// The first value of `sql` in the program's local store; invalid when it fails.
QVariant StoreValue(const test::TempHome& home, const QString& sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ta_store"));
        db.setDatabaseName(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            value = q.value(0);
        else if (db.isOpen() && !q.lastError().isValid())
            value = QStringLiteral("");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ta_store"));
    return value;
}

// Till 7 at location 3 with its receipt printer on its own port 1.
void Printer(TillStruct& t)
{
    t.Ports[0].Slot = 1;
    t.Ports[0].PortNumber = 1;
    t.Ports[0].Kind = 1;
}

// The texts printed on the till's port 1 printer (text kind 2), joined.
QByteArray Printed(const Till& t, qsizetype from)
{
    QByteArray text;
    for (qsizetype i = from; i < t.module->Frames.size(); ++i)
        if (t.module->Frames[i].Payload.startsWith(QByteArray("D\x02", 2)))
            text += t.module->Frames[i].Payload.mid(2);
    return text;
}

TEST(TimeAttendanceProgram, ATillGetsTheClockInOutReportOnItsPrinter)
{
    SaleSite site({7}, &Printer);
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    ASSERT_TRUE(StoreValue(site.home, QStringLiteral("insert into Clerks (ID, Name, DefaultJobType) values (7, 'Robin Vale', 1)")).isValid());
    ASSERT_TRUE(StoreValue(site.home, QStringLiteral("insert into JobCode (ID, Name) values (2, 'Bar staff')")).isValid());
    ASSERT_TRUE(StoreValue(site.home, QStringLiteral("insert into JobCodeData (ID, JobCodeID, ClerkID, Rate) values (1, 2, 7, 12.5)")).isValid());
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(t.till->Send(12, {sim::DateEntry(now.addSecs(-600)), {SaleCode::ClerkMember, 7, 0}, {SaleCode::TillAction, 0xFE02, 7}}));
    ASSERT_TRUE(WaitUntil([&] { return t.till->Acknowledged.contains(12); }));
    t.till->Clear();
    ASSERT_TRUE(WaitUntil([&] {
        return StoreValue(site.home, QStringLiteral("select count(*) from tblClerkClockData where ClerkID = 7")).toInt() == 1;
    })) << site.Output().toStdString();

    const qsizetype from = t.module->Frames.size();
    ASSERT_TRUE(t.till->Send(13, {sim::DateEntry(now), {SaleCode::ClerkMember, 7, 0}, {SaleCode::TillAction, 0xFFD4, 7}}));
    ASSERT_TRUE(WaitUntil([&] { return t.till->Acknowledged.contains(13); }));
    t.till->Clear();
    ASSERT_TRUE(WaitUntil([&] { return Printed(t, from).contains("End Report"); }, std::chrono::seconds(15)))
        << site.Output().toStdString();
    const QByteArray text = Printed(t, from);
    EXPECT_TRUE(text.startsWith("--------- Clock In/Clock Out ----------\r\nGenerated: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Requested by: Robin Vale\r\n\r\nRobin Vale(#7)\r\n  ")) << text.toStdString();
    EXPECT_TRUE(text.contains("*   Bar staff\r\nTotal: 0.1")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("-------------- End Report --------------\r\n")) << text.toStdString();
}

TEST(TimeAttendanceProgram, TheMinuteCheckAlertsPrintsClocksOutAndMails)
{
    // A mail server on the test's event loop, answering each command.
    QTcpServer mail;
    ASSERT_TRUE(mail.listen(QHostAddress::LocalHost));
    QList<QByteArray> received;
    QObject::connect(&mail, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = mail.nextPendingConnection();
        s->write("220 ready\r\n");
        auto data = std::make_shared<bool>(false);
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, data, &received] {
            while (s->canReadLine()) {
                const QByteArray line = s->readLine().chopped(2);
                received << line;
                if (*data) {
                    if (line == ".") {
                        *data = false;
                        s->write("250 queued\r\n");
                    }
                } else if (line == "DATA") {
                    *data = true;
                    s->write("354 go on\r\n");
                } else {
                    s->write(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
                }
            }
        });
    });

    SaleSite site({7}, &Printer);
    {
        Registry ta(RegistryHive::Machine);
        ASSERT_TRUE(ta.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\TimeAttendance"), true));
        ta.WriteFloat(QStringLiteral("M_Interval"), 1);
        ta.WriteFloat(QStringLiteral("M_Age1"), 15);
        ta.WriteFloat(QStringLiteral("M_Hours1"), 8);
        ta.WriteFloat(QStringLiteral("M_Start1"), 0.99999); // every clock-in is before it
        ta.WriteFloat(QStringLiteral("M_Finish1"), 0.99999);
        ta.WriteInteger(QStringLiteral("M_AutoClockOut"), 1);
        ta.WriteString(QStringLiteral("M_Email"), QStringLiteral("manager@site.test"));
        ta.WriteString(QStringLiteral("TradingName"), QStringLiteral("bar@site.test"));
        Registry system(RegistryHive::Machine);
        ASSERT_TRUE(system.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        system.WriteString(QStringLiteral("SMTP Server"), QStringLiteral("127.0.0.1"));
        system.WriteInteger(QStringLiteral("SMTP Port"), mail.serverPort());
    }
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    // A minor of ten, clocked on at location 3 for an hour.
    const QDateTime on = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(StoreValue(site.home,
                           QStringLiteral("insert into Clerks (ID, Name, ClockOnLocation, LastClockOnLocation, TALastClockOn, "
                                          "LastJobCode, TALastRate, DOB) values (9, 'Young Pat', 3, 3, %1, 0, 8, '%2')")
                               .arg(DateTimeToDouble(on), 0, 'f', 8)
                               .arg(QDate::currentDate().addYears(-10).toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))))
                    .isValid());
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();

    // Within a minute or two the check runs.
    ASSERT_TRUE(WaitUntil([&] { return Printed(t, 0).contains("End Report"); }, std::chrono::seconds(130)))
        << site.Output().toStdString();
    const QByteArray text = Printed(t, 0);
    EXPECT_TRUE(text.startsWith("----------- Automatic Minor ------------\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n************* MINOR ALERT **************\r\nYoung Pat(#9)\r\n"
                              "    is clocked in outside allowed times\r\n"
                              "\r\n****** CLERKS HAVE BEEN CLOCKED OUT ******\r\n"))
        << text.toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& f : t.module->Frames)
            if (f.Payload == QByteArray("D\x07", 2) + QByteArray("1234567890").repeated(20))
                return true;
        return false;
    }));
    EXPECT_TRUE(WaitUntil([&] {
        return StoreValue(site.home, QStringLiteral("select count(*) from tblClerkClockData where ClerkID = 9 and Type = 1"))
                   .toInt() == 1;
    })) << site.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return received.contains("QUIT"); }, std::chrono::seconds(20))) << site.Output().toStdString();
    EXPECT_TRUE(received.contains("MAIL FROM:<bar@site.test>"));
    EXPECT_TRUE(received.contains("RCPT TO:<manager@site.test>"));
    EXPECT_TRUE(received.contains("Subject: Minor Alert"));
    EXPECT_TRUE(received.contains("    is clocked in outside allowed times"));
    EXPECT_TRUE(WaitUntil([&] {
        return site.Output().contains(QLatin1String("MINOR ALERT: Young Pat(#9)     is clocked in outside allowed times"));
    })) << site.Output().toStdString();
}

} // namespace
