// Card requests through the outside approval program as a site runs them: the real program in
// file mode with its stand-in approval program (tools/approval_sim), a till behind a simulated
// Ethernet module; the EFTPOS host link to a test host on loopback; the room interface on a
// pseudo-terminal fed by a sale charged to an account. Nothing written holds the card in clear.

#include "card_site.h"
#include "devnet_sim.h"
#include "sale_till.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

using namespace bv;
using namespace bv::test;
using namespace bv::sim;

namespace {

const QByteArray kTrack = ";4761739001010010=30121011234567890?";
const QByteArray kNumber = "4761739001010010";

// The short layout of a swiped card: mode, clerk, sale, total, tax, track.
QByteArray ShortRequest(quint16 mode, quint16 sale, qint32 total, const QByteArray& track)
{
    QByteArray body(14, '\0');
    qToLittleEndian<quint16>(mode, body.data());
    qToLittleEndian<quint16>(3, body.data() + 2);
    qToLittleEndian<quint16>(sale, body.data() + 4);
    qToLittleEndian<qint32>(total, body.data() + 6);
    return QByteArray(1, 'F') + body + track + QByteArray(1, '\0');
}

QStringList SavedRequest(const QTemporaryDir& sim, int n, const char* kind = "in")
{
    QFile f(sim.filePath(QStringLiteral("requests/%1.%2").arg(n).arg(QLatin1String(kind))));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(f.readAll());
    return kind == QByteArray("in") ? text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                    : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void Script(const QTemporaryDir& sim, const QByteArray& answer)
{
    QDir(sim.path()).mkpath(QStringLiteral("script"));
    QFile f(sim.filePath(QStringLiteral("script/default.out")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(answer);
}

TEST(CardApprovalProgram, CardRequestsAreApprovedThroughTheOutsideProgram)
{
    QTemporaryDir sim;
    Script(sim, "1003,0\n6,1234567\n3,4761739001010010\n4,3012\n");
    TSite site;
    site.creditFile = BV_APPROVAL_SIM;
    site.environment << qMakePair(QStringLiteral("APPROVAL_SIM_DIR"), sim.path());
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {7}));
    auto ask = [&](const QByteArray& msg, int replies) {
        const auto before = module.Frames.size();
        module.SendMessage(7, msg);
        test::WaitUntil([&] { return module.Frames.size() >= before + replies; }, std::chrono::seconds(10));
        QList<QByteArray> got;
        for (auto i = before; i < module.Frames.size(); ++i)
            got << module.Frames[i].Payload;
        return got;
    };

    // A mode no stage serves: refused with its number, reference 0, one end of the trace.
    const QList<QByteArray> unknown = ask(CardRequest(0xF0A1, 12, 4, 100, "1234"), 1);
    ASSERT_EQ(unknown.size(), 1) << site.Output().toStdString();
    EXPECT_EQ(unknown.first(), Declined(0, "Invalid MsgType61601"));
    EXPECT_EQ(unknown.first().size(), 39);
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Unknown MessageID F0A1")); }));

    // A swiped card of -25.50: the program gets its request and two arguments; the till its
    // 53-byte approval.
    const QList<QByteArray> approved = ask(ShortRequest(0xF000, 44, -2550, kTrack), 1);
    ASSERT_EQ(approved.size(), 1) << site.Output().toStdString();
    const QByteArray& a = approved.first();
    ASSERT_EQ(a.size(), 53);
    EXPECT_EQ(qFromLittleEndian<quint16>(a.constData() + 1), 44);
    EXPECT_EQ(qFromLittleEndian<quint16>(a.constData() + 3), 0xFF46);
    EXPECT_EQ(a.mid(21, 16), kNumber);
    EXPECT_TRUE(a.mid(37, 16).startsWith("123456 ")) << a.mid(37, 16).constData();
    const QStringList request = SavedRequest(sim, 1);
    ASSERT_GE(request.size(), 2);
    EXPECT_EQ(request.mid(0, 2), QStringList({"1,09", "2,25.50"}));
    EXPECT_EQ(SavedRequest(sim, 1, "args").size(), 2);

    // A long-form payment the program refuses.
    Script(sim, "1003,5\n1010,Declined by bank\n");
    EXPECT_EQ(ask(CardRequest(0xF005, 13, 4, 1500, kTrack), 1).value(0).left(38),
              Declined(13, "Err 5 Declined by bank").left(38));
    // No answer at all: "No Approval S/W", never an approval.
    Script(sim, "#none\n");
    EXPECT_EQ(ask(CardRequest(0xF005, 14, 4, 1500, kTrack), 1).value(0).left(38),
              Declined(14, "No Approval S/W").left(38));

    // Every request file and answer is gone.
    EXPECT_TRUE(QDir(site.home.File(QStringLiteral("ApprovalExchange"))).entryList(QDir::Files).isEmpty());
    // Each request's trace reaches the journal with the next flush of the activity lines.
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().count(QLatin1String("End of CC thread")) >= 4; }))
        << site.Output().toStdString();

    ASSERT_NO_FATAL_FAILURE(site.Stop());
    EXPECT_EQ(site.out.count(QLatin1String("End of CC thread")), 4);
    EXPECT_FALSE(site.out.contains(QLatin1String(kNumber)));
    EXPECT_FALSE(site.out.contains(QLatin1String("=3012")));
    EXPECT_FALSE(site.Written().contains(kNumber));
}

