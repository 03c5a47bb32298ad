// The card providers against test doubles on loopback: the builders and readers of each
// message, the card data checks and the request-file trailer, and tables of broken answers
// per provider, none of which may approve.

#include "card_peers.h"
#include "payment_replies.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/numbers.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "payments/card_checks.h"
#include "payments/card_providers.h"
#include "payments/chip_pin.h"
#include "payments/feed_gateway.h"
#include "payments/freedompay.h"
#include "payments/provider_exchange.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "support/free_ports.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

using namespace bv;
using namespace bv::sim;

namespace {

using test::Declined;
using test::Record;
using test::Request;

std::unique_ptr<fTrans_Thread_Call> Thread(quint16 till, const TillRequestStruct& r)
{
    Thread_Struct p;
    p.Terminal.TillNum = till;
    p.TillNumber = till;
    p.Request = r;
    auto t = std::make_unique<fTrans_Thread_Call>(p, &Record, nullptr, nullptr, QString(), 0, 3000, 0, 0);
    t->FreeOnTerminate = false;
    return t;
}

void Set(const char* name, qint32 value)
{
    RegWriteInteger(QLatin1String(name), value, SystemSettingsKey(), RegistryHive::Machine);
}
void Set(const char* name, const QString& value)
{
    RegWriteString(QLatin1String(name), value, SystemSettingsKey(), RegistryHive::Machine);
}

QByteArray WrongCheck(QByteArray reply)
{
    reply[reply.size() - 2] = reply[reply.size() - 2] == '0' ? '1' : '0';
    return reply;
}

QByteArray CheckOf(const QByteArray& frame)
{
    quint16 sum = 0;
    for (qsizetype i = 1; i < frame.size(); ++i)
        sum = quint16(sum + quint8(frame[i]));
    return QByteArray::number(sum, 16).toUpper().rightJustified(4, '0');
}

// ---------------------------------------------------------------- checks and trailer

TEST(CardChecks, NumbersExpiriesAndAmexData)
{
    struct {
        const char* Text;
        bool Valid;
    } numbers[] = {
        {"4761739001010010", true},     {"4761739001010011", false},   {"4761739001010010 ", true},
        {"\t4761739001010010\r", true}, {"4761 7390 0101 0010", false}, {"123456782", false}, // 9 digits, Luhn-valid
        {"47617390010100A0", false},    {"", false},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(IsValidCardNumber(QLatin1String(c.Text)), c.Valid) << c.Text;

    const QDateTime june(QDate(2025, 6, 15), QTime(12, 0));
    const QDateTime lastDay2099(QDate(2099, 12, 31), QTime(23, 59, 59));
    EXPECT_TRUE(IsExpiryDateCurrent(QStringLiteral("0625"), june));
    EXPECT_FALSE(IsExpiryDateCurrent(QStringLiteral("0525"), june));
    EXPECT_TRUE(IsExpiryDateCurrent(QStringLiteral("1225"), june));
    EXPECT_TRUE(IsExpiryDateCurrent(QStringLiteral("1299")));
    EXPECT_TRUE(IsExpiryDateCurrent(QStringLiteral("1299"), lastDay2099));
    EXPECT_FALSE(IsExpiryDateCurrent(QStringLiteral("1299"), lastDay2099.addSecs(1)));
    EXPECT_FALSE(IsExpiryDateCurrent(QStringLiteral("1300"), june));

    EXPECT_TRUE(IsAmexCardData(";378282246310005=2512?"));
    EXPECT_TRUE(IsAmexCardData(";341111111111111=2512?"));
    EXPECT_FALSE(IsAmexCardData(";3782822463100051=2512?")); // 16 digits
    EXPECT_FALSE(IsAmexCardData(";368282246310005=2512?"));
    EXPECT_FALSE(IsAmexCardData("378282246310005=2512?"));    // no ';'
    EXPECT_FALSE(IsAmexCardData(";378282246310005"));         // no '='
}

TEST(ApprovalFileTrailer, LinesAndTransactionReference)
{
    auto t = Thread(12, Request(0xF000, 1, 100, ""));
    EXPECT_EQ(SignExtend24(0x05FFFF38u), -200);
    EXPECT_EQ(SignExtend24(0x050000C8u), 200);
    EXPECT_EQ(SignExtend24(0x007FFFFFu), 8388607);
    EXPECT_EQ(SignExtend24(0x00800000u), -8388608);
    EXPECT_EQ(SignExtend24(0xAAFFFFFFu), -1);
    struct {
        quint32 Word;
        const char* Lines;
    } cases[] = {
        {0, "7,12456\r\n109,12\r\n8002,12\r\n152,12\r\n110,77\r\n"},
        {0x03000000u, "7,12456\r\n109,M3\r\n8002,3\r\n152,3\r\n110,12\r\n"},
        {0xFF0000C8u, "7,12456\r\n109,12\r\n8002,12\r\n152,12\r\n110,77\r\n"},
    };
    for (const auto& c : cases) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        t->TransactionReference = 0;
        WriteApprovalFileTrailer(*t, &file, 12, 77, c.Word, 123456);
        EXPECT_EQ(file.data(), QByteArray(c.Lines)) << c.Word;
        EXPECT_EQ(t->TransactionReference, 12456);
    }
    t->TransactionReference = 0;
    WriteApprovalFileTrailer(*t, nullptr, 12, 77, 0, 123456);
    EXPECT_EQ(t->TransactionReference, 12456);
}

TEST(ProviderTrace, CardNumbersAndExpiriesAreMaskedInDumps)
{
    EXPECT_EQ(MaskCardBytes("\x02" "23\x1C" "1234567890123456=2512\x1C" "123456\x1C"),
              QByteArray("\x02" "23\x1C" "123456******3456=****\x1C" "123456\x1C"));
    EXPECT_EQ(MaskCardBytes("<ISO_02><![CDATA[4761739001010010]]>"), QByteArray("<ISO_02><![CDATA[476173******0010]]>"));
    EXPECT_EQ(MaskCardBytes("000000005DADIRAZI"), QByteArray("000000005DADIRAZI"));
}

// ---------------------------------------------------------------- builders and readers

TEST(ChipPinMessages, RequestAndResult)
{
    auto t = Thread(5, Request(9971, 123, 1234, ""));
    EXPECT_EQ(BuildChipPinRequest(*t).toHex(' '), QByteArray("02 32 31 30 30 30 30 30 35 30 31 31 31 32 33 34 1c 31 1c 31 31 37 03"));
    EXPECT_EQ(t->ApprovalLengthAdjustment, -8);
    EXPECT_EQ(qFromLittleEndian<qint32>(t->Approval.Bytes + 69), 1234);
    auto refund = Thread(12, Request(9971, 1, -500, ""));
    EXPECT_EQ(BuildChipPinRequest(*refund).toHex(' '), QByteArray("02 32 31 30 30 30 30 31 32 30 34 31 35 30 30 1c 31 1c 31 31 37 03"));
    EXPECT_EQ(BuildChipPinRequest(*Thread(5, Request(9971, 1, 0, ""))).size(), 20);
    EXPECT_EQ(BuildChipPinRequest(*Thread(5, Request(9971, 1, -1, ""))).mid(9, 4), QByteArray("0411"));
    EXPECT_EQ(BuildChipPinRequest(*Thread(5, Request(9971, 1, INT32_MIN, ""))).mid(12, 10), QByteArray("2147483648"));

    // The worked result.
    t->TransactionReference = 123;
    const QByteArray result = QByteArray("\x02" "230000" "3") + "1234567890123456=2512\x1C" "123456\x1C" "00\x1C" "0\x1C" "500\x1C" "x\x1C" "1234\x1C" "y\x03";
    EXPECT_EQ(ParseChipPinResult(*t, result, 8, int(result.size())), 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t->Approval.Bytes + 5), 48),
              QByteArray("1234567890123456            25121234560000500123"));
    EXPECT_EQ(qFromLittleEndian<qint32>(t->Approval.Bytes + 69), 1734);
    EXPECT_EQ(qFromLittleEndian<qint32>(t->Approval.Bytes + 73), 500);
    EXPECT_EQ(t->ApprovalLengthAdjustment, -8);
    const QByteArray third = QByteArray("\x02" "230000" "3") + "1234567890123456\x1C" "123456\x1C" "00\x1C" "250\x1C" "500\x1C" "x\x1C" "1234\x03";
    EXPECT_EQ(ParseChipPinResult(*t, third, 8, int(third.size())), 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t->Approval.Bytes + 21), 16), QByteArray("1234567890123456"));
    EXPECT_EQ(qFromLittleEndian<qint32>(t->Approval.Bytes + 69), 1984);
    EXPECT_EQ(t->ApprovalLengthAdjustment, -12);

    const QByteArray huge = QByteArray("\x02" "230000" "3") + "1234567890123456\x1C" "123456\x1C" "00\x1C" "0\x1C" "2147483000\x1C" "x\x1C" "1000\x03";
    EXPECT_EQ(ParseChipPinResult(*t, huge, 8, int(huge.size())), 0) << "a total past 32 bits";

    QByteArray pending = QByteArray("zz\x02" "23", 5);
    EXPECT_TRUE(TakeChipPinFrame(pending).isEmpty());
    pending += QByteArray("0\x03\x02" "24\x03", 6);
    EXPECT_EQ(TakeChipPinFrame(pending), QByteArray("\x02" "230\x03"));
    EXPECT_EQ(TakeChipPinFrame(pending), QByteArray("\x02" "24\x03"));
}

