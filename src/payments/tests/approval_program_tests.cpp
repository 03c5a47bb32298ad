// The approval program's stage: the replies and their offline approval, the refusal of a mode
// no stage serves, the request file's lines, the answer file, and the exchange with the real
// stand-in program (tools/approval_sim) including broken answers, tabs in both data modes and
// the follow-up requests.

#include "approval_sim_folder.h"
#include "core/activity_log.h"
#include "core/settings_record.h"
#include "objects/sales/tip.h"
#include "payment_replies.h"
#include "payments_database.h"
#include "payments/approval_program.h"
#include "payments/card_providers.h"
#include "payments/drink_limit.h"
#include "payments/payments.h"
#include "platform/service_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace bv;

namespace {

using test::Declined;
using test::Record;
using test::Request;
using test::sent;
using test::ActivityLines;
using test::PaymentsDatabase;

const QByteArray kNumber = "4761739001010010";
const QByteArray kTrack = ";4761739001010010=30121011234567890?";

// A thread as a creator makes it, not started; its trace open.
std::unique_ptr<fTrans_Thread_Call> Thread(const TillRequestStruct& r, qint32 offline = 0, qint32 limit = 3000)
{
    Thread_Struct p;
    p.Terminal.TillNum = 7;
    p.TillNumber = 7;
    p.Request = r;
#ifdef BV_APPROVAL_SIM
    p.VerificationProgramPath = QStringLiteral(BV_APPROVAL_SIM);
#endif
    auto t = std::make_unique<fTrans_Thread_Call>(p, &Record, nullptr, nullptr, QString(), offline, limit, 0, 0);
    t->FreeOnTerminate = false;
    t->Log = std::make_unique<QStringList>();
    t->Mode = r.Mode();
    return t;
}

QByteArray LongText(quint16 ref, const QByteArray& text)
{
    return Declined(ref, text);
}

// ---- Replies: the long text reply and its offline approval

TEST(CardReplies, LongDeclineApprovesOfflineOnlyAfterAFailureWithinTheLimitForACheckedCard)
{
    struct TCase {
        const char* Name;
        qint32 Offline;
        bool Failure;
        qint32 Result;
        qint32 Amount;
        quint16 Mode;
        QByteArray Card;
        QByteArray Expect; // "approve" (69 bytes), "debit" (53 bytes, F746) or the refusal text
        qint32 Limit = 3000;
    };
    const TCase cases[] = {
        {"off", 0, true, -1, 3000, 0xF005, kTrack, "Timeout"},
        {"on, failure, at the limit", 1, true, -1, 3000, 0xF005, kTrack, "approve"},
        {"on, failure, over the limit", 1, true, -1, 3001, 0xF005, kTrack, "Timeout"},
        {"on, a refusal of the program", 1, false, 5, 3000, 0xF005, kTrack, "Timeout"},
        {"on failure, no answer", 2, true, -1, 3000, 0xF005, kTrack, "approve"},
        {"on failure, firm refusal 60", 2, false, 60, 3000, 0xF005, kTrack, "Timeout"},
        {"on failure, refusal 61", 2, false, 61, 3000, 0xF005, kTrack, "Timeout"},
        {"on failure, 60 with a failure", 2, true, 60, 3000, 0xF005, kTrack, "Timeout"},
        {"limit 0 allows none", 1, true, -1, 1, 0xF005, kTrack, "Timeout", 0},
        {"void", 1, true, -1, 100, 0xF021, kTrack, "Timeout"},
        {"Luhn failure", 1, true, -1, 100, 0xF005, ";4761739001010011=3012101?", "Invalid card number"},
        {"expiry passed", 1, true, -1, 100, 0xF005, ";4761739001010010=2001101?", "Invalid expiry number"},
        {"both fail: the expiry", 1, true, -1, 100, 0xF005, ";4761739001010011=2001101?", "Invalid expiry number"},
        {"debit", 1, true, -1, 100, 9986, kTrack, "debit"},
    };
    for (const TCase& c : cases) {
        TillRequestStruct r = Request(c.Mode, 12, c.Amount, c.Card);
        auto t = Thread(r, c.Offline, c.Limit);
        t->ReplyReference = 12;
        t->ReplyNumber = 12;
        t->TenderedAmount = c.Amount;
        t->Amount = c.Amount;
        t->RequestReference = 12;
        t->ApprovalTerminalId = 7;
        t->CardData = c.Card;
        t->ResultCode = c.Result;
        t->ProgramFailure = c.Failure;
        t->RepliesWanted = 1;
        sent.clear();
        t->Decline("Timeout");
        ASSERT_EQ(sent.size(), 1) << c.Name;
        const QByteArray& got = sent.first();
        if (c.Expect == "approve" || c.Expect == "debit") {
            const bool debit = c.Expect == "debit";
            ASSERT_EQ(got.size(), debit ? 53 : 69) << c.Name;
            EXPECT_EQ(qFromLittleEndian<quint16>(got.constData() + 1), 12) << c.Name;
            EXPECT_EQ(qFromLittleEndian<quint16>(got.constData() + 3), debit ? 0xF746 : 0xFF46) << c.Name;
            EXPECT_EQ(got.mid(5, 16), kNumber) << c.Name;
            EXPECT_EQ(got.mid(21, 4), "1230") << c.Name;
            EXPECT_EQ(got.mid(37, 16), "     Q0000700012") << c.Name;
            if (!debit) {
                EXPECT_EQ(got.mid(53, 16), QByteArray("Signature Req'd\0", 16)) << c.Name;
            }
            EXPECT_EQ(t->ApprovalState, 4);
            // Journaled with its amount.
            EXPECT_EQ(t->Log->filter(QStringLiteral("Offline approval, Till#7, Ref#12, Amount %1").arg(c.Amount)).size(), 1)
                << c.Name;
        } else {
            EXPECT_EQ(got, LongText(12, c.Expect)) << c.Name;
            EXPECT_TRUE(t->Log->filter(QStringLiteral("Offline approval")).isEmpty()) << c.Name;
        }
    }
}

TEST(CardReplies, AModeNoStageServesIsRefusedWithItsNumber)
{
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    ActivityLines();
    sent.clear();
    test::RunRequest(Request(0xF0A1, 33, 100, "1234"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().size(), 39);
    EXPECT_EQ(sent.first(), Declined(0, "Invalid MsgType61601"));
    EXPECT_EQ(sent.first().mid(6, 32), QByteArray("Invalid MsgType61601") + QByteArray(12, ' '));
    const QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Data In: Unknown MessageID F0A1")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("End of CC thread")).size(), 1);
}

TEST(CardReplies, PrinterDataInPiecesAndTheDisplayLine)
{
    auto t = Thread(Request(9966, 12, 100, kTrack));
    TillStruct till{};
    till.Number = 7;
    till.Type = 1;
    till.Ports[0].PortNumber = 0;
    till.Ports[0].Kind = 1;
    till.Ports[1].PortNumber = 1;
    till.Ports[1].Kind = 2; // not a printer
    t->TerminalRecord = &till;
    for (const int n : {254, 255, 0}) {
        sent.clear();
        t->ReceiptText = QByteArray(n, 'r');
        t->SendPrinterData();
        QList<int> lengths;
        for (const QByteArray& s : sent)
            lengths << int(s.size());
        const QList<int> expected = n == 254 ? QList<int>{256} : n == 255 ? QList<int>({256, 3}) : QList<int>();
        EXPECT_EQ(lengths, expected) << n;
        if (!sent.isEmpty()) {
            EXPECT_EQ(sent.first().left(2), QByteArray("D\x01", 2));
        }
    }
    const struct {
        QByteArray Text, Label, Line;
    } lines[] = {{"8 chars.", "SALE", "8 chars.    SALE"},
                 {"13 characters", "SALE", "13 charactersSAL"},
                 {"sixteen chars ok", "SALE", "sixteen chars ok"}};
    for (const auto& l : lines) {
        sent.clear();
        t->ReceiptText = l.Text;
        t->TxnLabel = l.Label;
        t->SendDisplayText();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().size(), 30);
        EXPECT_EQ(sent.first()[0], 's');
        EXPECT_EQ(qFromLittleEndian<quint16>(sent.first().constData() + 6), 19783);
        EXPECT_EQ(sent.first().mid(14, 16), l.Line);
    }
}

// ---- Request file

// The lines the thread writes for `r`, or the refusal it sent instead.
QStringList RequestLines(fTrans_Thread_Call& t, const quint8** reply = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const quint8* ended = nullptr;
    const bool written = WriteApprovalRequest(t, buffer, &ended);
    if (reply)
        *reply = ended;
    if (!written)
        return {QStringLiteral("ended")};
    const QByteArray text = buffer.data();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
    return QString::fromLatin1(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QString FieldOf(const QStringList& lines, int field)
{
    const QString prefix = QString::number(field) + QLatin1Char(',');
    QString value = QStringLiteral("<none>");
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            value = l.mid(prefix.size());
    return value;
}

TillRequestStruct ShortSwiped(quint16 mode, qint32 total, const QByteArray& track)
{
    TillRequestStruct r;
    r.SetWord(0, mode);
    r.SetWord(4, 44);
    r.SetLong(6, total);
    r.SetText(14, 100, track);
    return r;
}

TEST(ApprovalRequestFile, LinesOfEachFamily)
{
    {
        auto t = Thread(ShortSwiped(0xF000, -2550, kTrack));
        t->UseDeclineStruct = false;
        t->RequestReference = 1234567;
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(l.mid(0, 5), QStringList({"1,09", "2,25.50", "3," + QString::fromLatin1(kTrack), "71,", "72,"}));
        EXPECT_EQ(FieldOf(l, 401), "123456");
        EXPECT_EQ(FieldOf(l, 412), "4567");
        EXPECT_EQ(FieldOf(l, 115), "010");
        EXPECT_EQ(l.filter(QRegularExpression("^70,")).size(), 0);
    }
    {
        TillRequestStruct r = ShortSwiped(0xF000, 2550, kTrack);
        r.SetLong(10, qint32(0x03000000u | (quint32(-100) & 0xFFFFFF)));
        auto t = Thread(r);
        t->UseDeclineStruct = false;
        t->RequestReference = 7;
        t->ApprovalTerminalId = 7;
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(l.mid(0, 2), QStringList({"1,02", "2,25.50"}));
        EXPECT_EQ(l.mid(3, 3), QStringList({"70,7", "71,1", "72,1.00"}));
        EXPECT_EQ(FieldOf(l, 109), "M3");
        EXPECT_EQ(FieldOf(l, 8002), "3");
        EXPECT_EQ(FieldOf(l, 110), "7");
        EXPECT_EQ(FieldOf(l, 401), "7");
        EXPECT_EQ(FieldOf(l, 412), "7");
    }
    // Tax shares, exact for large values.
    const struct {
        qint32 Sale, Tendered, Tax;
        const char *Share, *Net;
    } shares[] = {{20000, 10000, 1500, "7.50", "92.50"}, {220000, 200000, 20000, "181.81", "1818.19"}};
    for (const auto& s : shares) {
        TillRequestStruct r = Request(0xF005, 12, s.Tendered, kTrack);
        r.SetLong(8, s.Sale);
        r.SetLong(16, s.Tax);
        auto t = Thread(r);
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(FieldOf(l, 72), s.Share);
        EXPECT_EQ(FieldOf(l, 207), s.Net);
        EXPECT_EQ(FieldOf(l, 1), "02");
    }
    // Debit: the service code decides; 9985 takes 16 characters and goes on as 9984.
    for (const auto& [code, passes] : {std::pair{"101", false}, {"120", true}, {"220", true}}) {
        auto t = Thread(Request(9984, 12, 100, ";4761739001010010=3012" + QByteArray(code) + "1?"));
        sent.clear();
        const QStringList l = RequestLines(*t);
        if (passes) {
            EXPECT_EQ(FieldOf(l, 152), "100007") << code;
        } else {
            EXPECT_EQ(l, QStringList{"ended"}) << code;
            EXPECT_EQ(sent, QList<QByteArray>{Declined(12, "Error:Not a DebitCard")});
        }
    }
    {
        auto t = Thread(Request(9985, 12, 100, kNumber + "3012"));
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(FieldOf(l, 3), QString::fromLatin1(kNumber));
        EXPECT_EQ(t->Mode, 9984);
    }
    // Gift card keyed in December: next January; a balance enquiry has no line 117.
    SetPaymentClockForTests(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    {
        TillRequestStruct r = Request(9966, 12, 500, "6280000000000123");
        r.SetText(36, 4, "3012");
        auto t = Thread(r);
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(FieldOf(l, 3), "62800000000001233012");
        EXPECT_EQ(FieldOf(l, 4), "0127");
        EXPECT_EQ(t->TxnLabel, "SALE");
        EXPECT_EQ(l.last(), "647,1");
        auto balance = Thread(Request(9967, 12, 0, kTrack));
        const QStringList b = RequestLines(*balance);
        EXPECT_EQ(b.first(), "1,24");
        EXPECT_EQ(FieldOf(b, 117), "<none>");
    }
    SetPaymentClockForTests(QDateTime());
    // An adjustment of an offline approval sends no authorisation code.
    {
        TillRequestStruct r = Request(0xF009, 12, 300, kNumber);
        r.SetText(52, 16, "     Q0000700345");
        r.SetLong(68, 1000);
        auto t = Thread(r);
        const QStringList l = RequestLines(*t);
        EXPECT_EQ(FieldOf(l, 6), "");
        EXPECT_EQ(FieldOf(l, 2), "13.00");
        EXPECT_EQ(FieldOf(l, 201), "3.00");
        EXPECT_EQ(t->RequestReference, 345);
        EXPECT_EQ(t->ApprovalTerminalId, 7);
    }
    // A mode the program has no lines for.
    for (const quint16 mode : {quint16(9988), quint16(0)}) {
        auto t = Thread(Request(mode, 12, 100, kTrack));
        t->ReplyReference = 12;
        sent.clear();
        EXPECT_EQ(RequestLines(*t), QStringList{"ended"});
        EXPECT_EQ(sent, QList<QByteArray>{Declined(12, "Unknown transaction type")});
    }
}

// ---- Answer file

TEST(ApprovalAnswerFile, AmountsAreExactAndCardDataIsMaskedInTheTrace)
{
    const struct {
        const char* Text;
        std::optional<qint64> Cents;
    } amounts[] = {{"1.15", 115}, {"12.34", 1234}, {"1234", 1234}, {"0.05", 5}, {"12.3", 1230}, {"-1.00", -100},
                   {"19.99", 1999}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}};
    for (const auto& a : amounts)
        EXPECT_EQ(AmountTextCents(a.Text), a.Cents) << a.Text;

    auto t = Thread(Request(0xF005, 12, 100, kTrack));
    for (const char* line : {"3,4761739001010010\r\n", "4,3012\r\n", "6,1234567\r\n", "2,1.15\r\n", "632,1234\r\n",
                             "1003,-5\r\n", "1010,Declined by issuer\r\n", "junk line\r\n"})
        ReadAnswerLine(*t, line);
    EXPECT_EQ(t->CardData, kNumber);
    EXPECT_EQ(t->CardExpiry, "3012");
    EXPECT_EQ(t->AuthText, "123456");
    EXPECT_EQ(t->Answer.AmountCents, 115);
    EXPECT_EQ(t->Answer.BalanceCents, 1234);
    EXPECT_EQ(t->ResultCode, -5);
    EXPECT_TRUE(t->Answer.SawResult);
    EXPECT_FALSE(t->Answer.Garbled);
    const QString trace = t->Log->join('\n');
    EXPECT_TRUE(trace.contains(QStringLiteral("Processing Out File - Line:3,476*********0010")));
    EXPECT_FALSE(trace.contains(QLatin1String(kNumber)));
    EXPECT_FALSE(trace.contains(QStringLiteral("3012")));
    ReadAnswerLine(*t, "1003,7x\r\n");
    EXPECT_TRUE(t->Answer.Garbled);
}

// ---- The exchange with the stand-in program

#ifdef BV_APPROVAL_SIM

class ApprovalExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && sim_.isValid());
        qputenv("BRENVAULT_HOME", home_.path().toLocal8Bit());
        qputenv("APPROVAL_SIM_DIR", sim_.path().toLocal8Bit());
        QDir(sim_.path()).mkpath(QStringLiteral("script"));
        ActivityLines();
    }
    void TearDown() override
    {
        qunsetenv("APPROVAL_SIM_DIR");
        qunsetenv("BRENVAULT_HOME");
    }
    void Script(const QByteArray& answer, const QString& name = QStringLiteral("default.out"))
    {
        ASSERT_TRUE(test::ScriptApprovalSim(sim_.path(), answer, name));
    }
    // The requests the program was started with, in order: their lines.
    QList<QStringList> Requests() { return test::ApprovalSimRequests(sim_.path()); }
    QStringList Arguments(int n)
    {
        QFile f(sim_.filePath(QStringLiteral("requests/%1.args").arg(n)));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList ExchangeFiles() { return QDir(ApprovalExchangeFolder()).entryList(QDir::Files); }

    QTemporaryDir home_, sim_;
};

TEST_F(ApprovalExchange, AShortSwipedRequestIsApprovedThroughTheProgram)
{
    Script("1003,0\n6,1234567\n3,4761739001010010\n4,3012\n");
    auto t = Thread(ShortSwiped(0xF000, -2550, kTrack));
    t->TerminalSequence = 41;
    sent.clear();
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    t->ProcessTransaction();
    ASSERT_EQ(sent.size(), 1);
    const QByteArray& reply = sent.first();
    ASSERT_EQ(reply.size(), 53);
    EXPECT_EQ(qFromLittleEndian<quint16>(reply.constData() + 1), 44);
    EXPECT_EQ(qFromLittleEndian<quint16>(reply.constData() + 3), 0xFF46);
    EXPECT_EQ(reply.mid(5, 16), QByteArray("3012").leftJustified(16, ' '));
    EXPECT_EQ(reply.mid(21, 16), kNumber);
    EXPECT_EQ(reply.mid(37, 16), QByteArray("123456 41").leftJustified(16, ' '));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mid(0, 2), QStringList({"1,09", "2,25.50"}));
    const QStringList args = Arguments(1);
    ASSERT_EQ(args.size(), 2);
    EXPECT_TRUE(args[0].startsWith(QStringLiteral("-i") + ApprovalExchangeFolder() + "/7_44_"));
    EXPECT_TRUE(args[1].startsWith(QStringLiteral("-o") + ApprovalExchangeFolder() + "/7_44_"));
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    EXPECT_EQ(QFileInfo(ApprovalExchangeFolder()).permissions() & 0x0077, 0);
}

