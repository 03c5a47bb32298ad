// The real program in database mode brings the vending tables (orders with their unique
// numbers, lines, payments, vendors) and knows which PC it runs on: the first start writes
// the PC's workstation row, a later one adopts that row even when it is stored in other
// letters, and adds none.

#include "support/database_mode.h"

#include <QHostInfo>
#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseRuns;

namespace {

bool Stop(QProcess& program)
{
    program.terminate();
    return program.waitForFinished(10000) && program.exitCode() == 0;
}

} // namespace

TEST(VendingProgram, DatabaseModeBringsTheVendingTablesAndKnowsItsWorkstation)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));
    const QString rows = QStringLiteral("select count(*) from tblWorkstation");

    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return test::ProgramDatabaseValue(home, rows).toInt() > 0;
    }, out)) << out.toStdString();
    for (const char* sql : {"select OrderNumber, VendorClerkID, EventID, LocationID, DateCreated, OrderState, Adjusted, SaleID, "
                            "ActiveTaxLevel1, ActiveTaxLevel4, LoadPrintIndex from tblVendorEventOrder",
                            "select VendorEventOrderID, StockID, OrderBaseUnitQty, OrderBaseUnitPrice, OrderSellUnitQty, "
                            "OrderSellUnitPrice, ReturnBaseUnitQty, ReturnBaseUnitPrice, TotalPrice, TaxInclusive, TaxExclusive "
                            "from tblVendorEventOrderItem",
                            "select VendorEventOrderID, Amount, DateCreated from tblVendorEventOrderTransaction",
                            "select ClerkID, VendorTypeID, BadgeNumber, TotalBalance from tblVendorClerk"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    EXPECT_TRUE(ProgramDatabaseRuns(home, "insert into tblVendorEventOrder (OrderNumber) values ('7')"));
    EXPECT_FALSE(ProgramDatabaseRuns(home, "insert into tblVendorEventOrder (OrderNumber) values ('7')"))
        << "an order number belongs to one order";
    const QString name = test::ProgramDatabaseValue(home, "select ComputerName from tblWorkstation").toString();
    EXPECT_EQ(name, QHostInfo::localHostName());
    ASSERT_TRUE(Stop(program));

    // The row as another tool might have written it: other letters, blanks around.
    ASSERT_TRUE(ProgramDatabaseRuns(home, "update tblWorkstation set ComputerName = ' ' || "
                                          "(case when upper(ComputerName) = ComputerName then lower(ComputerName) "
                                          "else upper(ComputerName) end) || ' ', LanguageID = 'EN'"));
    // Start-up (with the workstation's identity) is done before the program takes its stop.
    QProcess again;
    out.clear();
    ASSERT_TRUE(test::StartProgramUntil(again, home, [&](const QString& o) { return o.contains(QLatin1String("running")); }, out))
        << out.toStdString();
    ASSERT_TRUE(Stop(again));
    EXPECT_EQ(test::ProgramDatabaseValue(home, rows).toInt(), 1) << out.toStdString();
}
