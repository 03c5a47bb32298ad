// The watching side of the screen mirror against a listener speaking the mirror protocol on
// loopback: what the connect thread sends, and how screen messages are gathered and bounded.

#include "links/links_host.h"
#include "links/mirror_connect.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

namespace bv {
namespace {

QByteArray ScreenMessage(qint32 terminal, const QByteArray& screen)
{
    QByteArray m(13, '\0');
    qToLittleEndian<qint32>(qint32(screen.size() + 1), m.data());
    qToLittleEndian<qint32>(terminal, m.data() + 9);
    return m + '9' + screen;
}

TEST(MirrorConnect, RegistersPressesAKeyAndGathersScreensUntilOneIsTooLong)
{
    test::TempHome home;
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, test::FreeTcpPort()));
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("CC_WEXMOOR_PORT"), listener.serverPort());
    }
    TLinksHost host;
    TMirrorClients clients(host);
    (new VWexmoorConnect_Thread(clients))->Start(7, QStringLiteral("127.0.0.1"), 65);
    ASSERT_TRUE(test::WaitUntil([&] { return listener.hasPendingConnections(); }, std::chrono::seconds(5)));
    QTcpSocket* peer = listener.nextPendingConnection();
    QByteArray got;
    ASSERT_TRUE(test::WaitUntil([&] {
        got += peer->readAll();
        return got.size() >= 8;
    }, std::chrono::seconds(5)));
    EXPECT_EQ(got, QByteArray("\x01\x07\x00\x00\x00\x02\x41\x00", 8));

    // A message in three segments, then two in one: the connection stays up.
    const QByteArray one = ScreenMessage(7, QByteArray("\x00TOTAL", 6));
    for (const QByteArray& part : {one.left(5), one.mid(5, 6), one.mid(11) + one + one}) {
        peer->write(part);
        peer->flush();
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState);

    // A length past the message record: the socket is dropped, kept in the list.
    QByteArray tooLong = ScreenMessage(7, QByteArray(300, 'A'));
    peer->write(tooLong.left(20));
    peer->flush();
    EXPECT_TRUE(test::WaitUntil([&] {
        peer->waitForReadyRead(10);
        return peer->state() == QAbstractSocket::UnconnectedState;
    }, std::chrono::seconds(5)));
    EXPECT_EQ(clients.SocketCount(), 1);

    // The next request for the till and host connects again and registers afresh.
    (new VWexmoorConnect_Thread(clients))->Start(7, QStringLiteral("127.0.0.1"), -1);
    ASSERT_TRUE(test::WaitUntil([&] { return listener.hasPendingConnections(); }, std::chrono::seconds(5)));
    QTcpSocket* again = listener.nextPendingConnection();
    got.clear();
    ASSERT_TRUE(test::WaitUntil([&] {
        got += again->readAll();
        return got.size() >= 5;
    }, std::chrono::seconds(5)));
    EXPECT_EQ(got, QByteArray("\x01\x07\x00\x00\x00", 5));
    EXPECT_EQ(clients.SocketCount(), 1);
}

} // namespace
} // namespace bv
