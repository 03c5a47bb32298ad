// Adjustment types and groups on both engines: their tables, the look-ups by group and by
// movement type, and the bound name check.

#include "stock_fixture.h"

#include "objects/stock/adjustment_type.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class Adjustments : public StockTest {};

TEST_P(Adjustments, GroupsAndTypesSurviveTheirTablesUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TAdjustmentGroup>("adjustment group"),
        RoundTrip<TAdjustmentType>("adjustment type"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(Adjustments, TypesAreFoundByTheirGroupAndGroupsByTheirMovementType)
{
    Run("insert into tblAdjustmentGroup (ID, Description, DefaultTypeID, MovementTypeID) values"
        " (1, 'Spoilage', 12, 5), (2, 'Meals', 0, 18)");
    Run("insert into tblAdjustmentType (ID, Description, AdjustmentGroupID) values"
        " (11, 'Loose', 0), (12, 'Broken', 1), (13, 'Staff meal', 2), (14, 'Spilt', 1)");
    TmgrAdjustmentType types;
    struct Case {
        int group;
        int expected; // 0: none
    };
    for (const Case& c : std::vector<Case>{{-1, 0}, {0, 11}, {1, 12}, {2, 13}, {3, 0}}) {
        SCOPED_TRACE(c.group);
        TAdjustmentType* t = types.ObjectByGroupID(c.group);
        EXPECT_EQ(t ? t->ID : 0, c.expected);
    }
    // A type comes with its group.
    EXPECT_EQ(types.ObjectByGroupID(2)->AdjustmentGroup->Description, "Meals");
    EXPECT_EQ(types.GetCount(), 4);

    TmgrAdjustmentGroup groups;
    ASSERT_NE(groups.ObjectByMovementTypeID(18), nullptr);
    EXPECT_EQ(groups.ObjectByMovementTypeID(18)->ID, 2);
    EXPECT_EQ(groups.ObjectByMovementTypeID(5)->DefaultTypeID, 12);
    EXPECT_EQ(groups.ObjectByMovementTypeID(6), nullptr);
}

TEST_P(Adjustments, GroupNamesAreComparedAsTheyStand)
{
    TAdjustmentGroup g;
    g.Description = "Chef's table";
    g.Save();
    EXPECT_TRUE(AdjustmentGroupNameExists(0, "Chef's table"));
    EXPECT_FALSE(AdjustmentGroupNameExists(g.ID, "Chef's table")) << "the group itself does not count";
    EXPECT_FALSE(AdjustmentGroupNameExists(0, "x') or ('1' = '1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Adjustments, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
