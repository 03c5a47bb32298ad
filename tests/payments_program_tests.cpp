// Card requests as a site runs them: the real program in file mode, a till behind a simulated
// Ethernet module over loopback asking for a card payment, an age check and requests outside
// the card ranges; the traces, journals and local store never hold the card in clear.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "card_peers.h"
#include "card_site.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "program_engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QProcess>
#include <QTcpSocket>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;
using bv::sim::EcmSimModule;
using namespace bv::sim;

namespace {

const QByteArray kTrack = ";4761739001010010=25121011234567890?";
const QByteArray kNumber = "4761739001010010";
const QByteArray kLicenceTrack = ";6001231234567=251219900101?";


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

    // A card payment runs its thread; with no approval program set it is refused, never approved.
    EXPECT_EQ(ask(CardRequest(0xF005, 12, 4, 1500, kTrack), 1),
              QList<QByteArray>{Declined(12, "Couldn't spawn Protobase")})
        << output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return output().contains(QLatin1String("End of CC thread")); }));
    EXPECT_TRUE(output().contains(QLatin1String(", Terminal#7, Ref#12 About to run CC thread")));
    // Modes no stage serves are refused with their number.
    EXPECT_EQ(ask(CardRequest(9000, 13, 4, 100, "1234"), 1), QList<QByteArray>{Declined(0, "Invalid MsgType9000")});
    EXPECT_EQ(ask(CardRequest(0xF100 - 1, 14, 4, 100, "1234"), 1),
              QList<QByteArray>{Declined(0, "Invalid MsgType61695")});

    // Outside the card ranges the request is queued and answered as an unknown function.
    for (const quint16 code : {quint16(8999), quint16(10001), quint16(0xF101)})
        EXPECT_EQ(ask(CardRequest(code, 15, 4, 100, "1234"), 1), QList<QByteArray>{"Q"}) << code;
    // The balance enquiry is queued, then started with the card text as its card field; without
    // the stored-value library the till's printer is told so.
    EXPECT_EQ(ask(QByteArray("F\x0D\xF0", 3) + "6280000000000123", 1),
              QList<QByteArray>{QByteArray("D\x01", 2) + QByteArray("Unable to load stiapi32.dll").leftJustified(32, ' ')});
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
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {1}));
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

// The answer frames of the providers' test doubles.
QByteArray ChipPinResult(char code, const QByteArray& third)
{
    return QByteArray("\x02" "230000") + code + "1234567890123456=2512\x1C" "123456\x1C" "00\x1C" + third +
           "\x1C" "500\x1C" "x\x1C" "1234\x1C" "y\x03";
}

QByteArray FeedElement(const char* name, const QByteArray& value)
{
    return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
}

QByteArray FeedValue(const QByteArray& request, const char* name)
{
    const QByteArray open = QByteArray("<") + name + "><![CDATA[";
    const qsizetype at = request.indexOf(open);
    return at < 0 ? QByteArray() : request.mid(at + open.size(), request.indexOf(']', at) - at - open.size());
}

QByteArray FreedomPayAnswer(quint16 till, const QByteArray& status, const QByteArray& amount, const QByteArray& message)
{
    QByteArray r = QByteArray("\x01") + QByteArray::number(till).rightJustified(9, '0') + "FREEDOMPAY      \x02\x1C" +
                   "01 TXN1\x1C" + status + "\x1C" + amount + "\x1C" + message + "\x03";
    quint16 sum = 0;
    for (qsizetype i = 1; i < r.size(); ++i)
        sum = quint16(sum + quint8(r[i]));
    return r + QByteArray::number(sum, 16).toUpper().rightJustified(4, '0') + "\x04";
}

qint32 At(const QByteArray& reply, int offset)
{
    return qFromLittleEndian<qint32>(reply.constData() + offset);
}

