// The payment thread on its own: request intake, the refusal of requests no stage serves,
// the start and its retries, the drink limit in database mode on each engine, and the tips
// list in both data modes.

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "framework/application_manager.h"
#include "framework/gateway.h"
#include "links/process_struct.h"
#include "payment_replies.h"
#include "payments_database.h"
#include "payments/drink_limit.h"
#include "payments/payment_helpers.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "payments/payments.h"
#include "payments/store_tip.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <mutex>

using namespace bv;

namespace {

using test::Declined;
using test::Record;
using test::Request;
using test::sent;

using test::ActivityLines;
using test::RunRequest;
using test::PaymentsDatabase;
using test::WaitForPaymentThreads;

TEST(PaymentIntake, CardFieldsAndAmountsAsTheTillsSendThem)
{
    QByteArray packed("?\0\0\0\x02\x45\x12\xDF", 8);
    QByteArray framed = QByteArray("=1234") + "5" + "\x1CT2" + "4761739001010010=2512" + "\x1CT3" + "zz";
    QByteArray amex = QByteArray("=1234") + "5" + "\x1CT2" + "378282246310005=2512" + "\x1CT3";
    QByteArray bare = QByteArray("=1234") + "0ABC\x01" + "D";
    // A packed track whose count and length point far into the record.
    QByteArray far("?\x64\0\0", 4);
    struct TCase {
        const char* Name;
        TillRequestStruct R;
        QByteArray CardData;
        int EntryCode;
        qint32 Amount;
    } cases[] = {
        {"packed", Request(0xF005, 12, 100, packed), ";4512=?", 3, 100},
        {"framed", Request(0xF007, 12, 100, framed), ";4761739001010010=2512?", 3, 100},
        {"amex", Request(0xF005, 12, 100, amex), ";378282246310005=2512?", 0, 100},
        {"no markers, last character dropped", Request(0, 12, 100, bare), ";=12340ABC?", 0, 100},
        {"plain", Request(0xF005, 12, 100, "4761739001010010"), "4761739001010010", 0, 100},
        {"tab with nothing tendered", Request(9980, 12, 0, "1234"), "1234", 0, 10000},
    };
    for (TCase& c : cases) {
        sent.clear();
        auto t = RunRequest(c.R);
        EXPECT_EQ(t->CardData, c.CardData) << c.Name;
        EXPECT_EQ(t->EntryCode, c.EntryCode) << c.Name;
        EXPECT_EQ(t->Amount, c.Amount) << c.Name;
        EXPECT_EQ(sent, QList<QByteArray>{Declined(12, "Unknown transaction type")}) << c.Name;
    }
    auto packedRun = RunRequest(Request(0xF005, 12, 100, packed));
    EXPECT_EQ(packedRun->Request.Text(20, 100), QByteArray(";4512=?"));
    auto tab = RunRequest(Request(9980, 12, 0, "1234"));
    EXPECT_EQ(tab->Request.Long(12), 10000);
    EXPECT_EQ(tab->TenderedAmount, 0);

    TillRequestStruct farRequest = Request(0xF005, 12, 100, far);
    farRequest.Bytes[124] = 0x7F;
    std::memset(farRequest.Bytes + 125, 0x11, kTillRequestSize - 125);
    auto farRun = RunRequest(farRequest);
    EXPECT_LE(farRun->CardData.size(), 100);
    EXPECT_TRUE(farRun->CardData.startsWith(";1111"));

    // A tip: the prior amount adds to the tendered; the configured local limit stays.
    TillRequestStruct tip = Request(0xF009, 12, 1500, "4761739001010010");
    tip.SetLong(68, 500);
    auto tipRun = RunRequest(tip);
    EXPECT_EQ(tipRun->Amount, 2000);
    EXPECT_EQ(tipRun->LocalApprovalLimit, 3000);
    ActivityWindowQueue().TakeAll();
}

class TScriptedStages : public IPaymentStages {
public:
    enum Kind { Throws, Silent, Declines } What = Throws;
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& t) override { return Act(t); }
    const quint8* ProviderDispatch(fTrans_Thread_Call& t) override { return Act(t); }

private:
    const quint8* Act(fTrans_Thread_Call& t)
    {
        if (What == Throws)
            throw std::runtime_error("provider gone");
        if (What == Declines) {
            t.ReplyReference = t.Request.Word(2); // as every provider sets it
            return t.Decline("Card declined");
        }
        return nullptr;
    }
};

