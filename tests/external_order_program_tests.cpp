// The real program in database mode brings the external-order tables: an order with its lines
// and payments can be stored, and an order number belongs to one order only.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseRuns;

TEST(ExternalOrderProgram, DatabaseModeBringsTheExternalOrderTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [&](const QString& o) { return o.contains(QLatin1String("running")); }, out))
        << out.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000)) << out.toStdString();

    for (const char* sql : {"insert into tblExternalOrder (OrderNumber, PurchaseOrderNumber, State) values ('1', 'PO-1', 'P')",
                            "insert into tblExternalOrderItem (ExternalOrderID, StockID, UnitQty, ReturnQty, UnitPrice, TaxInclusive_4, "
                            "TaxExclusive_4, IsTaxable, IsDiscountable) values (1, 1, 3, 1, 2.5, 0, 0, 'Y', 'N')",
                            "insert into tblExternalOrderTransaction (ExternalOrderID, MediaID, PaymentState, Amount, TipAmount, "
                            "CardNumber, CardNumberEncrypted) values (1, 1, 2, 5, 0, '4111********1111', 'x')",
                            "insert into tblExternalOrder (OrderNumber) values ('')",
                            "insert into tblExternalOrder (OrderNumber) values ('')"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    EXPECT_FALSE(ProgramDatabaseRuns(home, "insert into tblExternalOrder (OrderNumber) values ('1')"))
        << "an order number belongs to one order";
    EXPECT_FALSE(ProgramDatabaseRuns(home, "insert into tblExternalOrder (PurchaseOrderNumber) values ('PO-1')"));
}
