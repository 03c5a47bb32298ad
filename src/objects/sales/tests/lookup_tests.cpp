// The money lookups: filters against their in-memory twins, numbers unique where they are
// checked, one default per organisation, and the changes tills must receive posted to them.

#include "money_fixture.h"

#include "objects/sales/card_limit.h"
#include "objects/sales/currency.h"
#include "objects/sales/discount_type.h"
#include "objects/sales/media.h"
#include "objects/sales/money_lookups.h"
#include "objects/sales/service_charge.h"
#include "objects/sales/tax_level.h"
#include "objects/tests/declared_checks.h"
#include "objects/venue/till.h"

namespace bv::test {
namespace {

class MoneyLookups : public MoneyTest {};

TEST_P(MoneyLookups, MediaAndTaxLevelFilters)
{
    for (int n : {1, 2, 50000, 50100, 65496}) {
        TMedia m;
        m.LogicalID = n;
        m.Save();
    }
    using M = TmgrMedia;
    CheckFilter<M>(
        {
            {"none", [](M&) {}, {1, 2, 50000, 50100, 65496}},
            {"IDs", [](M& m) { m.Flt()->IDList = "1, 2, x"; }, {1, 2}},
            {"excluded numbers", [](M& m) { m.Flt()->ExclusionList = "2,65496"; }, {1, 50000, 50100}},
            {"excluded range", [](M& m) { m.Flt()->ExclusionRange = "50000 and 50257"; }, {1, 2, 65496}},
            {"range that is no range", [](M& m) { m.Flt()->ExclusionRange = "1) or (1=1"; }, {1, 2, 50000, 50100, 65496}},
        },
        [](const TMedia& m) { return m.LogicalID; });

    struct Row {
        int number, organisation;
        bool deleted;
        const char* name;
    };
    for (const Row& r : {Row{1, 0, false, "GST"}, Row{2, 5, false, "City 5%"}, Row{3, 6, false, "State"}, Row{4, 5, true, "Old"}}) {
        TTaxLevel t;
        t.LogicalID = r.number;
        t.OrganizationID = r.organisation;
        t.IsDeleted = r.deleted;
        t.Description = r.name;
        t.Save();
    }
    using T = TmgrTaxLevel;
    CheckFilter<T>(
        {
            {"cleared: not deleted", [](T&) {}, {1, 2, 3}},
            {"organisation 5 and every organisation", [](T& m) { m.Flt()->OrganizationID = 5; }, {1, 2}},
            {"deleted only", [](T& m) { m.Flt()->Deleted = bfFilterYes; }, {4}},
            {"numbers with the organisation", [](T& m) {
                 m.Flt()->LogicalIDList = "2,3";
                 m.Flt()->OrganizationID = 6;
             }, {3}},
            {"name with a literal %", [](T& m) { m.Flt()->DescriptionLike = "5%"; }, {2}},
        },
        [](const TTaxLevel& t) { return t.LogicalID; });
}

TEST_P(MoneyLookups, CardLimitOrganisationCriterionHoldsTogetherWithTheIDList)
{
    Run("insert into tblDepartment (ID, OrganizationID) values (1, 5), (2, 6)");
    Run("insert into tblLocation (ID, DepartmentID) values (7, 1), (8, 2)");
    struct Row {
        const char* name;
        int location;
        double limit;
    };
    std::vector<int> ids;
    for (const Row& r : {Row{"VISA", 0, 100}, Row{"VISA", 7, 50}, Row{"AMEX", 8, 75}, Row{"DINERS", 0, 20}}) {
        TCreditcardTypeLimit l;
        l.ProtobaseDescription = r.name;
        l.LocationID = r.location;
        l.Limit = r.limit;
        l.Save();
        ids.push_back(l.ID);
    }
    using M = TmgrCreditcardTypeLimit;
    const QString two = QString::number(ids[1]) + "," + QString::number(ids[2]);
    CheckFilter<M>(
        {
            {"organisation 5: site-wide and its locations", [](M& m) { m.Flt()->OrganizationID = 5; }, {100, 50, 20}, false},
            {"both criteria", [&](M& m) {
                 m.Flt()->IDList = two;
                 m.Flt()->OrganizationID = 5;
             }, {50}, false},
        },
        [](const TCreditcardTypeLimit& l) { return int(l.Limit); });

    M limits;
    EXPECT_EQ(limits.ObjectByDescriptionLocation("VISA", 7)->Limit, 50);
    EXPECT_EQ(limits.ObjectByDescriptionLocation("VISA", 8)->Limit, 100);
    EXPECT_EQ(limits.ObjectByDescriptionLocation("AMEX", 9), nullptr);
    EXPECT_EQ(limits.ObjectByDescription("AMEX"), nullptr) << "rows bound to a location are not site-wide";
}

TEST_P(MoneyLookups, DiscountNumbersAreFreeAndUniquePerOrganisation)
{
    for (int org : {5, 6}) {
        TDiscountType d;
        d.OrganizationID = org;
        ASSERT_TRUE(d.GenerateLogicalID());
        EXPECT_EQ(d.LogicalID, 1) << "each organisation has its own numbers";
        d.Description = "Staff";
        d.Save();
    }
    EXPECT_TRUE(DiscountTypeLogicalIDExists(0, 1, 5));
    EXPECT_FALSE(DiscountTypeLogicalIDExists(0, 2, 5));
    TDiscountType next;
    next.OrganizationID = 5;
    ASSERT_TRUE(next.GenerateLogicalID());
    EXPECT_EQ(next.LogicalID, 2);
    for (int i = 2; i <= 20; ++i) {
        TDiscountType d;
        d.OrganizationID = 6;
        d.LogicalID = i;
        d.Save();
    }
    TDiscountType full;
    full.OrganizationID = 6;
    full.LogicalID = 33;
    EXPECT_FALSE(full.GenerateLogicalID()) << "twenty in use";
    EXPECT_EQ(full.LogicalID, 33);
    full.SetLogicalIDAsString("x");
    EXPECT_EQ(full.LogicalID, 0);
}

TEST_P(MoneyLookups, SetAsDefaultClearsItsOwnOrganisationOnly)
{
    auto make = [](int org, bool isDefault) {
        TServiceDescription s;
        s.OrganizationID = org;
        s.IsDefault = isDefault;
        s.Save();
        return s.ID;
    };
    const int a = make(5, true), b = make(5, false), c = make(6, true);
    TServiceDescription chosen;
    chosen.ID = b;
    chosen.Load();
    chosen.SetAsDefault();
    chosen.IsDefault = true;
    chosen.SetChanged();
    chosen.Save();
    auto isDefault = [this](int id) { return Scalar("select IsDefault from tblServiceDescription where ID = ?", {id}).toString(); };
    EXPECT_EQ(isDefault(a), "N");
    EXPECT_EQ(isDefault(b), "Y");
    EXPECT_EQ(isDefault(c), "Y") << "another organisation keeps its default";

    TmgrServiceDescription list;
    list.Flt()->OrganizationID = 5;
    list.Load();
    EXPECT_EQ(list.DefaultServiceDescription(0)->ID, b);
    EXPECT_EQ(list.DefaultServiceDescription(a)->ID, a);
}

TEST_P(MoneyLookups, ChangesTillsMustReceiveArePostedOnlyWhenTheEditorAsks)
{
    Run("insert into tblDepartment (ID, OrganizationID) values (1, 5)");
    Run("insert into tblLocation (ID, DepartmentID) values (7, 1)");
    TTill inOrganisation, elsewhere;
    inOrganisation.LogicalID = 1;
    inOrganisation.LocationID = 7;
    inOrganisation.Save();
    elsewhere.LogicalID = 6;
    elsewhere.Save();
    TakeUpdates();

    TDiscountType discount;
    discount.OrganizationID = 5;
    discount.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "a save without the editor's flag posts nothing";
    discount.TillUpdate = true;
    discount.SetChanged();
    discount.Save();
    auto rows = TakeUpdates();
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows)
        EXPECT_EQ(std::get<1>(r), 7);
    EXPECT_FALSE(discount.TillUpdate);