TEST(PaymentThread, AStageThatFailsOrStaysSilentIsRefusedNeverApproved)
{
    TScriptedStages stages;
    TProvided<IPaymentStages> provided(&stages);
    const struct {
        TScriptedStages::Kind What;
        quint16 Mode;
        QByteArray Reply;
    } cases[] = {
        {TScriptedStages::Throws, 0xF005, Declined(21, "Unknown transaction type")},
        {TScriptedStages::Silent, 0xF005, Declined(21, "Unknown transaction type")},
        {TScriptedStages::Throws, 9550, Declined(21, "Unknown transaction type")},
        {TScriptedStages::Silent, 9550, Declined(21, "Unknown transaction type")},
        {TScriptedStages::Declines, 9550, Declined(21, "Card declined")},
    };
    for (const auto& c : cases) {
        stages.What = c.What;
        sent.clear();
        RunRequest(Request(c.Mode, 21, 100, "4761739001010010"));
        EXPECT_EQ(sent, QList<QByteArray>{c.Reply}) << int(c.What) << " " << c.Mode;
        const QStringList lines = ActivityLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QLatin1String("End of CC thread")));
        EXPECT_EQ(lines.filter(QStringLiteral("End of CC thread")).size(), 1);
    }
    // Without a send callback nothing reaches a till, yet the caller gets the record.
    sent.clear();
    stages.What = TScriptedStages::Silent;
    auto t = RunRequest(Request(0xF005, 21, 100, "1"), nullptr);
    EXPECT_TRUE(sent.isEmpty());
    ActivityWindowQueue().TakeAll();
}

Process_Struct CardMessage(quint16 code, quint16 ref)
{
    Process_Struct m;
    m.TillID = 7;
    m.Msg[0] = 'F';
    qToLittleEndian<quint16>(code, m.Msg + 1);
    qToLittleEndian<quint16>(ref, m.Msg + 3);
    m.Length = 1 + 20 + 5;
    std::memcpy(m.Msg + 21, "1234", 4);
    return m;
}

TEST(CardThreadStart, RetriesOnlyFailedStartsAndRefusesServerRequests)
{
    TPayments payments;
    KDMStruct entry;
    ActivityWindowQueue().TakeAll();
    payments.BeforeStart = [](int) { throw std::runtime_error("no thread"); };
    payments.StartCardThread(CardMessage(0xF005, 12), entry);
    QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("CC thread raised an exception")).size(), 5);
    EXPECT_EQ(lines.filter(QStringLiteral("CC thread raised to many exceptions")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("About to run CC thread")).isEmpty());

    // Two failures, then one thread: never two threads for one request.
    payments.BeforeStart = [](int attempt) {
        if (attempt < 2)
            throw std::runtime_error("no thread");
    };
    payments.StartCardThread(CardMessage(0xF005, 12), entry);
    WaitForPaymentThreads();
    lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("CC thread raised an exception")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Terminal#7, Ref#12 About to run CC thread")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("End of CC thread")).size(), 1);

    payments.BeforeStart = nullptr;
    for (const quint16 code : {quint16(0xF020), quint16(0xF024)}) {
        payments.StartCardThread(CardMessage(code, 12), entry);
        lines = ActivityLines();
        EXPECT_EQ(lines.filter(QStringLiteral("refused")).size(), 1) << code;
        EXPECT_TRUE(lines.filter(QStringLiteral("About to run")).isEmpty()) << code;
    }
    EXPECT_EQ(fTrans_Thread_Call::LiveCount(), 0);
}

// Records the request number each thread was given.
class TNumberStages : public IPaymentStages {
public:
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& t) override { return Note(t); }
    const quint8* ProviderDispatch(fTrans_Thread_Call& t) override { return Note(t); }
    std::mutex Lock;
    QList<qint32> Numbers;

private:
    const quint8* Note(fTrans_Thread_Call& t)
    {
        std::lock_guard<std::mutex> lock(Lock);
        Numbers << t.TerminalSequence;
        return t.Decline("Card declined");
    }
};

TEST(CardThreadStart, ConsecutiveRequestsGetConsecutiveNumbers)
{
    ListStruct* saved = Tables().Terminals;
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info = std::find_if(catalog, catalog + count, [](const MasterTableInfo& i) {
        return i.Table == &MasterTables::Terminals;
    });
    ListStruct terminals(info->Capacity, info->RecordSize, info->TableID, info->Keyed, info->Key, info->TailSize);
    TillStruct till{};
    till.Number = 7;
    till.PaymentRequestSeq = 41;
    terminals.AddRecord(&till);
    Tables().Terminals = &terminals;
    TNumberStages stages;
    {
        TProvided<IPaymentStages> provided(&stages);
        TPayments payments;
        for (int i = 0; i < 3; ++i)
            payments.StartCardThread(CardMessage(0xF000, 12), KDMStruct{});
        WaitForPaymentThreads();
    }
    Tables().Terminals = saved;
    std::sort(stages.Numbers.begin(), stages.Numbers.end());
    EXPECT_EQ(stages.Numbers, (QList<qint32>{41, 42, 43}));
    ActivityWindowQueue().TakeAll();
}

