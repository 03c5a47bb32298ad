// Terminal commands of an update drop file through the real program: a till on line behind
// a simulated Ethernet module gets the key press, the information switch and a port text;
// a till off line gets nothing.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::sim::EcmSimModule;

namespace {

TEST(UpdateFileCommandsProgram, KeyPressSwitchAndPortTextReachATillOnLine)
{
    test::TempHome home;
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    const quint16 sitePort = test::FreeTcpPort();
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
    quint16 ecmPort = 0;
    do
        ecmPort = test::FreeTcpPort();
    while (ecmPort == sitePort);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    {
        int count = 0;
        const MasterTableInfo* catalog = MasterTableCatalog(count);
        const MasterTableInfo* info = std::find_if(
            catalog, catalog + count, [](const MasterTableInfo& i) { return i.Table == &MasterTables::Terminals; });
        ListStruct terminals(QString(), info->Capacity, info->RecordSize, info->TableID,
                             home.File("Brenvault.trm"), info->Keyed, info->Key, info->TailSize);
        for (quint16 number : {7, 9}) {
            TillStruct till{};
            till.Number = number;
            std::strcpy(till.Name, "Bar");
            till.Version = 300;
            terminals.AddRecord(&till);
        }
        ASSERT_TRUE(terminals.SaveToFile());
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QString out;
    auto output = [&] { return out += QString::fromLocal8Bit(program.readAll()); };
    program.start(QStringLiteral(BV_PROGRAM), {});
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("running")); }));

    EcmSimModule module(3007);
    ASSERT_TRUE(module.Connect(ecmPort)) << output().toStdString();
    module.Register();
    ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
    module.DeviceUp(7);
    test::WaitUntil([&] { return false; }, std::chrono::milliseconds(1500));
    const auto before = module.Frames.size();

    const QString drop = home.File(QStringLiteral("Brenvault.rpl"));
    {
        QFile file(drop + QStringLiteral(".part"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("eKP7,12\n"
                   "eDM7,1\n"
                   "eV7,7,\"Hello\\07\"\n"
                   "eKP9,12\n");
        file.close();
        ASSERT_TRUE(QFile::rename(drop + QStringLiteral(".part"), drop));
    }
    ASSERT_TRUE(test::WaitUntil([&] { return !QFile::exists(drop) && output().contains("Processed RPL file"); }))
        << output().toStdString();
    auto sent = [&](const QByteArray& payload) {
        for (auto i = before; i < module.Frames.size(); ++i)
            if (module.Frames[i].TillID == 7 && module.Frames[i].Payload.contains(payload))
                return true;
        return false;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return sent(QByteArray("i\x0C\x00", 3)); }, std::chrono::seconds(5)));
    EXPECT_TRUE(test::WaitUntil([&] { return sent(QByteArray("I\x01\x01\x00", 4)); }, std::chrono::seconds(5)));
    EXPECT_TRUE(test::WaitUntil([&] { return sent(QByteArray("Hello\x07")); }, std::chrono::seconds(5)));
    for (auto i = before; i < module.Frames.size(); ++i)
        EXPECT_NE(module.Frames[i].TillID, 9);
    EXPECT_FALSE(output().contains(QLatin1String("Unable to write to AJL"))) << out.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