    TTaxLevel tax;
    tax.OrganizationID = 0;
    tax.TillUpdate = true;
    tax.Save();
    rows = TakeUpdates();
    EXPECT_EQ(rows.size(), 2u) << "a level of every organisation goes to every till";
    for (const auto& r : rows)
        EXPECT_EQ(std::get<1>(r), 2);

    TMedia media;
    media.LogicalID = 5;
    media.TillUpdate = true;
    media.Save();
    rows = TakeUpdates();
    EXPECT_EQ(rows.size(), 2u);

    TExchangeRate rate;
    ASSERT_TRUE(rate.GenerateLogicalID());
    EXPECT_EQ(rate.LogicalID, 50000);
    EXPECT_EQ(rate.GetLogicalIDAsString(), "1");
    rate.SetLogicalIDAsString("4");
    EXPECT_EQ(rate.LogicalID, 50003) << "getter and setter speak the till's numbers";
    EXPECT_EQ(rate.GetLogicalIDAsString(), "4");
    rate.TillUpdate = true;
    rate.Save();
    rows = TakeUpdates();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<1>(rows[0]), 6);
}

TEST_P(MoneyLookups, DeletedLookupsStayOutOfListsAndChecks)
{
    TExchangeRate old;
    old.LogicalID = 50001;
    old.Description = "USD";
    old.Save();
    old.SetRemoved();
    old.Save();
    TmgrExchangeRate rates;
    rates.Flt()->LogicalIDList = "50001";
    rates.Load();
    EXPECT_EQ(rates.GetCount(), 0);
    EXPECT_FALSE(ExchangeRateNameExists(0, "USD"));

    TExpense expense;
    expense.Description = "Freight";
    expense.Save();
    EXPECT_TRUE(ExpenseDescriptionExists(0, "Freight"));
    expense.SetRemoved();
    expense.Save();
    EXPECT_FALSE(ExpenseDescriptionExists(0, "Freight"));

    for (int org : {0, 5, 6}) {
        TGLCode g;
        g.Code = QString::number(4000 + org);
        g.Description = "Sales";
        g.OrganizationID = org;
        g.Save();
    }
    using G = TmgrGLCode;
    CheckFilter<G>({{"organisation 5 and every organisation", [](G& m) { m.Flt()->OrganizationID = 5; }, {4000, 4005}}},
                   [](const TGLCode& g) { return g.Code.toInt(); });
    EXPECT_TRUE(GLCodeNameExists(0, "4005"));
    EXPECT_FALSE(GLCodeNameExists(0, "Sales")) << "the code is compared, not the description";
}