TEST(FeedMessages, RequestsOfEachKind)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    auto element = [](const char* name, const char* value) {
        return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
    };
    auto t = Thread(7, Request(9550, 345, -500, "4761739001010010"));
    t->CardData = " 4761739001010010 ";
    TFeedSent sent;
    const QByteArray byHand = "<ISO_Request>" + element("TPDUID", "8958669885") + element("MessageType", "200") +
                              element("ISO_02", "4761739001010010") + element("ISO_03", "000030") +
                              element("ISO_04", "000000000500") + element("ISO_11", "000345") +
                              element("ISO_12", "050607") + element("ISO_13", "0304") +
                              element("ISO_41", "00000007") + element("ISO_42", "M1") + "</ISO_Request>";
    EXPECT_EQ(BuildFeedRequest(*t, 0, QStringLiteral(" M1   "), now, &sent), byHand);
    EXPECT_EQ(sent.ProcessingCode, QByteArray("000030"));
    EXPECT_EQ(sent.Amount, 500);
    // The reversal carries what was sent.
    EXPECT_TRUE(BuildFeedRequest(*t, 2, QStringLiteral("M1"), now, nullptr, &sent)
                    .contains(element("MessageType", "400") + element("ISO_02", "4761739001010010") +
                              element("ISO_03", "000030") + element("ISO_04", "000000000500")));

    auto prior = Thread(7, Request(9554, 1, 1000, ""));
    prior->Request.SetLong(68, 250);
    EXPECT_TRUE(BuildFeedRequest(*prior, 0, {}, now, &sent).contains(element("ISO_04", "000000001250")));
    EXPECT_TRUE(BuildFeedRequest(*prior, 2, {}, now, nullptr, &sent).contains(element("ISO_04", "000000001250")));
    EXPECT_TRUE(BuildFeedRequest(*Thread(7, Request(9552, 1, 0, "")), 3, {}, now)
                    .contains(element("ISO_03", "000040") + element("ISO_04", "000000000000")));
    EXPECT_TRUE(BuildFeedRequest(*Thread(7, Request(9550, 1, 500, "")), 0, {}, now).contains(element("ISO_03", "000010")));
    EXPECT_TRUE(BuildFeedRequest(*t, 1, {}, now).endsWith(element("ISO_42", "") + element("ISO_63", "000345") + "</ISO_Request>"));
    EXPECT_TRUE(BuildFeedRequest(*Thread(7, Request(9550, 1, INT32_MIN, "")), 0, {}, now)
                    .contains(element("ISO_04", "002147483648")));
}

