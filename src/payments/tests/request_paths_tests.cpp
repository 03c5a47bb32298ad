// The request paths on a real thread against the database of each engine, with the test
// stored-value library and loyalty module in the program folder: stored-value balance and
// purchase, the member's stored card handed to the approval-program stage, tag payments, the
// trace each path writes and the libraries' binding.

#include "core/numbers.h"
#include "objects/venue/object_caches.h"
#include "payment_replies.h"
#include "payments_database.h"
#include "payments/loyalty_module.h"
#include "payments/payments.h"
#include "payments/request_paths.h"
#include "payments/stored_value.h"
#include "platform/service_registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QLocale>
#include <QSqlQuery>
#include <QtEndian>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace bv;

namespace {

using test::ActivityLines;
using test::Record;
using test::Request;
using test::RunRequest;
using test::sent;
using test::WaitForPaymentThreads;

// The decline a till expects, up to 33 characters of text.
QByteArray Declined33(quint16 ref, const QByteArray& text)
{
    QByteArray d = test::Declined(ref, text);
    if (text.size() > 32)
        d[38] = text[32];
    return d;
}

TEST(StoredValueAccount, AccountTextsByOption)
{
    const struct {
        const char* Card;
        int Suffix;
        const char* Account;
    } cases[] = {
        {";ABCDEFGHIJ05=4912", 0, "ABCDEFGHI0"},  {";ABCDEFGHIJ05=4912", 2, "ABCDEFGHI05"},
        {";ABCDEFGHIJ05=4912", 1, "ABCDEFGHI5"},  {";ABCDEFGHIJ12=4912", 1, "ABCDEFGHI12"},
        {";ABCDEFGHIJ12=4912", 2, "ABCDEFGHI12"}, {";ABCDEFGHIJKL=4912", 1, "ABCDEFGHI0"},
        {";ABCDEFGHIJKL=4912", 2, "ABCDEFGHIKL"}, {";ABCDEFGHIJ", 0, "ABCDEFGHI0"},
        {";ABCDEFGHIJ", 1, "ABCDEFGHI0"},         {";ABCDEFGHIJ", 2, "ABCDEFGHI"},
        {";ABCD", 1, "ABCD0"},                    {";ABCD", 2, "ABCD"},
        {";ABCDEFGHIJ00", 1, "ABCDEFGHI0"},       {";ABCDEFGHIJ07", 1, "ABCDEFGHI7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredValueAccountNumber(c.Card, c.Suffix), QByteArray(c.Account)) << c.Card << " " << c.Suffix;
    EXPECT_EQ(StoredValueErrorText(1), QStringLiteral("Uknown error"));
    EXPECT_EQ(StoredValueErrorText(-30027), QStringLiteral("Uknown error"));
    EXPECT_EQ(StoredValueErrorText(-1005), QStringLiteral("Unable to connect to server"));
    EXPECT_EQ(StoredValueErrorText(65535), QStringLiteral("Unable to load stiapi32.dll"));
    EXPECT_EQ(MaskAccount("ABCDEFGHI05"), QStringLiteral("*******HI05"));
}

TEST(TagAmounts, WholeCentsRoundedAndApprovalNumbers)
{
    EXPECT_EQ(TagAvailableCents(0.29, 0, 1), 29);
    EXPECT_EQ(TagAvailableCents(0.57, 0, 1), 57);
    EXPECT_EQ(TagAvailableCents(1.15, 0, 1), 115);
    EXPECT_EQ(TagAvailableCents(0.285, 0, 1), 29);
    EXPECT_EQ(TagAvailableCents(5.00, 10.00, 1), -500);
    EXPECT_EQ(TagAvailableCents(100.00, -50.00, 65530), 5000);
    EXPECT_EQ(TagAvailableCents(100.00, 0, 65531), 0);
    const struct {
        const char* Auth;
        qint32 Number;
    } auths[] = {{"0000120000700012", 12}, {"000000000001A2B3", 123}, {"0000000000012X34", 1234}, {"", 0}};
    for (const auto& a : auths) {
        TillRequestStruct r;
        r.SetText(52, 16, a.Auth);
        EXPECT_EQ(EarlierApprovalNumber(r), a.Number) << a.Auth;
    }
}

// The approval-program stage as it is reached: what it was handed, and no reply (the thread
// then refuses the request).
class TRecordingStages final : public IPaymentStages {
public:
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& t) override
    {
        std::lock_guard lock(mutex);
        Modes << t.Mode;
        Cards << t.CardData;
        Requests << t.Request;
        Pointed << (t.RequestPointer == &t.Request);
        return nullptr;
    }
    const quint8* ProviderDispatch(fTrans_Thread_Call& t) override { return RunRequestPath(t, *this); }
    std::mutex mutex;
    QList<quint16> Modes;
    QList<QByteArray> Cards;
    QList<TillRequestStruct> Requests;
    QList<bool> Pointed;
};

class RequestPaths : public test::PaymentsDatabase {
protected:
    void SetUp() override
    {
        PaymentsDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetStoredValueBindingsForTests();
        ResetLoyaltyBindingsForTests();
        ClearObjectCaches();
        Services().Provide<IPaymentStages>(&stages_);
        Run("insert into tblOrganization (Description) values ('Arena Group')");
        Run("insert into tblDepartment (Description, OrganizationID) values ('Bars', (select max(ID) from "
            "tblOrganization))");
        Run("update tblLocation set DepartmentID = (select max(ID) from tblDepartment)");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values ((select max(ID) from "
            "tblOrganization), 204, '4321'), ((select max(ID) from tblOrganization), 207, '2')");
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

    // The test library `built` copied into the program folder as `name`, with `mode`.
    void Install(const char* built, const QString& name, QFile::Permissions mode = QFile::ReadOwner |
                                                                                QFile::WriteOwner | QFile::ExeOwner |
                                                                                QFile::ReadGroup | QFile::ExeGroup)
    {
        const QString to = home_.File(name);
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(built), to));
        ASSERT_TRUE(QFile::setPermissions(to, mode));
    }
    void Script(const QString& name, const QByteArray& lines)
    {
        QFile f(home_.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines);
    }
    QStringList Calls(const QString& name)
    {
        QFile f(home_.File(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void ClearCalls(const QString& name) { QFile::remove(home_.File(name)); }

    QByteArray Ask(const TillRequestStruct& r)
    {
        sent.clear();
        RunRequest(r, &Record, &StoreTip);
        return sent.isEmpty() ? QByteArray() : sent.last();
    }

    TRecordingStages stages_;
};

QByteArray Purchase(quint16 ref, qint32 sale, qint32 alcohol, qint32 tendered, const QByteArray& card,
                    quint16 mode = 0xF00E)
{
    TillRequestStruct r = Request(mode, ref, tendered, card);
    r.SetLong(8, sale);
    r.SetLong(16, alcohol);
    return QByteArray(reinterpret_cast<const char*>(r.Bytes), kTillRequestSize);
}

// Amounts as the system's currency format writes them.
QByteArray Money(double v)
{
    return CurrencyText(v).toLatin1();
}

QByteArray BalanceLine(const QByteArray& text)
{
    return QByteArray("D\x01", 2) + text.left(32).leftJustified(32, ' ');
}

TEST_P(RequestPaths, StoredValueBalanceAndPurchaseThroughTheLibrary)
{
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"));
    Script(QStringLiteral("stiapi32.script"), "0 1234 0\n0 0 0\n");
    const QByteArray card = ";ABCDEFGHIJ05=4912";
    EXPECT_EQ(Ask(Request(0xF00D, 0, 0, card)), BalanceLine("Balance" + Money(12.34).rightJustified(9, ' ')));
    EXPECT_EQ(Ask(Request(0xF00D, 0, 0, card)), BalanceLine("Balance" + Money(0).rightJustified(9, ' ')));
    EXPECT_EQ(Calls(QStringLiteral("stiapi32.calls")),
              QStringList({"GetBalance ABCDEFGHI05 4321", "GetBalance ABCDEFGHI05 4321"}));

    // Tendered up to the part of the sale that is not alcohol is charged; one cent more is not.
    ClearCalls(QStringLiteral("stiapi32.calls"));
    for (const quint16 mode : {quint16(0xF00E), quint16(0xF010)}) {
        const QByteArray approval = Ask(TillRequestStruct::FromBytes(Purchase(31, 2000, 500, 1500, card, mode)));
        ASSERT_EQ(approval.size(), 53) << mode;
        EXPECT_EQ(approval.mid(0, 5), QByteArray("\x00\x1F\x00\x46\xF3", 5));
        EXPECT_EQ(approval.mid(5, 16), card.left(16));
        EXPECT_EQ(approval.mid(21, 32), QByteArray(32, ' '));
    }
    EXPECT_EQ(Ask(TillRequestStruct::FromBytes(Purchase(32, 2000, 500, 1501, card))),
              test::Declined(32, "Unable to Purchase Alcohol"));
    EXPECT_EQ(Ask(TillRequestStruct::FromBytes(Purchase(33, 0, 0, -500, ";ABCD"))).size(), 53);
    EXPECT_EQ(Calls(QStringLiteral("stiapi32.calls")),
              QStringList({"Debit ABCDEFGHI05 1500 0 4321", "Debit ABCDEFGHI05 1500 0 4321", "Credit ABCD -500 0 4321"}));
}

TEST_P(RequestPaths, BrokenStoredValueAnswersAreDeclines)
{
    const QByteArray card = ";ABCDEFGHIJ05=4912";
    // Without the library: every request says so, the binding failure logged once per export.
    EXPECT_EQ(Ask(Request(0xF00D, 0, 0, card)), BalanceLine("Unable to load stiapi32.dll"));
    EXPECT_EQ(Ask(Request(0xF00D, 0, 0, card)), BalanceLine("Unable to load stiapi32.dll"));
    EXPECT_EQ(Ask(TillRequestStruct::FromBytes(Purchase(40, 2000, 0, 100, card))),
              test::Declined(40, "Unable to load stiapi32.dll"));
    QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Unable to load function _STI_GetBalance from DLL stiapi32.dll")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Unable to load function _STI_DebitAccount from DLL stiapi32.dll")).size(), 1);

    // A library others may write is refused and journaled, never called.
    ResetStoredValueBindingsForTests();
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup);
    EXPECT_EQ(Ask(TillRequestStruct::FromBytes(Purchase(41, 2000, 0, 100, card))),
              test::Declined(41, "Unable to load stiapi32.dll"));
    EXPECT_EQ(ActivityLines().filter(QStringLiteral("writable by group or others")).size(), 1);
    EXPECT_TRUE(Calls(QStringLiteral("stiapi32.calls")).isEmpty());

    ResetStoredValueBindingsForTests();
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"));
    const struct {
        const char* Script;
        QByteArray Reply;
    } cases[] = {
        {"1 0 0\n", test::Declined(42, "Uknown error")},
        {"-1005 0 0\n", test::Declined(42, "Unable to connect to server")},
        {"0 0 0 throw\n", test::Declined(42, "Unknown transaction type")},
    };
    for (const auto& c : cases) {
        Script(QStringLiteral("stiapi32.script"), c.Script);
        EXPECT_EQ(Ask(TillRequestStruct::FromBytes(Purchase(42, 2000, 0, 1234, card))), c.Reply) << c.Script;
    }
    // The raising call leaves a journal line with the account masked and the amount unconfirmed.
    lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Stored value debit of 1234 on account *******HI05 unconfirmed")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Diebold exception: stored-value host lost")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("ABCDEFGHI05")).isEmpty());
    Script(QStringLiteral("stiapi32.script"), "7 0 0\n");
    EXPECT_EQ(Ask(Request(0xF00D, 0, 0, card)), BalanceLine("Uknown error"));
}

