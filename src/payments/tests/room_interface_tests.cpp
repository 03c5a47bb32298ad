// The room interface's message and its sender on a pseudo-terminal (the hotel system's side
// answering ACK, NAK or nothing), and the palette's nearest colour.

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "devnet_sim.h"
#include "payment_replies.h"
#include "payments/palette.h"
#include "payments/room_interface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace bv;

namespace {

TillStruct Till(quint16 number)
{
    TillStruct t{};
    t.Number = number;
    return t;
}

bool Within(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

TEST(RoomInterface, MessageFieldsAndCheckByte)
{
    const auto m = zOutMessage::Build(Till(7), KDMStruct{}, 1, 1234, false, 1550);
    ASSERT_TRUE(m);
    QByteArray expected = QByteArray(1, '\x02') + "001" + "1" + "1" + "123   " + "001234" + "5" + "0007" + "001" +
                          "001" + "000001" + "0000001550" + QByteArray(90, '0') + "0000001550" + '\x03';
    quint8 x = 0;
    for (int i = 1; i < expected.size(); ++i)
        x ^= quint8(expected[i]);
    expected += char(x);
    EXPECT_EQ(m->Bytes(), expected);
    EXPECT_EQ(m->Bytes().size(), 147);
    EXPECT_EQ(RoomMessageCheckByte(reinterpret_cast<const quint8*>(expected.constData()), 147), x);

    EXPECT_EQ(zOutMessage::Build(Till(7), {}, 1, 1239, false, 1)->Bytes()[18], ':');
    EXPECT_EQ(zOutMessage::Build(Till(7), {}, 1, 1230, false, 1)->Bytes()[18], '1');
    // Values wider than their fields are refused, never cut.
    EXPECT_FALSE(zOutMessage::Build(Till(7), {}, 1, 1000000, false, 1));
    EXPECT_FALSE(zOutMessage::Build(Till(10000), {}, 1, 1234, false, 1));
    EXPECT_TRUE(zOutMessage::Build(Till(9999), {}, 999, 999999, false, 1));
}

TEST(RoomInterface, ThresholdSequenceAndMagnitude)
{
    SystemSettings().RoomAccountThreshold = 50;
    RoomInterfaceSender sender(QStringLiteral("/nonexistent/port"));
    EXPECT_FALSE(sender.IsOpen());
    sender.QueueRoomMessage(Till(7), {}, -1550, 499);
    sender.QueueRoomMessage(Till(7), {}, 1550, 500);
    sender.QueueRoomMessage(Till(7), {}, 1, 1234567); // refused
    SystemSettings().RoomAccountThreshold = 0;
    QList<QByteArray> m = sender.Messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0][5], '0');
    EXPECT_EQ(m[1][5], '1');
    EXPECT_EQ(m[0].mid(35, 10), "0000001550");
    EXPECT_EQ(m[1].mid(1, 3), "002");
    for (int i = 3; i <= 1000; ++i)
        sender.QueueRoomMessage(Till(7), {}, 1, 1);
    m = sender.Messages();
    EXPECT_EQ(m[998].mid(1, 3), "999");
    EXPECT_EQ(m[999].mid(1, 3), "001");
    EXPECT_TRUE(test::ActivityLines().filter(QStringLiteral("charge refused, Account 1234567")).size() == 1);
}

TEST(RoomInterface, OneMessageInFlightUntilAcknowledgedResentOnNakOrSilence)
{
    sim::PtyPair line;
    ASSERT_TRUE(line.IsValid());
    QList<QByteArray> heard;
    QByteArray pending;
    line.OnData = [&](const QByteArray& bytes) {
        pending += bytes;
        while (pending.size() >= 147) {
            heard << pending.left(147);
            pending.remove(0, 147);
        }
    };
    RoomInterfaceSender sender(line.Path(), 9600, 300);
    ASSERT_TRUE(sender.IsOpen());
    test::ActivityLines();
    sender.QueueRoomMessage(Till(7), {}, 1550, 1234);
    sender.QueueRoomMessage(Till(7), {}, 200, 1235);
    ASSERT_TRUE(Within([&] { return heard.size() == 1; }));
    // The second waits for the first's ACK.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 1);
    line.Write(QByteArray(1, '\x15')); // NAK: the same message again
    ASSERT_TRUE(Within([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], heard[0]);
    line.Write(QByteArray(1, '\x06'));
    ASSERT_TRUE(Within([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[2].mid(1, 3), "002");
    EXPECT_EQ(heard[2].mid(12, 6), "001235");
    // Silence: sent three more times, then journaled undelivered and released.
    ASSERT_TRUE(Within([&] { return !sender.InFlight(); }, 5000));
    EXPECT_EQ(heard.size(), 6);
    const QStringList lines = test::ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Room Interface: Msg 002 undelivered after 4 tries")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Room Interface: Sent Msg: 2|48|48|49|")).size(), 2);
}

TEST(Palette, NearestColourAgainstAFullSearch)
{
    const auto& p = FixedColourPalette();
    EXPECT_EQ(p[48], (TPaletteEntry{0x00, 0x00, 0x33}));
    EXPECT_EQ(p[52], (TPaletteEntry{0x33, 0x00, 0x00}));
    EXPECT_EQ(p[255], (TPaletteEntry{0xff, 0xff, 0xcc}));
    const quint8 red[3] = {0xff, 0, 0};
    EXPECT_EQ(NearestPaletteIndex(red), 9);
    const quint8 nearBlack[3] = {1, 1, 1};
    EXPECT_EQ(NearestPaletteIndex(nearBlack), 0);
    auto full = [&](const quint8* c) {
        int best = 0;
        qint64 bestD = -1;
        for (int i = 0; i < 256; ++i) {
            const qint64 dr = p[i][0] - c[0], dg = p[i][1] - c[1], db = p[i][2] - c[2];
            const qint64 d = (900 * dr * dr + 3481 * dg * dg + 121 * db * db) / 10000;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    };
    QRandomGenerator random(1234);
    for (int i = 0; i < 20000; ++i) {
        const quint32 v = random.generate();
        const quint8 c[3] = {quint8(v >> 16), quint8(v >> 8), quint8(v)};
        ASSERT_EQ(NearestPaletteIndex(c), full(c)) << std::hex << (v & 0xFFFFFF);
    }
    for (const auto& e : p)
        EXPECT_EQ(NearestPaletteIndex(e.data()), full(e.data()));
}

} // namespace
