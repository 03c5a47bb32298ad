// The open-table store as a site runs it: the real program in each data mode, a till behind
// a simulated site-link relay parking a tab, listing it and recalling it; the replies compared
// byte for byte and the rows read back from the store.

#include "platform/registry.h"
#include "site_relay_sim.h"
#include "support/database_mode.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bv;

namespace {

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

QByteArray Entry(int plu, int quantity, int price)
{
    return B({plu & 0xFF, plu >> 8, quantity & 0xFF, quantity >> 8, price & 0xFF, (price >> 8) & 0xFF, 0, 0});
}

class TableStoreProgram : public ::testing::TestWithParam<bool> {
protected:
    bool Database() const { return GetParam(); }
    QString StoreFile() const
    {
        return home.File(Database() ? QStringLiteral("Brenvault.db") : QStringLiteral("Kestrum32DB/KestrumDB.sqlite"));
    }
    QString ItemTable() const { return Database() ? QStringLiteral("tblTableItem2") : QStringLiteral("tblTableItem"); }

    // The first column of the first row, read from the store's file beside the program.
    QVariant StoreValue(const QString& sql)
    {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store_check"));
            db.setDatabaseName(StoreFile());
            QSqlQuery q(db);
            if (db.open() && q.exec(sql) && q.next())
                value = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("store_check"));
        return value;
    }

    // The table replies (payloads starting with 0) the till has received since `from`.
    QList<QByteArray> TableReplies(qsizetype from, qint32 till = 7)
    {
        QList<QByteArray> out;
        for (auto i = from; i < relay.Frames.size(); ++i)
            if (relay.Frames[i].TillID == till && relay.Frames[i].Payload.startsWith('\0'))
                out << relay.Frames[i].Payload;
        return out;
    }
    QList<QByteArray> Exchange(const QByteArray& message, int replies)
    {
        const auto before = relay.Frames.size();
        relay.SendMessage(7, message);
        test::WaitUntil([&] { return TableReplies(before).size() >= replies; }, std::chrono::seconds(10));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300)); // nothing more comes
        return TableReplies(before);
    }

    test::TempHome home;
    QProcess program;
    QString out;
    sim::SiteRelaySim relay;
};

