// Reversing stored card payments: the routes by the stored mode against the providers' test
// doubles on loopback, on each engine; the approval-program stage's rewritten request; broken
// provider answers; one reversal per payment; and the local store's branch in file mode.

#include "card_peers.h"
#include "core/registry_helpers.h"
#include "intake/sale_text.h"
#include "objects/sales/tip.h"
#include "objects/venue/object_caches.h"
#include "payment_replies.h"
#include "payments_database.h"
#include "payments/card_providers.h"
#include "payments/drink_limit.h"
#include "payments/payments.h"
#include "payments/store_tip.h"
#include "payments/tip_reversal.h"
#include "platform/service_registry.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <mutex>

using namespace bv;
using namespace bv::sim;
using namespace bv::test;

namespace {

const QString kCard = QStringLiteral("4761739001010010");

void Set(const char* name, qint32 value)
{
    RegWriteInteger(QLatin1String(name), value, SystemSettingsKey(), RegistryHive::Machine);
}
void Set(const char* name, const QString& value)
{
    RegWriteString(QLatin1String(name), value, SystemSettingsKey(), RegistryHive::Machine);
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

QByteArray FeedAnswer(const QByteArray& request, const QByteArray& code)
{
    return "<ISO_Response>" + FeedElement("MessageType", "210") + FeedElement("ISO_11", FeedValue(request, "ISO_11")) +
           FeedElement("ISO_38", "R1") + FeedElement("ISO_39", code) + "</ISO_Response>";
}

QByteArray FreedomPayAnswer(quint16 till, const QByteArray& status)
{
    QByteArray r = QByteArray("\x01") + QByteArray::number(till).rightJustified(9, '0') + "FREEDOMPAY      \x02\x1C" +
                   "01 TXN1\x1C" + status + "\x1C" + "12.00\x1C" + "OK\x03";
    quint16 sum = 0;
    for (qsizetype i = 1; i < r.size(); ++i)
        sum = quint16(sum + quint8(r[i]));
    return r + QByteArray::number(sum, 16).toUpper().rightJustified(4, '0') + "\x04";
}

// The providers, with the approval-program stage recording what it was handed and answering
// as told.
class TReversalStages : public IPaymentStages {
public:
    const quint8* ProviderDispatch(fTrans_Thread_Call& t) override
    {
        return IsTipReversalMode(t.Mode) ? RunTipReversal(t, *this) : providers.ProviderDispatch(t);
    }
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& t) override
    {
        std::lock_guard lock(mutex);
        Modes << t.Mode;
        Amounts << t.Amount;
        Cards << t.CardData;
        CardFields << t.Request.Text(20, 16);
        if (!Approve)
            return t.Decline("Declined");
        t.Approval.Bytes[3] = 0x46;
        t.Approval.Bytes[4] = 0xF3;
        t.SendLongApproval();
        return t.Approval.Bytes;
    }
    TCardProviders providers;
    std::mutex mutex;
    bool Approve = true;
    QList<quint16> Modes;
    QList<qint32> Amounts;
    QList<QByteArray> Cards, CardFields;
};

TillRequestStruct Reversal(quint16 ref, quint16 mode = 0xF020, qint32 tendered = 0)
{
    TillRequestStruct r;
    r.SetWord(0, mode);
    r.SetWord(2, ref);
    r.SetWord(4, 3);
    r.SetLong(12, tendered);
    r.SetText(52, 16, "ABC123");
    return r;
}

// Runs a server-made request as its creators do: no send callback, StoreTip to store.
void RunServerRequest(const TillRequestStruct& r, quint16 till = 7)
{
    Thread_Struct p;
    p.TillNumber = till;
    p.Terminal.TillNum = till;
    p.Request = r;
    fTrans_Thread_Call t(p, nullptr, nullptr, &StoreTip, QString(), 0, 3000, 0, 0);
    t.FreeOnTerminate = false;
    t.ProcessTransaction();
}

class TipReversal : public PaymentsDatabase {
protected:
    void SetUp() override
    {
        PaymentsDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ClearObjectCaches();
        Services().Provide<IPaymentStages>(&stages_);
        SystemSettings().ApprovalDelay = 1;
        // The gateway always speaks TLS: a test authority vouches for the peer's certificate.
        ASSERT_TRUE(authority_.Make(authorityDir_.path(), QStringLiteral("gateway"), {QStringLiteral("localhost")}));
        Set("CC_FEED_HOST", QStringLiteral("localhost"));
        Set("CC_FEED_CAFILE", authority_.CaFile);
        Set("CC_FEED_SSL", 1);
        Set("CC_FreedomPay_HOST", QStringLiteral("127.0.0.1"));
        sent.clear();
        ActivityLines();
    }
    void TearDown() override
    {
        WaitForPaymentThreads();
        Services().Provide<IPaymentStages>(nullptr);
        ClearObjectCaches();
        PaymentsDatabase::TearDown();
    }
    QTemporaryDir authorityDir_;
    TestAuthority authority_;
    // A stored payment of till 7; its ID.
    int Tip(int ref, int mode, int tendered, int tip = 0, const QString& card = kCard, int state = tsNotTipped,
            TEnumTipHandledState handled = thsUnhandled, int daysOld = 0)
    {
        TTipEntry e;
        e.DateTime = QDateTime::currentDateTime().addDays(-daysOld);
        e.State = state;
        e.RefID = ref;
        e.TillLogicalID = 7;
        e.CardNumber = card;
        e.ExpiryString = QStringLiteral("1229");
        e.Tendered = tendered;
        e.TipAmount = tip;
        e.Mode = mode;
        e.Handled = handled;
        EXPECT_TRUE(AddTipObject2(e));
        return Scalar("select max(ID) from tblTips").toInt();
    }
    QString Handled(int id) { return Scalar("select Handled from tblTips where ID = ?", {id}).toString(); }

