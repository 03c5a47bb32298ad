// The database-mode category and group tables: one pair per organisation, built again only
// when their table changed, and tried again after a build that did not load.

#include "core/bits.h"
#include "downloads/work_tables.h"
#include "objects/stock/stock_category.h"
#include "objects/venue/tests/venue_fixture.h"

namespace bv::test {
namespace {

class WorkTables : public VenueTest {};

QStringList Names(const std::vector<CategoryStruct>& records)
{
    QStringList out;
    for (const CategoryStruct& c : records)
        out << QStringLiteral("%1 %2").arg(c.ID).arg(QString::fromLatin1(c.Name));
    return out;
}

TEST_P(WorkTables, EachOrganisationItsOwnAndRebuiltOnlyWhenChanged)
{
    // Organisations with LogicalIDs 1 and 12 (the same slot of eleven).
    Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'One'), (2, 12, 'Twelve')");
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values "
        "(10, 1, 'Food', 1), (11, 3, 'Drink', 1), (12, 3, 'Bar', 2), (13, 16, 'Too high', 2)");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values "
        "(20, 4, 'Mains', 10), (21, 5, 'Wine', 11), (22, 4, 'Spirits', 12), (23, 254, 'Too high', 12)");
    TDatabaseWorkTables tables;
    for (int organisation : {1, 2}) {
        ASSERT_TRUE(tables.LoadSQLCategories(organisation));
        ASSERT_TRUE(tables.LoadSQLGroups(organisation));
    }
    EXPECT_EQ(tables.Builds, 4);
    EXPECT_EQ(Names(*tables.Categories(1)), (QStringList{"4 Mains", "5 Wine"}));
    EXPECT_EQ(Names(*tables.Categories(2)), (QStringList{"4 Spirits"}));
    ASSERT_EQ(tables.Groups(1)->size(), 2u);
    EXPECT_EQ((*tables.Groups(1))[1].ID, 3);
    EXPECT_STREQ((*tables.Groups(1))[1].Name, "Drink");
    ASSERT_EQ(tables.Groups(2)->size(), 1u);
    EXPECT_STREQ((*tables.Groups(2))[0].Name, "Bar");

    // Nothing changed: no build.
    for (int organisation : {1, 2}) {
        ASSERT_TRUE(tables.LoadSQLCategories(organisation));
        ASSERT_TRUE(tables.LoadSQLGroups(organisation));
    }
    EXPECT_EQ(tables.Builds, 4);

    // A category saved through its object: the next build has it.
    TStockCategory wine;
    wine.ID = 21;
    wine.Load();
    ASSERT_TRUE(wine.DB()->IsLoaded());
    wine.Description = "Red wine";
    wine.SetChanged();
    ASSERT_TRUE(wine.Save());
    ASSERT_TRUE(tables.LoadSQLCategories(1));
    EXPECT_EQ(tables.Builds, 5);
    EXPECT_EQ(Names(*tables.Categories(1)), (QStringList{"4 Mains", "5 Red wine"}));
}

// A build whose objects do not load leaves the table empty and is tried again at the next
// download, even though the table has not changed since.
TEST_P(WorkTables, FailedBuildIsTriedAgain)
{
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (10, 1, 'Food', 1)");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (20, 4, 'Mains', 10)");
    Run("alter table tblGroup rename to tblGroupAway");
    TDatabaseWorkTables tables;
    EXPECT_FALSE(tables.LoadSQLCategories(1));
    EXPECT_TRUE(tables.Categories(1)->empty());
    Run("alter table tblGroupAway rename to tblGroup");
    ASSERT_TRUE(tables.LoadSQLCategories(1));
    EXPECT_EQ(Names(*tables.Categories(1)), QStringList{"4 Mains"});
}

// Rules: this organisation's and those of none, when the location takes their number.
TEST_P(WorkTables, RulesOfTheOrganisationInTheLocationsSet)
{
    Run("insert into tblRule (ID, LogicalID, Description, RuleTypeID, OrganizationID) values "
        "(1, 3, 'Ours', 0, 1), (2, 4, 'Theirs', 0, 2), (3, 5, 'Everyone', 0, 0), (4, 6, 'Not here', 0, 0)");
    quint8 selection[32] = {};
    for (int n : {3, 4, 5})
        SetFlagBit(n, selection);
    TDatabaseWorkTables tables;
    ASSERT_TRUE(tables.LoadSQLRules(1, selection, PriceLevelList{1, 1}));
    QList<int> numbers;
    for (const RuleStruct& r : *tables.Rules())
        numbers << r.ID;
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{3, 5}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkTables, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
