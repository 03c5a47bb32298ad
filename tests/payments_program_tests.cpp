// Card requests as a site runs them: the real program in file mode, a till behind a simulated
// Ethernet module over loopback asking for a card payment, an age check and requests outside
// the card ranges; the traces, journals and local store never hold the card in clear.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTcpSocket>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

const QByteArray kTrack = ";4761739001010010=25121011234567890?";
const QByteArray kNumber = "4761739001010010";
const QByteArray kLicenceTrack = ";6001231234567=251219900101?";

ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

// 'F', the mode, then the layout-C header and the card field.
QByteArray CardRequest(quint16 mode, quint16 ref, quint16 table, qint32 tendered, const QByteArray& card)
{
    QByteArray body(20, '\0');
    qToLittleEndian<quint16>(mode, body.data());
    qToLittleEndian<quint16>(ref, body.data() + 2);
    qToLittleEndian<quint16>(3, body.data() + 4);
    qToLittleEndian<quint16>(table, body.data() + 6);
    qToLittleEndian<qint32>(tendered, body.data() + 8);
    qToLittleEndian<qint32>(tendered, body.data() + 12);
    return QByteArray(1, 'F') + body + card + QByteArray(1, '\0');
}

QByteArray Declined(quint16 ref, const QByteArray& text)
{
    QByteArray d(6, '\0');
    qToLittleEndian<quint16>(ref, d.data() + 1);
    d[3] = 0x46;
    return d + text.leftJustified(32, ' ') + QByteArray(1, '\0');
}

struct TStore {
    explicit TStore(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("payments-check"));
        db.setDatabaseName(file);
        db.open();
    }
    ~TStore() { QSqlDatabase::removeDatabase(QStringLiteral("payments-check")); }
    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("payments-check")));
        if (!q.exec(sql))
            return {QStringLiteral("error")};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    bool Exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("payments-check")));
        return q.exec(sql);
    }
};

// The program in file mode with till 7 at location 5 (drink limits 6 and 10) behind one module.
struct TSite {
    test::TempHome home;
    QProcess program;
    QString out;
    quint16 ecmPort = 0;
    quint16 pinpadPort = 0;

    QString Output() { return out += QString::fromLocal8Bit(program.readAll()); }