    TReversalStages stages_;
};

TEST_P(TipReversal, EachStoredModeIsReversedByItsProvider)
{
    QList<QByteArray> feed;
    ScriptedPeer gateway(FeedFraming, [&](const QByteArray& m, int, int) {
        return PeerAnswer::Reply(FeedAnswer(m, "00"));
    });
    gateway.UseTls(authority_);
    ASSERT_TRUE(gateway.Listen());
    Set("CC_FEED_PORT", gateway.Port());
    ScriptedPeer freedomPay(FreedomPayFraming, [](const QByteArray& m, int, int) {
        return PeerAnswer::Reply(FreedomPayAnswer(7, m.contains("\x1C" "41\x03") ? "DECLINED" : "APPROVED"));
    });
    ASSERT_TRUE(freedomPay.Listen());
    Set("CC_FreedomPay_PORT", freedomPay.Port());

    // The gateway: kind 1 for Tendered + TipAmount with the full card, kind 4 for 9552.
    const int g1 = Tip(31, 9551, 1500, 200);
    RunServerRequest(Reversal(31));
    ASSERT_EQ(gateway.Received().size(), 1) << ActivityLines().join('\n').toStdString();
    const QByteArray kind1 = gateway.Received()[0];
    EXPECT_EQ(FeedValue(kind1, "ISO_02"), kCard.toLatin1());
    EXPECT_EQ(FeedValue(kind1, "ISO_03"), QByteArray("000020"));
    EXPECT_EQ(FeedValue(kind1, "ISO_04"), QByteArray("000000001700"));
    EXPECT_EQ(FeedValue(kind1, "ISO_11"), QByteArray("000031"));
    EXPECT_EQ(FeedValue(kind1, "ISO_63"), QByteArray("000031"));
    EXPECT_EQ(FeedValue(kind1, "ISO_41"), QByteArray("00000007"));
    EXPECT_EQ(Handled(g1), QStringLiteral("D"));
    const int g4 = Tip(32, 9552, 900);
    RunServerRequest(Reversal(32));
    ASSERT_EQ(gateway.Received().size(), 2);
    EXPECT_EQ(FeedValue(gateway.Received()[1], "ISO_03"), QByteArray("000010"));
    EXPECT_EQ(FeedValue(gateway.Received()[1], "ISO_04"), QByteArray("000000000000"));
    EXPECT_EQ(Handled(g4), QStringLiteral("D"));

    // FreedomPay: a negative posting of Tendered alone; a decline leaves it "F".
    const int f1 = Tip(40, 9957, 1200, 300);
    RunServerRequest(Reversal(40));
    ASSERT_EQ(freedomPay.Received().size(), 1);
    EXPECT_TRUE(freedomPay.Received()[0].contains("CASH_FUNDING\x1C" + kCard.toLatin1()));
    EXPECT_TRUE(freedomPay.Received()[0].contains("\x1C" "12.00\x1C" "40\x03"));
    EXPECT_EQ(Handled(f1), QStringLiteral("D"));
    const int f2 = Tip(41, 9957, 1200);
    RunServerRequest(Reversal(41));
    EXPECT_EQ(Handled(f2), QStringLiteral("F"));

    // A reversed row is left alone; a request without a reference reverses nothing.
    RunServerRequest(Reversal(31));
    RunServerRequest(Reversal(0));
    EXPECT_EQ(gateway.Received().size(), 2);
    EXPECT_TRUE(ActivityLines().join('\n').contains(QStringLiteral("Error Message: Error: finding original record")));
    EXPECT_TRUE(sent.isEmpty()) << "no till hears of a reversal";
}

TEST_P(TipReversal, TagsAddedCardsAndTheApprovalStage)
{
    Run("insert into tblTagType (ID, Description) values (1, 'Band')");
    Run("insert into tblTagStatus (ID, Description, IsActive) values (1, 'Issued', 'Y')");
    Run("insert into tblTag (LogicalID, Name, Code, Balance, CreditLimit, TagStatusID, TagTypeID) values "
        "(1, 'Guest', '123456', 5.00, 0, 1, 1)");
    const int tagID = Scalar("select max(ID) from tblTag").toInt();
    const int tag = Tip(50, 9502, 1500, 100, QStringLiteral("123456"));
    RunServerRequest(Reversal(50));
    EXPECT_DOUBLE_EQ(Scalar("select Balance from tblTag where ID = ?", {tagID}).toDouble(), 21.00);
    EXPECT_EQ(Count("tblTagHistory", "TagID = ? and Amount = 16 and TillLogicalID = 7", {tagID}), 1);
    EXPECT_EQ(Handled(tag), QStringLiteral("D"));
    const int lost = Tip(51, 9502, 1500, 0, QStringLiteral("999999"));
    RunServerRequest(Reversal(51));
    EXPECT_EQ(Handled(lost), QStringLiteral("F")) << "a tag that does not load is no refund";

    const int added = Tip(52, 0xF007, 800, 0, kCard, tsNotTipped, thsAddCC);
    RunServerRequest(Reversal(52));
    EXPECT_EQ(Scalar("select State from tblTips where ID = ?", {added}).toInt(), int(tsTipped));
    EXPECT_EQ(Handled(added), QStringLiteral("D"));
    EXPECT_TRUE(stages_.Modes.isEmpty());

    // Any other mode: the stage gets the mode of the state, Tendered + TipAmount plus prior.
    const QString gift = QStringLiteral("6274010123456789012");
    const struct {
        int State;
        QString Card;
        quint16 Mode;
    } cases[] = {{tsDebit, kCard, 0xF022}, {tsTabbed, kCard, 0xF021}, {tsGiftCard, gift, 0xF024},
                 {tsNotTipped, kCard, 0xF020}};
    int ref = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        const int id = Tip(ref, 0xF007, 1000, 250, c.Card, c.State);
        TillRequestStruct r = Reversal(quint16(ref));
        r.SetLong(68, 40);
        RunServerRequest(r);
        ASSERT_FALSE(stages_.Modes.isEmpty());
        EXPECT_EQ(stages_.Modes.last(), c.Mode);
        EXPECT_EQ(stages_.Amounts.last(), 1290);
        EXPECT_EQ(stages_.Cards.last(), c.Card.toLatin1()) << "the whole number reaches the stage";
        EXPECT_EQ(stages_.CardFields.last(), c.Card.toLatin1().left(16));
        EXPECT_EQ(Handled(id), QStringLiteral("D"));
        ++ref;
    }
    stages_.Approve = false;
    const int refused = Tip(70, 0xF007, 1000, 0, kCard, tsDebit);
    RunServerRequest(Reversal(70));
    EXPECT_EQ(Handled(refused), QStringLiteral("F"));
    // A failed one may be tried again.
    stages_.Approve = true;
    RunServerRequest(Reversal(70));
    EXPECT_EQ(Handled(refused), QStringLiteral("D"));
}

