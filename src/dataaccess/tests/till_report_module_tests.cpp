// The module's reports, receipts and queries as the older layer calls them: the built library
// loaded by name over one seeded event on both engines. Report requests become the requesting
// till's printouts in tblTillUpdate, compared byte for byte with printouts written out by hand.

#include "data_access_fixture.h"

#include "core/dates.h"
#include "dataaccess/till_report_thread.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <dlfcn.h>

namespace bv::test {
namespace {

QStringList g_output;
void CollectOutput(const char* const* lines, int32_t count)
{
    for (int i = 0; i < count; ++i)
        g_output << QString::fromLatin1(lines[i]);
}

// "   4x Cash            $100.00": an item line as the layout gives it.
QString Item(int count, const char* text, const char* amount)
{
    return QString::asprintf("%4dx %-14s%9s", count, text, amount);
}
QString Total16(const char* caption, const char* amount) { return QString::asprintf("%-16s%16s", caption, amount); }
QString Total10(const char* caption, const char* amount) { return QString::asprintf("%s%10s", caption, amount); }
QString Suite(const char* caption, const char* amount) { return QString::asprintf("%-15s:%16s", caption, amount); }

class TillReports : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PointRegistryAtTestDatabase();
        const QString path = home_.File(QStringLiteral("Sarnveld.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), path));
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        AddSite();
        SeedEvent();
        ASSERT_EQ(Export<LocalInitFn>("LocalInit")(nullptr), 1);
        Export<SarnveldModeFn>("SarnveldMode")(0);
        g_output.clear();
        Export<SetOutputProcedureFn>("SetOutputProcedure")(CollectOutput);
    }
    // The module stays loaded: its threads and Qt's registries may still point into it.

    template <typename F>
    F Export(const char* name)
    {
        auto f = reinterpret_cast<F>(dlsym(handle_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // One event (open) at location 10: clerks 5 and 7, cash, a second cash, a cheque and a card;
    // five sales at till 3 in drawers 0 and 2; the clerk's takings; two stand-sheet lines.
    void SeedEvent()
    {
        Run("insert into tblClerk (LogicalID, FullName) values (5, 'Ann')");
        Run("insert into tblClerk (LogicalID, FullName) values (7, 'Sam')");
        clerk7_ = Scalar("select ID from tblClerk where LogicalID = 7").toInt();
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 504, 'Thanks, till ~3')");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 200, 'true')");
        const QDateTime now = QDateTime::currentDateTime();
        Run("insert into tblEvent (LogicalID, Description, TimeStart, TimeEnd, ProgressStateID) values (1, 'Gala', ?, ?, 1)",
            {now.addDays(-1), now.addDays(1)});
        event_ = Scalar("select ID from tblEvent").toInt();
        Run("insert into tblEventLocation (EventID, LocationID) values (?, 10)", {event_});
        Run("insert into tblMedia (ID, LogicalID, Description, CashTypeID) values (1, 1, 'Cash', '1')");
        Run("insert into tblMedia (ID, LogicalID, Description, CashTypeID) values (2, 9996, 'Cash 2', '0')");
        Run("insert into tblMedia (ID, LogicalID, Description, CashTypeID) values (3, 30, 'Cheque', '1')");
        Run("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (4, 20, 'Visa', 'Y')");
        const int till3 = Scalar("select ID from tblTill where LogicalID = 3").toInt();
        const struct {
            int media;
            double amount;
            int drawer;
        } sales[] = {{1, 10, 0}, {1, 5, 0}, {1, 5, 2}, {2, 5, 2}, {3, 10, 0}};
        int number = 100;
        for (const auto& s : sales) {
            Run("insert into tblSale (SaleNumber, SaleDate, EventID, LocationID, TillID, ClerkID) values (?, ?, ?, 10, ?, ?)",
                {++number, now, event_, till3, clerk7_});
            Run("insert into tblSaleTransaction (SaleID, MediaID, Amount, DrawerIndex) values (?, ?, ?, ?)",
                {Scalar("select max(ID) from tblSale").toInt(), s.media, s.amount, s.drawer});
        }
        Run("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount) values (?, ?, 10, ?, 1, 4, 100)",
            {event_, till3, clerk7_});
        Run("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount, TipAmount, TipQty) "
            "values (?, ?, 10, ?, 4, 2, 50, 5, 1)",
            {event_, till3, clerk7_});
        Run("insert into tblStock (ShortDescription, Description) values ('Lager', 'Lager')");
        Run("insert into tblStock (ShortDescription, Description, ProductionGroupSizeID, BaseUnitCurrentCost) values ('Pie', 'Pie', 1, 2)");
        const int lager = Scalar("select ID from tblStock where ShortDescription = 'Lager'").toInt();
        const int pie = Scalar("select ID from tblStock where ShortDescription = 'Pie'").toInt();
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, ?, 1, 4.5)", {pie});
        Run("insert into tblEventLocationStock (EventID, LocationID, StockID, TillSoldQty, TillSoldValue, TillSoldValueTaxExc) "
            "values (?, 10, ?, 10, 45, 5)",
            {event_, lager});
        Run("insert into tblEventLocationStock (EventID, LocationID, StockID, StartQty, TillSoldQty, TillSoldValue, "
            "AdjustSpoilageQty, CloseOutQty) values (?, 10, ?, 10, 6, 27, 1, 1)",
            {event_, pie});
    }

    // The printout queued for a till: its rows' texts joined (port prefix left off), rows removed.
    QString TakePrintout(int tillLogicalID)
    {
        const int till = Scalar("select ID from tblTill where LogicalID = ?", {tillLogicalID}).toInt();
        QString text;
        const auto rows = RunQuery(Db(), "test", {"select IDList, Priority from tblTillUpdate where TillID = ? and UpdateTypeID = 26 order by ID"},
                                   {till});
        for (; !rows->Eof(); rows->Next()) {
            EXPECT_EQ(rows->Field(1).AsInteger(), 150);
            text += rows->Field(0).AsString().mid(2);
        }
        Run("delete from tblTillUpdate");
        return text;
    }
    // Asks for a report through the export and waits for the worker's printout.
    QString Report(int kind, int clerk = 5, int reported = 7, int till = 3)
    {
        EXPECT_EQ(Export<ConsolidatedTillReportFn>("ConsolidatedTillReport")(clerk, DateTimeToDouble(QDateTime::currentDateTime()),
                                                                            reported, till, kind),
                  0);
        EXPECT_TRUE(WaitUntil([&] { return Count("tblTillUpdate", "UpdateTypeID = 26") > 0; })) << "kind " << kind;
        return TakePrintout(till);
    }

    static QString Printout(const QStringList& lines)
    {
        QString text = QStringLiteral("\\1B\\21\\00");
        for (const QString& l : lines)
            text += l + QStringLiteral("\r\n");
        return text;
    }
    // The printing time is the one line that cannot be written out beforehand.
    static QString Timeless(QString text)
    {
        static const QRegularExpression generated(QStringLiteral("Generated : \\d\\d \\w\\w\\w \\d{4} \\d\\d:\\d\\d"));
        return text.replace(generated, QStringLiteral("Generated : (now)"));
    }
    static QStringList Closing(const QString& separator)
    {
        QStringList l{separator};
        for (int i = 0; i < 8; ++i)
            l << QString();
        return l << QStringLiteral("Thanks, till 3");
    }

    void* handle_ = nullptr;
    int event_ = 0;
    int clerk7_ = 0;
};

TEST_P(TillReports, EveryKindIsPrintedOnTheRequestingTillAsWrittenOut)
{
    const QString s32(32, QLatin1Char('*')), s29(29, QLatin1Char('*')), s40(40, QLatin1Char('*')), s33(33, QLatin1Char('*'));
    const QStringList location{QStringLiteral("Generated : (now)"), QStringLiteral("Req. Term : Till 3(3)"),
                               QStringLiteral("Location  : Main bar"), QStringLiteral("Event: Gala")};
    struct Case {
        int kind;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {1, QStringList{QStringLiteral("******** Clerk Media ********"), QStringLiteral("Generated : (now)"),
                        QStringLiteral("Req. Term : Till 3(3)"), QStringLiteral("Req. Clerk: Ann(5)"), QStringLiteral("Event: Gala"),
                        QStringLiteral("Clerk: Sam(7)"), s29, QString(),
                        Total10("Cash/Other Total  :", "$145.00"), Item(4, "Cash", "$100.00"),
                        Total10("Creditcards Total :", "$45.00"), Item(2, "Visa", "$45.00"),
                        Total10("Tax Total         :", "$0.00"), Total10("Net Total         :", "$145.00"),
                        Total10("Total             :", "$150.00"), Item(1, "Tips", "$5.00"), QString(),
                        Total10("Redeemed          :", "$95.00")} +
                Closing(s29)},
        // No suite orders served by the clerk: every total is nought; option 200 "true" adds "Tax Inc".
        {2, QStringList{QStringLiteral("****** Clerk Suite Report ******"), QStringLiteral("Generated : (now)"),
                        QStringLiteral("Req. Term : Till 3(3)"), QStringLiteral("Req. Clerk: Ann(5)"), QStringLiteral("Event: Gala"),
                        QStringLiteral("Clerk: Sam(7)"), s33, QString(), Suite(" ADO Total", "$0.00"), Suite(" EDO Total", "$0.00"),
                        Suite(" Total", "$0.00"), s33, Suite(" Tax Inc", "$0.00"), Suite(" Tax Exc", "$0.00"),
                        Suite(" Service Charge", "$0.00"), Suite(" Tips", "$0.00"), Suite(" Discount", "$0.00"), s33, s33} +
                Closing(s33)},
        {3, QStringList{QStringLiteral("***** Location Item Sales ******")} + location +
                QStringList{s32, QString(), Item(10, "Lager", "$50.00"), Item(6, "Pie", "$27.00"),
                            Total16("Items Total : ", "$77.00"), s32, Item(4, "Cash", "$100.00"), Item(2, "Visa", "$50.00"),
                            QStringLiteral(" CC Tips                   $5.00"), Total16("Media Total : ", "$150.00")} +
                Closing(s32)},
        {4, QStringList{QStringLiteral("********* Drawer Media *********"), QStringLiteral("Generated : (now)"),
                        QStringLiteral("Terminal  : Till 3(3)"), QStringLiteral("Location  : Main bar"), QStringLiteral("Event: Gala"),
                        s32, QString(), QStringLiteral("DRAWER 1    TRANSACTIONS : 3"), s32, Item(1, "Cheque", "$10.00"),
                        QStringLiteral("Media Total    :          $25.00"), QString(),
                        QStringLiteral("DRAWER 3    TRANSACTIONS : 2"), s32, Item(1, "Cash", "$10.00"),
                        QStringLiteral("Media Total    :          $10.00")} +
                Closing(s32)},
        {5, QStringList{QStringLiteral("**** Location Cash Variance ****")} + location +
                QStringList{s32, QString(), QStringLiteral("TRANSACTIONS : 5"), s32, Item(3, "Cash", "$25.00"),
                            Item(1, "Cheque", "$10.00"), QStringLiteral("Media Total    :          $35.00"), s32,
                            QStringLiteral("Cash Total    :           $25.00"), QStringLiteral("Cashup Total  :           $30.00"),
                            QStringLiteral("Cash Variance :            $5.00")} +
                Closing(s32)},
        {6, QStringList{QStringLiteral("********** Production Summary **********")} + location +
                QStringList{s40, QStringLiteral("                  PROD SALES WASTE   QOH"),
                            QStringLiteral("Pie                 10     6     2     2"), s40, QString(),
                            QStringLiteral("Total Wastage Cost : $4.00"), QStringLiteral("Total Wastage RRP  : $9.00")} +
                Closing(s40)},
        {7, QStringList{QStringLiteral("********* End Of Day Summary **********")} + location +
                QStringList{s40, QStringLiteral("                  PROD SALES WASTE EWSTE"),
                            QStringLiteral("Pie                 10     6     1     1"), s40, QString(),
                            QStringLiteral("Total Wastage Cost : $4.00"), QStringLiteral("Total Wastage RRP  : $9.00")} +
                Closing(s40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString printout = Report(c.kind);
        EXPECT_TRUE(printout.startsWith(QStringLiteral("\\1B\\21\\00")));
        EXPECT_EQ(Timeless(printout).toStdString(), Printout(c.lines).toStdString());
    }
    EXPECT_TRUE(g_output.isEmpty()) << g_output.join('\n').toStdString();
}

TEST_P(TillReports, NoPrintoutForKindZeroOrAnUnknownTillAndTheQueueKeepsItsOrder)
{
    auto report = Export<ConsolidatedTillReportFn>("ConsolidatedTillReport");
    EXPECT_EQ(report(5, 0, 7, 3, 0), 0);
    EXPECT_EQ(report(5, 0, 7, 99, 3), 0);
    // Two asked together: answered one after the other, in order.
    EXPECT_EQ(report(5, 0, 7, 3, 6), 0);
    EXPECT_EQ(report(5, 0, 7, 4, 7), 0);
    ASSERT_TRUE(WaitUntil([&] { return Count("tblTillUpdate", "UpdateTypeID = 26") >= 2; }));
    QThread::msleep(100);
    const int till3 = Scalar("select ID from tblTill where LogicalID = 3").toInt();
    const int till4 = Scalar("select ID from tblTill where LogicalID = 4").toInt();
    EXPECT_EQ(Scalar("select TillID from tblTillUpdate order by ID").toInt(), till3);
    EXPECT_EQ(Scalar("select TillID from tblTillUpdate order by ID desc").toInt(), till4);
    EXPECT_EQ(Count("tblTillUpdate", "TillID not in (?, ?)", {till3, till4}), 0) << "nothing for kind 0 or till 99";
    EXPECT_TRUE(g_output.isEmpty()) << g_output.join('\n').toStdString();
}

TEST_P(TillReports, ASaleReceiptIsQueuedOnlyWhenASaleMatches)
{
    Sale sale = TypicalSale(1001);
    sale.header.LoyaltyID = 0;
    sale.record.MemberID = 0;
    ASSERT_EQ(Export<SubmitSale_3Fn>("SubmitSale_3")(sale.Record(), nullptr), 0);
    Sale newer = TypicalSale(1002);
    newer.header.LoyaltyID = 0;
    newer.record.MemberID = 0;
    ASSERT_EQ(Export<SubmitSale_3Fn>("SubmitSale_3")(newer.Record(), nullptr), 0);
    auto receipt = Export<RequestSaleReceipt2Fn>("RequestSaleReceipt2");
    Run("delete from tblTillUpdate");

    EXPECT_EQ(receipt(3, 0, 0, 4, ""), 1) << "sale 0: the newest captured sale of till 3";
    const QString newest = TakePrintout(4);
    EXPECT_TRUE(newest.contains(QStringLiteral("Sale# 1002"))) << newest.toStdString();
    EXPECT_EQ(receipt(3, 0, 1001, 4, ""), 1);
    EXPECT_TRUE(TakePrintout(4).contains(QStringLiteral("Sale# 1001")));

    for (int number : {777, 0}) {
        const int till = number == 0 ? 9 : 3; // an unknown sale, and a till without sales
        EXPECT_EQ(receipt(till, 0, number, 4, ""), 0) << number;
        EXPECT_EQ(Count("tblTillUpdate"), 0) << "nothing queued: the till says it cannot print";
    }
    EXPECT_EQ(receipt(3, 0, 1001, 99, ""), 0) << "an unknown printing till";
    EXPECT_EQ(Count("tblTillUpdate"), 0);
}

TEST_P(TillReports, TableGetValueReadsOnlyCataloguedColumnsWithBoundValues)
{
    auto get = Export<TableGetValueFn>("TableGetValue");
    char buffer[256];
    struct Case {
        const char *table, *field, *condition, *value;
    };
    const Case cases[] = {
        {"tblClerk", "FullName", "LogicalID = 7", "Sam"},
        {"tblclerk", "fullname", "Code = 'x''y' and LogicalID = 5", ""},
        {"tblClerk", "FullName", "LogicalID = 5", "Ann"},
        {"tblClerk; drop table tblClerk", "FullName", "", ""},
        {"tblClerk", "FullName", "1=1 or 1=1", ""},
        {"tblClerk", "FullName", "LogicalID = 7; delete from tblClerk", ""},
        {"tblClerk", "PasswordHash", "LogicalID = 7", ""},
        {"tblClerk", "FullName", "LogicalID = 7 and", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.field + " / " + c.condition);
        get(c.table, c.field, c.condition, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.value);
    }
    EXPECT_EQ(Count("tblClerk"), 2);
    EXPECT_EQ(g_output.size(), 5) << g_output.join('\n').toStdString();

    // A card type met for the first time is stored with no limit; then its limit is read.
    auto limit = Export<CreditCardTypeLimitFn>("CreditCardTypeLimit");
    EXPECT_EQ(limit("AMEX"), 0);
    EXPECT_EQ(Count("tblCreditcardTypeLimit", "Description = 'AMEX' and ProtobaseDescription = 'AMEX'"), 1);
    Run("update tblCreditcardTypeLimit set \"Limit\" = 250 where Description = 'AMEX'");
    EXPECT_EQ(limit("AMEX"), 250);
    EXPECT_EQ(Count("tblCreditcardTypeLimit"), 1);
}

TEST_P(TillReports, JobsWhoseProceduresAreNotBuiltSaySoAndReportFailure)
{
    EXPECT_EQ(Export<PerformEODWastageFn>("PerformEODWastage")(3, 5, 0), 0);
    EXPECT_EQ(Export<ResultIDFn>("ResultID")(), 1098);
    EXPECT_EQ(Export<ReportCustomerPaymentFn>("ReportCustomerPayment")(1, 0, 1), 0);
    Export<ReportEventLocationTillGenerateFn>("ReportEventLocationTillGenerate")("1; drop table tblEvent");
    EXPECT_EQ(Export<ResultIDFn>("ResultID")(), 1097);
    EXPECT_EQ(Count("tblEvent"), 1);
    EXPECT_TRUE(g_output.filter(QStringLiteral("No handler for PerformEODWastage")).size() == 1) << g_output.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TillReports, BV_DATABASE_ENGINES, EngineName);

// The queue is bounded: a worker busy elsewhere leaves requests waiting up to the limit.
TEST(TillReportQueue, RefusesRequestsBeyondItsLimitAndReadsElementsInAnyCase)
{
    const auto r = TTillReportThread::ReadRequest(
        QStringLiteral("<reporttype>3</reporttype><ReqClerkID>5</ReqClerkID><TILLID>12</TILLID><REQDATE>abc</REQDATE>"));
    EXPECT_EQ(r.ReportType, 3);
    EXPECT_EQ(r.ReqClerkID, 5);
    EXPECT_EQ(r.ClerkID, 0);
    EXPECT_EQ(r.TillID, 12);
    EXPECT_EQ(r.ReqDate, 0);

    std::recursive_mutex busy;
    std::unique_lock hold(busy);
    TTillReportThread thread;
    thread.Guard = &busy;
    thread.MaxQueued = 2;
    EXPECT_FALSE(thread.AddXML(QStringLiteral("<REPORTTYPE>0</REPORTTYPE>"))) << "not running";
    thread.Run();
    // The first is taken at once and waits for the guard; two more wait in the queue.
    EXPECT_TRUE(thread.AddXML(QStringLiteral("<REPORTTYPE>0</REPORTTYPE>")));
    QThread::msleep(50);
    EXPECT_TRUE(thread.AddXML(QStringLiteral("<REPORTTYPE>0</REPORTTYPE>")));
    EXPECT_TRUE(thread.AddXML(QStringLiteral("<REPORTTYPE>0</REPORTTYPE>")));
    EXPECT_FALSE(thread.AddXML(QStringLiteral("<REPORTTYPE>0</REPORTTYPE>")));
    thread.Stop(); // while the guard is held elsewhere: the waiting request gives up
    EXPECT_FALSE(thread.Running());
}

} // namespace
} // namespace bv::test