TEST(FeedMessages, RepliesAreReadAndJudged)
{
    auto reply = [](const QByteArray& inner) { return "<ISO_Response>" + inner + "</ISO_Response>"; };
    auto e = [](const char* name, const char* value) {
        return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
    };
    struct {
        const char* Name;
        QByteArray Reply;
        TFeedVerdict Verdict;
        const char* Text; // decline text, or the second field of an approval
    } cases[] = {
        {"approval", reply(e("MessageType", "210") + e("ISO_11", "000345") + e("ISO_38", "A1B2C3D4") + e("ISO_39", "00")),
         TFeedVerdict::Approved, "         Mocapay"},
        {"insufficient", reply(e("MessageType", "210") + e("ISO_38", "A1") + e("ISO_39", "07")), TFeedVerdict::Declined,
         "INSUF. FUNDS!"},
        {"other code", reply(e("MessageType", "210") + e("ISO_38", "A1") + e("ISO_39", "08")), TFeedVerdict::Declined,
         "Error#: 8"},
        {"empty code", reply(e("MessageType", "210") + e("ISO_38", "A1") + e("ISO_39", "")), TFeedVerdict::Declined,
         "Error#: 98"},
        {"balance", reply(e("MessageType", "210") + e("ISO_03", "000040") + e("ISO_04", "000000012345") + e("ISO_38", "A1") + e("ISO_39", "00")),
         TFeedVerdict::Approved, "Balance:"},
        {"NAK", QByteArray("\x15") + reply(e("MessageType", "210")), TFeedVerdict::Broken, "Invalid Response!"},
        {"type 200", reply(e("MessageType", "200") + e("ISO_38", "A1") + e("ISO_39", "00")), TFeedVerdict::Broken,
         "Invalid Msg Type!"},
        {"another ISO_11", reply(e("MessageType", "210") + e("ISO_11", "000346") + e("ISO_38", "A1") + e("ISO_39", "00")),
         TFeedVerdict::Broken, "Invalid Response!"},
        {"no auth", reply(e("MessageType", "210") + e("ISO_39", "00")), TFeedVerdict::Broken, "No Auth Code!"},
        {"no code", reply(e("MessageType", "210") + e("ISO_38", "A1")), TFeedVerdict::Broken, "No Response Code!"},
    };
    for (const auto& c : cases) {
        auto t = Thread(7, Request(9550, 345, 500, ""));
        t->ReplyReference = 345;
        EXPECT_EQ(ParseFeedReply(*t, c.Reply, "000345"), c.Verdict) << c.Name;
        if (c.Verdict == TFeedVerdict::Approved) {
            EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(t->Approval.Bytes + 21), 16).startsWith(c.Text)) << c.Name;
        } else {
            EXPECT_EQ(t->Decline_.Text(), QByteArray(c.Text).leftJustified(32, ' ')) << c.Name;
        }
    }
    EXPECT_TRUE(FeedReplyWhole(reply(e("MessageType", "210"))));
    EXPECT_FALSE(FeedReplyWhole(reply(e("MessageType", "210")).chopped(3)));
    EXPECT_TRUE(FeedReplyWhole(QByteArray("\x15")));
}