TEST(Currency, SymbolPlacedByItsFormat)
{
    TCurrency c;
    c.Symbol = "$";
    const std::pair<const char*, const char*> cases[] = {
        {"#1.1", "$12.50"}, {"# 1.1", "$  12.50"}, {"1.1#", "12.50$"}, {"1.1 #", "12.50  $"}, {"1.1", "12.50"}};
    for (const auto& [format, shown] : cases) {
        c.Format->Format = format;
        EXPECT_EQ(c.FormatAmount(12.5, -1), shown) << format;
    }
    EXPECT_EQ(c.FormatAmount(3.14159, 3), "3.142");
}

TEST(ServiceCharge, PercentOrFixedButNeverMoreThanTheBase)
{
    TServiceCharge s;
    s.PercentValue = 12.5;
    EXPECT_DOUBLE_EQ(s.ChargeOn(200), 25);
    EXPECT_EQ(s.GetValueAsString(), "12.50%");
    s.SetChargeTypeAsChar("f");
    EXPECT_EQ(s.ChargeType, ctPercent) << "the letter is exact";
    s.SetChargeTypeAsChar("F");
    s.FixedValue = 30;
    EXPECT_DOUBLE_EQ(s.ChargeOn(20), 20);
    EXPECT_DOUBLE_EQ(s.ChargeOn(50), 30);
    EXPECT_EQ(s.GetValueAsString(), "$30.00");
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyLookups, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
