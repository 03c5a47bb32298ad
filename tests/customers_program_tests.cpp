// The real program in database mode brings the customer and member tables, with the card
// table's encrypted column, so the objects that keep customers and members have their rows.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseRuns;

TEST(CustomersProgram, DatabaseModeBringsTheCustomerAndMemberTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));

    QProcess program;
    QString out;
    EXPECT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return ProgramDatabaseRuns(home, QStringLiteral("select CardNumber, CardExpiryDate, CardNumberEncrypted from tblCustomerCreditCard"));
    }, out)) << out.toStdString();
    for (const char* table : {"tblCustomer", "tblCustomerSuite", "tblCustomerQuestion", "tblQuestion", "tblLoyaltyCondition",
                              "tblLoyaltyConditionLocation", "tblLoyaltyConditionCategory", "tblLoyaltyConditionMedia",
                              "tblLoyaltyConditionDepartment", "tblMember", "tblLoyaltyHistory", "tblMemberType",
                              "tblMemberTypeLoyaltyCondition", "tblInterestGroup", "tblMemberInterestGroup", "tblMerchant",
                              "tblEventLocationStock", "tblEventLocationStockAdjustment"})
        EXPECT_TRUE(ProgramDatabaseRuns(home, QStringLiteral("select * from ") + QLatin1String(table))) << table;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