TEST(PaymentsProgram, CardProvidersAnswerTillsThroughTheRunningProgram)
{
    // The chip and pin device: the worked result for 1234, a third amount for 1235, a
    // decline for 1236, silence for 1237.
    ScriptedPeer device(ChipPinFraming, [](const QByteArray& m, int, int) {
        if (!m.startsWith("\x02" "21"))
            return PeerAnswer::Nothing();
        const QByteArray amount = m.mid(12, m.indexOf('\x1C') - 12);
        if (amount == "1234")
            return PeerAnswer::Reply(ChipPinResult('3', "0"));
        if (amount == "1235")
            return PeerAnswer::Reply(ChipPinResult('3', "250"));
        if (amount == "1236")
            return PeerAnswer::Reply(ChipPinResult('5', "0"));
        return PeerAnswer::Nothing();
    });
    ASSERT_TRUE(device.Listen());

    // The card gateway over TLS with its own authority; answers by reference.
    QTemporaryDir dir;
    TestAuthority authority;
    ASSERT_TRUE(authority.Make(dir.path(), QStringLiteral("gateway"), {QStringLiteral("localhost")}));
    ScriptedPeer gateway(FeedFraming, [](const QByteArray& m, int, int) {
        const QByteArray ref = FeedValue(m, "ISO_11");
        QByteArray inner = FeedElement("MessageType", "210") + FeedElement("ISO_11", ref);
        if (ref == "000345")
            inner += FeedElement("ISO_38", "A1B2C3D4") + FeedElement("ISO_39", "00");
        else if (ref == "000346")
            inner += FeedElement("ISO_38", "A1") + FeedElement("ISO_39", "07");
        else if (ref == "000347")
            inner += FeedElement("ISO_38", "A1") + FeedElement("ISO_39", "08");
        else if (ref == "000348")
            inner += FeedElement("ISO_38", "A1") + FeedElement("ISO_39", "");
        else
            inner += FeedElement("ISO_03", "000040") + FeedElement("ISO_04", "000000012345") +
                     FeedElement("ISO_38", "B1") + FeedElement("ISO_39", "00");
        return PeerAnswer::Reply("<ISO_Response>" + inner + "</ISO_Response>");
    });
    gateway.UseTls(authority);
    ASSERT_TRUE(gateway.Listen());

    // FreedomPay: answers by reference; the approval of 35 comes in two writes.
    ScriptedPeer freedomPay(FreedomPayFraming, [](const QByteArray& m, int, int) {
        const QByteArray ref = m.mid(m.lastIndexOf('\x1C') + 1, m.indexOf('\x03') - m.lastIndexOf('\x1C') - 1);
        if (ref == "34")
            return PeerAnswer::Reply(FreedomPayAnswer(7, "approved", "12.34", "OK"));
        if (ref == "35") {
            const QByteArray a = FreedomPayAnswer(7, "PARTIAL", "7.5", "OK");
            return PeerAnswer{{{a.left(12), 0}, {a.mid(12), 150}}, false};
        }
        if (ref == "36")
            return PeerAnswer::Reply(FreedomPayAnswer(7, "APPROVED", "45.60", "OK"));
        return PeerAnswer::Reply(FreedomPayAnswer(7, " APPROVED", "12.34", "SEE PHONE"));
    });
    ASSERT_TRUE(freedomPay.Listen());

    TSite site;
    site.chipPinAddress = "127.0.0.1";
    site.approvalDelay = 1;
    site.locale = QStringLiteral("de_DE.UTF-8");
    site.settingsToWrite = {
        {QStringLiteral("CC_CHIPPIN_PORT"), int(device.Port())},
        {QStringLiteral("CC_FEED_HOST"), QStringLiteral("localhost")},
        {QStringLiteral("CC_FEED_PORT"), int(gateway.Port())},
        {QStringLiteral("CC_FEED_CAFILE"), authority.CaFile},
        {QStringLiteral("CC_FEED_MerchID"), QStringLiteral("M1")},
        {QStringLiteral("CC_FreedomPay_HOST"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("CC_FreedomPay_PORT"), int(freedomPay.Port())},
        {QStringLiteral("CC_PROVIDER_DUMP"), 1},
    };
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {5, 7}));
    auto ask = [&](quint16 till, const QByteArray& msg) {
        const auto before = module.Frames.size();
        module.SendMessage(till, msg);
        test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::seconds(10));
        return module.Frames.size() > before ? module.Frames[before].Payload : QByteArray();
    };

    // Chip & Pin: the request on the wire, the worked approval after the acknowledgement.
    QByteArray approval = ask(5, CardRequest(9971, 123, 4, 1234, ""));
    ASSERT_EQ(approval.size(), 77) << site.Output().toStdString();
    EXPECT_EQ(device.Received().value(0).toHex(' '),
              QByteArray("02 32 31 30 30 30 30 30 35 30 31 31 31 32 33 34 1c 31 1c 31 31 37 03"));
    ASSERT_TRUE(device.WaitForMessages(2, 2000));
    EXPECT_EQ(device.Received()[1], QByteArray("\x02\x32\x33\x30\x03"));
    EXPECT_EQ(approval.mid(1, 4), QByteArray("\x7B\x00\x46\xF2", 4));
    EXPECT_EQ(approval.mid(5, 48), QByteArray("1234567890123456            25121234560000500123"));
    EXPECT_EQ(At(approval, 69), 1734);
    EXPECT_EQ(At(approval, 73), 500);
    EXPECT_EQ(ask(5, CardRequest(9971, 124, 4, 1235, "")).size(), 81);
    EXPECT_EQ(ask(5, CardRequest(9971, 125, 4, 1236, "")), Declined(125, "Declined"));
    EXPECT_EQ(ask(5, CardRequest(9971, 123, 4, 1237, "")), Declined(123, QByteArray("Chip & Pin-Timed out: 5, Ref#: 123").left(32)));
    ASSERT_TRUE(device.WaitForMessages(8, 2000));
    EXPECT_EQ(device.Received().last(), QByteArray("\x02\x32\x34\x03"));

    // The gateway over TLS: the refund on the wire, the approval and the declines.
    approval = ask(7, CardRequest(9550, 345, 4, -500, "4761739001010010"));
    ASSERT_EQ(approval.size(), 53) << site.Output().toStdString();
    const QByteArray refund = gateway.Received().value(0);
    EXPECT_EQ(FeedValue(refund, "ISO_03"), QByteArray("000030"));
    EXPECT_EQ(FeedValue(refund, "ISO_04"), QByteArray("000000000500"));
    EXPECT_EQ(FeedValue(refund, "ISO_11"), QByteArray("000345"));
    EXPECT_EQ(FeedValue(refund, "ISO_41"), QByteArray("00000007"));
    EXPECT_EQ(approval.mid(3, 2), QByteArray("\x46\xF3"));
    EXPECT_EQ(approval.mid(5, 16), QByteArray("4761739001010010"));
    EXPECT_EQ(approval.mid(37, 16), QByteArray("A1B2C30000700345"));
    EXPECT_EQ(ask(7, CardRequest(9550, 346, 4, 500, "4761739001010010")), Declined(346, "INSUF. FUNDS!"));
    EXPECT_EQ(ask(7, CardRequest(9550, 347, 4, 500, "4761739001010010")), Declined(347, "Error#: 8"));
    EXPECT_EQ(ask(7, CardRequest(9550, 348, 4, 500, "4761739001010010")), Declined(348, "Error#: 98"));
    const QByteArray balance = ask(7, CardRequest(9552, 349, 4, 0, "4761739001010010"));
    ASSERT_EQ(balance.size(), 53);
    EXPECT_TRUE(balance.mid(21, 16).startsWith("Balance:"));
    EXPECT_TRUE(balance.mid(21, 16).contains("123,45")) << balance.mid(21, 16).constData();

    // FreedomPay: a charge, a partial approval in two writes, an inquiry, a refused status.
    approval = ask(7, CardRequest(9956, 34, 4, 1234, "4761739001010010"));
    EXPECT_EQ(approval.size(), 53);
    QByteArray charge = QByteArray("\x01") + "000000007" + "DADIRAZI        " + "\x02\x1C" + "01 CHG_POSTING\x1C" +
                        "4761739001010010         \x1C" + "12.34\x1C" + "34\x03";
    quint16 sum = 0;
    for (qsizetype i = 1; i < charge.size(); ++i)
        sum = quint16(sum + quint8(charge[i]));
    charge += QByteArray::number(sum, 16).toUpper().rightJustified(4, '0') + "\x04";
    EXPECT_EQ(freedomPay.Received().value(0), charge);
    approval = ask(7, CardRequest(9956, 35, 4, 1234, "4761739001010010"));
    ASSERT_EQ(approval.size(), 73);
    EXPECT_EQ(At(approval, 69), 750);
    const QByteArray inquiry = ask(7, CardRequest(9956, 36, 4, 0, "4761739001010010"));
    ASSERT_EQ(inquiry.size(), 39);
    EXPECT_TRUE(inquiry.mid(6, 32).contains("45,60")) << inquiry.constData() + 6;
    EXPECT_EQ(ask(7, CardRequest(9956, 37, 4, 1234, "4761739001010010")), Declined(37, "SEE PHONE"));

    ASSERT_NO_FATAL_FAILURE(site.Stop());
    EXPECT_TRUE(site.out.contains(QLatin1String("FreedomPay: card data to 127.0.0.1 goes unencrypted")));
    // The dumps the site switched on carry the card masked.
    EXPECT_TRUE(site.out.contains(QLatin1String("476173******0010")));
    // Nothing written holds a test card number in clear.
    for (const QByteArray& number : {QByteArray("4761739001010010"), QByteArray("1234567890123456")}) {
        EXPECT_FALSE(site.out.contains(QLatin1String(number))) << number.constData();
        EXPECT_FALSE(site.Written().contains(number)) << number.constData();
    }
}