TEST_P(RequestPaths, StoredValueCallsNeverOverlapAndEachTillGetsItsReply)
{
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"));
    Script(QStringLiteral("stiapi32.script"), "*0 0 50\n");
    for (int i = 0; i < 20; ++i) {
        Thread_Struct p;
        p.TillNumber = quint16(7 + i % 2);
        p.Terminal.TillNum = p.TillNumber;
        p.Request = TillRequestStruct::FromBytes(Purchase(quint16(100 + i), 2000, 0, 100 + i, ";ABCDEFGHIJ05=4912"));
        auto t = std::make_unique<fTrans_Thread_Call>(p, &Record, nullptr, nullptr, QString(), 0, 3000, 0, 0);
        t->Start();
        t.release();
    }
    WaitForPaymentThreads();
    const QStringList calls = Calls(QStringLiteral("stiapi32.calls"));
    EXPECT_EQ(calls.size(), 20);
    EXPECT_FALSE(calls.contains(QStringLiteral("OVERLAP")));
    QSet<quint16> refs;
    for (const QByteArray& reply : sent) {
        ASSERT_EQ(reply.size(), 53);
        refs << qFromLittleEndian<quint16>(reply.constData() + 1);
    }
    EXPECT_EQ(refs.size(), 20);
}

TEST_P(RequestPaths, MemberCardIsHandedToTheApprovalStageWithAllItsDigits)
{
    Install(BV_TOLLIVANT_DOUBLE, QStringLiteral("Tollivant.so"));
    auto member = [](quint16 mode, quint16 ref, qint32 number) {
        TillRequestStruct r = Request(mode, ref, 2200, QByteArray());
        r.SetLong(20, number);
        r.SetText(52, 16, "OLDAUTH");
        return r;
    };
    Script(QStringLiteral("Tollivant.script"),
           "4111111111111111\\r|1226\n4111111111111111234|0927\nnull\n12345|1226\n\\x01\\x02\\x03\\x04\\x05\\x06|1226\n");
    // The loyalty module's card goes to the stage as 0xF008; the till hears the stage's answer.
    EXPECT_EQ(Ask(member(0xF00C, 51, 880011)), test::Declined(51, "Unknown transaction type"));
    ASSERT_EQ(stages_.Modes, QList<quint16>{0xF008});
    EXPECT_EQ(stages_.Cards[0], QByteArray("4111111111111111"));
    EXPECT_EQ(stages_.Requests[0].Text(20, 16), QByteArray("4111111111111111"));
    EXPECT_EQ(stages_.Requests[0].Text(36, 16), QByteArray("1226"));
    EXPECT_EQ(stages_.Requests[0].Text(52, 16), QByteArray());
    EXPECT_EQ(stages_.Requests[0].Mode(), 0xF008);
    EXPECT_TRUE(stages_.Pointed[0]);
    // A 19-digit card: the record's field holds 16, the card data all 19.
    Ask(member(0xF00A, 52, 880012));
    ASSERT_EQ(stages_.Modes.size(), 2);
    EXPECT_EQ(stages_.Modes[1], 0xF006);
    EXPECT_EQ(stages_.Cards[1], QByteArray("4111111111111111234"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stages_.Requests[1].Bytes + 20), 16), "4111111111111111");
    // No card, five characters, nothing printable: "No CC support" with the request's reference.
    for (const quint16 ref : {quint16(53), quint16(54), quint16(55)})
        EXPECT_EQ(Ask(member(0xF00C, ref, 880013)), test::Declined(ref, "No CC support")) << ref;
    EXPECT_EQ(stages_.Modes.size(), 2);
    EXPECT_EQ(Calls(QStringLiteral("Tollivant.calls")).size(), 5);
    const QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("Card Data Length: 19")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("MemberID: 880013")).size(), 3);
    EXPECT_TRUE(lines.filter(QStringLiteral("4111111111111111")).isEmpty());

    // Without the module: no card, one binding failure logged.
    ResetLoyaltyBindingsForTests();
    QFile::remove(home_.File(QStringLiteral("Tollivant.so")));
    EXPECT_EQ(Ask(member(0xF00C, 56, 1)), test::Declined(56, "No CC support"));
    EXPECT_EQ(Ask(member(0xF00C, 57, 1)), test::Declined(57, "No CC support"));
    EXPECT_EQ(ActivityLines().filter(QStringLiteral("Unable to load function RequestCCDetails from DLL Tollivant.dll")).size(), 1);
    EXPECT_FALSE(CallLoyaltyGetErrorMessage().has_value());
}

