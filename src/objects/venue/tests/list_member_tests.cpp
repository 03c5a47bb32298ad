// Members the back office's lists call, on both engines: an organisation completing its price
// levels and its loyalty password sealed to its row, earlier events and the events of a state,
// suite lists merged and compared, a suite discount's excluded categories by logical ID, a
// stand sheet made for every item with its adjustments, the work sheet's category and group
// names, a till update's price-level text, suite-catering updates, and a location's stock on hand
// and on transfers not received.

#include "venue_fixture.h"

#include "objects/declared.h"
#include "objects/venue/event.h"
#include "objects/venue/loyalty_password.h"
#include "objects/venue/organization.h"
#include "objects/venue/stand_sheet.h"
#include "objects/venue/stand_work_sheet.h"
#include "objects/venue/suite.h"
#include "objects/venue/till_update.h"

namespace bv::test {
namespace {

class VenueListMembers : public VenueTest {
protected:
    void TearDown() override
    {
        SetStandSheetItemSource(nullptr);
        VenueTest::TearDown();
    }
    QString Stored187(int organization)
    {
        return Scalar("select Value from tblOrganizationOption where OptionTypeID = 187 and OrganizationID = ?", {organization}).toString();
    }
};

TEST_P(VenueListMembers, AnOrganisationCarriesEachPriceLevelOnce)
{
    for (const char* level : {"Retail", "Happy", "Member", "Staff", "Suite"})
        Run("insert into tblPriceLevel (Description) values (?)", {QString::fromLatin1(level)});
    const int first = Scalar("select min(ID) from tblPriceLevel").toInt();
    TOrganization org;
    org.Description = "North";
    org.ActivateSubjects(true, false);
    for (const int offset : {0, 2, 4, 9}) { // the last names a level no longer there
        TOrganizationPriceLevel* own = org.PriceLevels->Add();
        own->PriceLevelID = first + offset;
        own->PriceLevelDescription = QStringLiteral("own %1").arg(offset);
    }
    org.PriceLevels->SetChanged();
    ASSERT_TRUE(org.Save());

    TOrganization back;
    back.ID = org.ID;
    back.Load();
    back.ActivateSubjects(true, false);
    back.PriceLevels->ObjectByPriceLevelID(first + 2)->SetRemoved();
    back.PriceLevels->ObjectByPriceLevelID(first + 9)->SetRemoved();
    back.CompletePriceLevels();
    EXPECT_EQ(back.PriceLevels->GetCount(), 6);
    for (const int offset : {1, 3}) {
        const TOrganizationPriceLevel* added = back.PriceLevels->ObjectByPriceLevelID(first + offset);
        ASSERT_TRUE(added) << offset;
        EXPECT_TRUE(added->Enabled);
        EXPECT_EQ(added->PriceLevelDescription, offset == 1 ? "Happy" : "Staff");
    }
    EXPECT_FALSE(back.PriceLevels->ObjectByPriceLevelID(first + 2)->IsRemoved()) << "a level still there comes back";
    EXPECT_EQ(back.PriceLevels->ObjectByPriceLevelID(first)->PriceLevelDescription, "own 0") << "an entry there is left as it is";
    EXPECT_TRUE(back.PriceLevels->ObjectByPriceLevelID(first + 9)->IsRemoved()) << "a level gone is not touched";
    ASSERT_TRUE(back.Save());
    EXPECT_EQ(Count("tblOrganizationPriceLevel", "OrganizationID = ?", {org.ID}), 5);

    TOrganization again;
    again.ID = org.ID;
    again.Load();
    again.CompletePriceLevels();
    EXPECT_EQ(again.PriceLevels->GetCount(), 5);
    EXPECT_EQ(again.PriceLevels->LoadPriceLevels(), 0) << "run again it adds nothing";
}

TEST_P(VenueListMembers, TheLoyaltyPasswordIsSealedToItsOrganisationsRow)
{
    // Typed before the organisation has its ID: sealed by the save that gives it one.
    TOrganization north;
    north.Description = "North";
    north.ActivateSubjects(true, false);
    north.Options->SetOptionByID(187, EncipherLoyaltyPassword("Lx-secret-9"));
    north.Options->SetChanged();
    ASSERT_TRUE(north.Save());
    ASSERT_TRUE(IsRowSealed(Stored187(north.ID))) << Stored187(north.ID).toStdString();
    EXPECT_EQ(OrganizationLoyaltyPassword(north.ID), "Lx-secret-9");

    // Copied into another organisation's row it does not open.
    TOrganization south;
    south.Description = "South";
    ASSERT_TRUE(south.Save());
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (?, 187, ?)", {south.ID, Stored187(north.ID)});
    EXPECT_EQ(OrganizationLoyaltyPassword(south.ID), "");
    EXPECT_EQ(Stored187(south.ID), Stored187(north.ID)) << "nothing rewritten";

    // Values older versions stored (in clear, or bound to the option column only) are sealed
    // once, by the start-up pass or by the reader.
    TOrganization east, west;
    east.Description = "East";
    west.Description = "West";
    ASSERT_TRUE(east.Save());
    ASSERT_TRUE(west.Save());
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (?, 187, 'Old-clear-7'), (?, 187, ?)",
        {east.ID, west.ID, EncryptColumnText("tblOrganizationOption", "Value", "Column-bound-3")});
    EXPECT_EQ(EncipherClearLoyaltyPasswords(), 2);
    EXPECT_EQ(EncipherClearLoyaltyPasswords(), 0);
    EXPECT_TRUE(IsRowSealed(Stored187(east.ID)));
    EXPECT_EQ(OrganizationLoyaltyPassword(east.ID), "Old-clear-7");
    EXPECT_EQ(OrganizationLoyaltyPassword(west.ID), "Column-bound-3");
    Run("update tblOrganizationOption set Value = 'Clear-again' where OrganizationID = ?", {east.ID});
    EXPECT_EQ(OrganizationLoyaltyPassword(east.ID), "Clear-again");
    EXPECT_TRUE(IsRowSealed(Stored187(east.ID))) << "the reader seals what it finds";
    EXPECT_EQ(Count("tblOrganizationOption", "Value like '%secret%' or Value like '%clear%' or Value like '%bound%'"), 0);
}

TEST_P(VenueListMembers, EarlierEventsAndTheEventsOfAState)
{
    const QDate day(2026, 5, 10);
    struct Row {
        const char* name;
        QDate start;
        TEventState state;
    };
    const Row rows[] = {{"Opener", day.addDays(-9), esComplete}, {"Derby", day.addDays(-3), esComplete},
                        {"Cup", day, esProgress},               {"Final", day, esPending},
                        {"Later", day.addDays(1), esPending}};
    std::map<QString, int> ids;
    for (const Row& r : rows) {
        TEvent e;
        e.Description = r.name;
        e.TimeStart = QDateTime(r.start, QTime(19, 30));
        e.TimeEnd = e.TimeStart.addSecs(3 * 3600);
        e.ProgressState = r.state;
        ASSERT_TRUE(e.Save());
        ids[r.name] = e.ID;
    }
    TEvent cup;
    cup.ID = ids["Cup"];
    cup.Load();
    // From the 4th to the end of the Cup's day, the Cup itself left out.
    cup.CreatePreviousEvents(QDateTime(day.addDays(-6), QTime(23, 0)));
    ASSERT_TRUE(cup.PreviousEvents);
    QStringList names;
    for (int i = 0; i < cup.PreviousEvents->GetCount(); ++i)
        names << cup.PreviousEvents->GetItem(i)->Description;
    names.sort();
    EXPECT_EQ(names, QStringList({"Derby", "Final"}));
    cup.FreePreviousEvents();
    EXPECT_FALSE(cup.PreviousEvents);

    TmgrEvent all;
    all.Load();
    const struct {
        bool (TmgrEvent::*exportOf)(TmgrEvent*) const;
        QStringList expected;
    } states[] = {{&TmgrEvent::ExportOpenEvents, {"Cup"}},
                  {&TmgrEvent::ExportPendingEvents, {"Final", "Later"}},
                  {&TmgrEvent::ExportClosedEvents, {"Derby", "Opener"}}};
    for (const auto& s : states) {
        TmgrEvent target;
        target.Add()->Description = "kept";
        ASSERT_TRUE((all.*s.exportOf)(&target));
        QStringList got;
        for (int i = 1; i < target.GetCount(); ++i)
            got << target.GetItem(i)->Description;
        got.sort();
        EXPECT_EQ(got, s.expected);
        EXPECT_EQ(target.GetItem(0)->Description, "kept") << "appended";
        EXPECT_FALSE((all.*s.exportOf)(nullptr));
    }
}

TEST_P(VenueListMembers, SuiteListsMergeAndCompareByID)
{
    std::vector<int> ids;
    for (const char* code : {"S1", "S2", "S3"}) {
        TSuite s;
        s.Code = code;
        s.Description = QStringLiteral("Suite ") + code;
        ASSERT_TRUE(s.Save());
        ids.push_back(s.ID);
    }
    TmgrSuite all, some;
    all.Load();
    for (int i = 0; i < 2; ++i)
        some.AddObject(all.GetItem(i)); // S1, S2
    some.GetItem(1)->SetRemoved();
    some.AddUniqueSuites(&all);
    EXPECT_EQ(some.CodeList(), "S1, S2, S3");
    EXPECT_FALSE(some.GetItem(1)->IsRemoved()) << "a removed one comes back";

    TmgrSuite fewer, target;
    fewer.AddObject(all.GetItem(0));
    fewer.AddObject(all.GetItem(1));
    fewer.GetItem(1)->SetRemoved();
    ASSERT_TRUE(all.ExportExclusiveSuites(&fewer, &target));
    EXPECT_EQ(target.CodeList(), "S2, S3") << "missing or only removed";
    EXPECT_FALSE(all.ExportExclusiveSuites(nullptr, &target));
    EXPECT_FALSE(all.ExportExclusiveSuites(&fewer, nullptr));
}

TEST_P(VenueListMembers, ASuiteDiscountsCategoriesByLogicalID)
{
    for (const int n : {3, 5, 7})
        Run("insert into tblCategory (LogicalID, Description) values (?, ?)", {n, QStringLiteral("Cat %1").arg(n)});
    Run("insert into tblCategory (LogicalID, Description, IsDeleted) values (9, 'Gone', 'Y')");
    TSuiteDiscount discount;
    discount.Description = "Tenth";
    discount.ActivateSubjects(true, false);
    discount.Categories->SetLogicalIDList("3,0,7");
    EXPECT_EQ(discount.Categories->GetLogicalIDList(), "3,7");
    ASSERT_TRUE(discount.Save());

    TSuiteDiscount back;
    back.ID = discount.ID;
    back.Load();
    back.ActivateSubjects(true, false);
    EXPECT_EQ(back.Categories->GetLogicalIDList(), "3,7");
    back.Categories->SetLogicalIDList("5,7,9,11"); // 9 is deleted, 11 never was
    const QStringList shown = TakeMessages();
    EXPECT_EQ(shown.filter("does not exist").size(), 2) << shown.join('\n').toStdString();
    EXPECT_EQ(back.Categories->AddCategoryStubByLogicalID(3), nullptr) << "a removed link counts as there";
    ASSERT_TRUE(back.Save());
    TSuiteDiscount again;
    again.ID = discount.ID;
    again.Load();
    again.ActivateSubjects(true, false);
    EXPECT_EQ(again.Categories->GetLogicalIDList(), "7,5");

    const struct {
        int type;
        double percent, fixed;
        const char *asChar, *asString, *value;
        double amount;
    } kinds[] = {{0, 12.5, 9, "P", "Percent", "12.50%", 12.5}, {1, 12.5, 9, "F", "Fixed", "$9.00", 9}};
    for (const auto& k : kinds) {
        TSuiteDiscount d;
        d.SetChargeTypeAsInteger(k.type);
        d.PercentValue = k.percent;
        d.FixedValue = k.fixed;
        EXPECT_EQ(d.GetChargeTypeAsInteger(), k.type);
        EXPECT_EQ(d.GetChargeTypeAsChar(), k.asChar);
        EXPECT_EQ(d.GetChargeTypeAsString(), k.asString);
        EXPECT_EQ(d.GetValueAsString(), k.value);
        EXPECT_DOUBLE_EQ(d.Value(), k.amount);
    }
}

TEST_P(VenueListMembers, AStandSheetForEveryItemWithItsAdjustmentsAndNames)
{
    Run("insert into tblGroup (Description) values ('Drinks')");
    const int group = Scalar("select max(ID) from tblGroup").toInt();
    Run("insert into tblCategory (LogicalID, Description, GroupID) values (1, 'Beer', ?)", {group});
    const int category = Scalar("select max(ID) from tblCategory").toInt();
    Run("insert into tblStock (Description, CategoryID) values ('Lager', ?), ('Stout', 0)", {category});
    const int lager = Scalar("select min(ID) from tblStock").toInt();
    const int stout = lager + 1;
    for (const char* type : {"Meals", "Spoilage", "Breakage"})
        Run("insert into tblAdjustmentType (Description) values (?)", {QString::fromLatin1(type)});
    TEvent event;
    ASSERT_TRUE(event.Save());
    TLocation location;
    ASSERT_TRUE(location.Save());

    TmgrEventLocationStock sheet;
    EXPECT_FALSE(sheet.ReconcileForEventAndLocation(event.ID, location.ID)) << "no item source";
    SetStandSheetItemSource([&] { return QList<int>{stout, lager}; });
    sheet.Add();
    ASSERT_TRUE(sheet.ReconcileForEventAndLocation(event.ID, location.ID));
    ASSERT_EQ(sheet.GetCount(), 2) << "the list is replaced";
    EXPECT_EQ(sheet.GetItem(0)->StockID, stout);
    EXPECT_EQ(sheet.GetItem(1)->StockID, lager);

    // Each line gets an adjustment of 0 per type it lacks; one it has keeps its quantity.
    TEventLocationStock* line = sheet.GetItem(1);
    line->ActivateSubjects(true, false);
    const int meals = Scalar("select min(ID) from tblAdjustmentType").toInt();
    TEventLocationStockAdjustment* own = line->Adjustments->Add();
    own->AdjustmentTypeID = meals;
    own->Quantity = 2;
    ASSERT_TRUE(line->Adjustments->CompleteAdjustments());
    ASSERT_EQ(line->Adjustments->GetCount(), 3);
    EXPECT_EQ(line->Adjustments->GetItem(0)->Quantity, 2);
    sheet.Save();
    EXPECT_EQ(Count("tblEventLocationStock", "EventID = ? and LocationID = ?", {event.ID, location.ID}), 2);
    EXPECT_EQ(Count("tblEventLocationStockAdjustment"), 3);
    TEventLocationStock stored;
    stored.ID = line->ID;
    stored.Load();
    stored.ActivateSubjects(true, false);
    ASSERT_TRUE(stored.Adjustments->CompleteAdjustments());
    EXPECT_EQ(stored.Adjustments->GetCount(), 3) << "a stored line's adjustments are read first";

    // The work sheet names each item's category and group.
    event.Load();
    location.Load();
    TEventLocationStock_SP work;
    work.Event = &event;
    work.Location = &location;
    work.LoadStockData(0);
    ASSERT_EQ(work.GetCount(), 2);
    for (const auto& row : work.Rows) {
        SCOPED_TRACE(row.StockDesc.toStdString());
        EXPECT_EQ(row.CategoryDesc, row.StockID == lager ? "Beer" : "");
        EXPECT_EQ(row.GroupDesc, row.StockID == lager ? "Drinks" : "");
    }
}

TEST_P(VenueListMembers, ATillUpdateCarriesItsLocationsPriceLevels)
{
    TLocation location;
    ASSERT_TRUE(location.Save());
    Run("insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (?, 5), (?, 2)", {location.ID, location.ID});
    const struct {
        const char* name;
        int locationID;
        QString extra1, extra2;
    } cases[] = {{"the till's location", location.ID, "2,5", ""},
                 {"no location: unchanged", 0, "kept", "also"},
                 {"a location not there: unchanged", location.ID + 50, "kept", "also"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTillUpdate update;
        update.Till->LocationID = c.locationID;
        update.ExtraData1 = "kept";
        update.ExtraData2 = "also";
        update.DetermineExtraData();
        EXPECT_EQ(update.ExtraData1, c.extra1);
        EXPECT_EQ(update.ExtraData2, c.extra2);
    }
}

TEST_P(VenueListMembers, SuiteCateringLocationsTillsAreAskedForAnUpdate)
{
    std::vector<int> tills;
    for (const bool catering : {true, false, true}) {
        TLocation location;
        location.IsZarodAvividod = catering;
        ASSERT_TRUE(location.Save());
        TTill till;
        till.LogicalID = 30 + int(tills.size());
        till.LocationID = location.ID;
        ASSERT_TRUE(till.Save());
        tills.push_back(till.ID);
    }
    TakeUpdates();
    TillUpdateZarodAvividodLocations(27, 140, "menu");
    const auto rows = TakeUpdates();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row(tills[0], 27, "menu", 140));
    EXPECT_EQ(rows[1], Row(tills[2], 27, "menu", 140));
}

TEST_P(VenueListMembers, ALocationsStockOnHandAndOnTransfersNotReceived)
{
    TLocation bar, cellar;
    ASSERT_TRUE(bar.Save());
    ASSERT_TRUE(cellar.Save());
    Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (?, 7, 5), (?, 8, 1.5), (?, 7, 100)",
        {bar.ID, bar.ID, cellar.ID});
    EXPECT_DOUBLE_EQ(bar.CalculatedStockQuantityOnHand(7), 5);
    EXPECT_DOUBLE_EQ(bar.CalculatedStockQuantityOnHand(9), 0);
    Run("update tblLocationStock set Quantity = 6 where LocationID = ? and StockID = 7", {bar.ID});
    EXPECT_DOUBLE_EQ(bar.CalculatedStockQuantityOnHand(7), 5) << "read at most once in 10 seconds";
    bar.FreeStocksCalc();
    EXPECT_DOUBLE_EQ(bar.CalculatedStockQuantityOnHand(7), 6);
    EXPECT_THROW(bar.CalculatedStockQuantityOnHand(0), std::exception);

