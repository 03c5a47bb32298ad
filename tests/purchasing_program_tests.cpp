// The real program in database mode brings the purchasing tables: suppliers and their terms
// with the cost history, orders and deliveries with their lines, so the objects that order
// and receive stock have their rows.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseRuns;

TEST(PurchasingProgram, DatabaseModeBringsThePurchasingTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));

    QProcess program;
    QString out;
    EXPECT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return ProgramDatabaseRuns(home, QStringLiteral("select PurchaseOrderItemID, PurchaseDeliveryState from tblPurchaseDeliveryItem"));
    }, out)) << out.toStdString();
    for (const char* sql : {"select LeadTimeDays, LastDelivery, DisallowCredits from tblSupplier",
                            "select SupplierID, DepartmentID, SupplierCode from tblSupplierDepartment",
                            "select SupplyUnitCost, SupplyUnitType, TaxType from tblStockSupplier",
                            "select StockSupplierID, SupplyUnitCost, DateChanged from tblStockCostHistory",
                            "select Ref, OrderState, TaxLevel, Payed from tblPurchaseOrder",
                            "select BaseUnitQuantity, BaseUnitQuantityDelivered, UnitType from tblPurchaseOrderItem",
                            "select DeliveryState, EventID, SaleTaxPosted from tblPurchaseDelivery"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