TEST_P(RequestPaths, EveryPathTracesItsBlockAndEndsOnce)
{
    Install(BV_STIAPI_DOUBLE, QStringLiteral("stiapi32.so"));
    Script(QStringLiteral("stiapi32.script"), "*0 0 0\n");
    const QByteArray card = ";ABCDEFGHIJ05=4912";
    const qint32 member = qFromLittleEndian<qint32>(card.constData()); // what the member path reads there
    const struct {
        quint16 Mode;
        qint32 Tendered;
        QStringList Lines;
    } cases[] = {
        {0xF00C, 300, {"Sale Total: 2500", "Tendered: 300", "TaxTotal: 0", QStringLiteral("MemberID: %1").arg(member)}},
        {0xF00D, 0, {"Sale Total: 2500", "Tendered: 0", "TaxTotal: 0", "Card Data Length: 18"}},
        {0xF00E, -700, {"Sale SubTotal: 2500", "Tendered: -700", "Alcohol Subtotal: 0", "Card Data Length: 18"}},
        {9500, 100, {"Sale SubTotal: 2500", "Tendered: 100", "Tax total: 0", "Card Data Length: 6"}},
    };
    for (const auto& c : cases) {
        Ask(Request(c.Mode, 61, c.Tendered, card));
        QStringList lines = ActivityLines();
        for (QString& line : lines)
            line.remove(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] ")));
        const qsizetype from = lines.indexOf(QStringLiteral("Data In:"));
        ASSERT_GE(from, 0) << c.Mode << lines.join('\n').toStdString();
        EXPECT_EQ(lines.mid(from + 1, 3),
                  QStringList({QStringLiteral("Mode ID: %1").arg(c.Mode), "Clerk ID: 3", "Table Num: 4"}));
        EXPECT_TRUE(lines[from + 4].endsWith(QLatin1String(" CC Ref ID# 61"))) << lines[from + 4].toStdString();
        EXPECT_EQ(lines.mid(from + 5, c.Lines.size()), c.Lines) << c.Mode;
        EXPECT_EQ(lines.count(QStringLiteral("End of CC thread")), 1) << c.Mode;
        EXPECT_EQ(lines.last(), QStringLiteral("End of CC thread")) << c.Mode;
    }
}