TEST(PaymentsProgram, StoppingTheProgramEndsAWaitingExchange)
{
    ScriptedPeer device(ChipPinFraming, [](const QByteArray&, int, int) { return PeerAnswer::Nothing(); });
    ASSERT_TRUE(device.Listen());
    TSite site;
    site.chipPinAddress = "127.0.0.1";
    site.settingsToWrite = {{QStringLiteral("CC_CHIPPIN_PORT"), int(device.Port())}};
    ASSERT_NO_FATAL_FAILURE(site.Start());
    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site.Attach(module, {5}));
    module.SendMessage(5, CardRequest(9971, 40, 4, 1234, ""));
    ASSERT_TRUE(device.WaitForMessages(1, 5000));
    // The device would have 150 seconds; the exchange ends at once as timed out (the device
    // is reset) and the program exits cleanly.
    QElapsedTimer clock;
    clock.start();
    ASSERT_NO_FATAL_FAILURE(site.Stop());
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(device.WaitForMessages(2, 2000));
    EXPECT_EQ(device.Received().value(1), QByteArray("\x02\x32\x34\x03"));
}

} // namespace

// ---- The till's own payment kinds in database mode, on each engine: stored value through the
// test library in the program folder, tags from tblTag, the member's stored card through the
// test loyalty module.

