// The report library gateway with a stand-in library that writes down every call.

#include "data_access_fixture.h"

#include "dataaccess/report_generator_manager.h"
#include "framework/application_manager.h"
#include "objects/stock/count_sheet.h"
#include "objects/stock/stock_take.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>

namespace bv::test {
namespace {

class ReportGateway : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        log_ = home_.File(QStringLiteral("cailmor.log"));
        qputenv("BV_CAILMOR_LOG", QFile::encodeName(log_));
        if (!AppMgr)
            CreateAppMgr();
    }
    void TearDown() override
    {
        qunsetenv("BV_CAILMOR_LOG");
        SetStockTakeReports(nullptr);
        if (AppMgr)
            FreeAppMgr();
        DataAccessTest::TearDown();
    }
    QStringList Calls()
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        f.close();
        f.remove();
        return lines;
    }
    QString log_;
};

TEST_P(ReportGateway, APurchaseOrderGoesByEditionWithItsParametersAsWritten)
{
    TReportGeneratorManager manager(QStringLiteral(BV_CAILMOR_TEST));
    const QString folder = QDir(ProgramFolder()).filePath(QStringLiteral("Data Reports/v1_5_5/"));
    struct Case {
        TApplicationType type;
        int report;
        const char* edition;
    };
    for (const Case c : {Case{atFennaroCorporate, 2035, "Enterprise"}, Case{atBrenvault, 3135, "Hospitality"},
                         Case{atOrbisane, 1516, "Venue"}}) {
        AppMgr->SetApplicationType(c.type);
        EXPECT_EQ(manager.Print_Order(2, 41, 3, QStringLiteral("o'neil@example.com"), QStringLiteral("PO-7")), 0);
        EXPECT_EQ(Calls(), QStringList{QStringLiteral("0|%1|2|%2%3/|0|").arg(c.report).arg(folder, QLatin1String(c.edition)) +
                                       "<param name='PurchaseOrder' value='41' type='1'><param name='title' value='Purchase Order' "
                                       "type='1'><param name='ClerkOrganization' value='3' type='1'><email name='sendflag' "
                                       "value='true'><email name='to' value='o''neil@example.com'><email name='subject' "
                                       "value='Purchase Order #PO-7'>|"});
    }
    // No address: no e-mail elements, even to be e-mailed; no organisation: no element either.
    EXPECT_EQ(manager.Print_Order(2, 41, 0, QString(), QStringLiteral("PO-7")), 0);
    EXPECT_TRUE(Calls().value(0).endsWith(QStringLiteral("type='1'><param name='title' value='Purchase Order' type='1'>|")));
    // A raising library: 2, and the next report still reaches it.
    EXPECT_EQ(manager.Print_Supplier_Stock(0, 9) , 0);
    EXPECT_EQ(Calls().size(), 1);
    EXPECT_EQ(manager.CallReport(0, 1, QStringLiteral("raise")), 2);
    EXPECT_EQ(manager.Print_Delivery(1, 5, 0), 0);
    EXPECT_TRUE(Calls().value(0).startsWith(QStringLiteral("0|1517|0|")));
}

TEST_P(ReportGateway, StandSheetsAndCustomerReportsCarryTheirParameters)
{
    TReportGeneratorManager manager(QStringLiteral(BV_CAILMOR_TEST));
    AppMgr->SetApplicationType(atFennaroCorporate); // one number whatever the edition
    EXPECT_EQ(manager.Print_Event_StandOpen(1, 4, 10, 2, 0, true, false, true, 3), 0);
    EXPECT_EQ(Calls().value(0).section('|', 0, 1), QStringLiteral("0|1512"));
    EXPECT_EQ(manager.Print_Event_StandClosed(0, 4, 10, 2, 1, false, true, false, 0), 0);
    const QString closed = Calls().value(0);
    EXPECT_TRUE(closed.startsWith(QStringLiteral("0|1511|")));
    EXPECT_TRUE(closed.endsWith(QStringLiteral("<param name='title' value='Stand Work-Sheet Closing' type='1'><param name='Events' "
                                               "value='4' type='1'><param name='Locations' value='10' type='1'><param "
                                               "name='Chargeable' value='2' type='2'><param name='MealsAndAdjustments' value='1' "
                                               "type='2'><param name='SortType' value='2' type='2'><param "
                                               "name='PrintStockDescriptionsWith' value='1' type='2'><param name='UnitType' "
                                               "value='2' type='1'>|")))
        << closed.toStdString();

    // The caller's event, dates and organisation go; its title stays; the report's own follow.
    const QString selection = QStringLiteral("<param name='Events' value='1' type='1'><param name='title' value='Invoices' type='1'>"
                                             "<param name='StartDate' value='2027-01-01' type='1'>");
    EXPECT_EQ(TReportGeneratorManager::CustomerSelection(selection), QStringLiteral("<param name='title' value='Invoices' type='1'>"));
    EXPECT_EQ(manager.Print_CustomerInvoice(0, selection, QStringLiteral("0"), 0), 0);
    const QString invoice = Calls().value(0);
    EXPECT_TRUE(invoice.startsWith(QStringLiteral("0|1912|")));
    EXPECT_EQ(invoice.section('|', 3), manager.ReportsFolder() +
                                    "|0|<param name='title' value='Invoices' type='1'><param name='InvoiceNumber(0forALL)' value='0' "
                                    "type='1'><param name='ClerkOrganization' value='0' type='1'>|");
    EXPECT_EQ(manager.Print_CustomerSummary(0, selection, QStringLiteral("17"), 2, 4), 0);
    EXPECT_TRUE(Calls().value(0).endsWith(QStringLiteral("<param name='OrderNumber(0forALL)' value='17' type='1'><param "
                                                         "name='ClerkOrganization' value='2' type='1'><param name='Events' value='4' "
                                                         "type='1'>|")));
}

TEST_P(ReportGateway, AMissingLibraryIsSaidOnceAndAnswersOne)
{
    TReportGeneratorManager manager(home_.File(QStringLiteral("Cailmor.so")));
    TakeMessages();
    EXPECT_EQ(manager.Print_Delivery(0, 5, 0), 1);
    EXPECT_EQ(manager.Print_Delivery(0, 5, 0), 1);
    EXPECT_EQ(TakeMessages().size(), 1);
}

TEST_P(ReportGateway, AStockTakesCountSheetReachesTheLibrary)
{
    TReportGeneratorManager manager(QStringLiteral(BV_CAILMOR_TEST));
    SetStockTakeReports(&manager);
    AppMgr->SetApplicationType(atOrbisane);
    TStockTakeDynamic take;
    take.StockTake->ID = 12;
    EXPECT_TRUE(take.ExecuteReport_Count(1, 0, 10));
    EXPECT_EQ(Calls().value(0).section('|', 0, 2), QStringLiteral("0|1500|0"));
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(take.ExecuteReport_Count(0, 0, 10));
    const QString call = Calls().value(0);
    EXPECT_TRUE(call.endsWith(QStringLiteral("<param name='title' value='Stock Take Count Sheet' type='1'><param name='StockTakes' "
                                             "value='12' type='2'><param name='ShowQOHColumn' value='2' type='2'><param "
                                             "name='Locations' value='10' type='1'>|")))
        << call.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportGateway, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
