// System and organisation options, organisation keys and periods, the lookups' own rules,
// vending settings and the unit functions that count names.

#include "venue_fixture.h"

#include "objects/venue/occasion_type.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "objects/venue/vending.h"

#include <set>
#include <thread>

namespace bv::test {
namespace {

class VenueOptions : public VenueTest {};

TEST_P(VenueOptions, SystemOptionsByNumberAndTextsByCode)
{
    Run("insert into tblSystemOption (ID, Value, Description) values (7, 'on', '  AutoEvent  '), (8, 'x', 'autoevent')");
    EXPECT_EQ(SystemOptionValueByID(7), "on");
    EXPECT_EQ(SystemOptionValueByID(99), "");
    EXPECT_FALSE(SetSystemOptionValueByID(99, "v"));
    EXPECT_EQ(Count("tblSystemOption"), 2) << "rows are never created by number";
    EXPECT_TRUE(SetSystemOptionValueByID(7, "it's 100%"));
    EXPECT_EQ(SystemOptionValueByID(7), "it's 100%");

    TmgrSystemOption list;
    ASSERT_TRUE(list.ObjectByCode("AutoEvent"));
    EXPECT_EQ(list.ObjectByCode("AutoEvent")->ID, 7) << "blanks around the code are ignored, letter case is not";
    EXPECT_EQ(list.GetValueByCode("nothing"), "");

    EXPECT_EQ(SystemOptionTextValueByCode("O'Hara"), "");
    EXPECT_TRUE(SetSystemOptionTextValueByCode("O'Hara", "ünï'code"));
    EXPECT_EQ(SystemOptionTextValueByCode("O'Hara"), "ünï'code");
    Run("insert into tblSystemOptionText (Description, Value) values ('O''Hara', 'second')");
    EXPECT_TRUE(SetSystemOptionTextValueByCode("O'Hara", "both"));
    EXPECT_EQ(Count("tblSystemOptionText", "Value = 'both'"), 2) << "every row with the code is updated";
    Run("drop table tblSystemOptionText");
    EXPECT_FALSE(SetSystemOptionTextValueByCode("code", "v")) << "a value that was not stored is not reported stored";
}

TEST_P(VenueOptions, OrganisationOptionsFromTheDatabaseAndFromItsList)
{
    TOrganization org;
    org.Description = "Org";
    org.Save();
    EXPECT_EQ(org.GetSystemOptionByID_Query(12), "");
    EXPECT_TRUE(org.SetSystemOptionByID_Query(12, "a'b"));
    EXPECT_TRUE(org.SetSystemOptionByID_QueryAsInteger(12, 0));
    EXPECT_EQ(Count("tblOrganizationOption"), 1) << "set twice, one row";
    EXPECT_EQ(org.GetSystemOptionByID_Query(12), "0");
    org.SetSystemOptionByID_Query(13, "abc");
    EXPECT_EQ(org.GetSystemOptionByID_QueryAsInteger(13), 0);

    TOrganization loaded;
    loaded.ID = org.ID;
    loaded.Load();
    EXPECT_FALSE(loaded.Options) << "a plain load creates no lists";
    loaded.ActivateSubjects(true, false);
    EXPECT_EQ(loaded.Options->ValueByOptionTypeIDAsString(13), "abc");
    loaded.Options->SetOptionByID(14, "42");
    loaded.Options->SetOptionByID(14, "43");
    loaded.Save();
    EXPECT_EQ(org.GetSystemOptionByID_QueryAsInteger(14), 43);
    EXPECT_EQ(loaded.Options->ValueByOptionTypeIDAsInteger(99), 0);
}

TEST_P(VenueOptions, OrganisationKeysAndNumbers)
{
    TOrganization given;
    given.ID = 40;
    given.Save();
    EXPECT_EQ(given.ID, 40);
    TOrganization next;
    next.Save();
    EXPECT_GT(next.ID, 40) << "past every stored ID";

    // Two workstations saving at once never get the same key.
    std::set<int> ids;
    std::mutex mutex;
    auto save = [&] {
        for (int i = 0; i < 10; ++i) {
            TOrganization o;
            o.Save();
            std::lock_guard lock(mutex);
            ids.insert(o.ID);
        }
        Db().CloseThreadConnection();
    };
    std::thread a(save), b(save);
    a.join();
    b.join();
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.count(0), 0u);

