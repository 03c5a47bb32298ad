// A serial port of the running program: port 1 is a local line on a pty pair with a
// simulated interface box behind it. The program opens the line, brings it on line,
// sees till 5 come up, asks it who it is down the line and takes its messages.

#include "core/settings_record.h"
#include "devnet_sim.h"
#include "platform/registry.h"
#include "support/program_ports.h"
#include "support/temp_home.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

void WriteSettings(const TempHome& home)
{
    SystemSettingsStruct settings{};
    ResetSystemSettings(settings);
    settings.SalesIntake = 1;
    CommPortStruct& port = settings.Ports[0];
    port.PortType = 1;
    port.MessagePollRate = 5;
    port.AckTimeout = 5;
    port.StatusPollRate = 50;
    QFile f(home.File(QStringLiteral("Brenvault.sys")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(&settings), sizeof settings);
}

} // namespace

TEST(SerialProgram, LocalPortBringsTillFiveOnLineAndCarriesItsMessages)
{
    TempHome home;
    sim::PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    sim::DevNetSimSlave slave;
    slave.Attach(pty);
    slave.OnLine = {5};
    WriteSettings(home);
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteString(QStringLiteral("SerialPort1"), pty.Path());
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), {});
    QString out;
    auto output = [&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out;
    };

    // On line, till 5 up, and the till (unknown to the site) is asked for its version.
    ASSERT_TRUE(WaitUntil([&] { return output().contains(QLatin1String("Device 5")); })) << output().toStdString();
    EXPECT_TRUE(output().contains(QLatin1String("Port Online 0"))) << out.toStdString();
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& f : slave.Frames)
            if (f.Device == 5 && f.Payload == "R")
                return true;
        return false;
    })) << output().toStdString();

    // Its sale block reaches sale intake as till 5's.
    slave.Queue(5, QByteArray("S") + QByteArray(9, '\0'));
    EXPECT_TRUE(WaitUntil([&] { return output().contains(QLatin1String("Push Sale 5")); })) << output().toStdString();

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
}