TEST(FreedomPayMessages, RequestFrameAndReplies)
{
    auto t = Thread(5, Request(9956, 123, 1234, "12345678"));
    const QByteArray frame = BuildFreedomPayRequest(*t, 0, false);
    QByteArray byHand = QByteArray("\x01") + "000000005" + "DADIRAZI        " + "\x02\x1C" + "01 CHG_POSTING\x1C" +
                        "12345678                 \x1C" + "12.34\x1C" + "123\x03";
    byHand += CheckOf(byHand) + "\x04";
    EXPECT_EQ(frame, byHand);
    EXPECT_EQ(frame.size(), 84);
    EXPECT_EQ(qFromLittleEndian<qint32>(t->Approval.Bytes + 69), 1234);
    EXPECT_TRUE(BuildFreedomPayRequest(*Thread(5, Request(9956, 1, -1, "1")), 0, false).contains("CASH_FUNDING\x1C"));
    EXPECT_TRUE(BuildFreedomPayRequest(*Thread(5, Request(9956, 1, -1, "1")), 0, false).contains("\x1C" "0.01\x1C"));
    EXPECT_EQ(BuildFreedomPayRequest(*Thread(5, Request(9956, 123, 0, "12345678")), 0, false).size(), 75);
    EXPECT_TRUE(BuildFreedomPayRequest(*Thread(5, Request(9956, 1, 5, QByteArray(30, '9'))), 0, false)
                    .contains("\x1C" + QByteArray(25, '9') + "\x1C"));

    // A comma locale still sends a point.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    const char* c = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_TRUE(BuildFreedomPayRequest(*t, 0, false).contains("\x1C" "12.34\x1C"));
    if (c)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);

    auto answer = [](quint16 till, const char* seq, const QByteArray& status, const QByteArray& amount,
                     const QByteArray& message) {
        QByteArray r = QByteArray("\x01") + QByteArray::number(till).rightJustified(9, '0') + "FREEDOMPAY      \x02\x1C" +
                       seq + " " + "TXN1\x1C" + status + "\x1C" + amount + "\x1C" + message + "\x1C" + "more\x03";
        return r + CheckOf(r) + "\x04";
    };
    qint64 cents = 0;
    ASSERT_TRUE(ParseCentsText("7.5", cents));
    EXPECT_EQ(cents, 750);
    ASSERT_TRUE(ParseCentsText("0.29", cents));
    EXPECT_EQ(cents, 29);
    EXPECT_FALSE(ParseCentsText("0,29", cents));
    struct {
        const char* Name;
        qint32 Requested;
        QByteArray Reply;
        TFreedomPayVerdict Verdict;
        int Length;
        qint32 At69;
        QByteArray Text;
    } cases[] = {
        {"approved", 1234, answer(7, "01", "approved", "12.34", "OK"), TFreedomPayVerdict::Approved, 53, 1234, {}},
        {"partial", 1234, answer(7, "01", "PARTIAL", "7.5", "OK"), TFreedomPayVerdict::Approved, 73, 750, {}},
        {"partial cents", 1234, answer(7, "01", "PARTIAL", "0.29", "OK"), TFreedomPayVerdict::Approved, 73, 29, {}},
        {"inquiry", 0, answer(7, "01", "APPROVED", "45.60", "OK"), TFreedomPayVerdict::Declined, 0, 0,
         RightField(ToWin1252(CurrencyText(45.6)), 16)},
        {"leading blank", 1234, answer(7, "01", " APPROVED", "12.34", "CARD REFUSED"), TFreedomPayVerdict::Declined, 0,
         1234, "CARD REFUSED"},
        {"wrong check", 1234, WrongCheck(answer(7, "01", "APPROVED", "12.34", "OK")), TFreedomPayVerdict::Broken, 0, 1234, {}},
        {"another till", 1234, answer(8, "01", "APPROVED", "12.34", "OK"), TFreedomPayVerdict::Broken, 0, 1234, {}},
        {"another sequence", 1234, answer(7, "02", "APPROVED", "12.34", "OK"), TFreedomPayVerdict::Broken, 0, 1234, {}},
    };
    for (const auto& k : cases) {
        auto r = Thread(7, Request(9956, 34, k.Requested, "4761739001010010"));
        BuildFreedomPayRequest(*r, 0, false);
        EXPECT_EQ(FreedomPayReceive(*r, k.Reply, 0), k.Verdict) << k.Name;
        if (k.Verdict == TFreedomPayVerdict::Approved) {
            EXPECT_EQ(69 - r->ApprovalLengthAdjustment, k.Length) << k.Name;
            EXPECT_EQ(qFromLittleEndian<qint32>(r->Approval.Bytes + 69), k.At69) << k.Name;
        }
        if (!k.Text.isEmpty()) {
            EXPECT_TRUE(r->Decline_.Text().startsWith(k.Text)) << k.Name << " " << r->Decline_.Text().constData();
        }
    }
}

