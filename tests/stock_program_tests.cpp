// The real program in database mode brings the tables of what hangs off a stock item (location
// prices, department overrides and notes) and of quantity families, beside the family tables.

#include "support/database_mode.h"

#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseRuns;

TEST(StockProgram, DatabaseModeBringsTheStockItemListAndQuantityFamilyTables)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));

    QProcess program;
    QString out;
    EXPECT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return ProgramDatabaseRuns(home, QStringLiteral("select FamilyID, StockID, Amount from tblStockQuantityFamilyItem"));
    }, out)) << out.toStdString();
    const char* selects[] = {
        "select LocationID, StockID, PriceLevelID, Price, SpecialID from tblLocationStockPriceLevel",
        "select StockID, DepartmentID, StockSupplierID, BaseUnitCurrentCost, BaseUnitAverageCost, BaseUnitAverageExpenseCost"
        " from tblStockDepartmentOverride",
        "select StockID, DepartmentID, NotesOverride, Notes, PLUNotesOverride, PLUNotes from tblStockDepartmentNotes",
        "select Description, Comments, OrganizationID, ItemDescriptions, TipAmount from tblStockQuantityFamily",
        "select StockFamilyID, StockID from tblStockFamilyStock",
        "select FamilyID, StockID from tblStockFamilyItem",
    };
    for (const char* sql : selects)
        EXPECT_TRUE(ProgramDatabaseRuns(home, QLatin1String(sql))) << sql;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
