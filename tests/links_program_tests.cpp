// The till links as a site runs them: a relay brings till 7 up on the site link, the
// program keeps what the till reports in its terminal table and journals, and knows the
// till again after a restart.

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/registry.h"
#include "support/program_ports.h"
#include "support/temp_home.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

constexpr ListKey kId16{0, 2};

class SiteProgram {
public:
    explicit SiteProgram(const TempHome& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BV_PROGRAM), {});
    }
    ~SiteProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool Running()
    {
        return WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }
    bool Terminate()
    {
        process.terminate(); // SIGTERM
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    QString Output()
    {
        out += QString::fromLocal8Bit(process.readAll());
        return out;
    }

    QProcess process;
    QString out;
};

// A frame of the site link carrying a till's message on socket slot 0.
QByteArray Message(quint8 till, const QByteArray& msg)
{
    QByteArray frame = QByteArray::fromHex("06");
    frame.append(char(msg.size())).append('\0');
    frame.append(char(till)).append(3, '\0');
    return frame.append(msg).append(2, '\0');
}

// A message of the server to till 7 as the relay receives it: send type, priority, payload.
QByteArray ToSeven(const char* typeHex, const char* priorityHex, const QByteArray& payload)
{
    QByteArray m = QByteArray::fromHex("09" "00000000" "00000000") + QByteArray::fromHex(typeHex) +
                   QByteArray::fromHex("07000000") + QByteArray::fromHex(priorityHex);
    m.append(char(payload.size())).append('\0');
    return m + payload;
}

QString DayFile(const TempHome& home, const char* extension)
{
    return home.File(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QLatin1String(extension));
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Free ports for the site link and the Ethernet listeners, written to the machine hive.
quint16 ConfigurePorts()
{
    const quint16 sitePort = FreeTcpPort(), udpPort = FreeUdpPort();
    quint16 ecmPort = FreeTcpPort();
    while (ecmPort == sitePort)
        ecmPort = FreeTcpPort();
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), udpPort);
    return sitePort;
}

TEST(LinksProgram, BusySiteLinkPortIsReportedOnce)
{
    TempHome home;
    const quint16 sitePort = ConfigurePorts();
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, sitePort));
    SiteProgram program(home);
    ASSERT_TRUE(program.Running()) << program.Output().toStdString();
    ASSERT_TRUE(program.Terminate());
    EXPECT_EQ(program.Output().count(QLatin1String("Exception opening WTCPIPServer")), 1)
        << program.Output().toStdString();
}

TEST(LinksProgram, TillBootsThroughARelayIsStoredInTheTerminalTableAndKnownAfterARestart)
{
    TempHome home;
    const quint16 sitePort = ConfigurePorts();
    {
        // Updates off (selection mask 0): the update flags the boot leaves stay as they are,
        // and the relay sees only the answers.
        SystemSettingsStruct settings;
        ResetSystemSettings(settings);
        settings.UpdateSwitch = 0;
        QFile file(home.File(QStringLiteral("Brenvault.sys")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
    }
    // No journal-location file: file mode still keeps the day's journal.
    const QByteArray infoRequest = ToSeven("13000000", "00", "R");
    const QByteArray versionRequest = ToSeven("00000000", "00", "R");

    {
        SiteProgram program(home);
        ASSERT_TRUE(program.Running()) << program.Output().toStdString();
        QTcpSocket relay;
        relay.connectToHost(QHostAddress::LocalHost, sitePort);
        ASSERT_TRUE(relay.waitForConnected(2000)) << program.Output().toStdString();
        relay.write(QByteArray::fromHex("04" "07000100" "00"));
        QByteArray received;
        ASSERT_EQ(Receive(relay, received, 42).toHex(), (infoRequest + versionRequest).toHex())
            << "an unknown till is asked for its version";
        // Cold boot: firmware 300 and high word 2, memory 4096 of which 2048 free, type 1.
        relay.write(Message(7, QByteArray::fromHex("55" "2c01" "0010" "0008" "00" "01" "0200" "00")));
        relay.write(Message(7, QByteArray::fromHex("45" "05"))); // keypad journal line, value 5
        EXPECT_EQ(Receive(relay, received, 63).mid(42).toHex(), ToSeven("13000000", "00", "Q").toHex())
            << program.Output().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return program.Output().contains(QLatin1String("cold boot Terminal 7")); }))
            << program.Output().toStdString();
        relay.abort();
        ASSERT_TRUE(program.Terminate()) << program.Output().toStdString();
    }

    {
        ListStruct terminals(QString(), 2000, sizeof(TillStruct), 0, home.File(QStringLiteral("Brenvault.trm")), false,
                             kId16);
        TillStruct* seven = nullptr;
        ASSERT_TRUE(FindTerminalRecord(seven, 7, &terminals)) << "till 7 is in the \".trm\" file";
        EXPECT_EQ(+seven->Version, 300);
        EXPECT_EQ(+seven->Revision, 2);
        EXPECT_EQ(+seven->MemoryTotal, 4096);
        EXPECT_EQ(+seven->MemoryFree, 2048);
        for (int k = 0; k <= 15; ++k) {
            if (k != kFlagCodeUpgrade && k != kFlagCodeReset) {
                EXPECT_EQ(seven->Flags[k], 1) << "update kind " << k << " pending after the cold boot";
            }
        }
        EXPECT_EQ(seven->Flags[kWordAllProducts], 1);
    }
    EXPECT_TRUE(ReadAll(DayFile(home, ".ajl")).contains("KP, 7, 5\r\n")) << ReadAll(DayFile(home, ".ajl")).constData();

    // Started again, the program knows till 7: its device-up asks nothing. Two line checks
    // (kind 10) are answered; whatever the device-up had queued would have left in the
    // drain that sent the first answer, before the second.
    SiteProgram again(home);
    ASSERT_TRUE(again.Running()) << again.Output().toStdString();
    QTcpSocket relay;
    relay.connectToHost(QHostAddress::LocalHost, sitePort);
    ASSERT_TRUE(relay.waitForConnected(2000)) << again.Output().toStdString();
    relay.write(QByteArray::fromHex("04" "07000100" "00"));
    const QByteArray lineCheckAnswer = ToSeven("13000000", "02", "\x8a");
    QByteArray received;
    relay.write(Message(7, QByteArray(1, 10)));
    ASSERT_EQ(Receive(relay, received, 21).toHex(), lineCheckAnswer.toHex()) << again.Output().toStdString();
    relay.write(Message(7, QByteArray(1, 10)));
    EXPECT_EQ(Receive(relay, received, 42).toHex(), (lineCheckAnswer + lineCheckAnswer).toHex());
    relay.abort();
    EXPECT_TRUE(again.Terminate());
}

} // namespace