TEST(CardRequests, RunAndWaitReturnsTheReplyWithoutSendingWhenNoRoute)
{
    TPayments payments;
    TCardRequestCall call;
    call.Till = 7;
    call.Request = Request(0xF008, 40, 1000, "4761739001010010").ToBytes();
    EXPECT_EQ(payments.RunAndWait(call), Declined(40, "Unknown transaction type"));
    EXPECT_TRUE(payments.StartRequest(call));
    WaitForPaymentThreads();
    EXPECT_EQ(fTrans_Thread_Call::LiveCount(), 0);
    ActivityWindowQueue().TakeAll();
}

TEST(LicenceTrack, FieldsOfTheTrack)
{
    const TLicenceTrack t = ReadLicenceTrack(";6001231234567=251219900101?");
    EXPECT_EQ(t.Issuer, QStringLiteral("600123"));
    EXPECT_EQ(t.LicenceNumber, QStringLiteral("1234567"));
    EXPECT_EQ(t.Expiry(), QDate(2025, 12, 1));
    EXPECT_EQ(t.Birth(), QDate(1990, 1, 1));
    EXPECT_EQ(ReadLicenceTrack(";600123A1B2C3D4E5F6G7H8I9J=2512199001011?").LicenceNumber, QStringLiteral("1234567"));
    const TLicenceTrack noSep = ReadLicenceTrack(";60012312345678901234X251219900101?");
    EXPECT_EQ(noSep.LicenceNumber, QStringLiteral("12345678901234"));
    EXPECT_EQ(noSep.Birth(), QDate(1990, 1, 1));
    EXPECT_FALSE(ReadLicenceTrack(";6001231234567=251200000101?").Birth().isValid());
}

// ---- Database mode on each engine ----

TEST_P(PaymentsDatabase, DrinkLimitCountsTheLastHourWithinTheLocationLimits)
{
    const QByteArray track = ";6001231234567=251219900101?";
    const QDateTime recent = QDateTime::currentDateTime().addSecs(-600);
    Run("insert into tblDrinkLog (SaleDate, License, Drinks) values (?, '1234567', 4)", {recent});
    EXPECT_EQ(Check(track), QByteArray("pj\x02", 3));
    EXPECT_EQ(Count("tblDrinkLog", "Drinks = 0 and License = '1234567' and Issuer = '600123' and RefID = 21 and "
                                   "TillID = (select ID from tblTill where LogicalID = 7)"),
              1);
    Run("insert into tblDrinkLog (SaleDate, License, Drinks) values (?, '1234567', 4)", {recent});
    EXPECT_EQ(Check(track), QByteArray("pj\x00", 3));
    Run("update tblLocation set DrinkDailyLimit = 3");
    EXPECT_EQ(Check(";6001237654321=251219900101?"), QByteArray("pj\x03", 3));
    Run("update tblLocation set DrinkDailyLimit = 0, DrinkHourlyLimit = 0");
    EXPECT_EQ(Check(";6001237654322=251219900101?"), QByteArray("pj\x00", 3));
    // A birth year of 0000 answers without a row; an issuer with a quote is stored as it is.
    const int rows = Count("tblDrinkLog");
    EXPECT_EQ(Check(";6001237654323=251200000101?"), QByteArray("pj\x00", 3));
    EXPECT_EQ(Count("tblDrinkLog"), rows);
    Check(";60'1237654324=251219900101?");
    EXPECT_EQ(Count("tblDrinkLog", "Issuer = ?", {QStringLiteral("60'123")}), 1);
}

QByteArray Approval(quint16 ref, const QByteArray& number, const QByteArray& authRef)
{
    QByteArray a(53, '\0');
    qToLittleEndian<quint16>(ref, a.data() + 1);
    a[3] = 0x46;
    std::memcpy(a.data() + 5, number.constData(), std::min<int>(16, number.size()));
    std::memcpy(a.data() + 21, "1225", 4);
    std::memcpy(a.data() + 37, authRef.constData(), std::min<int>(16, authRef.size()));
    return a;
}

