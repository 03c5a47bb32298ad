// Till requests that reach the business objects, through the real program: a clerk clocking in
// at a till in file mode and in database mode (SQLite and PostgreSQL), table backups and
// set-up requests in database mode. Tills behind a simulated Ethernet module over loopback.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

// 'H' clock-in (sub-code 2) of `clerk` with the job code text.
QByteArray ClockIn(qint32 clerk, const QByteArray& job)
{
    QByteArray m(39, '\0');
    m[0] = 'H';
    m[1] = 2;
    std::memcpy(m.data() + 3, job.constData(), std::size_t(job.size()));
    std::memcpy(m.data() + 35, &clerk, 4);
    return m;
}

// A function request 'F' with its code and text.
QByteArray Function(quint16 code, const QByteArray& text)
{
    return QByteArray(1, 'F') + char(code & 0xFF) + char(code >> 8) + text;
}

// A table backup block '3': the order number at bytes 6-7, then the data.
QByteArray BackupBlock(quint16 order, const QByteArray& data)
{
    QByteArray m(8, '\0');
    m[0] = '3';
    m[6] = char(order & 0xFF);
    m[7] = char(order >> 8);
    return m + data;
}

// Tills 7 and 8 (type 3) at location 3; till 7's table backups at profile `profile`.
void WriteTerminals(const test::TempHome& home, quint8 profile = 0)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID,
                         home.File(QStringLiteral("Brenvault.trm")), info->Keyed, info->Key, info->TailSize);
    for (quint16 number : {7, 8}) {
        static TillStruct till;
        std::memset(&till, 0, sizeof till);
        till.Number = number;
        std::strcpy(till.Name, "Bar");
        till.Type = 3;
        till.LocationID = 3;
        till.TableBackupProfile = number == 7 ? profile : 0;
        till.Ports[0].Slot = 1; // a report printer on port 2
        till.Ports[0].PortNumber = 2;
        till.Ports[0].Kind = 1;
        terminals.AddRecord(&till);
    }
    terminals.SaveToFile();
}

// The program on one engine (false: file mode on the local store; true for database mode,
// the engine the parameter names) with till 7 on line behind its own module.
class WiringSite {
public:
    WiringSite(bool database, bool postgres) : database_(database), postgres_(postgres) {}
    ~WiringSite()
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            program_.waitForFinished(10000);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wiring_seed"));
        if (!pgDatabase_.isEmpty())
            Admin("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
    }

