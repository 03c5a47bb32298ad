// Downloads as a site runs them: the real program, a till behind a simulated Ethernet
// module on the real link, and the records it receives compared byte for byte with
// records written out by hand from their layouts.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "ecm_sim_module.h"
#include "support/database_mode.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

QByteArray U16(int v)
{
    return B({v & 0xFF, (v >> 8) & 0xFF});
}

// The program with its ports on free numbers, started on `home`.
class Program {
public:
    explicit Program(const test::TempHome& home)
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            EcmPort = test::FreeTcpPort();
        while (EcmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), EcmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BV_PROGRAM), {});
    }
    ~Program()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
    QString Output() { return out += QString::fromLocal8Bit(process.readAll()); }

    QProcess process;
    quint16 EcmPort = 0;
    QString out;
};

TEST(DownloadsProgram, LocationChangeSendsTheLocationSettingsOverTheRealLink)
{
    test::TempHome home;
    {
        ListStruct areas = Table(home, &MasterTables::Areas, "Brenvault.are");
        AreaStruct a{};
        InitLocationRecord(a);
        a.ID = 3;
        std::strcpy(a.Name, "Main Bar");
        a.DefaultPriceLevel = 2;
        a.PriceLevels[0] = 1;
        a.PriceLevels[1] = 2;
        a.DataInputMode = 2;
        a.MasterTerminal = 4;
        a.IdleDelay = 30;
        std::strcpy(a.IdleText, "Welcome\r<HH:MM>");
        std::strcpy(a.ReceiptHeader, "Main Bar\r<Clerk_Name>");
        std::strcpy(a.ReceiptTrailer, "Bye\\00");
        std::strcpy(a.InstructionHighlight, "\\1B!");
        a.Byte2720 = 1;
        a.CashWarning = 50000;
        areas.AddRecord(&a);
        areas.SaveToFile();
        ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.LocationID = 3;
        till.ScheduledPriceLevel = -1;
        terminals.AddRecord(&till);
        terminals.SaveToFile();
    }
    Program program(home);
    ASSERT_TRUE(test::WaitUntil([&] { return program.Output().contains(QLatin1String("running")); }));

    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(program.EcmPort)) << program.Output().toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    const auto before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x03\xFE", 3));

    const QByteArray mask = QByteArray("-XXXXXXXX-------------------").leftJustified(40, '-');
    const QByteArray idle = QByteArray("Welcome").leftJustified(16) + QByteArray("~5").leftJustified(16);
    QList<QByteArray> want;
    want << "Q" << QByteArray("p\"Main Bar        ") << B({'p', '[', 3})
         << QByteArray("D\x01", 2) + QByteArray("Main Bar").leftJustified(32)
         << QByteArray("D\x07", 2) + "1234567890123456789012345678901234567890";
    want << B({'p', 13, 0}) << B({'p', 44}) + U16(0) + U16(0) << B({'p', 18, 2}) << B({'p', 17, 1})
         << B({'p', 32}) + U16(4) + U16(0) + U16(0) << B({'p', 19}) + mask << B({'p', 3, 30, 5, 0, 0})
         << B({'p', 5, 2}) << B({'p', 2}) + idle << B({'p', 110, 1}) << B({'p', 96, 0})
         << B({'p', 101}) + U16(0) + U16(0) + U16(0) + U16(0) + U16(20) << B({'L', 2}) << B({'p', 91, 3})
         << B({'p', 28, 0}) << B({'p', 45, 0}) << B({'k'}) + QByteArray(32, '\0') + B({5, 0, 0, 0, 0})
         << B({'p', 70, 0}) << B({'p', 39, 0x1B, '!'}) << B({'p', 64, 0}) << B({'p', 40}) << B({'p', 18, 2})
         << B({'p', 31, 2}) << B({'p', 15, 0}) << B({'p', 12, 0}) << B({'p', 0}) + "Main Bar\r\n~C"
         << B({'p', 1}) + B({'B', 'y', 'e', 0}) << B({'p', 202}) << B({'p', 26, 0})
         << B({'p', 59}) + U16(50000) + U16(0) << B({'p', 61, 0}) << B({'p', 97, 0}) << B({'p', 107, 255})
         << B({'p', 105, 0}) << "R";
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() >= before + want.size(); }, std::chrono::seconds(10)))
        << module.Frames.size() - before << "\n"
        << program.Output().toStdString();
    QList<QByteArray> got;
    for (auto i = before; i < module.Frames.size(); ++i)
        got << module.Frames[i].Payload;
    EXPECT_EQ(got, want);
    EXPECT_TRUE(test::WaitUntil(
        [&] { return program.Output().contains(QLatin1String("Sending Default PLV 2 AreaID 3 Terminal 7")); },
        std::chrono::seconds(5)))
        << program.Output().toStdString();
}