TEST_F(ApprovalExchange, AStartedPaymentThreadRunsTheProgramAsTheTillsRequestsDo)
{
    Script("1003,0\n6,555555\n");
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    sent.clear();
    for (quint16 ref = 1; ref <= 3; ++ref) {
        Thread_Struct p;
        p.Terminal.TillNum = 7;
        p.TillNumber = 7;
        p.VerificationProgramPath = QStringLiteral(BV_APPROVAL_SIM);
        p.Request = Request(0xF005, ref, 1500, kTrack);
        (new fTrans_Thread_Call(p, &Record, nullptr, nullptr, QString(), 0, 3000, 0, 0))->Start();
    }
    test::WaitForPaymentThreads();
    ASSERT_EQ(sent.size(), 3);
    for (const QByteArray& reply : sent) {
        EXPECT_EQ(reply.size(), 69);
        EXPECT_EQ(reply.mid(37, 6), "555555");
    }
    EXPECT_EQ(Requests().size(), 3);
    EXPECT_TRUE(ExchangeFiles().isEmpty());
}

TEST_F(ApprovalExchange, BrokenAnswersAreRefusedOrApprovedOfflineNeverByTheProgram)
{
    const struct {
        const char* Name;
        QByteArray Answer;
        const char* Refusal;
    } cases[] = {
        {"no file", "#none\n", "No Approval S/W"},
        {"empty file", "#empty\n", "No Approval S/W"},
        {"no result line", "6,123456\n2,15.00\n", "No Approval S/W"},
        {"garbled result", "1003,zero\n6,123456\n", "No Approval S/W"},
        {"garbled amount", "1003,0\n2,1x5\n6,123456\n", "No Approval S/W"},
        {"another request's file", "#other\n1003,0\n6,123456\n", "No Approval S/W"},
        {"after the time-out", "#sleep 2500\n1003,0\n6,123456\n", "Timeout"},
    };
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    for (const auto& c : cases) {
        for (const qint32 offline : {0, 2}) {
            Script(c.Answer);
            auto t = Thread(Request(0xF005, 12, 1500, kTrack), offline, 3000);
            t->ProgramWaitMs = 600;
            sent.clear();
            t->ProcessTransaction();
            ASSERT_EQ(sent.size(), 1) << c.Name;
            const QByteArray& reply = sent.first();
            if (offline == 0) {
                EXPECT_EQ(reply.left(38), Declined(12, c.Refusal).left(38)) << c.Name;
            } else {
                ASSERT_EQ(reply.size(), 69) << c.Name;
                EXPECT_EQ(reply.mid(37, 6), "     Q") << c.Name;
            }
            EXPECT_TRUE(ExchangeFiles().isEmpty()) << c.Name << " " << ExchangeFiles().join(' ').toStdString();
        }
    }
    // The program stopped at the time-out writes nothing later.
    QThread::msleep(2500);
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    const QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Offline approval, Till#7, Ref#12, Amount 1500")).size(), 7);
    EXPECT_TRUE(lines.filter(QLatin1String(kNumber)).isEmpty());
}