// ---- Tags

class TagPayments : public RequestPaths {
protected:
    void SetUp() override
    {
        RequestPaths::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblTagType (ID, Description) values (1, 'Band'), (65530, 'Member')");
        Run("insert into tblTagStatus (ID, Description, IsActive) values (1, 'Issued', 'Y'), (2, 'Lost', 'N'), "
            "(7, 'Event', 'Y'), (8, 'Dated', 'Y'), (9, 'Event type', 'Y')");
        Run("insert into tblEventType (ID, Description) values (3, 'Concert'), (4, 'Match')");
        Run("insert into tblEvent (ID, Description, EventTypeID, ProgressStateID) values (40, 'Open', 3, 1), "
            "(41, 'Other', 4, 0)");
        Run("insert into tblEventLocation (EventID, LocationID) values (40, (select ID from tblLocation where "
            "LogicalID = 5))");
    }
    // A tag of `code` and its ID.
    int Tag(const QString& code, double balance, double limit = 0, int status = 1, int type = 1,
            const QString& more = {}, const QVariantList& values = {})
    {
        Run("insert into tblTag (LogicalID, Name, Code, Balance, CreditLimit, TagStatusID, TagTypeID) values (?, ?, ?, "
            "?, ?, ?, ?)",
            {code.left(6).toInt(), QStringLiteral("Guest ") + code, code, balance, limit, status, type});
        const int id = Scalar("select max(ID) from tblTag").toInt();
        if (!more.isEmpty())
            Run("update tblTag set " + more + " where ID = " + QString::number(id), values);
        return id;
    }
    double Balance(int id) { return Scalar("select Balance from tblTag where ID = ?", {id}).toDouble(); }
};