    void Start()
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        do
            pinpadPort = test::FreeTcpPort();
        while (pinpadPort == ecmPort || pinpadPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        reg.WriteInteger(QStringLiteral("CC_GLOBAL_PORT"), pinpadPort);
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct area{};
        area.ID = 5;
        std::strcpy(area.Name, "Main Bar");
        area.DrinkHourlyLimit = 6;
        area.DrinkDailyLimit = 10;
        areas.AddRecord(&area);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        for (const quint16 number : {quint16(1), quint16(7)}) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            till.LocationID = 5;
            terminals.AddRecord(&till);
        }
        terminals.SaveToFile();
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(BV_PROGRAM), {});
        ASSERT_TRUE(test::WaitUntil([&] { return Output().contains(QLatin1String("running")); }));
    }

    void Stop()
    {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);
        Output();
    }

    // Every journal and debug file of the program folder, and the local store.
    QByteArray Written()
    {
        QByteArray all;
        for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
            QFile f(home.File(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        QFile store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        if (store.open(QIODevice::ReadOnly))
            all += store.readAll();
        return all;
    }
};

TEST(PaymentsProgram, CardRequestsReachThePaymentThreadOverTheRealLink)
{
    TSite site;
    ASSERT_NO_FATAL_FAILURE(site.Start());
    test::TempHome& home = site.home;
    auto output = [&] { return site.Output(); };

    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(site.ecmPort)) << output().toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    auto ask = [&](const QByteArray& msg, int replies) {
        const auto before = module.Frames.size();
        module.SendMessage(7, msg);
        test::WaitUntil([&] { return module.Frames.size() >= before + replies; }, std::chrono::seconds(5));
        QList<QByteArray> got;
        for (auto i = before; i < module.Frames.size(); ++i)
            got << module.Frames[i].Payload;
        return got;
    };

    // A card payment runs its thread; with no provider stage it is refused, never approved.
    EXPECT_EQ(ask(CardRequest(0xF005, 12, 4, 1500, kTrack), 1),
              QList<QByteArray>{Declined(12, "Unknown transaction type")})
        << output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("End of CC thread")); }));
    EXPECT_TRUE(output().contains(QLatin1String(", Terminal#7, Ref#12 About to run CC thread")));
    EXPECT_EQ(ask(CardRequest(9000, 13, 4, 100, "1234"), 1), QList<QByteArray>{Declined(13, "Unknown transaction type")});
    EXPECT_EQ(ask(CardRequest(0xF100 - 1, 14, 4, 100, "1234"), 1),
              QList<QByteArray>{Declined(14, "Unknown transaction type")});

    // Outside the card ranges the request is queued and answered as an unknown function.
    for (const quint16 code : {quint16(8999), quint16(10001), quint16(0xF101)})
        EXPECT_EQ(ask(CardRequest(code, 15, 4, 100, "1234"), 1), QList<QByteArray>{"Q"}) << code;
    // The balance enquiry is queued, then started with the card text as its card field.
    EXPECT_EQ(ask(QByteArray("F\x0D\xF0", 3) + "6280000000000123", 1),
              QList<QByteArray>{Declined(0, "Unknown transaction type")});
    // A follow-up only the server makes is refused when a till sends it.
    const auto before = module.Frames.size();
    module.SendMessage(7, CardRequest(0xF020, 16, 4, 100, "1234"));
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("refused")); }));
    EXPECT_FALSE(test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::milliseconds(500)));

    // The age check: 4 drinks logged in the last hour against the licence, limits 6/10.
    {
        TStore store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        const QString recent =
            QDateTime::currentDateTime().addSecs(-600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        ASSERT_TRUE(store.Exec(QStringLiteral("insert into tblDrinkLog(DateTime, License, Drinks) values('%1', "
                                              "'1234567', 4)")
                                   .arg(recent)));
    }
    EXPECT_EQ(ask(CardRequest(0xF100, 17, 21, 0, kLicenceTrack), 1), QList<QByteArray>{QByteArray("pj\x02", 3)});
    ASSERT_TRUE(test::WaitUntil([&] {
        TStore store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        return store.Rows(QStringLiteral("select RefID, TillID, LocationID, ClerkID, License, Issuer, Drinks from "
                                         "tblDrinkLog where Drinks = 0")) ==
               QStringList{QStringLiteral("21|7|5|3|1234567|600123|0")};
    })) << output().toStdString();
    {
        TStore store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        const QString recent =
            QDateTime::currentDateTime().addSecs(-300).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        ASSERT_TRUE(store.Exec(QStringLiteral("insert into tblDrinkLog(DateTime, License, Drinks) values('%1', "
                                              "'1234567', 4)")
                                   .arg(recent)));
    }
    EXPECT_EQ(ask(CardRequest(0xF100, 18, 22, 0, kLicenceTrack), 1), QList<QByteArray>{QByteArray("pj\x00", 3)});
    // A birth year of 0000 is answered without a row; an issuer with a quote is stored as sent.
    EXPECT_EQ(ask(CardRequest(0xF100, 19, 23, 0, ";6001237777777=251200000101?"), 1),
              QList<QByteArray>{QByteArray("pj\x06", 3)});
    EXPECT_EQ(ask(CardRequest(0xF100, 20, 24, 0, ";60'1237777778=251219900101?"), 1),
              QList<QByteArray>{QByteArray("pj\x06", 3)});
    ASSERT_TRUE(test::WaitUntil([&] {
        TStore store(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
        return store.Rows(QStringLiteral("select RefID, Issuer from tblDrinkLog where Drinks = 0 order by ID")) ==
               QStringList({QStringLiteral("21|600123"), QStringLiteral("22|600123"), QStringLiteral("24|60'123")});
    }));

    ASSERT_NO_FATAL_FAILURE(site.Stop());
    // Nothing written holds the card number or the track in clear.
    EXPECT_FALSE(site.out.contains(QLatin1String(kNumber)));
    EXPECT_FALSE(site.Written().contains(kNumber));
}

TEST(PaymentsProgram, PinpadTrafficIsRelayedBetweenPinpadAndTill)
{
    TSite site;
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(site.ecmPort)) << site.Output().toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(1);
    // Till 1 is on line once its first request is answered.
    const auto seen = module.Frames.size();
    module.SendMessage(1, QByteArray("F\x34\x12", 3));
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() > seen; }, std::chrono::seconds(5)));

    QTcpSocket pinpad;
    pinpad.connectToHost(QHostAddress::LocalHost, site.pinpadPort);
    ASSERT_TRUE(pinpad.waitForConnected(5000)) << site.Output().toStdString();
    // Till 100001 is till 1; 300 bytes of pinpad traffic reach it in two pieces.
    QByteArray traffic(300, 'a');
    traffic[0] = 2;
    const auto before = module.Frames.size();
    pinpad.write(QByteArray::fromHex("000186A1") + traffic);
    pinpad.flush();
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() >= before + 2; }, std::chrono::seconds(5)))
        << site.Output().toStdString();
    EXPECT_EQ(module.Frames[before].TillID, 1);
    EXPECT_EQ(module.Frames[before].Payload, QByteArray("D\x03") + traffic.left(254));
    EXPECT_EQ(module.Frames[before + 1].Payload, QByteArray("D\x03") + traffic.mid(254));

    // What till 1 sends on port 12 reaches its pinpad; an empty one closes the connection.
    module.SendMessage(1, QByteArray("D\x0C\x06hello", 8));
    ASSERT_TRUE(test::WaitUntil([&] {
        pinpad.waitForReadyRead(10);
        return pinpad.bytesAvailable() >= 6;
    }, std::chrono::seconds(5)));
    EXPECT_EQ(pinpad.readAll(), QByteArray("\x06hello"));
    module.SendMessage(1, QByteArray("D\x0C", 2));
    ASSERT_TRUE(test::WaitUntil([&] {
        pinpad.waitForReadyRead(10);
        return pinpad.state() == QAbstractSocket::UnconnectedState;
    }, std::chrono::seconds(5)));

    // A connection that names another till later is closed and journaled.
    QTcpSocket turncoat;
    turncoat.connectToHost(QHostAddress::LocalHost, site.pinpadPort);
    ASSERT_TRUE(turncoat.waitForConnected(5000));
    turncoat.write(QByteArray::fromHex("0000000102") + "y");
    turncoat.flush();
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.last().Payload == QByteArray("D\x03\x02y", 4); }));
    turncoat.write(QByteArray::fromHex("0000000502") + "z");
    turncoat.flush();
    ASSERT_TRUE(test::WaitUntil([&] {
        turncoat.waitForReadyRead(10);
        return turncoat.state() == QAbstractSocket::UnconnectedState;
    }, std::chrono::seconds(5)));
    EXPECT_TRUE(test::WaitUntil(
        [&] { return site.Output().contains(QLatin1String("it named Terminal#1, then Terminal#5")); }));

    // A pinpad of a till that is not on line is cut off.
    QTcpSocket offline;
    offline.connectToHost(QHostAddress::LocalHost, site.pinpadPort);
    ASSERT_TRUE(offline.waitForConnected(5000));
    offline.write(QByteArray::fromHex("0000000902") + "x");
    offline.flush();
    ASSERT_TRUE(test::WaitUntil([&] {
        offline.waitForReadyRead(10);
        return offline.state() == QAbstractSocket::UnconnectedState;
    }, std::chrono::seconds(5)));
    ASSERT_NO_FATAL_FAILURE(site.Stop());
    const QByteArray written = site.Written();
    EXPECT_TRUE(written.contains("Closing SDC connection (Not responding to pinpad respose): "));
    EXPECT_TRUE(written.contains("Closing SDC Socket: Terminal not online"));
}

} // namespace