// ---------------------------------------------------------------- exchanges over loopback

class ProviderExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenSettingsFiles());
        OpenMasterTables();
        TillStruct till{};
        till.Number = 5;
        std::strcpy(till.ChipPinAddress, "127.0.0.1");
        Tables().Terminals->AddRecord(&till);
        till.Number = 7;
        Tables().Terminals->AddRecord(&till);
        SystemSettings().ApprovalDelay = 1;
        Services().Provide<IPaymentStages>(&providers);
        test::sent.clear();
    }
    void TearDown() override
    {
        Services().Provide<IPaymentStages>(nullptr);
        CloseMasterTables();
    }
    // Runs one request on this thread; the reply the till got.
    QList<QByteArray> Run(quint16 till, const TillRequestStruct& r, std::unique_ptr<fTrans_Thread_Call>* keep = nullptr)
    {
        test::sent.clear();
        auto t = Thread(till, r);
        t->ProcessTransaction();
        if (keep)
            *keep = std::move(t);
        return test::sent;
    }
    test::TempHome home;
    TCardProviders providers;
};

TEST_F(ProviderExchange, ChipPinBrokenAnswersAreDeclines)
{
    const QByteArray approving = QByteArray("\x02" "230000" "3") + "1234567890123456=2512\x1C" "123456\x1C" "00\x1C" "0\x1C" "500\x1C" "x\x1C" "1234\x1C" "y\x03";
    const QByteArray timedOut = "Chip & Pin-Timed out: 5, Ref#: 123";
    const QByteArray invalid = "Chip & Pin-Invalid result: 5, Ref#: 123";
    struct {
        const char* Name;
        PeerScript Script;
        QByteArray Text;
        int Connections;
    } cases[] = {
        {"close after the request, and again at the reconnection",
         [](const QByteArray&, int, int) { return PeerAnswer::CloseNow(); }, "", 2},
        {"close after the request, silence after the reconnection",
         [](const QByteArray&, int, int) { return PeerAnswer::CloseNow(); }, timedOut, 2},
        {"silence", [](const QByteArray&, int, int) { return PeerAnswer::Nothing(); }, timedOut, 1},
        {"short", [](const QByteArray& m, int, int) { return m.startsWith("\x02" "21") ? PeerAnswer::Reply("\x02" "23\x03") : PeerAnswer::Nothing(); }, invalid, 1},
        {"cut off inside the result",
         [&](const QByteArray&, int, int) { return PeerAnswer{{{approving.left(20), 0}}, true}; }, invalid, 1},
        {"non-digit code",
         [&](const QByteArray& m, int, int) { QByteArray r = approving; r[7] = 'X'; return m.startsWith("\x02" "21") ? PeerAnswer::Reply(r) : PeerAnswer::Nothing(); }, invalid, 1},
        {"approving code without fields 1 and 2",
         [](const QByteArray& m, int, int) { return m.startsWith("\x02" "21") ? PeerAnswer::Reply("\x02" "2300003" "1234567890123456\x03") : PeerAnswer::Nothing(); }, invalid, 1},
        {"late", [&](const QByteArray& m, int, int) { return m.startsWith("\x02" "21") ? PeerAnswer{{{approving, 6000}}, false} : PeerAnswer::Nothing(); }, timedOut, 1},
        {"decline, then close",
         [&](const QByteArray& m, int, int) { QByteArray r = approving; r[7] = '5'; return m.startsWith("\x02" "21") ? PeerAnswer{{{r, 0}}, true} : PeerAnswer::Nothing(); }, "Declined", 1},
        {"reset", [](const QByteArray& m, int, int) { return m.startsWith("\x02" "21") ? PeerAnswer::Reply("\x02" "24\x03") : PeerAnswer::Nothing(); }, "Chip&Pin: Reset Received", 1},
        {"split in two writes, judged once whole",
         [&](const QByteArray& m, int, int) { return m.startsWith("\x02" "21") ? PeerAnswer{{{approving.left(15), 0}, {approving.mid(15), 150}}, false} : PeerAnswer::Nothing(); }, "approved", 1},
    };
    for (auto& c : cases) {
        ScriptedPeer device(ChipPinFraming, c.Script);
        if (c.Text.isEmpty() && c.Connections == 2)
            device.Greeting = [](int connection) { return connection > 0 ? PeerAnswer::CloseNow() : PeerAnswer::Nothing(); };
        ASSERT_TRUE(device.Listen());
        Set("CC_CHIPPIN_PORT", device.Port());
        const auto got = Run(5, Request(9971, 123, 1234, ""));
        if (c.Text == "approved") {
            ASSERT_EQ(got.size(), 1);
            EXPECT_EQ(got[0].size(), 77) << c.Name;
        } else {
            EXPECT_EQ(got, QList<QByteArray>{Declined(123, c.Text)}) << c.Name;
        }
        EXPECT_EQ(device.Connections(), c.Connections) << c.Name;
    }
}