TEST_P(TipReversal, WindowsMatchesAndTheNewestRow)
{
    const int old = Tip(80, 0xF007, 1000, 0, kCard, tsNotTipped, thsUnhandled, 4);
    RunServerRequest(Reversal(80));
    EXPECT_TRUE(stages_.Modes.isEmpty()) << "0xF020 looks back one day";
    EXPECT_TRUE(ActivityLines().join('\n').contains(QStringLiteral("Unable to find tip record for Till: 7, Ref#: 80")));
    RunServerRequest(Reversal(80, 0xF023));
    EXPECT_EQ(stages_.Modes.size(), 1) << "0xF023 looks back five days";
    EXPECT_EQ(Handled(old), QStringLiteral("D"));

    const int first = Tip(81, 0xF007, 1000);
    const int second = Tip(81, 0xF007, 1000);
    const int other = Tip(81, 0xF007, 700);
    // By amount (Tendered + TipAmount) and card, the newest of the matches.
    RunServerRequest(Reversal(81, 0xF020, 1000));
    EXPECT_EQ(Handled(second), QStringLiteral("D"));
    EXPECT_NE(Handled(first), QStringLiteral("D"));
    EXPECT_NE(Handled(other), QStringLiteral("D"));
    TillRequestStruct wrongCard = Reversal(81, 0xF020, 700);
    wrongCard.SetText(20, 16, "4111111111111111");
    RunServerRequest(wrongCard);
    EXPECT_NE(Handled(other), QStringLiteral("D"));
    TillRequestStruct rightCard = Reversal(81, 0xF020, 700);
    rightCard.SetText(20, 16, kCard.toLatin1());
    RunServerRequest(rightCard);
    EXPECT_EQ(Handled(other), QStringLiteral("D"));
    // An unknown till.
    RunServerRequest(Reversal(81), 99);
    EXPECT_TRUE(ActivityLines().join('\n').contains(QStringLiteral("Error Message: Undefined Till")));
}

