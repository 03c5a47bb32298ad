// The real program in database mode brings the small reference lists of the back office and
// their link rows, with the columns their objects read and write.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;

TEST(SupportReferenceProgram, DatabaseModeBringsTheReferenceTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return test::ProgramDatabaseRuns(home, QStringLiteral("select ID from tblWastageCode"));
    }, out)) << out.toStdString();
    for (const char* sql : {"select LogicalID, Description, OrganizationID from tblJobCodeType",
                            "select LogicalID, Description, OrganizationID from tblClassification",
                            "select Description, IsDeleted, OrganizationID, StartTime, EndTime from tblRosterType",
                            "select RosterTypeID, JobCodeTypeID, ClassificationID, StartTime, EndTime, MinimumClerks from tblRosterTypeRule",
                            "select Description, IsDeleted, OrganizationID, EntryType from tblBudgetTemplate",
                            "select Description, IsDeleted, OrganizationID, CalculationType from tblBudgetSection",
                            "select BudgetTemplateID, BudgetSectionID, Description, CalculationType, IsDeleted from tblBudgetTemplateOption",
                            "select Description, OrganizationID, StockID, Factor from tblProductionGroup",
                            "select Description, ShowCreditCards, ShowCoupons, ShowMemberCredits, ShowMemberDebits from tblWeeklyTakingsType",
                            "select LogicalID, Description from tblWastageCode",
                            "select Code, Description, DepartmentID, Postcode, Contact3Web, ABN, GeneralLedger, Notes, IsDeleted "
                            "from tblVolunteerType",
                            "select Description, DepartmentID, VolunteerTypeID, IsDeleted from tblVolunteerGroup",
                            "select VolunteerGroupID, CategoryID, CommissionPercentage from tblVolunteerGroupCategory",
                            "select LocationID, TagTypeID from tblLocationTagType",
                            "select LocationID, KeySequenceID from tblLocationKeySequence",
                            "select DepartmentID, JobCodeID from tblDepartmentJobCode",
                            "select DepartmentID, MemberTypeID from tblDepartmentmemberType",
                            "select CountryID, CashMediaID from tblCountryCashMedia",
                            "select ExpenseID, ChildExpenseID from tblExpenseExpense"})
        EXPECT_TRUE(test::ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}
