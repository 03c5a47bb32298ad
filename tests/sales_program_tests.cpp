// The real program in database mode brings the stored-sale tables: the header with integer sale
// numbers (the highest number of a till is the highest value), the lines, the money lines with
// their card cipher column, the per-till number counter, and the indexes reports read by; the
// drops, rules and captured sales.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseValue;
using test::ProgramDatabaseRuns;

TEST(SalesProgram, DatabaseModeBringsTheSaleTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));

    QProcess program;
    QString out;
    EXPECT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return ProgramDatabaseRuns(home, QStringLiteral("select TillID, LastNumber from tblSaleNumber"));
    }, out)) << out.toStdString();
    for (const char* sql : {"select LogicalID, SaleNumber, SaleDate, EventID, LocationID, TillID, ClerkID, MemberID, TableNumber, "
                            "Notes, AccountID, CreditCard from tblSale",
                            "select SaleID, StockID, TotalPrice, StockPLU, TaxInclusive_8, TaxExclusive_8, Discount from tblSaleItem",
                            "select SaleID, MediaID, Amount, MediaLogicalID, CardNumber, CardNumberEncrypted, TipAmount "
                            "from tblSaleTransaction",
                            "select CashroomID, CashMediaID, LooseQuantity from tblCashroomMedia",
                            "select EventID, LocationID, TillID, LastNumber from tblCashroomNumber",
                            "select RuleID, Quantity from tblRuleItem",
                            "select CapturedSaleNewID, CardNumber, CardNumberEncrypted from tblCapturedSaleNewTransaction"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    EXPECT_EQ(ProgramDatabaseValue(home, "select count(*) from sqlite_master where type = 'index' and name in "
                                  "('ixSaleTillNumber', 'ixSaleDate', 'ixSaleEvent', 'ixSaleItemSale', 'ixSaleTransactionSale')")
                  .toInt(),
              5);
    ASSERT_TRUE(ProgramDatabaseRuns(home, "insert into tblSale (SaleNumber, TillID) values (9, 4), (10, 4)"));
    EXPECT_EQ(ProgramDatabaseValue(home, "select max(SaleNumber) from tblSale where TillID = 4").toInt(), 10);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