    ::testing::AssertionResult Start(quint8 backupProfile = 0)
    {
        Registry reg(RegistryHive::Machine);
        if (!reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true))
            return ::testing::AssertionFailure() << "no registry";
        const quint16 site = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), site);
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == site);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        if (postgres_) {
            for (const QString& part : qEnvironmentVariable("BV_TEST_PGSQL").split(';', Qt::SkipEmptyParts)) {
                const auto eq = part.indexOf('=');
                pg_[part.left(eq).trimmed().toLower()] = part.mid(eq + 1).trimmed();
            }
            static std::atomic<int> counter{0};
            pgDatabase_ = QStringLiteral("bvwiring_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
            if (!Admin("CREATE DATABASE " + pgDatabase_))
                return ::testing::AssertionFailure() << "no PostgreSQL database";
            Registry db(RegistryHive::Machine);
            db.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true);
            db.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
            db.WriteString(QStringLiteral("Host"), pg_.value("host"));
            db.WriteInteger(QStringLiteral("Port"), pg_.value("port", "5432").toInt());
            db.WriteString(QStringLiteral("User"), pg_.value("user"));
            db.WriteString(QStringLiteral("Database"), pgDatabase_);
        }
        WriteTerminals(home, backupProfile);
        if (database_)
            if (auto set = test::SetDatabaseMode(home); !set)
                return set;
        if (siteType != 0) {
            QFile settings(home.File(QStringLiteral("Brenvault.sys")));
            if (!settings.open(QIODevice::ReadWrite) || !settings.seek(offsetof(SystemSettingsStruct, SiteType)) ||
                settings.write(QByteArray(1, char(siteType))) != 1)
                return ::testing::AssertionFailure() << "the settings record cannot be written";
        }
        if (!test::StartProgramUntil(program_, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                     out_))
            return ::testing::AssertionFailure() << out_.toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ConnectTill()
    {
        module = std::make_unique<EcmSimModule>(3007);
        if (!module->Connect(ecmPort_))
            return ::testing::AssertionFailure() << Output();
        module->Register();
        if (!test::WaitUntil([&] { return !module->Frames.isEmpty(); }, std::chrono::seconds(5)))
            return ::testing::AssertionFailure() << "not registered\n" << Output();
        module->DeviceUp(7);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        return ::testing::AssertionSuccess();
    }

    // The program's database (database mode) or its local store (file mode).
    QSqlDatabase Store()
    {
        if (QSqlDatabase::contains(QStringLiteral("wiring_seed")))
            return QSqlDatabase::database(QStringLiteral("wiring_seed"));
        QSqlDatabase db;
        if (postgres_) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("wiring_seed"));
            db.setHostName(pg_.value("host"));
            db.setPort(pg_.value("port", "5432").toInt());
            db.setUserName(pg_.value("user"));
            db.setDatabaseName(pgDatabase_);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wiring_seed"));
            db.setDatabaseName(home.File(database_ ? QStringLiteral("Brenvault.db")
                                                   : QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        db.open();
        return db;
    }
    bool Run(const QString& sql)
    {
        QSqlQuery q(Store());
        const bool ok = q.exec(sql);
        if (!ok)
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // Every row, columns joined by "|".
    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        QSqlQuery q(Store());
        if (!q.exec(sql))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Sends a message from till 7 and waits until a frame for it starts with `awaited` (or,
    // with `anywhere`, holds it).
    bool SendAndAwait(const QByteArray& message, const QByteArray& awaited, bool anywhere = false)
    {
        const auto from = module->Frames.size();
        module->SendMessage(7, message);
        return test::WaitUntil([&] {
            for (auto i = from; i < module->Frames.size(); ++i) {
                const QByteArray& p = module->Frames[i].Payload;
                if (module->Frames[i].TillID == 7 && (anywhere ? p.contains(awaited) : p.startsWith(awaited)))
                    return true;
            }
            return false;
        });
    }

    std::string Output()
    {
        out_ += QString::fromLocal8Bit(program_.readAll());
        return out_.toStdString();
    }

    bool Stop()
    {
        program_.terminate();
        const bool ended = program_.waitForFinished(10000) && program_.exitCode() == 0;
        Output();
        if (!ended)
            std::cerr << "program ended: status " << int(program_.exitStatus()) << " code " << program_.exitCode() << "\n";
        return ended;
    }

    test::TempHome home;
    std::unique_ptr<EcmSimModule> module;
    quint8 siteType = 0; // written into the settings record before the start when not 0

private:
    bool Admin(const QString& sql)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("wiring_admin"));
            db.setHostName(pg_.value("host"));
            db.setPort(pg_.value("port", "5432").toInt());
            db.setUserName(pg_.value("user"));
            db.setDatabaseName(pg_.value("dbname", "postgres"));
            ok = db.open() && QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wiring_admin"));
        return ok;
    }

    bool database_;
    bool postgres_;
    QProcess program_;
    QString out_;
    quint16 ecmPort_ = 0;
    QHash<QString, QString> pg_;
    QString pgDatabase_;
};

QByteArray Pager(const QByteArray& text)
{
    return QByteArray("D\x09", 2) + text;
}
QByteArray MessageLine(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text;
}

TEST(WiringProgram, FileModeClockInFromATill)
{
    WiringSite site(false, false);
    ASSERT_TRUE(site.Start());
    ASSERT_TRUE(site.Run(QStringLiteral("insert into Clerks (ID, Name, DefaultJobType) values (7, 'Robin Vale', 1)")));
    ASSERT_TRUE(site.Run(QStringLiteral("insert into JobCodeData (ID, JobCodeID, ClerkID, Rate) values (1, 2, 7, 12.5)")));
    ASSERT_TRUE(site.ConnectTill());

    EXPECT_TRUE(site.SendAndAwait(ClockIn(7, "2"), Pager("Successful"))) << site.Output();
    EXPECT_EQ(site.Rows(QStringLiteral("select JobTypeID, Rate, Type, LocationID from tblClerkClockData "
                                       "where ClerkID = 7 and TillID = 7")),
              QStringList{"2|12.5|0|3"});
    EXPECT_TRUE(site.SendAndAwait(ClockIn(7, "2"), Pager("Already clocked in!"))) << site.Output();
    EXPECT_TRUE(site.SendAndAwait(ClockIn(99, "x"), Pager("Invalid clerk!"))) << site.Output();
    EXPECT_EQ(site.Rows(QStringLiteral("select count(*) from tblClerkClockData")), QStringList{"1"});
    EXPECT_TRUE(site.Stop());
    EXPECT_NE(site.Output().find("Already clocked in, clerk 7"), std::string::npos);
    EXPECT_NE(site.Output().find("Invalid clerk, clerk 99"), std::string::npos);
}