TEST_P(PaymentsDatabase, StoreTipRecordsApprovalsAndSettlesTips)
{
    const QByteArray number = "4761739001010010";
    const QByteArray reply = Approval(12, number, "1234560000700012");
    const struct {
        quint16 Mode;
        int State;
    } states[] = {{0xF007, 0}, {9984, 3}, {9971, 4}, {9976, 2}, {9500, 0}, {0xF005, 1}};
    for (const auto& s : states) {
        TillRequestStruct r = Request(s.Mode, 12, 1500, number);
        StoreTip(&r, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 0, nullptr, 0, 0);
        EXPECT_EQ(Count("tblTips", "Mode = ? and State = ?", {int(s.Mode), s.State}), 1) << s.Mode;
    }
    TillRequestStruct follow = Request(0xF020, 12, 1500, number);
    StoreTip(&follow, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 0, nullptr, 0, 0);
    EXPECT_EQ(Count("tblTips"), 6);
    EXPECT_EQ(Count("tblTips", "CardNumber like ?", {QStringLiteral("%") + QString::fromLatin1(number) + "%"}), 0);

    // A tip for the approvals of reference 12 updates their rows; a second tip of the same
    // reference is a further tip, settled by one 0xF020 follow-up.
    TillRequestStruct tip = Request(0xF009, 12, 300, number);
    tip.SetText(52, 16, "1234560000700012");
    StoreTip(&tip, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 0, nullptr, 0, 0);
    WaitForPaymentThreads();
    EXPECT_EQ(Count("tblTips", "TipAmount = 300 and State = 1"), 5);
    EXPECT_TRUE(ActivityLines().filter(QStringLiteral("mode 61472")).isEmpty());
    StoreTip(&tip, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 0, nullptr, 0, 0);
    WaitForPaymentThreads();
    const QStringList lines = ActivityLines();
    EXPECT_EQ(lines.filter(QStringLiteral("mode 61472")).size(), 1) << lines.join('\n').toStdString();
    // A reference with a letter names no approval.
    tip.SetText(52, 16, "123456000070001X");
    const int tipped = Count("tblTips", "TipAmount <> 0");
    StoreTip(&tip, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 0, nullptr, 0, 0);
    EXPECT_EQ(Count("tblTips", "TipAmount <> 0"), tipped);
}

TEST_P(PaymentsDatabase, TheTillsOrganisationThroughItsLocationAndDepartment)
{
    std::unique_ptr<TTill> slot;
    EXPECT_EQ(FindTillOrganization(7, slot), nullptr); // the location names no department
    Run("insert into tblOrganization (Description) values ('Arena Group')");
    Run("insert into tblDepartment (Description, OrganizationID) values ('Bars', (select max(ID) from tblOrganization))");
    Run("update tblLocation set DepartmentID = (select max(ID) from tblDepartment)");
    slot.reset();
    const auto organization = FindTillOrganization(7, slot);
    ASSERT_NE(organization, nullptr);
    EXPECT_EQ(organization->Description, QStringLiteral("Arena Group"));
    // A till no row has: none, and the unloaded till stays in the slot for the next call.
    std::unique_ptr<TTill> unknown;
    EXPECT_EQ(FindTillOrganization(8, unknown), nullptr);
    TTill* kept = unknown.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(FindTillOrganization(8, unknown), nullptr);
    EXPECT_EQ(unknown.get(), kept);
}

TEST_P(PaymentsDatabase, SaleNumbersTakeTheTillsDepartmentWhereTheSiteNumbersByDepartment)
{
    Run("insert into tblDepartment (LogicalID, Description, OrganizationID) values (4, 'Bars', 0)");
    Run("update tblLocation set DepartmentID = (select max(ID) from tblDepartment)");
    ClearObjectCaches();
    EXPECT_EQ(SetLocationDepartmentNumber(7, 2012), 2012); // the option is not set
    Run("insert into tblSystemOption (ID, Value) values (311, 'Y')");
    struct Case {
        quint16 till;
        qint32 number;
        qint32 expected;
    } const cases[] = {
        {7, 2012, 4012}, {7, 12, 4012}, {7, 2000, 2000}, {8, 2012, 2012}, // till 8 has no row
    };
    for (const Case& c : cases) {
        ClearObjectCaches();
        EXPECT_EQ(SetLocationDepartmentNumber(c.till, c.number), c.expected) << c.till << " " << c.number;
    }
    ClearObjectCaches();
}