QByteArray TagApproval(quint16 ref, const QByteArray& digits, const QByteArray& expiry, const QByteArray& auth,
                       qint32 amount)
{
    QByteArray a(73, '\0');
    qToLittleEndian<quint16>(ref, a.data() + 1);
    a[3] = 0x46;
    a[4] = char(0xF3);
    a.replace(5, 16, digits.rightJustified(16, ' '));
    a.replace(21, 16, expiry.leftJustified(16, ' '));
    a.replace(37, 16, auth);
    qToLittleEndian<qint32>(amount, a.data() + 69);
    return a;
}

TEST_P(TagPayments, DebitHistoryApprovalAndTipInOneRoad)
{
    const int id = Tag(QStringLiteral("123456"), 20.00);
    EXPECT_EQ(Ask(Request(9500, 71, 1500, "12-34 56")), TagApproval(71, "123456", Money(5), "0000710000700071", 1500));
    EXPECT_DOUBLE_EQ(Balance(id), 5.00);
    EXPECT_EQ(Count("tblTagHistory", "TagID = ? and Amount = -15 and PointsBefore = 20 and PointsAfter = 5 and "
                                     "TillLogicalID = 7 and ClerkID = 3 and MachineName <> ''",
                    {id}),
              1);
    EXPECT_EQ(Count("tblTips", "Mode = 9500 and Tendered = 1500 and RefID = 71"), 1);
    // Asked for more than it holds: the tag pays what it can.
    EXPECT_EQ(Ask(Request(9501, 72, 2500, "123456")), TagApproval(72, "123456", Money(0), "0000720000700072", 500));
    EXPECT_DOUBLE_EQ(Balance(id), 0.00);
    EXPECT_EQ(Ask(Request(9501, 73, 100, "123456")), Declined33(73, "Insuff.Funds, Avail:" + Money(0)));
    EXPECT_EQ(Count("tblTagHistory", "TagID = ?", {id}), 2);

    // 9504 answers with the earlier approval's number.
    const int second = Tag(QStringLiteral("777"), 10.00);
    TillRequestStruct tip = Request(9504, 74, 200, "777");
    tip.SetText(52, 16, "0000120000700012");
    EXPECT_EQ(Ask(tip), TagApproval(74, "777", Money(8), "0000120000700012", 200));
    EXPECT_DOUBLE_EQ(Balance(second), 8.00);

    // Whole cents rounded: 0.29 available pays 29.
    const int cents = Tag(QStringLiteral("2929"), 0.29);
    EXPECT_EQ(Ask(Request(9500, 75, 29, "2929")).size(), 73);
    EXPECT_NEAR(Balance(cents), 0.0, 1e-9);
}

