// Each filter's criteria as SQL and as their in-memory twin select the same rows, and the rows
// expected. Outside values are bound: lists parsed to numbers, LIKE texts matched literally.

#include "reference_fixture.h"

#include "objects/sales/access.h"
#include "objects/sales/price_level.h"
#include "objects/sales/product_group.h"
#include "objects/sales/promo_item.h"
#include "objects/sales/tag.h"
#include "objects/sales/tag_band.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class ReferenceFilters : public ReferenceTest {};

TEST_P(ReferenceFilters, TagCriteria)
{
    Run("insert into tblClerkTypeTagType (ID, ClerkTypeID, TagTypeID) values (1, 7, 4)");
    Run("insert into tblMember (ID, MemberTypeID) values (8, 2), (9, 3)");
    struct Row {
        int logical, type, status, event, clerk, member;
        const char* code;
        bool deleted;
    };
    const Row rows[] = {
        {1, 4, 1, 5, 21, 0, "A'1", false},   {2, 3, 3, 5, 0, 8, "B%2", false},  {3, 3, 2, 6, 0, 9, "c3", false},
        {60000, 1, 1, 6, 0, 0, "", false},   {70000, 1, 9, 0, 0, 0, "", false}, {4, 4, 1, 5, 21, 0, "A'1", true},
    };
    for (const Row& r : rows) {
        TTag t;
        t.LogicalID = r.logical;
        t.TagType->ID = r.type;
        t.TagStatus->ID = r.status;
        t.EventID = r.event;
        t.ClerkID = r.clerk;
        t.MemberID = r.member;
        t.Code = r.code;
        t.IsDeleted = r.deleted;
        ASSERT_TRUE(t.Save());
    }
    using M = TmgrTag;
    CheckFilter<M>(
        {
            {"cleared: not deleted", [](M&) {}, {1, 2, 3, 60000, 70000}},
            {"event", [](M& m) { m.Flt()->EventID = 5; }, {1, 2}},
            {"clerk and tag type", [](M& m) {
                 m.Flt()->ClerkID = 21;
                 m.Flt()->TagTypeID = 4;
             }, {1}},
            {"member", [](M& m) { m.Flt()->MemberID = 9; }, {3}},
            {"statuses 1 and 3", [](M& m) { m.Flt()->Status[0] = m.Flt()->Status[2] = bfFilterYes; }, {1, 2, 60000}},
            {"status set to no adds nothing", [](M& m) { m.Flt()->Status[8] = bfFilterNo; }, {1, 2, 3, 60000, 70000}},
            {"logical ID list", [](M& m) { m.Flt()->LogicalIDList = "2, x,60000"; }, {2, 60000}},
            {"list with no number", [](M& m) { m.Flt()->LogicalIDList = "1) or (1=1"; }, {}},
            {"up to 60000", [](M& m) { m.Flt()->LogicalIDRange = bfFilterYes; }, {1, 2, 3, 60000}},
            {"from 60000", [](M& m) { m.Flt()->LogicalIDRange = bfFilterNo; }, {60000, 70000}},
            {"code with a quote", [](M& m) { m.Flt()->Code = "A'1"; }, {1}},
            {"code with a percent sign is not a pattern", [](M& m) { m.Flt()->Code = "B%"; }, {}},
            {"clerk type", [](M& m) { m.Flt()->ClerkTypeID = 7; }, {1}, false},
            {"member type", [](M& m) { m.Flt()->MemberTypeID = 2; }, {2}, false},
            {"page from number 3", [](M& m) {
                 m.Flt()->StartLogicalID = 3;
                 m.Flt()->Top = 2;
             }, {3, 60000}, false},
        },
        [](const TTag& t) { return t.LogicalID; });

    // A card read loads the tag by its code, bound; a deleted tag with the same code is skipped.
    TTag byCode;
    byCode.Code = "A'1";
    byCode.LoadByKey = true;
    byCode.Load();
    EXPECT_EQ(byCode.LogicalID, 1);
    TTag injected;
    injected.Code = "x' or '1'='1";
    injected.LoadByKey = true;
    injected.Load();
    EXPECT_FALSE(injected.DB()->IsLoaded());
}