TEST(PaymentTexts, DayFirstDatesNeverRoundUp)
{
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7, 9, 800));
    EXPECT_EQ(FormatDateTimeText(t), QStringLiteral("05.03.2026 14:07:09"));
    EXPECT_EQ(FormatDateText(t), QStringLiteral("05.03.2026"));
    EXPECT_EQ(FormatDateTimeText(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 999))),
              QStringLiteral("05.03.2026 23:59:59"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentsDatabase, BV_DATABASE_ENGINES, test::EngineName);

// ---- File mode: the local store ----

class PaymentsLocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = QStringLiteral("payments-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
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
            for (const QString& statement : text.split(';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty()) {
                    ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
                }
        }
        SetPaymentsLocalStore(connection_);
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        SetPaymentsLocalStore(QStringLiteral("Kestrum32DB"));
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join('|');
        }
        return rows;
    }
    QTemporaryDir dir_;
    QString connection_;
};

TEST_F(PaymentsLocalStoreTest, StoreTipKeepsTheCardOnlyMaskedOrEnciphered)
{
    const QByteArray number = "4761739001010010";
    const QByteArray reply = Approval(12, number, "1234560000700012");
    const struct {
        quint16 Mode;
        int State;
    } states[] = {{0xF007, 0}, {9984, 3}, {9971, 4}, {9976, 2}, {9500, 1}, {0xF005, 1}};
    for (const auto& s : states) {
        TillRequestStruct r = Request(s.Mode, 12, 1500, number);
        StoreTip(&r, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 3, nullptr, 0, 0);
    }
    EXPECT_EQ(Rows("select State, RefID, TillID, LocationID, ClerkID, CardNumber, ExpiryString, Authorisation, "
                   "Tendered, TipAmount, TableID from tblTips order by ID"),
              QStringList({"0|12|7|0|3|476173******0010||123456|1500|-100000100|4",
                           "3|12|7|0|3|476173******0010||123456|1500|-100000100|4",
                           "4|12|7|0|3|476173******0010||123456|1500|-100000100|4",
                           "2|12|7|0|3|476173******0010||123456|1500|-100000100|4",
                           "1|12|7|0|3|476173******0010||123456|1500|-100000100|4",
                           "1|12|7|0|3|476173******0010||123456|1500|-100000100|4"}));
    // The full number and the expiry come back only through the store's key, for their own row.
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    ASSERT_TRUE(q.exec("select ID, CardNumberEncrypted, ExpiryEncrypted from tblTips order by ID limit 1") && q.next());
    const QByteArray key = LocalCardKey(connection_);
    EXPECT_EQ(OpenCardValue(key, q.value(1).toByteArray(), q.value(0).toLongLong()), std::optional<QByteArray>(number));
    EXPECT_EQ(OpenCardValue(key, q.value(2).toByteArray(), q.value(0).toLongLong()), std::optional<QByteArray>("1225"));
    EXPECT_FALSE(OpenCardValue(key, q.value(1).toByteArray(), q.value(0).toLongLong() + 1));
    EXPECT_FALSE(q.value(1).toByteArray().contains(number));

    TillRequestStruct follow = Request(0xF020, 12, 1500, number);
    StoreTip(&follow, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 3, nullptr, 0, 0);
    EXPECT_EQ(Rows("select count(*) from tblTips"), QStringList{"6"});

    // A tip updates its approval's rows and tells the cash-up window; a letter matches nothing.
    struct TWindow final : ICashUpWindow {
        QList<qint32> removed;
        bool IsOpen() override { return true; }
        void RemoveTip(qint32 id) override { removed << id; }
    } window;
    QList<qint32>& removed = window.removed;
    std::optional<TProvided<ICashUpWindow>> provided(&window);
    TillRequestStruct tip = Request(0xF009, 12, 300, number);
    tip.SetText(52, 16, "1234560000700012");
    tip.SetLong(68, 1500);
    StoreTip(&tip, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 9, nullptr, 0, 0);
    EXPECT_EQ(Rows("select count(*) from tblTips where State = 1 and TipAmount = 300 and ClerkID = 9 and "
                   "PriorAuthAmount = 1500"),
              QStringList{"6"});
    EXPECT_EQ(removed, QList<qint32>{6});
    tip.SetText(52, 16, "1234560000X00012");
    tip.SetLong(12, 999);
    StoreTip(&tip, reinterpret_cast<const quint8*>(reply.constData()), 7, 12, 9, nullptr, 0, 0);
    EXPECT_EQ(Rows("select count(*) from tblTips where TipAmount = 999"), QStringList{"0"});
    provided.reset();
    ActivityWindowQueue().TakeAll();
}

} // namespace