TEST_P(TipReversal, BrokenGatewayAnswersLeaveTheRowFailed)
{
    const struct {
        const char* Name;
        PeerScript Script;
        bool Reversal400;
    } cases[] = {
        {"none", [](const QByteArray&, int, int) { return PeerAnswer::CloseNow(); }, true},
        {"short", [](const QByteArray& m, int, int) { return PeerAnswer{{{FeedAnswer(m, "00").left(40), 0}}, true}; }, true},
        {"garbled", [](const QByteArray&, int, int) { return PeerAnswer::Reply("<x>\x15garbage</x>"); }, true},
        {"late", [](const QByteArray& m, int, int) { return PeerAnswer{{{FeedAnswer(m, "00"), 2500}}, false}; }, true},
        {"for another request",
         [](const QByteArray& m, int, int) {
             return PeerAnswer::Reply(QByteArray(FeedAnswer(m, "00")).replace(FeedValue(m, "ISO_11"), "000999"));
         },
         true},
        {"declined", [](const QByteArray& m, int, int) { return PeerAnswer::Reply(FeedAnswer(m, "05")); }, false},
    };
    int ref = 90;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<QByteArray> got;
        ScriptedPeer gateway(FeedFraming, [&c](const QByteArray& m, int connection, int n) {
            return m.contains(FeedElement("MessageType", "400")) ? PeerAnswer::Nothing() : c.Script(m, connection, n);
        });
        gateway.UseTls(authority_);
        ASSERT_TRUE(gateway.Listen());
        Set("CC_FEED_PORT", gateway.Port());
        const int id = Tip(ref, 9551, 1000);
        RunServerRequest(Reversal(quint16(ref)));
        EXPECT_EQ(Handled(id), QStringLiteral("F"));
        if (c.Reversal400) {
            ASSERT_TRUE(gateway.WaitForMessages(2, 3000));
            EXPECT_EQ(FeedValue(gateway.Received()[1], "MessageType"), QByteArray("400"));
            EXPECT_EQ(FeedValue(gateway.Received()[1], "ISO_04"), QByteArray("000000001000"));
        }
        ++ref;
    }
}

