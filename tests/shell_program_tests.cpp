// The main window's start-up and shutdown as a site runs them: headless, the links on
// their ports, stopped by SIGTERM.

#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"

#include <QElapsedTimer>

#include <QDate>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace bv;

namespace {

bool Connects(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Waits until `socket` has received `n` bytes in all and returns them.
QByteArray Receive(QTcpSocket& socket, QByteArray& received, int n)
{
    test::WaitUntil([&] {
        received += socket.readAll();
        return received.size() >= n;
    });
    return received;
}

TEST(ShellProgram, OpensTheLinksAnswersARelayAndDiscoveryAndClosesEverythingOnSigterm)
{
    test::TempHome home;
    const quint16 sitePort = test::FreeTcpPort(), udpPort = test::FreeUdpPort();
    quint16 ecmPort = test::FreeTcpPort();
    while (ecmPort == sitePort)
        ecmPort = test::FreeTcpPort();
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), udpPort);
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
    ASSERT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(QLatin1String("running"));
    })) << out.toStdString();

    EXPECT_TRUE(Connects(sitePort));
    EXPECT_TRUE(Connects(ecmPort));

    // A module asks where the server is.
    QUdpSocket module;
    ASSERT_TRUE(module.bind(QHostAddress::LocalHost, 0));
    const char request[] = {14, 1, 0, 0, 0};
    // The responder may open just after the TCP listeners; like a real module, ask again until answered.
    QElapsedTimer sinceAsked;
    ASSERT_TRUE(test::WaitUntil([&] {
        if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
            module.writeDatagram(request, sizeof request, QHostAddress::LocalHost, udpPort);
            sinceAsked.start();
        }
        return module.hasPendingDatagrams();
    })) << out.toStdString();
    EXPECT_EQ(module.receiveDatagram().data().size(), 23);

    // A relay brings till 7 up on its socket slot 0: the server asks the till it does not
    // know for its information and its version. Then the till checks the line (kind 10)
    // and is answered at once. Each message is a 20-byte header and its bytes.
    QTcpSocket relay;
    relay.connectToHost(QHostAddress::LocalHost, sitePort);
    ASSERT_TRUE(relay.waitForConnected(2000));
    relay.write(QByteArray::fromHex("04" "07000100" "00"));
    QByteArray received;
    const QByteArray deviceUpRequests =
        QByteArray::fromHex("09" "00000000" "00000000" "13000000" "07000000" "00" "0100" "52"
                            "09" "00000000" "00000000" "00000000" "07000000" "00" "0100" "52");
    ASSERT_EQ(Receive(relay, received, 42).toHex(), deviceUpRequests.toHex()) << out.toStdString();
    relay.write(QByteArray::fromHex("06" "0100" "07000000" "0a" "00" "00"));
    const QByteArray lineCheckReply =
        QByteArray::fromHex("09" "00000000" "00000000" "13000000" "07000000" "02" "0100" "8a");
    EXPECT_EQ(Receive(relay, received, 63).toHex(), (deviceUpRequests + lineCheckReply).toHex()) << out.toStdString();
    relay.abort();

    program.terminate(); // SIGTERM
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    out += QString::fromLocal8Bit(program.readAll());
    EXPECT_TRUE(out.contains(QLatin1String("] Brenvault Startup"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("] Brenvault Shutdown"))) << out.toStdString();
    EXPECT_FALSE(Connects(sitePort));
    EXPECT_FALSE(Connects(ecmPort));

    QFile journal(home.File(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".zad")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray text = journal.readAll();
    EXPECT_TRUE(text.contains("] Brenvault Startup\r\n"));
    EXPECT_TRUE(text.contains(", Device 7\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("] Brenvault Shutdown\r\n")) << text.toStdString();
}

} // namespace