    Run("update tblOrganization set LogicalID = 1 where ID = 40");
    Run("update tblOrganization set LogicalID = 2 where ID = ?", {next.ID});
    Run("update tblOrganization set LogicalID = 4 where ID = ?", {*ids.begin()});
    TOrganization fresh;
    fresh.GenerateLogicalID();
    EXPECT_EQ(fresh.LogicalID, 3);
    EXPECT_TRUE(OrganizationDescriptionExists(0, ""));
}

TEST_P(VenueOptions, OrganisationPeriods)
{
    TOrganization org;
    org.Save();
    org.ActivateSubjects(true, false);
    const QDateTime t0(QDate(2026, 1, 1), QTime(0, 0)), t1(QDate(2026, 2, 1), QTime(0, 0)), t2(QDate(2026, 3, 1), QTime(0, 0));
    TOrganizationPeriod* first = org.Periods->Add();
    first->StartDate = t0;
    first->EndDate = t1;
    first->Status = opsClosed;
    EXPECT_EQ(first->GenerateLogicalID(), 1);
    org.Periods->SetChanged();
    org.Save();
    TOrganizationPeriod* second = org.Periods->Add();
    EXPECT_EQ(second->GenerateLogicalID(), 2);
    second->Status = opsOpen;

    EXPECT_FALSE(org.Periods->PeriodInRange(t1, t2, -1)) << "touching ends do not overlap";
    EXPECT_TRUE(org.Periods->PeriodInRange(t0.addDays(3), t2, -1));
    EXPECT_FALSE(org.Periods->PeriodInRange(t0, t1, first->ID)) << "a period never overlaps itself";
    EXPECT_EQ(second->StatusAsString(), "Active");
    EXPECT_EQ(org.GetActivePeriod(), second);
    EXPECT_FALSE(org.IsPeriodAvailable(t0.addDays(1)));
    EXPECT_TRUE(org.IsPeriodAvailable(t0)) << "a closed period's first instant is still available";
    EXPECT_TRUE(OrganizationPeriodLogicalIDExists(0, 1, org.ID));
    EXPECT_FALSE(OrganizationPeriodLogicalIDExists(first->ID, 1, org.ID));

    TOrganizationStockCategory stock;
    stock.SetPriceByPriceLevelID(50, 2.5);
    stock.SetPriceByPriceLevelID(0, 5);
    EXPECT_EQ(stock.Price(50), 2.5);
    EXPECT_EQ(stock.Price(51), 0);
    EXPECT_EQ(stock.Price(0), 0);
}

TEST_P(VenueOptions, LookupsAndNameCounts)
{
    TTerminalType type;
    type.Description = "Touch";
    type.Save();
    TmgrTerminalType types;
    TTerminalType* first = types.ObjectByCode("");
    EXPECT_TRUE(first && first == types.GetItem(0)) << "the code is never read: only the empty code matches";
    EXPECT_EQ(types.ObjectByCode("T"), nullptr);
    EXPECT_FALSE(TerminalTypeNameExists(type.ID, "Touch"));
    EXPECT_TRUE(TerminalTypeNameExists(0, "Touch"));
    EXPECT_FALSE(TerminalTypeNameExists(0, "Touch' or '1'='1"));

    TTill till;
    till.LogicalID = 101;
    till.Description = "  Bar  ";
    till.Save();
    EXPECT_EQ(TillDescriptionByLogicalID(101), "Bar");
    EXPECT_EQ(TillDescriptionByLogicalID(5), "");
    EXPECT_EQ(TillLocationIDByLogicalID(5), 0);
    EXPECT_TRUE(TillLogicalIDExists(0, 101));
    TTill generated;
    generated.GenerateLogicalID();
    EXPECT_EQ(generated.LogicalID, 100);

    // A port category that is not selected is deleted when saved.
    TTillPortCategory category;
    category.Selected = true;
    category.CategoryID = 3;
    category.Save();
    category.Selected = false;
    category.SetChanged();
    category.Save();
    EXPECT_EQ(Count("tblTillPortCategory"), 0);

    // An occasion type's change asks the banquet terminals for the list; unchanged, nothing.
    TOccasionType occasion;
    occasion.LogicalID = 3;
    occasion.Save();
    occasion.Save();
    EXPECT_TRUE(occasion.LogicalIDExistsInIDList("3,x,-1,12"));
    occasion.SetLogicalIDAsString("12a");
    EXPECT_EQ(occasion.LogicalID, 0);
}

TEST_P(VenueOptions, VendingSettings)
{
    TWorkstation ws;
    ws.ComputerName = "POS-1";
    ws.Save();
    EXPECT_TRUE(GetVendingWorkstationVendorSortOrder(&ws)) << "no row: by badge";
    EXPECT_FALSE(GetVendingWorkstationVendorSortOrder(nullptr));
    EXPECT_TRUE(SetVendingWorkstationVendorSortOrder(&ws, false));
    EXPECT_FALSE(GetVendingWorkstationVendorSortOrder(&ws));
    EXPECT_EQ(Scalar("select VendorSortOrder from tblVendingWorkstation").toString(), "N");
    EXPECT_TRUE(SetVendingWorkstationTrailer(&ws, "A\\41B"));
    EXPECT_EQ(Count("tblVendingWorkstation"), 1);
    EXPECT_EQ(GetVendingWorkstationTrailerFormatted(&ws), "AAB");

    const std::pair<QString, QString> escapes[] = {{"A\\00B", "A\\00B"}, {"x\\4", "x\\4"}, {"\\5C41", "\\41"}, {"\\zz", "\\zz"}};
    for (const auto& [in, out] : escapes)
        EXPECT_EQ(FormatTrailerEscapes(in), out) << in.toStdString();

    Run("insert into tblVendingCategory (CategoryID, MinimumLoadQty) values (1, 0), (2, 2.5)");
    EXPECT_EQ(VendingCategoryQuantityByID(1), 1);
    EXPECT_EQ(VendingCategoryQuantityByID(2), 2.5);
    EXPECT_EQ(VendingCategoryQuantityByID(3), 1);
    EXPECT_EQ(VendingCategoryQuantityByID(-1), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueOptions, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