TEST_P(TipReversal, TwoRequestsNeverReverseOneRow)
{
    ScriptedPeer gateway(FeedFraming, [](const QByteArray& m, int, int) {
        return PeerAnswer{{{FeedAnswer(m, "00"), 300}}, false};
    });
    gateway.UseTls(authority_);
    ASSERT_TRUE(gateway.Listen());
    Set("CC_FEED_PORT", gateway.Port());
    SystemSettings().ApprovalDelay = 3;
    const int id = Tip(95, 9551, 1000);
    for (int i = 0; i < 2; ++i) {
        Thread_Struct p;
        p.TillNumber = 7;
        p.Request = Reversal(95);
        auto t = std::make_unique<fTrans_Thread_Call>(p, nullptr, nullptr, &StoreTip, QString(), 0, 3000, 0, 0);
        t->Start();
        t.release();
    }
    WaitForPaymentThreads();
    EXPECT_EQ(gateway.Received().size(), 1);
    EXPECT_EQ(Handled(id), QStringLiteral("D"));
    EXPECT_EQ(Scalar("select ReversalClaim from tblTips where ID = ?", {id}).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, TipReversal, BV_DATABASE_ENGINES, test::EngineName);

// ---- File mode: the local store

class LocalTipReversal : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = QStringLiteral("reversal-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("KestrumDB.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        const QDir steps(QStringLiteral(BV_LOCAL_STORE_STEPS));
        for (const QString& name : steps.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(steps.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            for (const QString& statement : text.split(';', Qt::SkipEmptyParts)) {
                if (!statement.trimmed().isEmpty()) {
                    ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
                }
            }
        }
        SetPaymentsLocalStore(connection_);
        SystemSettings().DataMode = 0;
        Services().Provide<IPaymentStages>(&stages_);
        ActivityLines();
    }
    void TearDown() override
    {
        Services().Provide<IPaymentStages>(nullptr);
        SetPaymentClockForTests(QDateTime());
        SetPaymentsLocalStore(QStringLiteral("Kestrum32DB"));
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    qint64 Tip(const QString& when, int ref, int state, const QByteArray& card, int tendered = 2500, int tip = 300)
    {
        QSqlQuery q(QSqlDatabase::database(connection_));
        q.prepare("insert into tblTips (DateTime, State, RefID, TillID, CardNumber, SaleTotal, Tendered, TipAmount) "
                  "values (?, ?, ?, 7, ?, 3000, ?, ?)");
        for (const QVariant& v : QVariantList{when, state, ref, MaskCardNumber(QString::fromLatin1(card)), tendered, tip})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        const qint64 id = q.lastInsertId().toLongLong();
        const QByteArray key = LocalCardKey(connection_);
        QSqlQuery u(QSqlDatabase::database(connection_));
        u.prepare("update tblTips set CardNumberEncrypted = ?, ExpiryEncrypted = ? where ID = ?");
        u.addBindValue(SealCardValue(key, card, id));
        u.addBindValue(SealCardValue(key, "1229", id));
        u.addBindValue(id);
        EXPECT_TRUE(u.exec());
        return id;
    }
    QString Row(qint64 id)
    {
        QSqlQuery q(QSqlDatabase::database(connection_));
        q.exec(QStringLiteral("select State, COALESCE(Handled, '') from tblTips where ID = %1").arg(id));
        return q.next() ? q.value(0).toString() + "|" + q.value(1).toString() : QString();
    }

    QTemporaryDir dir_;
    QString connection_;
    TReversalStages stages_;
};

TEST_F(LocalTipReversal, EarliestRowSinceYesterdayMarkedOnlyOnApproval)
{
    SetPaymentClockForTests(QDateTime(QDate(2026, 12, 13), QTime(0, 5)));
    const qint64 tooOld = Tip("2026-12-11 23:59:00", 34, 0, kCard.toLatin1());
    const qint64 earliest = Tip("2026-12-12 00:10:00", 34, 3, kCard.toLatin1());
    const qint64 later = Tip("2026-12-12 09:00:00", 34, 0, kCard.toLatin1());
    stages_.Approve = false;
    RunServerRequest(Reversal(34));
    ASSERT_EQ(stages_.Modes.size(), 1);
    EXPECT_EQ(stages_.Modes[0], 0xF022);
    EXPECT_EQ(stages_.Amounts[0], 2500) << "Tendered as stored, without the tip";
    EXPECT_EQ(Row(earliest), QStringLiteral("3|F")) << "not reversed: State stays, the row may be tried again";
    stages_.Approve = true;
    RunServerRequest(Reversal(34));
    EXPECT_EQ(Row(earliest), QStringLiteral("2|D"));
    RunServerRequest(Reversal(34));
    EXPECT_EQ(stages_.Modes.last(), 0xF020) << "the reversed row is not found again";
    EXPECT_EQ(Row(later), QStringLiteral("2|D"));
    EXPECT_EQ(Row(tooOld), QStringLiteral("0|"));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(LocalTipReversal, GiftCardsPassWholeAndAMissingTableIsAnError)
{
    SetPaymentClockForTests(QDateTime::currentDateTime());
    const QByteArray gift = "6274010123456789012";
    Tip(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 35, 4, gift);
    RunServerRequest(Reversal(35));
    ASSERT_EQ(stages_.Modes.size(), 1);
    EXPECT_EQ(stages_.Modes[0], 0xF024);
    EXPECT_EQ(stages_.Cards[0], gift);
    EXPECT_EQ(stages_.CardFields[0], gift.left(16));

    QSqlQuery(QSqlDatabase::database(connection_)).exec(QStringLiteral("drop table tblTips"));
    RunServerRequest(Reversal(36));
    EXPECT_EQ(stages_.Modes.size(), 1);
    const QString log = ActivityLines().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Bailed out when trying to find tip record for Till: 7, Ref#: 36")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error Message: Error: finding original record")));
    EXPECT_FALSE(log.contains(gift)) << "no card number in clear in the trace";
    EXPECT_TRUE(sent.isEmpty());
}

} // namespace