TEST(CardApprovalProgram, EftposRequestsShareOneConnectionToTheHost)
{
    QTcpServer eftposHost;
    ASSERT_TRUE(eftposHost.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> connections;
    QByteArray received;
    QObject::connect(&eftposHost, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = eftposHost.nextPendingConnection()) {
            connections << s;
            QObject::connect(s, &QTcpSocket::readyRead, [&received, s] { received += s->readAll(); });
        }
    });
    TSite site;
    site.settingsToWrite << qMakePair(QStringLiteral("CC_VLINK_HOST"), QVariant(QStringLiteral("127.0.0.1")))
                         << qMakePair(QStringLiteral("CC_VLINK_PORT"), QVariant(int(eftposHost.serverPort())));
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {7}));
    // Till 7 is on line once its first request is answered.
    const auto seen = module.Frames.size();
    module.SendMessage(7, QByteArray("F\x34\x12", 3));
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() > seen; }, std::chrono::seconds(5)));

    // Two requests of 20 bytes, sent back to back: one connection, both frames.
    QByteArray body(20, '\0');
    body[0] = 1;
    body[2] = '4';
    for (int i = 3; i < 20; ++i)
        body[i] = char(0x40 + i);
    module.SendMessage(7, QByteArray(1, '\0') + body);
    module.SendMessage(7, QByteArray(1, '\0') + body);
    ASSERT_TRUE(test::WaitUntil([&] { return received.size() >= 40; }, std::chrono::seconds(10)))
        << site.Output().toStdString();
    EXPECT_EQ(connections.size(), 1);
    QByteArray frame = body;
    frame[0] = 0x18;
    frame[1] = 0x11;
    frame[2] = 0x00;
    EXPECT_EQ(received, frame + frame);
    // Too long a body (one byte over; a module frame holds at most 256 bytes) is refused with a
    // line, nothing sent.
    module.SendMessage(7, QByteArray(1, '\0') + QByteArray("\x01\x00" "4", 3) + QByteArray(250, 'x'));
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("refused: body of 253 bytes")); }))
        << site.Output().toStdString();
    EXPECT_EQ(received.size(), 40);

    // The host's answer for till 7, split over two writes, reaches the till once.
    QByteArray payload(20, '\0');
    payload[0] = char(0x84);
    for (int i = 1; i < 20; ++i)
        payload[i] = char(i);
    payload[13] = 7; // frame bytes 16-17: the till
    payload[14] = 0;
    QByteArray answer = QByteArray("\x18", 1) + char(payload.size()) + '\0' + payload;
    const auto before = module.Frames.size();
    connections.first()->write(answer.left(9));
    connections.first()->flush();
    QThread::msleep(100);
    connections.first()->write(answer.mid(9));
    ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::seconds(5)));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    QList<QByteArray> toTill;
    for (auto i = before; i < module.Frames.size(); ++i)
        if (module.Frames[i].Payload.startsWith(QByteArray("\x00\x01\x00\x34", 4)))
            toTill << module.Frames[i].Payload;
    EXPECT_EQ(toTill, QList<QByteArray>{QByteArray("\x00\x01\x00\x34", 4) + payload});
    ASSERT_NO_FATAL_FAILURE(site.Stop());
}

TEST(CardApprovalProgram, ASaleChargedToAnAccountGoesToTheRoomInterface)
{
    PtyPair line;
    ASSERT_TRUE(line.IsValid());
    QByteArray heard;
    line.OnData = [&](const QByteArray& bytes) { heard += bytes; };
    TSite site;
    site.settingsToWrite << qMakePair(QStringLiteral("RoomInterfacePort"), QVariant(line.Path()));
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {7}));
    SimSaleTill till(module, 7);
    QList<SaleEntry> entries = SaleEntries(2, 11, QDateTime::currentDateTime());
    entries << SaleEntry{SaleCode::Media, 0xFFFF, 1234};
    ASSERT_TRUE(till.Send(21, entries));
    // The sale is written (and charged) once the till clears its buffer.
    ASSERT_TRUE(test::WaitUntil([&] { return till.Acknowledged.contains(21); })) << site.Output().toStdString();
    till.Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return heard.size() >= 147; }, std::chrono::seconds(10)))
        << site.Output().toStdString();
    ASSERT_EQ(heard.size(), 147);
    EXPECT_EQ(heard[0], '\x02');
    EXPECT_EQ(heard.mid(1, 3), "001");
    EXPECT_EQ(heard.mid(12, 6), "001234");
    EXPECT_EQ(heard.mid(19, 4), "0007");
    // The sale's total, 220.01, in cents: the charge and the total.
    EXPECT_EQ(heard.mid(35, 10), "0000022001");
    EXPECT_EQ(heard.mid(135, 10), "0000022001");
    EXPECT_EQ(heard[145], '\x03');
    quint8 x = 0;
    for (int i = 1; i < 146; ++i)
        x ^= quint8(heard[i]);
    EXPECT_EQ(quint8(heard[146]), x);
    line.Write(QByteArray(1, '\x06'));
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Room Interface: Msg 001 acknowledged")); }));
    ASSERT_NO_FATAL_FAILURE(site.Stop());
}

} // namespace