TEST_P(TagPayments, StatusesEventsDatesAndLimitsDecide)
{
    Tag(QStringLiteral("1001"), 50, 0, 7, 1, QStringLiteral("EventID = 41"));
    Tag(QStringLiteral("1002"), 50, 0, 7, 1, QStringLiteral("EventID = 40"));
    Tag(QStringLiteral("1003"), 50, 0, 9, 1, QStringLiteral("EventTypeID = 4"));
    Tag(QStringLiteral("1004"), 50, 0, 9, 1, QStringLiteral("EventTypeID = 3"));
    const QDate today = QDate::currentDate();
    Tag(QStringLiteral("1005"), 50, 0, 8, 1, QStringLiteral("StartDate = ?, EndDate = ?"),
        {QDateTime(today, QTime(18, 0)), QDateTime(today.addDays(3), QTime(0, 0))});
    Tag(QStringLiteral("1006"), 50, 0, 8, 1, QStringLiteral("StartDate = ?, EndDate = ?"),
        {QDateTime(today.addDays(-3), QTime(0, 0)), QDateTime(today, QTime(0, 0))});
    Tag(QStringLiteral("1007"), 50, 0, 2);
    Tag(QStringLiteral("1008"), 0, -50, 1, 65530);
    Tag(QStringLiteral("1009"), 5, 10);
    const QByteArray longDigits(40, '9');
    const struct {
        QByteArray Card;
        qint32 Tendered;
        QByteArray Text; // empty: approved
    } cases[] = {
        {"1001", 100, "Tag not valid for this Event"},
        {"1002", 100, {}},
        {"1003", 100, "Tag not valid for this Event Type"},
        {"1004", 100, {}},
        {"1005", 100, "Tag not valid for this Date"},
        {"1006", 100, {}},
        {"1007", 100, "Tag not active:1007"},
        {"1009", 100, "Insuff.Funds, Avail:" + Money(-5)},
        {"no digits", 100, "Invalid Tag:"},
        {"4040", 100, "Invalid Tag:4040"},
        {longDigits, 100, "Invalid Tag:" + longDigits},
    };
    quint16 ref = 80;
    for (const auto& c : cases) {
        const QByteArray reply = Ask(Request(9500, ++ref, c.Tendered, c.Card));
        if (c.Text.isEmpty())
            EXPECT_EQ(reply.size(), 73) << c.Card.constData();
        else
            EXPECT_EQ(reply, Declined33(ref, c.Text)) << c.Card.constData();
    }
    // A member tag pays at most its limit and shows its name.
    const QByteArray member = Ask(Request(9500, 99, 9000, "1008"));
    EXPECT_EQ(member, TagApproval(99, "1008", "Guest 1008", "0000990000700099", 5000));
    EXPECT_EQ(Count("tblTagHistory", "Amount = -50"), 1);
}