TEST_P(ReferenceFilters, TagTypeStatusAndBandCriteria)
{
    Run("insert into tblTagType (ID, Description, EventTypeID) values (1, 'a', 0), (2, 'b', 5), (3, 'c', 6)");
    using T = TmgrTagType;
    CheckFilter<T>({{"include", [](T& m) { m.Flt()->IncludeList = "1,3"; }, {1, 3}},
                    {"exclude", [](T& m) { m.Flt()->ExcludeList = "1"; }, {2, 3}},
                    {"exclude with no number", [](T& m) { m.Flt()->ExcludeList = "x"; }, {1, 2, 3}},
                    {"event type or every", [](T& m) { m.Flt()->EventTypeID = 5; }, {1, 2}}},
                   [](const TTagType& t) { return t.ID; });

    for (const auto& [name, handled, listed, added] : std::vector<std::tuple<QString, QString, bool, QDateTime>>{
             {"A1-1", "Y", true, QDateTime(QDate(2026, 1, 1), QTime(9, 0))},
             {"xa1x", "N", true, QDateTime(QDate(2026, 2, 1), QTime(9, 0))},
             {"B_2", "N", false, QDateTime(QDate(2026, 3, 1), QTime(9, 0))}}) {
        TTagBandBlackList b;
        b.TagDescription = name;
        b.Handled = handled;
        b.IsBlackListed = listed;
        b.DateAdded = added;
        ASSERT_TRUE(b.Save());
    }
    using B = TmgrTagBandBlackList;
    CheckFilter<B>({{"identifier contains, case ignored", [](B& m) { m.Flt()->Description = "a1"; }, {1, 2}},
                    {"underscore is literal", [](B& m) { m.Flt()->Description = "_"; }, {3}},
                    {"black-listed and not handled", [](B& m) {
                         m.Flt()->BlackListed = bfFilterYes;
                         m.Flt()->Handled = bfFilterNo;
                     }, {2}},
                    {"added since", [](B& m) { m.Flt()->AddedSince = QDateTime(QDate(2026, 2, 1), QTime(9, 0)); }, {2, 3}},
                    {"first two", [](B& m) { m.Flt()->Top = 2; }, {1, 2}, false}},
                   [](const TTagBandBlackList& b) { return b.ID; });
}

TEST_P(ReferenceFilters, LevelProfileGroupAndPromotionCriteria)
{
    for (const auto& [number, description] : std::vector<std::pair<int, QString>>{{2, "Two"}, {5, "Five"}, {7, "Seven"}}) {
        TAccessLevel l;
        l.LogicalID = number;
        l.Description = description;
        l.Save();
        TPriceLevelProfile p;
        p.Description = description;
        p.Save();
    }
    using L = TmgrAccessLevel;
    CheckFilter<L>({{"numbers, not row IDs", [](L& m) { m.Flt()->LogicalIDList = "2,5"; }, {2, 5}}},
                   [](const TAccessLevel& l) { return l.LogicalID; });
    using P = TmgrPriceLevelProfile;
    CheckFilter<P>({{"ID list and description", [](P& m) {
                         m.Flt()->IDList = "1,2";
                         m.Flt()->Description = "Five";
                     }, {2}},
                    {"description is exact", [](P& m) { m.Flt()->Description = "five"; }, {}}},
                   [](const TPriceLevelProfile& p) { return p.ID; });

    for (const auto& [number, organisation, deleted] : std::vector<std::tuple<int, int, bool>>{{1, 5, false}, {2, 5, false}, {3, 6, false}, {4, 5, true}}) {
        TGroup g;
        g.LogicalID = number;
        g.Description = QStringLiteral("Group %1").arg(number);
        g.Organization->ID = organisation;
        g.IsDeleted = deleted;
        g.Save();
    }
    using G = TmgrGroup;
    CheckFilter<G>({{"cleared: not deleted", [](G&) {}, {1, 2, 3}},
                    {"listed numbers", [](G& m) { m.Flt()->LogicalIDList = "1,2"; }, {1, 2}},
                    {"all but the listed", [](G& m) {
                         m.Flt()->LogicalIDList = "1,2";
                         m.Flt()->ListMode = 2;
                     }, {3}},
                    {"deleted only", [](G& m) { m.Flt()->Deleted = bfFilterYes; }, {4}},
                    {"organisation", [](G& m) { m.Flt()->OrganizationID = 5; }, {1, 2}}},
                   [](const TGroup& g) { return g.LogicalID; });

    // A removed group stays, marked deleted.
    TmgrGroup groups;
    TGroup* one = groups.ObjectByLogicalID(1);
    ASSERT_TRUE(one);
    one->SetRemoved();
    one->Save();
    EXPECT_EQ(Count("tblGroup", "LogicalID = 1 and IsDeleted = 'Y'"), 1);

    Run("insert into tblCategory (ID, LogicalID, GroupID) values (30, 3, (select ID from tblGroup where LogicalID = 3))");
    Run("insert into tblStock (ID, CategoryID) values (300, 30), (301, 99)");
    for (const auto& [number, stock, description] : std::vector<std::tuple<int, int, QString>>{{1, 300, "Happy hour"}, {2, 301, "HAPPY days"}, {3, 0, "Other"}}) {
        TPromoItem p;
        p.LogicalID = number;
        p.StockID = stock;
        p.Description = description;
        p.Save();
    }
    using I = TmgrPromoItem;
    CheckFilter<I>({{"description, case ignored", [](I& m) { m.Flt()->Description = "happy"; }, {1, 2}},
                    {"organisation of the stock's category group", [](I& m) { m.Flt()->OrganizationID = 6; }, {1}, false}},
                   [](const TPromoItem& p) { return p.LogicalID; });
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceFilters, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