class WiringDatabase : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && qEnvironmentVariable("BV_TEST_PGSQL").isEmpty()) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
            GTEST_SKIP() << "BV_TEST_PGSQL not set";
        }
        site = std::make_unique<WiringSite>(true, GetParam());
    }

    // Organisation 1, the bar (row 10, number 3) and the cellar (row 11, number 4); tills 7
    // and 8 at the bar; clerk 21 (Ann); job code 2.
    void StartSite(quint8 backupProfile = 0)
    {
        ASSERT_TRUE(site->Start(backupProfile));
        for (const char* sql :
             {"insert into tblOrganization (ID, Description) values (1, 'Site')",
              "insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)",
              "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Main Restaurant Bar', 1), "
              "(11, 4, 'Cellar', 1)",
              "insert into tblTerminalType (ID, Description) values (3, 'Till')",
              "insert into tblTill (ID, LogicalID, Description, LocationID, TerminalTypeID, Version) values "
              "(1, 7, 'Bar-1', 10, 3, 704), (2, 8, 'Bar-2', 10, 3, 704)",
              "insert into tblClerk (ID, LogicalID, FullName) values (1, 21, 'Ann')",
              "insert into tblJobCode (ID, LogicalID, Description) values (5, 2, 'Bar staff')"})
            ASSERT_TRUE(site->Run(QString::fromLatin1(sql)));
        ASSERT_TRUE(site->ConnectTill());
    }

    std::unique_ptr<WiringSite> site;
};