TEST_F(ApprovalExchange, RefusalsAndApprovalsOfTheLongForm)
{
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    const struct {
        const char* Name;
        quint16 Mode;
        QByteArray Answer;
        QByteArray Expect;
        int Length;
    } cases[] = {
        {"refused", 0xF005, "1003,5\n1010,Declined\n", Declined(12, "Err 5 Declined"), 39},
        {"refused 60", 0xF005, "1003,60\n1004,Call bank\n1010,x\n", Declined(12, "Err 60 Call bank"), 39},
        {"no limit: signature", 0xF005, "1003,0\n6,777\n3,4761739001010010\n4,3012\n1001,VISA\n", {}, 69},
        {"duplicate", 0xF005, "1003,-5\n6,777\n", {}, 69},
        {"debit, no signature", 9986, "1003,0\n6,777\n", {}, 53},
    };
    for (const auto& c : cases) {
        Script(c.Answer);
        auto t = Thread(Request(c.Mode, 12, 1500, kTrack));
        sent.clear();
        t->ProcessTransaction();
        ASSERT_FALSE(sent.isEmpty()) << c.Name;
        // The debit receipt follows the approval on the till's printers (none here).
        const QByteArray& reply = sent.first();
        EXPECT_EQ(reply.size(), c.Length) << c.Name;
        if (!c.Expect.isEmpty()) {
            EXPECT_EQ(reply.left(38), c.Expect.left(38)) << c.Name;
        } else {
            EXPECT_EQ(reply.mid(37, 16), "   7770000700012") << c.Name;
            if (c.Length == 69) {
                EXPECT_EQ(reply.mid(53, 16), QByteArray("Signature Req'd\0", 16)) << c.Name;
            }
        }
    }
}

