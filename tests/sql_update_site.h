#pragma once
// The program in database mode with its data-access module on SQLite or PostgreSQL and till 7
// on line behind a simulated Ethernet module; the site's database reached beside it.

#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace bv::sqlupdate {

inline QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

inline QByteArray U32(quint32 v)
{
    return B({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

struct PgServer {
    QString Host, User, Database;
    int Port = 5432;
    static std::optional<PgServer> FromEnvironment()
    {
        const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
        if (text.isEmpty())
            return std::nullopt;
        PgServer s;
        for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
            const QString key = part.section('=', 0, 0).trimmed().toLower();
            const QString value = part.section('=', 1).trimmed();
            if (key == "host")
                s.Host = value;
            else if (key == "port")
                s.Port = value.toInt();
            else if (key == "user")
                s.User = value;
            else if (key == "dbname" || key == "database")
                s.Database = value;
        }
        return s;
    }
};

// The program's database on the engine of the test, reached beside the running program.
class SiteDatabase {
public:
    SiteDatabase(const test::TempHome& home, bool pg) : home_(home), pg_(pg) {}
    ~SiteDatabase()
    {
        QSqlDatabase::removeDatabase(QStringLiteral("sql_update_site"));
        if (pg_ && !name_.isEmpty()) {
            {
                QSqlDatabase admin = Connect(QStringLiteral("sql_update_admin"), server_.Database);
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("sql_update_admin"));
        }
    }

    // PostgreSQL: a fresh database the program is told to use.
    ::testing::AssertionResult Prepare()
    {
        if (!pg_)
            return ::testing::AssertionSuccess();
        const auto server = PgServer::FromEnvironment();
        if (!server)
            return ::testing::AssertionFailure() << "BV_TEST_PGSQL not set";
        server_ = *server;
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("bvsqlupd_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        {
            QSqlDatabase admin = Connect(QStringLiteral("sql_update_admin"), server_.Database);
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name_)))
                return ::testing::AssertionFailure() << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("sql_update_admin"));
        Registry reg(RegistryHive::Machine);
        if (!reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true))
            return ::testing::AssertionFailure() << "the database key cannot be written";
        reg.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
        reg.WriteString(QStringLiteral("Host"), server_.Host);
        reg.WriteInteger(QStringLiteral("Port"), server_.Port);
        reg.WriteString(QStringLiteral("User"), server_.User);
        reg.WriteString(QStringLiteral("Database"), name_);
        return ::testing::AssertionSuccess();
    }

    bool Run(const QString& sql)
    {
        QSqlQuery q(Site());
        const bool ok = q.exec(sql);
        if (!ok)
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    QVariant Value(const QString& sql)
    {
        QSqlQuery q(Site());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    qint64 Count(const QString& sql) { return Value(sql).toLongLong(); }

private:
    QSqlDatabase Connect(const QString& connection, const QString& database)
    {
        QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (!db.isOpen()) {
            db.setHostName(server_.Host);
            db.setPort(server_.Port);
            db.setUserName(server_.User);
            db.setDatabaseName(database.isEmpty() ? QStringLiteral("postgres") : database);
            db.open();
        }
        return db;
    }
    QSqlDatabase Site()
    {
        const QString connection = QStringLiteral("sql_update_site");
        if (pg_)
            return Connect(connection, name_);
        QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!db.isOpen()) {
            db.setDatabaseName(home_.File(QStringLiteral("Brenvault.db")));
            db.open();
        }
        return db;
    }

    const test::TempHome& home_;
    bool pg_;
    PgServer server_;
    QString name_;
};

// The program in database mode with a till on line behind the simulated module.
class SqlUpdateProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !qEnvironmentVariableIsSet("BV_TEST_PGSQL")) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
            GTEST_SKIP() << "BV_TEST_PGSQL not set";
        }
        db_ = std::make_unique<SiteDatabase>(home_, GetParam());
        ASSERT_TRUE(db_->Prepare());
        {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
            reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
            ecmPort_ = test::FreeTcpPort();
            reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
            reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        }
        ASSERT_TRUE(test::SetDatabaseMode(home_));
        ASSERT_TRUE(test::StartProgramUntil(program_, home_,
                                            [](const QString& o) { return o.contains(QLatin1String("running")); }, out_))
            << out_.toStdString();
        // A location, till 7 of type 1 at version 600 there, and ten clerks.
        ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblLocation (ID, LogicalID, Description) values (40, 3, 'Main Bar')")));
        ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID, "
                                            "Version) values (70, 7, 40, 'Bar-7', 1, 600)")));
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(db_->Run(QStringLiteral("insert into tblClerk (LogicalID, FullName, TerminalDescription) values "
                                                "(%1, 'Clerk %1', %2)")
                                     .arg(n)
                                     .arg(n == 1 ? QStringLiteral("'Head waiter of the hall'") : QStringLiteral("NULL"))));
        ASSERT_TRUE(module_.Connect(ecmPort_)) << out_.toStdString();
        module_.Register();
        module_.DeviceUp(7);
        ASSERT_TRUE(test::WaitUntil([&] {
            Output();
            return db_->Count(QStringLiteral("select count(*) from tblTillOnline where TillLogicalID = 7")) == 1;
        })) << out_.toStdString();
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            EXPECT_TRUE(program_.waitForFinished(10000));
        }
    }

    QString Output() { return out_ += QString::fromLocal8Bit(program_.readAll()); }
    qint64 RowsLeft() { return db_->Count(QStringLiteral("select count(*) from tblTillUpdate")); }
    // The till asks for its clerks (which also has the module offer every pending row).
    void AskForClerks() { module_.SendMessage(7, B({7, 10})); }
    bool AllRowsClosed()
    {
        const bool closed = test::WaitUntil(
            [&] {
                Output();
                return RowsLeft() == 0;
            },
            std::chrono::seconds(20));
        if (!closed)
            ADD_FAILURE() << "rows left: " << db_->Value(QStringLiteral("select count(*) || ' ' || min(UpdateTypeID) || ' ' || min(Updating) from tblTillUpdate")).toString().toStdString()
                          << " online: " << db_->Value(QStringLiteral("select count(*) || ' ' || min(LastUpdateWorkstationID) from tblTillOnline")).toString().toStdString()
                          << " ws: " << db_->Value(QStringLiteral("select count(*) || ' ' || min(ID) || min(ComputerName) from tblWorkstation")).toString().toStdString();
        return closed;
    }
    // The payloads received from frame `from` on that satisfy `keep`.
    QList<QByteArray> Received(qsizetype from, const std::function<bool(const QByteArray&)>& keep)
    {
        QList<QByteArray> got;
        for (auto i = from; i < module_.Frames.size(); ++i)
            if (keep(module_.Frames[i].Payload))
                got << module_.Frames[i].Payload;
        return got;
    }

    test::TempHome home_;
    std::unique_ptr<SiteDatabase> db_;
    quint16 ecmPort_ = 0;
    QProcess program_;
    QString out_;
    sim::EcmSimModule module_{3007, EcmSettings{}, QHostAddress(QStringLiteral("127.0.4.1"))};
};

} // namespace bv::sqlupdate