TEST_F(ProviderExchange, ChipPinReconnectsOnceWithoutResendingAndApproves)
{
    // The device drops the first connection after the request and gives its result on the
    // second, speaking first: one reconnection, no second request, the approval of 53 bytes.
    const QByteArray result = QByteArray("\x02" "230000" "0") + "4761739001010010\x1C" "AB12\x1C" "00\x1C" "0\x1C" "0\x1C" "x\x1C" "100\x03";
    ScriptedPeer device(ChipPinFraming, [](const QByteArray&, int connection, int) {
        return connection == 0 ? PeerAnswer::CloseNow() : PeerAnswer::Nothing();
    });
    device.Greeting = [&](int connection) { return connection == 0 ? PeerAnswer::Nothing() : PeerAnswer{{{result, 200}}, false}; };
    ASSERT_TRUE(device.Listen());
    Set("CC_CHIPPIN_PORT", device.Port());
    Set("CC_CHIPPIN_RECONNECT", 1);
    const auto started = std::chrono::steady_clock::now();
    const auto got = Run(5, Request(9971, 9, 100, ""));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].size(), 53);
    EXPECT_EQ(QByteArray(got[0].constData() + 3, 2), QByteArray("\x46\xF2"));
    EXPECT_EQ(QByteArray(got[0].constData() + 37, 16), QByteArray("  AB120000500009"));
    EXPECT_EQ(device.Connections(), 2);
    ASSERT_TRUE(device.WaitForMessages(2, 2000));
    EXPECT_TRUE(device.Received()[0].startsWith("\x02" "21"));
    EXPECT_EQ(device.Received()[1], QByteArray("\x02\x32\x33\x30\x03"));
}