TEST_P(TagPayments, TwoTillsOnOneTagNeverBothTakeTheFunds)
{
    const int id = Tag(QStringLiteral("5555"), 20.00);
    for (const quint16 ref : {quint16(1), quint16(2)}) {
        Thread_Struct p;
        p.TillNumber = 7;
        p.Terminal.TillNum = 7;
        p.Request = Request(9500, ref, 1500, "5555");
        auto t = std::make_unique<fTrans_Thread_Call>(p, &Record, nullptr, &StoreTip, QString(), 0, 3000, 0, 0);
        t->Start();
        t.release();
    }
    WaitForPaymentThreads();
    ASSERT_EQ(sent.size(), 2);
    qint64 approved = 0;
    for (const QByteArray& reply : sent)
        if (reply.size() == 73)
            approved += qFromLittleEndian<qint32>(reply.constData() + 69);
    EXPECT_LE(approved, 2000);
    EXPECT_EQ(qRound64(Balance(id) * 100), 2000 - approved);
    EXPECT_EQ(qRound64(-Scalar("select coalesce(sum(Amount), 0) from tblTagHistory where TagID = ?", {id}).toDouble() * 100),
              approved);
}

INSTANTIATE_TEST_SUITE_P(Engines, RequestPaths, BV_DATABASE_ENGINES, test::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, TagPayments, BV_DATABASE_ENGINES, test::EngineName);

} // namespace
