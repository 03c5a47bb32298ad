#include "objects/declared.h"
#include "objects/week_days.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(WeekDays, ActiveDaysOfAPeriod)
{
    const std::tuple<int, int, const char*> cases[] = {
        {0, 6, "0,1,2,3,4,5,6"}, {6, 0, "6,0"}, {3, 3, "3"}, {6, 6, "6,0,1,2,3,4,5,6"}, {5, 1, "5,6,0,1"},
        {1, 5, "1,2,3,4,5"},
        // Days out of range used to loop for ever.
        {2, 9, "2"}, {0, 7, "0"}, {-1, 1, "6,0,1"}};
    for (auto [s, e, days] : cases)
        EXPECT_EQ(GetActiveDays(s, e), days) << s << " to " << e;
}

TEST(FilterConditions, OutsideValuesAreBoundNeverPasted)
{
    BoSql sql;
    IDListCondition(sql, "LogicalID", " 3, x ,-1, 12,3) or (1=1");
    EXPECT_EQ(sql.Lines(), QStringList{"  LogicalID in ( ?, ? ) "});
    EXPECT_EQ(sql.Values(), (QVariantList{3, 12}));

    BoSql none;
    IDListCondition(none, "ID", "abc");
    EXPECT_EQ(none.Lines(), QStringList{"  ( 1 = 0 ) "}) << "a list with no number selects nothing";

    BoSql like;
    LikeCondition(like, "Name", "10%_a\\b'");
    EXPECT_EQ(like.Lines(), QStringList{"  ( Name LIKE ? ESCAPE '\\' )"});
    EXPECT_EQ(like.Values(), QVariantList{"%10\\%\\_a\\\\b'%"});
}

} // namespace
} // namespace bv