TEST_F(ProviderExchange, GatewayBrokenAnswersAreDeclinesWithAReversal)
{
    QTemporaryDir dir;
    TestAuthority authority;
    ASSERT_TRUE(authority.Make(dir.path(), QStringLiteral("gateway"), {QStringLiteral("localhost")}));
    Set("CC_FEED_HOST", QStringLiteral("localhost"));
    Set("CC_FEED_CAFILE", authority.CaFile);
    Set("CC_FEED_MerchID", QStringLiteral("M1"));
    auto e = [](const char* name, const QByteArray& value) {
        return QByteArray("<") + name + "><![CDATA[" + value + "]]></" + name + ">";
    };
    const QByteArray approval = "<ISO_Response>" + e("MessageType", "210") + e("ISO_11", "000345") +
                                e("ISO_38", "A1B2C3D4") + e("ISO_39", "00") + "</ISO_Response>";
    auto onRequest = [](std::function<PeerAnswer()> answer) {
        return [answer](const QByteArray& m, int, int) {
            return m.contains("<MessageType><![CDATA[200]]>") ? answer() : PeerAnswer::Nothing();
        };
    };
    struct {
        const char* Name;
        PeerScript Script;
        QByteArray Text;
    } cases[] = {
        {"close after the request", onRequest([] { return PeerAnswer::CloseNow(); }), "No Response Code!"},
        {"silence", onRequest([] { return PeerAnswer::Nothing(); }), "Timed out"},
        {"cut before ISO_39", onRequest([&] { return PeerAnswer{{{approval.left(approval.indexOf("<ISO_39>")), 0}}, true}; }), "Invalid Response!"},
        {"NAK", onRequest([] { return PeerAnswer::Reply("\x15"); }), "Invalid Response!"},
        {"late", onRequest([&] { return PeerAnswer{{{approval, 2500}}, false}; }), "Timed out"},
        {"another ISO_11", onRequest([&] { return PeerAnswer::Reply(QByteArray(approval).replace("000345", "000346")); }), "Invalid Response!"},
        {"split in two writes, but whole", onRequest([&] { return PeerAnswer{{{approval.left(30), 0}, {approval.mid(30), 100}}, false}; }), ""},
    };
    for (auto& c : cases) {
        for (const int tls : {1, 0}) {
            ScriptedPeer gateway(FeedFraming, c.Script);
            // A site's 0 still gets TLS: the gateway always speaks it.
            gateway.UseTls(authority);
            ASSERT_TRUE(gateway.Listen());
            Set("CC_FEED_PORT", gateway.Port());
            Set("CC_FEED_SSL", tls);
            // A swiped track: the gateway gets the account number alone.
            const auto got = Run(7, Request(9550, 345, -500, ";4761739001010010=25121011234?"));
            ASSERT_EQ(got.size(), 1) << c.Name;
            if (c.Text.isEmpty()) {
                EXPECT_EQ(got[0].size(), 53) << c.Name;
                EXPECT_EQ(QByteArray(got[0].constData() + 5, 16), QByteArray("4761739001010010"));
                ASSERT_EQ(gateway.Received().size(), 1) << c.Name;
                EXPECT_TRUE(gateway.Received()[0].contains(e("ISO_02", "4761739001010010"))) << c.Name;
                continue;
            }
            EXPECT_EQ(got[0], Declined(345, c.Text)) << c.Name << " tls " << tls;
            ASSERT_TRUE(gateway.WaitForMessages(2, 3000)) << c.Name << " tls " << tls;
            const QByteArray reversal = gateway.Received()[1];
            EXPECT_TRUE(reversal.contains(e("MessageType", "400") + e("ISO_02", "4761739001010010") +
                                          e("ISO_03", "000030") + e("ISO_04", "000000000500")))
                << c.Name;
        }
    }
}

TEST_F(ProviderExchange, NoPeerToReachIsAFailedConnection)
{
    const quint16 nobody = test::FreeTcpPort();
    Set("CC_CHIPPIN_PORT", nobody);
    Set("CC_FreedomPay_HOST", QStringLiteral("127.0.0.1"));
    Set("CC_FreedomPay_PORT", nobody);
    // Till 5 has a device address but nothing listens; till 9 has no record, so no address.
    EXPECT_EQ(Run(5, Request(9971, 1, 100, "")), QList<QByteArray>{Declined(1, "Chip & Pin-Failed Connection: 5,")});
    EXPECT_EQ(Run(9, Request(9971, 1, 100, "")), QList<QByteArray>{Declined(1, "Chip & Pin-Failed Connection: 9,")});
    EXPECT_EQ(Run(5, Request(9956, 1, 100, "4761739001010010")),
              QList<QByteArray>{Declined(1, "FreedomPay-Failed Connection: 5,")});
    Set("CC_FEED_HOST", QStringLiteral("127.0.0.1"));
    Set("CC_FEED_PORT", nobody);
    Set("CC_FEED_SSL", 0);
    EXPECT_EQ(Run(5, Request(9550, 1, 100, "4761739001010010")), QList<QByteArray>{Declined(1, "Failed: Check SSL FD")});
    Set("CC_FEED_SSL", 1);
    EXPECT_EQ(Run(5, Request(9550, 1, 100, "4761739001010010")), QList<QByteArray>{Declined(1, "Failed: Check SSL FD")});
    // Modes no provider serves are refused with their number, reference 0.
    EXPECT_EQ(Run(5, Request(9000, 1, 100, "")), QList<QByteArray>{Declined(0, "Invalid MsgType9000")});
}

TEST_F(ProviderExchange, PlainConnectionsAreJournaledOnlyWhenTheSiteChoseThem)
{
    auto journal = [] {
        LogUnencryptedProviders();
        ServeMainThreadCalls();
        QStringList lines;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            lines << z.Text;
        return lines.join(QLatin1Char('\n'));
    };
    Set("CC_FEED_HOST", QStringLiteral("gateway.example"));
    EXPECT_FALSE(journal().contains(QLatin1String("unencrypted")));
    Set("CC_FEED_SSL", 0);
    EXPECT_TRUE(journal().contains(QLatin1String("Card gateway: CC_FEED_SSL is 0, ignored: card data to gateway.example goes over TLS")));
    Set("CC_FEED_SSL", 1);
    Set("CC_FreedomPay_HOST", QStringLiteral("fp.example"));
    const QString lines = journal();
    EXPECT_FALSE(lines.contains(QLatin1String("Card gateway")));
    EXPECT_TRUE(lines.contains(QLatin1String("FreedomPay: card data to fp.example goes unencrypted")));
}