TEST_F(ApprovalExchange, FollowUpRequestsRunOnceInThePlaceOfTheFirst)
{
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    const QByteArray debitTrack = ";4761739001010010=30121201234?";
    const struct {
        const char* Name;
        quint16 Mode;
        QByteArray First, Second;
        QStringList FirstLines; // field 1 of each request the program saw
    } cases[] = {
        {"9987 no record", 9987, "1003,-7\n", "1003,0\n6,1\n", {"1,22", "1,22"}},
        {"9984 answered 3", 9984, "1003,3\n", "1003,0\n6,1\n", {"1,02", "1,22"}},
        {"9984 answered -7", 9984, "1003,-7\n", "1003,0\n", {"1,02"}},
        {"gift 155", 9966, "1003,155\n", "1003,155\n", {"1,02", "1,22"}},
        {"gift 2", 9966, "1003,2\n", "1003,0\n", {"1,02"}},
    };
    for (const auto& c : cases) {
        QDir(sim_.filePath(QStringLiteral("requests"))).removeRecursively();
        QFile::remove(sim_.filePath(QStringLiteral("script/default.out")));
        Script(c.First, QStringLiteral("1.out"));
        Script(c.Second, QStringLiteral("2.out"));
        Script(c.Second, QStringLiteral("3.out"));
        auto t = Thread(Request(c.Mode, 12, 1500, debitTrack));
        t->RetryWaitMs = 200;
        sent.clear();
        t->ProcessTransaction();
        QStringList firstLines;
        for (const QStringList& r : Requests())
            firstLines << r.value(0);
        EXPECT_EQ(firstLines, c.FirstLines) << c.Name;
        // One answer reaches the till, from whichever request answered.
        EXPECT_EQ(sent.size(), 1) << c.Name;
    }
}