TEST_P(TableStoreProgram, ATillParksListsAndRecallsATabOverTheSiteLink)
{
    quint16 sitePort = 0;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        sitePort = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
        quint16 ecmPort = 0;
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == sitePort);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    if (Database()) {
        ASSERT_TRUE(test::SetDatabaseMode(home));
    }
    ASSERT_TRUE(test::StartProgramUntil(program, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                        out))
        << out.toStdString();
    ASSERT_TRUE(relay.Connect(sitePort)) << out.toStdString();
    relay.DeviceUp(7, 0);
    relay.DeviceUp(8, 1);

    // Order numbers of the day, from 0; a kind the store does not know gets nothing.
    EXPECT_EQ(Exchange(B({0, 5, 0, 0x71, 1, 0, 0, 0}), 1), QList<QByteArray>{B({0, 5, 0, 0x71, 0, 0})});
    EXPECT_EQ(Exchange(B({0, 5, 0, 0x71, 1, 0, 0, 0}), 1), QList<QByteArray>{B({0, 5, 0, 0x71, 1, 0})});
    EXPECT_TRUE(Exchange(B({0, 5, 0, 0x71, 0, 0, 0, 0}), 0).isEmpty());

    // Host 5, table 12: one packet of three entries, acknowledged; sent again, acknowledged
    // again and stored once.
    const QByteArray packet = B({0, 5, 0, 0x6E, 0x0C, 0, 3, 1}) + Entry(10, 1, 150) + Entry(11, 2, 200) + Entry(12, 1, 50);
    const QByteArray ack = B({0, 5, 0, 0x3E, 0x0C, 0, 3, 1});
    EXPECT_EQ(Exchange(packet, 1), QList<QByteArray>{ack}) << out.toStdString();
    EXPECT_EQ(Exchange(packet, 1), QList<QByteArray>{ack});
    EXPECT_EQ(StoreValue("SELECT COUNT(*) FROM " + ItemTable()).toInt(), 3);

    // Listed with its total (600 = 0x258).
    EXPECT_EQ(Exchange(B({0, 5, 0, 0x35, 0, 0, 1, 0, 0, 0, 9, 0}), 1),
              QList<QByteArray>{B({0, 5, 0, 0x35, 1, 0, 0x0C, 0, 0, 0, 0x58, 0x02, 0, 0})});

    // Recalled: one packet of the three items; its acknowledgement takes them off the store.
    const auto recalled = Exchange(B({0, 5, 0, 0x6F, 0x0C, 0, 0, 0}), 1);
    ASSERT_EQ(recalled.size(), 1) << out.toStdString();
    EXPECT_EQ(recalled[0], B({0, 5, 0, 0x6E, 0x0C, 0, 3, recalled[0][7]}) + Entry(10, 1, 150) + Entry(11, 2, 200) +
                               Entry(12, 1, 50));
    EXPECT_TRUE(Exchange(B({0, 5, 0, 0x3E, 0x0C, 0, 0, recalled[0][7]}), 0).isEmpty());
    EXPECT_EQ(StoreValue("SELECT COUNT(*) FROM " + ItemTable()).toInt(), 0);

    // While the store waits on a locked database, another till's poll is answered at once;
    // the packet is stored and acknowledged when the lock goes.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store_lock"));
        db.setDatabaseName(StoreFile());
        ASSERT_TRUE(db.open());
        QSqlQuery lock(db);
        ASSERT_TRUE(lock.exec("BEGIN IMMEDIATE"));
        const auto before = relay.Frames.size();
        relay.SendMessage(7, B({0, 5, 0, 0x6E, 0x0D, 0, 1, 1}) + Entry(10, 1, 150));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        QElapsedTimer polled;
        polled.start();
        relay.SendMessage(8, B({10}));
        const bool answered = test::WaitUntil(
            [&] {
                for (auto i = before; i < relay.Frames.size(); ++i)
                    if (relay.Frames[i].TillID == 8 && relay.Frames[i].Payload == B({0x8A}))
                        return true;
                return false;
            },
            std::chrono::seconds(3));
        EXPECT_TRUE(answered) << out.toStdString();
        EXPECT_LT(polled.elapsed(), 1500);
        EXPECT_TRUE(TableReplies(before).isEmpty());
        ASSERT_TRUE(lock.exec("ROLLBACK"));
        EXPECT_TRUE(test::WaitUntil([&] { return !TableReplies(before).isEmpty(); }, std::chrono::seconds(10)));
        EXPECT_EQ(TableReplies(before).value(0), B({0, 5, 0, 0x3E, 0x0D, 0, 1, 1}));
        lock = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("store_lock"));
    EXPECT_EQ(StoreValue("SELECT COUNT(*) FROM " + ItemTable()).toInt(), 1);

    // The tab is settled: the final packet is acknowledged without its flag and the table goes.
    EXPECT_EQ(Exchange(B({0, 5, 0, 0x6E, 0x0D, 0, 0x81, 2}) + Entry(10, 1, 150), 1),
              QList<QByteArray>{B({0, 5, 0, 0x3E, 0x0D, 0, 0x01, 2})});
    EXPECT_EQ(StoreValue("SELECT COUNT(*) FROM tblTable").toInt(), 0);
    EXPECT_EQ(StoreValue("SELECT COUNT(*) FROM " + ItemTable()).toInt(), 0);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    out += QString::fromLocal8Bit(program.readAll());
    EXPECT_FALSE(out.contains(QLatin1String("No handler for table request"))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, TableStoreProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Database" : "File"; });

} // namespace