TEST_F(ProviderExchange, GatewayRefusesAnUntrustedPeerBeforeSendingAnything)
{
    QTemporaryDir dir;
    TestAuthority trusted, other;
    ASSERT_TRUE(trusted.Make(dir.path(), QStringLiteral("trusted"), {QStringLiteral("localhost")}));
    ASSERT_TRUE(other.Make(dir.path(), QStringLiteral("other"), {QStringLiteral("localhost")}));
    Set("CC_FEED_CAFILE", trusted.CaFile);
    Set("CC_FEED_SSL", 2);
    struct {
        const char* Name;
        const TestAuthority* Authority;
        int MaxVersion;
        const char* Host;
    } cases[] = {
        {"unknown authority", &other, 0, "localhost"},
        {"wrong host name", &trusted, 0, "127.0.0.1"},
        {"TLS 1.1 only", &trusted, TLS1_1_VERSION, "localhost"},
    };
    for (const auto& c : cases) {
        ScriptedPeer gateway(FeedFraming, [](const QByteArray&, int, int) { return PeerAnswer::Reply("\x15"); });
        gateway.UseTls(*c.Authority, c.MaxVersion);
        ASSERT_TRUE(gateway.Listen());
        Set("CC_FEED_PORT", gateway.Port());
        Set("CC_FEED_HOST", QLatin1String(c.Host));
        EXPECT_EQ(Run(7, Request(9550, 345, 500, "4761739001010010")),
                  QList<QByteArray>{Declined(345, "Failed: Check SSL FD")})
            << c.Name;
        EXPECT_TRUE(gateway.Received().isEmpty()) << c.Name;
    }
}

TEST_F(ProviderExchange, FreedomPayBrokenAnswersAreDeclinesAndJournaledUnconfirmed)
{
    auto answer = [](quint16 till, const QByteArray& status) {
        QByteArray r = QByteArray("\x01") + QByteArray::number(till).rightJustified(9, '0') + "FREEDOMPAY      \x02\x1C" +
                       "01 TXN1\x1C" + status + "\x1C" + "12.34\x1C" + "OK\x03";
        return r + CheckOf(r) + "\x04";
    };
    const QByteArray good = answer(7, "APPROVED");
    const QByteArray badCheck = WrongCheck(good);
    const QByteArray timedOut = "FreedomPay-Timed out: 7, Ref#: 34";
    struct {
        const char* Name;
        PeerAnswer Answer;
        QByteArray Text;
    } cases[] = {
        {"close after the request", PeerAnswer::CloseNow(), ""},
        {"silence", PeerAnswer::Nothing(), timedOut},
        {"no EOT", PeerAnswer{{{good.chopped(1), 0}}, true}, ""},
        {"wrong check", PeerAnswer::Reply(badCheck), "FreedomPay-Invalid reply"},
        {"late", PeerAnswer{{{good, 2500}}, false}, timedOut},
        {"another till", PeerAnswer::Reply(answer(8, "APPROVED")), "FreedomPay-Invalid reply"},
        {"split, judged once whole", PeerAnswer{{{good.left(10), 0}, {good.mid(10), 100}}, false}, "approved"},
    };
    Set("CC_FreedomPay_HOST", QStringLiteral("127.0.0.1"));
    for (auto& c : cases) {
        ScriptedPeer service(FreedomPayFraming, [&](const QByteArray&, int, int) { return c.Answer; });
        ASSERT_TRUE(service.Listen());
        Set("CC_FreedomPay_PORT", service.Port());
        std::unique_ptr<fTrans_Thread_Call> t;
        const auto got = Run(7, Request(9956, 34, 1234, "4761739001010010"), &t);
        ASSERT_EQ(got.size(), 1) << c.Name;
        if (c.Text == "approved") {
            EXPECT_EQ(got[0].size(), 53) << c.Name;
            continue;
        }
        EXPECT_EQ(got[0], Declined(34, c.Text)) << c.Name;
        EXPECT_EQ(service.Received().size(), 1) << c.Name;
        ServeMainThreadCalls();
        bool journaled = false;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            journaled = journaled || z.Text.contains(QLatin1String("FreedomPay unconfirmed: Terminal#7, Ref#34, card 476173******0010, amount 12.34"));
        EXPECT_TRUE(journaled) << c.Name;
    }
}

} // namespace