namespace {

// 'F' then the request record's header (sale, tendered, third amount) and the card data.
QByteArray PaymentRequest(quint16 mode, quint16 ref, qint32 sale, qint32 tendered, qint32 third, const QByteArray& card)
{
    QByteArray body(20, '\0');
    qToLittleEndian<quint16>(mode, body.data());
    qToLittleEndian<quint16>(ref, body.data() + 2);
    qToLittleEndian<quint16>(3, body.data() + 4);
    qToLittleEndian<quint16>(4, body.data() + 6);
    qToLittleEndian<qint32>(sale, body.data() + 8);
    qToLittleEndian<qint32>(tendered, body.data() + 12);
    qToLittleEndian<qint32>(third, body.data() + 16);
    return QByteArray(1, 'F') + body + card + QByteArray(1, '\0');
}

class CardPathsProgram : public test::CardSiteDatabaseTest {
protected:
    void Install(const char* built, const QString& name)
    {
        const QString to = site_.home.File(name);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(built), to));
        ASSERT_TRUE(QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup));
    }
    void Script(const QString& name, const QByteArray& lines)
    {
        QFile f(site_.home.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines);
    }
    QByteArray Calls(const QString& name)
    {
        QFile f(site_.home.File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(CardPathsProgram, StoredValueTagsAndMemberCardsFromATill)
{
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"));
    Install(BV_TOLLIVANT_DOUBLE, QStringLiteral("Tollivant.so"));
    site_.databaseMode = true;
    site_.locale = QStringLiteral("en_US.UTF-8");
    ASSERT_NO_FATAL_FAILURE(site_.Start());
    Run("insert into tblOrganization (ID, Description) values (1, 'Arena Group')");
    Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
    Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 5, 'Main Bar', 1)");
    Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (1, 7, 'Bar-1', 10)");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 204, '4321'), "
        "(1, 207, '2')");
    Run("insert into tblTagType (ID, Description) values (1, 'Band')");
    Run("insert into tblTagStatus (ID, Description, IsActive) values (1, 'Issued', 'Y')");
    Run("insert into tblTag (ID, LogicalID, Name, Code, Balance, CreditLimit, TagStatusID, TagTypeID) values "
        "(1, 1, 'Guest', '123456', 20.00, 0, 1, 1)");

    EcmSimModule module(3007);
    ASSERT_NO_FATAL_FAILURE(site_.Attach(module, {7}));
    auto ask = [&](const QByteArray& msg) {
        const auto before = module.Frames.size();
        module.SendMessage(7, msg);
        test::WaitUntil([&] { return module.Frames.size() > before; }, std::chrono::seconds(10));
        return module.Frames.size() > before ? module.Frames[before].Payload : QByteArray();
    };
    const QByteArray card = ";ABCDEFGHIJ05=4912";
    // Currency texts as the program writes them in its locale.
    const QLocale us(QStringLiteral("en_US"));
    auto currency = [&](double v) { return us.toCurrencyString(v, us.currencySymbol(), 2).toLatin1(); };
    const QByteArray money = currency(12.34);

    // The balance: one printer line, the account and location as the library saw them.
    Script(QStringLiteral("stiapi32.script"), "0 1234 0\n0 0 0\n0 0 0\n");
    EXPECT_EQ(ask(QByteArray("F\x0D\xF0", 3) + card),
              QByteArray("D\x01", 2) + ("Balance" + money.rightJustified(9, ' ')).leftJustified(32, ' '))
        << site_.Output().toStdString();
    // A purchase within the part of the sale that is not alcohol, then one cent more.
    const QByteArray approval = ask(PaymentRequest(0xF00E, 21, 2000, 1500, 500, card));
    ASSERT_EQ(approval.size(), 53);
    EXPECT_EQ(approval.mid(1, 4), QByteArray("\x15\x00\x46\xF3", 4));
    EXPECT_EQ(ask(PaymentRequest(0xF00E, 22, 2000, 1501, 500, card)), Declined(22, "Unable to Purchase Alcohol"));
    EXPECT_EQ(Calls(QStringLiteral("stiapi32.calls")),
              QByteArray("GetBalance ABCDEFGHI05 4321\nDebit ABCDEFGHI05 1500 0 4321\n"));

    // A tag: 15.00 of 20.00, one history row of the debit, the approval in the tips.
    const QByteArray tag = ask(PaymentRequest(9500, 31, 1500, 1500, 0, "12-34 56"));
    ASSERT_EQ(tag.size(), 73) << site_.Output().toStdString();
    EXPECT_EQ(tag.mid(5, 16), QByteArray("          123456"));
    EXPECT_EQ(tag.mid(21, 16), currency(5).leftJustified(16, ' '));
    EXPECT_EQ(tag.mid(37, 16), QByteArray("0000310000700031"));
    EXPECT_EQ(At(tag, 69), 1500);
    EXPECT_EQ(Rows("select Balance from tblTag where ID = 1"), QStringList{"5"});
    EXPECT_EQ(Rows("select Amount, TillLogicalID, ClerkID from tblTagHistory where TagID = 1"),
              QStringList{"-15|7|3"});
    // The approval is stored after it went to the till.
    EXPECT_TRUE(test::WaitUntil([&] { return Rows("select Mode, RefID, Tendered from tblTips") == QStringList{"9500|31|1500"}; }))
        << Rows("select Mode, RefID, Tendered from tblTips").join(';').toStdString();

    // The member's stored card goes to the approval-program stage as 0xF008, which refuses
    // here: the site has no approval program to start; no card at all is "No CC support".
    Script(QStringLiteral("Tollivant.script"), "4111111111111111\\r|1226\nnull\n");
    QByteArray member = PaymentRequest(0xF00C, 41, 2200, 2200, 0, QByteArray(4, '\x01'));
    qToLittleEndian<qint32>(880011, member.data() + 21);
    EXPECT_EQ(ask(member).left(38), Declined(41, "Couldn't spawn Protobase").left(38));
    qToLittleEndian<quint16>(42, member.data() + 3);
    EXPECT_EQ(ask(member), Declined(42, "No CC support"));
    EXPECT_EQ(Calls(QStringLiteral("Tollivant.calls")), QByteArray("RequestCCDetails 880011\nRequestCCDetails 880011\n"));

    ASSERT_NO_FATAL_FAILURE(site_.Stop());
    EXPECT_EQ(site_.out.count(QLatin1String("End of CC thread")), 6);
    // Nothing the program wrote holds the card or the account in clear.
    QByteArray stored = site_.Written();
    stored += Rows("select CardNumber, StringAuth from tblTips").join('\n').toLatin1();
    if (!GetParam()) {
        QFile db(site_.home.File(QStringLiteral("Brenvault.db")));
        if (db.open(QIODevice::ReadOnly))
            stored += db.readAll();
    }
    for (const QByteArray& secret : {QByteArray("4111111111111111"), QByteArray("ABCDEFGHI05"), QByteArray("ABCDEFGHIJ05")}) {
        EXPECT_FALSE(site_.out.contains(QLatin1String(secret))) << secret.constData();
        EXPECT_FALSE(stored.contains(secret)) << secret.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CardPathsProgram, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