    // Cellar to bar: pending 10 of item 7 for event 3, in transit 4 of item 7 and 2 of item 8, a
    // received one and a deleted pending one that never count.
    const struct {
        const char* state;
        const char* deleted;
        int event;
        std::vector<std::pair<int, double>> items;
    } transfers[] = {{"P", "N", 3, {{7, 10}}}, {"T", "N", 0, {{7, 4}, {8, 2}}}, {"R", "N", 3, {{7, 50}}}, {"P", "Y", 3, {{7, 70}}}};
    for (const auto& t : transfers) {
        Run("insert into tblStockTransfer (TransferState, IsDeleted, DestEventID, SourceLocationID, DestLocationID) values (?, ?, ?, ?, ?)",
            {QString(t.state), QString(t.deleted), t.event, cellar.ID, bar.ID});
        const int transfer = Scalar("select max(ID) from tblStockTransfer").toInt();
        for (const auto& [stock, qty] : t.items)
            Run("insert into tblStockTransferItem (StockTransferID, StockID, BaseUnitQty) values (?, ?, ?)", {transfer, stock, qty});
    }
    const struct {
        int stock, event;
        bool inTransit;
        double onOrder;
    } cases[] = {{7, 0, false, 10}, {7, 0, true, 14}, {0, 0, true, 16}, {7, 3, true, 10}, {8, 3, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("item %1 event %2 transit %3").arg(c.stock).arg(c.event).arg(c.inTransit).toStdString());
        EXPECT_DOUBLE_EQ(bar.CalculatedStockQuantityOnOrderPending(c.stock, c.event, c.inTransit), c.onOrder);
        EXPECT_DOUBLE_EQ(cellar.CalculatedStockQuantityOnOrderSourcePending(c.stock, c.event, c.inTransit), c.onOrder);
        EXPECT_DOUBLE_EQ(cellar.CalculatedStockQuantityOnOrderPending(c.stock, c.event, c.inTransit), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueListMembers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