// ---- Tabs, database mode on each engine

class ApprovalDatabase : public PaymentsDatabase {
protected:
    void SetUp() override
    {
        PaymentsDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(home_.isValid() && sim_.isValid());
        qputenv("BRENVAULT_HOME", home_.path().toLocal8Bit());
        qputenv("APPROVAL_SIM_DIR", sim_.path().toLocal8Bit());
        QDir(sim_.path()).mkpath(QStringLiteral("script"));
        Run("insert into tblTill (LogicalID, LocationID, Description) values (8, (select ID from tblLocation where "
            "LogicalID = 5), 'Bar-2')");
    }
    void TearDown() override
    {
        qunsetenv("APPROVAL_SIM_DIR");
        qunsetenv("BRENVAULT_HOME");
        PaymentsDatabase::TearDown();
    }
    void Script(const QByteArray& answer)
    {
        QFile f(sim_.filePath(QStringLiteral("script/default.out")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(answer);
    }
    void Tab(int till, int ref, int tendered)
    {
        TTipEntry e;
        e.DateTime = QDateTime::currentDateTime();
        e.State = tsTabbed;
        e.RefID = ref;
        e.TillLogicalID = till;
        e.CardNumber = QString::fromLatin1(kNumber);
        e.StringAuth = QStringLiteral("AB1234");
        e.Tendered = tendered;
        ASSERT_TRUE(AddTipObject2(e));
    }
    QStringList Tabs()
    {
        QStringList rows;
        auto q = RunQuery(Db(), "test",
                          {"select t.LogicalID, p.RefID, p.Tendered, p.State, p.Handled from tblTips p join tblTill t "
                           "on t.ID = p.TillID where p.State = 2 order by p.ID"},
                          {});
        for (q->First(); !q->Eof(); q->Next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q->Field(0).AsVariant().toInt())
                        .arg(q->Field(1).AsVariant().toInt())
                        .arg(q->Field(2).AsVariant().toInt())
                        .arg(q->Field(3).AsVariant().toInt())
                        .arg(q->Field(4).AsVariant().toString());
        return rows;
    }
    QByteArray Settle(int ref, qint32 charge)
    {
        TillRequestStruct r = Request(0xF008, 90, charge, kNumber);
        r.SetText(36, 4, "3012");
        r.SetText(40, 12, QByteArray("     7") + QByteArray::number(ref).rightJustified(6, ' '));
        auto t = Thread(r);
        t->StoreCallback = nullptr;
        sent.clear();
        t->ProcessTransaction();
        return sent.isEmpty() ? QByteArray() : sent.last();
    }
    QStringList LastRequest()
    {
        QStringList lines;
        for (int n = 1;; ++n) {
            QFile f(sim_.filePath(QStringLiteral("requests/%1.in").arg(n)));
            if (!f.open(QIODevice::ReadOnly))
                break;
            lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }
    QTemporaryDir home_, sim_;
};

TEST_P(ApprovalDatabase, TabsChangeOnlyAfterTheApprovalAndOnlyThisTills)
{
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    Tab(7, 50, 5000);
    Tab(8, 50, 7000);
    // Covered: approved at once, 69 bytes, the tab keeps what is left.
    const QByteArray local = Settle(50, 3000);
    ASSERT_EQ(local.size(), 69);
    EXPECT_EQ(qFromLittleEndian<quint16>(local.constData() + 3), 0xFF46);
    EXPECT_EQ(local.mid(37, 16), "AB12340000700050");
    EXPECT_EQ(Tabs(), QStringList({"7|50|2000|2|D", "8|50|7000|2|N"}));
    EXPECT_TRUE(LastRequest().isEmpty());

    // Not covered: the rest goes to the program; a refusal keeps the tabs.
    Tab(7, 51, 1000);
    Tab(7, 51, 1500);
    Script("1003,5\n1010,Declined\n");
    EXPECT_EQ(Settle(51, 5000).left(38), Declined(90, "Err 5 Declined").left(38));
    EXPECT_EQ(FieldOf(LastRequest(), 2), "25.00");
    EXPECT_EQ(Tabs(), QStringList({"7|50|2000|2|D", "8|50|7000|2|N", "7|51|1000|2|N", "7|51|1500|2|N"}));
    Script("1003,0\n6,998877\n");
    const QByteArray approved = Settle(51, 5000);
    EXPECT_EQ(approved.size(), 69);
    EXPECT_EQ(Tabs(), QStringList({"7|50|2000|2|D", "8|50|7000|2|N"}));
    // A charge of nothing is refused; another till's tab is never used.
    EXPECT_EQ(Settle(50, 0), Declined(90, "Invalid tab amount"));
    TillRequestStruct other = Request(0xF008, 91, 100, kNumber);
    other.SetText(40, 12, "     8    50");
    auto t = Thread(other);
    sent.clear();
    t->ProcessTransaction();
    EXPECT_EQ(Tabs(), QStringList({"7|50|2000|2|D", "8|50|7000|2|N"}));
}

TEST_P(ApprovalDatabase, CardTypeLimitDecidesTheSignature)
{
    TCardProviders stages;
    TProvided<IPaymentStages> provided(&stages);
    Run("insert into tblCreditcardTypeLimit (Description, ProtobaseDescription, \"Limit\", LocationID) values ('Visa', "
        "'VISA', 25.00, 0)");
    Script("1003,0\n6,777\n1001,VISA\n");
    for (const auto& [amount, code, length] : {std::tuple{2499, 0xF346, 53}, {2500, 0xFF46, 69}}) {
        auto t = Thread(Request(0xF005, 12, amount, kTrack));
        sent.clear();
        t->ProcessTransaction();
        ASSERT_EQ(sent.size(), 1) << amount;
        EXPECT_EQ(sent.first().size(), length) << amount;
        EXPECT_EQ(qFromLittleEndian<quint16>(sent.first().constData() + 3), code) << amount;
        if (length == 69) {
            EXPECT_EQ(sent.first().mid(53, 16), QByteArray("Signature Req'd\0", 16));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ApprovalDatabase, BV_DATABASE_ENGINES, test::EngineName);

#endif

} // namespace
