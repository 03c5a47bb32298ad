// The EFTPOS host link's receiving side over a real loopback connection: frames as the host
// writes them, whole, several in one write, split over writes, and broken.

#include "core/activity_log.h"
#include "links/eftpos_link.h"
#include "links/links_host.h"
#include "links/pinpad_link.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace bv;

namespace {

QByteArray Frame(quint16 till, int length, quint8 first = 0x84)
{
    QByteArray body(length, 'b');
    body[0] = char(first);
    if (length > 13)
        body[13] = char(till & 0xFF);
    if (length > 14)
        body[14] = char(till >> 8);
    QByteArray f(3, '\0');
    f[0] = 0x18;
    qToLittleEndian<quint16>(quint16(length), f.data() + 1);
    return f + body;
}

struct THostLink {
    TLinksHost host;
    TEftposLink link{host};
    QTcpServer server;
    QTcpSocket client;
    QTcpSocket* peer = nullptr;
    QList<QPair<quint16, QByteArray>> got;

    THostLink()
    {
        link.Forward = [this](quint16 till, const QByteArray& payload) {
            if (till == 99)
                return false; // off line
            got << qMakePair(till, payload);
            return true;
        };
        server.listen(QHostAddress::LocalHost);
        link.Attach(&client);
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (server.hasPendingConnections() || server.waitForNewConnection(5000))
            peer = server.nextPendingConnection();
        test::WaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; });
    }
    void Write(const QByteArray& bytes)
    {
        peer->write(bytes);
        peer->flush();
    }
};

TEST(EftposLink, FramesReachTheirTillsWholeAndOnce)
{
    THostLink h;
    ASSERT_NE(h.peer, nullptr) << h.server.isListening() << " " << int(h.client.state()) << " "
                               << h.client.errorString().toStdString();
    h.Write(Frame(3, 20) + Frame(260, 16));
    ASSERT_TRUE(test::WaitUntil([&] { return h.got.size() == 2; }));
    EXPECT_EQ(h.got[0].first, 3);
    EXPECT_EQ(h.got[0].second, QByteArray::fromHex("00010034") + Frame(3, 20).mid(3));
    EXPECT_EQ(h.got[1].first, 260);
    EXPECT_EQ(h.got[1].second.size(), 16 + 4);

    // A frame split over two writes arrives once, whole.
    const QByteArray split = Frame(5, 40);
    h.Write(split.left(10));
    QCoreApplication::processEvents();
    test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    h.Write(split.mid(10));
    ASSERT_TRUE(test::WaitUntil([&] { return h.got.size() == 3; }));
    EXPECT_EQ(h.got[2].second, QByteArray::fromHex("00010034") + split.mid(3));

    // The smallest body naming a till.
    h.Write(Frame(7, 14));
    ASSERT_TRUE(test::WaitUntil([&] { return h.got.size() == 4; }));
    EXPECT_EQ(h.got[3].first, 7);
    EXPECT_EQ(h.got[3].second.size(), 18);
    ActivityWindowQueue().TakeAll();
}

TEST(EftposLink, BrokenFramesAreDroppedWithALine)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Line;
    } cases[] = {
        {"short body", Frame(3, 10), "holds no till number"},
        {"no frame start", QByteArray(1, 0x17) + Frame(3, 20), "not starting a frame"},
        {"body not 0x84", Frame(3, 20, 0x85), "not 132"},
        {"till off line", Frame(99, 20), "not on line"},
    };
    for (const auto& c : cases) {
        THostLink h;
        ASSERT_NE(h.peer, nullptr);
        ActivityWindowQueue().TakeAll();
        // A good frame after the broken one shows the link goes on.
        h.Write(c.Bytes);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        h.Write(Frame(4, 20));
        test::WaitUntil([&] { return !h.got.isEmpty(); }, std::chrono::seconds(2));
        QStringList lines;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            lines << z.Text;
        EXPECT_EQ(lines.filter(QLatin1String(c.Line)).size(), 1) << c.Name << lines.join('\n').toStdString();
        for (const auto& g : h.got)
            EXPECT_EQ(g.first, 4) << c.Name;
        EXPECT_EQ(h.got.size(), 1) << c.Name;
    }
}

TEST(EftposLink, ByteDumpsMaskCardLengthDigitRuns)
{
    EXPECT_EQ(MaskDigitBytes("x4761739001010010=2512"), QByteArray("x476173******0010=2512"));
    EXPECT_EQ(MaskDigitBytes("123456789012"), QByteArray("123456789012"));
}

} // namespace