TEST(DownloadsProgram, DatabaseModeLocationChangeBuildsTheRecordsFromTheObjects)
{
    test::TempHome home;
    quint16 ecmPort = 0;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
        ecmPort = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    ASSERT_TRUE(test::SetDatabaseMode(home));
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [](const QString& o) { return o.contains(QLatin1String("running")); },
                                        out))
        << out.toStdString();
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        home, "insert into tblLocation (ID, LogicalID, Description, DataInputMask, DataInputMode, MemberLookupMode, "
              "MasterTillLogicalID, IdleDelay, ScrollRate, IdleText, HeaderText, TrailerText, DefaultPriceLevelID, "
              "TipWarning, CashHigh, LocationLogon, Covers, ForcedPLUs) values (40, 3, 'Main Bar', "
              "'-XXXXXXXX-------------------', 'M', 'E', 4, 30, 5, 'Welcome', 'Main Bar', 'Bye', 2, 20, 50000, 'Y', "
              "'Y', '19499,1234')"));
    ASSERT_TRUE(test::ProgramDatabaseRuns(home, "insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (40, 1), (40, 2)"));
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly) && settings.seek(3848));
    const quint8 memberMode = quint8(settings.read(1).at(0));

    sim::EcmSimModule module(3007, EcmSettings{}, QHostAddress(QStringLiteral("127.0.4.1")));
    ASSERT_TRUE(module.Connect(ecmPort)) << out.toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    const auto before = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x03\xFE", 3));

    const QByteArray mask = QByteArray("-XXXXXXXX-------------------").leftJustified(40, '-');
    QList<QByteArray> want;
    want << "Q" << QByteArray("p\"Main Bar        ") << B({'p', '[', 3})
         << QByteArray("D\x01", 2) + QByteArray("Main Bar").leftJustified(32)
         << QByteArray("D\x07", 2) + "1234567890123456789012345678901234567890";
    want << B({'p', 13, 0}) << B({'p', 44}) + U16(19788) + U16(0) + U16(52267) + U16(1234) << B({'p', 58, 1})
         << B({'p', 18, 2}) << B({'p', 17, 1}) << B({'p', 32}) + U16(4) + U16(0) + U16(0) << B({'p', 19}) + mask
         << B({'p', 3, 30, 5, 0, 0}) << B({'p', 5, 2}) << B({'p', 2}) + QByteArray("Welcome").leftJustified(32)
         << B({'p', 110, 0}) << B({'p', 96, 0})
         << B({'p', 101}) + U16(19500) + U16(19501) + U16(19502) + U16(0) + U16(20) << B({'L', 2, 1})
         << B({'p', 91, 3}) << B({'p', 28, 0}) << B({'p', 45, memberMode})
         << B({'k'}) + QByteArray(32, '\0') + B({5, 0, 0, 0, 0}) << B({'p', 70, 0}) << B({'p', 39}) << B({'p', 40})
         << B({'p', 18, 2}) << B({'p', 31, 2}) << B({'p', 15, 1}) << B({'p', 12, 0}) << B({'p', 0}) + "Main Bar"
         << B({'p', 1}) + "Bye" << B({'p', 202}) << B({'p', 26, 0}) << B({'p', 59}) + U16(50000) + U16(0)
         << B({'p', 61, 0}) << B({'p', 97, 0}) << B({'p', 107, 255}) << B({'p', 105, 0}) << "R";
    const bool all = test::WaitUntil(
        [&] {
            out += QString::fromLocal8Bit(program.readAll());
            return module.Frames.size() >= before + want.size();
        },
        std::chrono::seconds(10));
    QList<QByteArray> got;
    for (auto i = before; i < module.Frames.size(); ++i)
        got << module.Frames[i].Payload;
    EXPECT_TRUE(all) << out.toStdString();
    EXPECT_EQ(got, want);

    // An unknown location gets the acknowledgement only.
    const auto again = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x09\xFE", 3));
    test::WaitUntil([&] { return module.Frames.size() > again; }, std::chrono::seconds(5));
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    ASSERT_EQ(module.Frames.size(), again + 1);
    EXPECT_EQ(module.Frames.last().Payload, "Q");

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

} // namespace