TEST_P(WiringDatabase, ClockInFromATillRecordsTheClerksClock)
{
    StartSite();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(site->SendAndAwait(ClockIn(21, "2"), MessageLine("Clocked On"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select ClerkID, LocationID, State, JobCodeID from tblClerkClock")),
              QStringList{"1|10|0|5"});
    // Clocked on already at the same location: told so, nothing more stored.
    EXPECT_TRUE(site->SendAndAwait(ClockIn(21, "0"), MessageLine("Already Clocked in at"))) << site->Output();
    // A clerk the site does not know.
    EXPECT_TRUE(site->SendAndAwait(ClockIn(99, "0"), MessageLine("Invalid Clerk ID"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select count(*) from tblClerkClock")), QStringList{"1"});
    EXPECT_TRUE(site->Stop());
    EXPECT_EQ(site->Output().find("No handler for database-mode clock-in"), std::string::npos);
}

// Tips and takings entered at a till: 'H' sub-codes 0 and 1 with the amount text and the clerk.
QByteArray TipsTakings(quint8 sub, qint32 clerk, const QByteArray& amount)
{
    QByteArray m = ClockIn(clerk, amount);
    m[1] = char(sub);
    return m;
}

TEST_P(WiringDatabase, CashTipsAndTakingsFromATillAreStoredInTheSiteDatabase)
{
    StartSite();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(site->SendAndAwait(TipsTakings(0, 21, "4.50"), "Enter Takings?", true)) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(TipsTakings(1, 21, "120.25"), Pager("Successful"))) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(TipsTakings(1, 21, "-3"), Pager("Invalid Takings Entered. Action aborted!"))) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(TipsTakings(0, 21, "abc"), Pager("Invalid Cash Tip Entered. Action aborted!"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select TillID, LocationID, ClerkID, TipAmount, TipType from tblTips")),
              QStringList{"1|10|1|450|1"});
    EXPECT_EQ(site->Rows(QStringLiteral("select TillID, LocationID, ClerkID, Takings from tblTakings")),
              QStringList{"1|10|1|12025"});
    EXPECT_TRUE(site->Stop());
    EXPECT_EQ(site->Output().find("No handler for cash tip"), std::string::npos);
    EXPECT_EQ(site->Output().find("No handler for takings"), std::string::npos);
}

TEST_P(WiringDatabase, TableBackupsRotateThroughTheTillMessageQueue)
{
    StartSite(99); // the next backup wraps to profile 1
    if (HasFatalFailure())
        return;
    // What profile 1 held from an earlier round goes when a new backup takes it.
    ASSERT_TRUE(site->Run(QStringLiteral("insert into tblTillMessageQueue (TillLogicalID, OrderID, ProfileID) values (7, 1, 1), (7, 2, 1), (8, 1, 1)")));
    const auto rows = [&] {
        return site->Rows(QStringLiteral("select TillLogicalID, OrderID, ProfileID, coalesce(length(MessageString), 0) "
                                         "from tblTillMessageQueue where TillLogicalID = 7 order by ID"));
    };
    site->module->SendMessage(7, BackupBlock(1, QByteArray(20, 'a'))); // two groups and a torn one
    site->module->SendMessage(7, BackupBlock(2, QByteArray(8, 'b')));
    // Each row is inserted, then its message written: waited for whole.
    const QStringList first{"7|1|1|21", "7|2|1|13"};
    EXPECT_TRUE(test::WaitUntil([&] { return rows() == first; }))
        << "the profile's earlier rows are gone\n" << site->Output() << rows().join('\n').toStdString();
    EXPECT_EQ(site->Rows(QStringLiteral("select TillLogicalID, ProfileID from tblTillMessageQueue where TillLogicalID = 8")),
              QStringList{"8|1"}) << "another till's backup stays";

    // The next backup moves to profile 2; profile 1 is read back whole meanwhile.
    site->module->SendMessage(7, BackupBlock(1, QByteArray(8, 'c')));
    EXPECT_TRUE(test::WaitUntil([&] { return rows() == QStringList({"7|1|1|21", "7|2|1|13", "7|1|2|13"}); }))
        << site->Output() << rows().join('\n').toStdString();
    QSqlQuery q(site->Store());
    ASSERT_TRUE(q.exec(QStringLiteral("select MessageString from tblTillMessageQueue where ProfileID = 1 and OrderID = 1 "
                                      "and TillLogicalID = 7")) && q.next());
    EXPECT_EQ(q.value(0).toByteArray(), QByteArray("nQ\xFF\0\0", 5) + QByteArray(16, 'a'));
    EXPECT_TRUE(site->Stop());
}

TEST_P(WiringDatabase, SetUpRequestsFromATill)
{
    StartSite();
    if (HasFatalFailure())
        return;
    // Swap with till 8: the rows exchange their numbers; the status is printed.
    EXPECT_TRUE(site->SendAndAwait(Function(0x4191, "8"), "POS Terminal Status", true)) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select ID, LogicalID from tblTill order by ID")), QStringList({"1|8", "2|7"}));
    EXPECT_TRUE(site->SendAndAwait(Function(0x4191, "7"), MessageLine("Swap: Same terminal"))) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(Function(0x4191, "0"), MessageLine("Swap: Invalid terminal id: 0"))) << site->Output();

    // Till 7 (row 2 now) moves to the cellar, then takes its index there.
    EXPECT_TRUE(site->SendAndAwait(Function(0x4193, "4"), MessageLine("Location:Cellar"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select LocationID from tblTill where LogicalID = 7")), QStringList{"11"});
    EXPECT_TRUE(site->SendAndAwait(Function(0x4193, "0"), MessageLine("Location: Invalid location id"))) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(Function(0x4192, "5"), MessageLine("Terminal Index: Cellar-5"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select Description from tblTill where LogicalID = 7")), QStringList{"Cellar-5"});

    // A full update is flagged as in file mode.
    EXPECT_TRUE(site->SendAndAwait(Function(0x4190, ""), MessageLine("Update Flagged! Please wait..."))) << site->Output();
    EXPECT_TRUE(site->Stop());
    EXPECT_EQ(site->Output().find("No handler for database-mode set-up request"), std::string::npos);
}

TEST_P(WiringDatabase, KeypadAndPrinterAssignmentFromATill)
{
    StartSite();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(site->Run(QStringLiteral("insert into tblTerminalType (ID, Description) values (1, 'Keypad'), (9, 'Handheld')")));
    ASSERT_TRUE(site->Run(QStringLiteral("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (40, 30, 'Bar keys', 1), "
                                         "(41, 31, 'Hand keys', 9)")));
    // Till 7 (type 3) takes keypads of kind 1 only.
    EXPECT_TRUE(site->SendAndAwait(Function(0x4187, "30"), MessageLine("Keypad:Bar keys"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select KeypadID from tblTill where LogicalID = 7")), QStringList{"40"});
    EXPECT_TRUE(site->SendAndAwait(Function(0x4187, "31"), MessageLine("Keypad: Invalid keypad type"))) << site->Output();
    EXPECT_TRUE(site->SendAndAwait(Function(0x4187, "99"), MessageLine("Keypad: Printing keypad list"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select KeypadID from tblTill where LogicalID = 7")), QStringList{"40"});

    // Index 1 is till 7 itself: its own printer port is added and the status printed on it.
    EXPECT_TRUE(site->SendAndAwait(Function(0x418F, "1"), "POS Terminal Status", true)) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select PortTypeID, PortNumber, BaudRate from tblTillPort where TillID = 1")),
              QStringList{"1|1|9600"});
    EXPECT_EQ(site->Rows(QStringLiteral("select ReceiptModeID from tblTill where LogicalID = 7")), QStringList{"2"});
    // Index 2 is Bar-2 (till 8, off line): it gets a printer port, till 7 a route to it.
    EXPECT_TRUE(site->SendAndAwait(Function(0x418F, "2"), MessageLine("Remote printer not online,8"))) << site->Output();
    EXPECT_EQ(site->Rows(QStringLiteral("select PortTypeID, PortNumber, BaudRate from tblTillPort where TillID = 2")),
              QStringList{"1|1|9600"});
    EXPECT_EQ(site->Rows(QStringLiteral("select PortTypeID, BaudRate from tblTillPort where TillID = 1 order by ListPosition")),
              QStringList({"1|9600", QStringLiteral("%1|9600").arg((1 << 24) + (1 << 16) + 8)}));
    EXPECT_TRUE(site->SendAndAwait(Function(0x418F, "9"), MessageLine("Printer: No Terminal Index 9"))) << site->Output();
    // With its printer, a refused keypad prints the list of its kind there.
    EXPECT_TRUE(site->SendAndAwait(Function(0x4187, "31"), "30    Bar keys", true)) << site->Output();
    EXPECT_TRUE(site->Stop());
    EXPECT_EQ(site->Output().find("No handler for database-mode set-up request"), std::string::npos);
}

TEST_P(WiringDatabase, ATillTakesAProductOutOfItsLocationsStockFamily)
{
    StartSite();
    if (HasFatalFailure())
        return;
    for (const char* sql : {"insert into tblStockFamily (ID, Description) values (3, 'Bar range'), (4, 'Cellar range')",
                            "update tblLocation set StockFamilyID = 3 where ID = 10",
                            "update tblLocation set StockFamilyID = 4 where ID = 11",
                            "insert into tblStock (ID, PLU, Description) values (90, 123, 'Lager'), (91, 124, 'Stout')",
                            "insert into tblStockFamilyStock (StockFamilyID, StockID) values (3, 90), (3, 91), (4, 90)"})
        ASSERT_TRUE(site->Run(QString::fromLatin1(sql)));
    site->module->SendMessage(7, Function(0xFC3E, "123"));
    const auto rows = [&] { return site->Rows(QStringLiteral("select StockFamilyID, StockID from tblStockFamilyStock order by ID")); };
    EXPECT_TRUE(test::WaitUntil([&] { return rows() == QStringList({"3|91", "4|90"}); })) << rows().join(' ').toStdString();
    // The tills of the location are told to drop it (kind 35).
    EXPECT_TRUE(test::WaitUntil([&] { return site->Rows(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 35")) != QStringList{"0"}; }));
    // Let the update pump finish with till 7's row before the program is stopped.
    test::WaitUntil([&] {
        return site->Rows(QStringLiteral("select count(*) from tblTillUpdate where TillID = 1 or Updating = 'Y'")) == QStringList{"0"};
    }, std::chrono::seconds(5));
    EXPECT_TRUE(site->Stop());
    EXPECT_EQ(site->Output().find("No handler for stock family removal"), std::string::npos);
}

// A corporate site in database mode: the data-access module gets the sale output procedure,
// the exchange's start and the corporate mode, the kitchen monitor its print callback.
TEST_P(WiringDatabase, StartUpRegistrationsOfACorporateSite)
{
    site->siteType = 1;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), site->home.File(QStringLiteral("Sarnveld.so"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), site->home.File(QStringLiteral("Quillfen.so"))));
    const QString log = site->home.File(QStringLiteral("modules.log"));
    qputenv("BV_MODULE_LOG", QFile::encodeName(log));
    const auto started = site->Start();
    qunsetenv("BV_MODULE_LOG");
    ASSERT_TRUE(started);
    EXPECT_TRUE(site->Stop());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString calls = QString::fromLatin1(f.readAll());
    // After the first start (file mode, which writes the settings record), in this order.
    qsizetype at = calls.indexOf(QLatin1String("Quillfen.so unload"));
    for (const char* call : {"SetSaleOutputProcedure", "InitializeVemraSQLExchange", "SarnveldMode 1",
                             "Quillfen.so InitKMPrintFunc callback"}) {
        const qsizetype next = calls.indexOf(QLatin1String(call), at);
        EXPECT_GT(next, at) << call << " missing or out of order\n" << calls.toStdString();
        at = std::max(at, next);
    }
    EXPECT_FALSE(calls.contains(QLatin1String("SetSaleOutputProcedure none")));
}

INSTANTIATE_TEST_SUITE_P(Engines, WiringDatabase, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "PostgreSQL" : "SQLite"; });

} // namespace
