// Stock takes, their counted locations and count sheets on both engines: tables, states, the
// list's criteria in SQL and in memory, the counts in four units, and a stock take over two
// locations from generation through commit, reopening and a second commit.

#include "stock_fixture.h"

#include "objects/stock/location_stock.h"
#include "objects/stock/stock_movement.h"
#include "objects/stock/stock_take.h"
#include "objects/tests/declared_checks.h"
#include "platform/exception.h"

#include <thread>

namespace bv::test {
namespace {

using StockTakes = StockTakeTest;

TEST_P(StockTakes, EveryObjectSurvivesItsTableUnchanged)
{
    TStockTake take;
    take.Save();
    TStockTakeLocation sheet;
    sheet.Owner = &take;
    sheet.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TStockTake>("stock take", [](TStockTake& t) { t.Adjusted = false; }), // only the posting sets it
        RoundTrip<TStockTakeLocation>("counted location", [&](TStockTakeLocation& l) { l.Owner = &take; }),
        RoundTrip<TStockTakeLocationItem>("count line", [&](TStockTakeLocationItem& i) { i.Owner = &sheet; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(StockTakes, StatesReadInAnyCaseAndNewAndPendingShowAlike)
{
    struct Case {
        const char* stored;
        TEnumStockTakeState state;
        const char* written;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{"c", stCommitted, "C", "Committed"},
                                           {"P", stPending, "P", "Pending"},
                                           {"r", stReopened, "R", "Reopened"},
                                           {"x", stNew, "N", "Pending"},
                                           {"", stNew, "N", "Pending"}}) {
        SCOPED_TRACE(c.stored);
        Run("delete from tblStockTake");
        Run("insert into tblStockTake (ID, StockTakeState) values (1, ?)", {QString::fromLatin1(c.stored)});
        TStockTake t;
        t.ID = 1;
        t.Load();
        EXPECT_EQ(t.State.Value, c.state);
        EXPECT_EQ(t.State.AsString(), c.shown);
        t.SetChanged();
        t.Save();
        EXPECT_EQ(Scalar("select StockTakeState from tblStockTake where ID = 1").toString(), c.written);
    }
    EXPECT_EQ(Count("tblLocationStockMovement"), 0) << "a stock take loaded committed posts nothing when saved";
}

TEST_P(StockTakes, TheListsCriteriaAgreeInSqlAndMemoryWithBothDateBoundsIncluded)
{
    const QDateTime may1(QDate(2026, 5, 1), QTime(0, 0)), may2(QDate(2026, 5, 2), QTime(12, 0)), may3(QDate(2026, 5, 3), QTime(0, 0));
    struct Row {
        QDateTime actual;
        const char* state;
        const char* deleted;
        int organization, department;
    };
    QList<int> ids;
    for (const Row& r : std::vector<Row>{{may1, "C", "N", 1, 5}, {may2, "P", "N", 1, 6}, {may3, "N", "N", 2, 5}, {may2, "R", "Y", 2, 6}}) {
        TStockTake t;
        t.ActualDate = r.actual;
        t.State.SetAsChar(r.state);
        t.SavedState = t.State;
        t.IsDeleted = QLatin1String(r.deleted) == QLatin1String("Y");
        t.Organization->ID = r.organization;
        t.Department->ID = r.department;
        t.Save();
        ids << t.ID;
    }
    using M = TmgrStockTake;
    const std::vector<FilterCase<M>> cases = {
        {"not deleted by default", [](M&) {}, {ids[0], ids[1], ids[2]}},
        {"deleted", [](M& m) { m.Flt()->IsDeleted = bfFilterYes; }, {ids[3]}},
        {"ID list with a piece that is no number",
         [&](M& m) { m.Flt()->IDList = QStringLiteral("%1, x ,%2").arg(ids[0]).arg(ids[2]); }, {ids[0], ids[2]}},
        {"committed", [](M& m) { m.Flt()->IsCommitted = bfFilterYes; }, {ids[0]}},
        {"not committed", [](M& m) { m.Flt()->IsCommitted = bfFilterNo; }, {ids[1], ids[2]}},
        {"from a moment includes it", [&](M& m) { m.Flt()->DateFrom = may2; }, {ids[1], ids[2]}},
        {"to a moment includes it", [&](M& m) { m.Flt()->DateTo = may2; }, {ids[0], ids[1]}},
        {"both bounds on one moment", [&](M& m) { m.Flt()->DateFrom = m.Flt()->DateTo = may1; }, {ids[0]}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 2; }, {ids[2]}},
        {"department", [](M& m) { m.Flt()->DepartmentID = 5; }, {ids[0], ids[2]}},
    };
    CheckFilter<M>(cases, [](const TStockTake& t) { return t.ID; });

    M latestFirst;
    latestFirst.Flt()->SortByDateDueDesc = true;
    Run("update tblStockTake set DateDue = ActualDate");
    latestFirst.Load();
    ASSERT_EQ(latestFirst.GetCount(), 3);
    EXPECT_EQ(latestFirst.GetItem(0)->ID, ids[2]);
    EXPECT_EQ(latestFirst.GetItem(2)->ID, ids[0]);
}

TEST_P(StockTakes, CountedLocationsAndLinesAgreeInSqlAndMemory)
{
    auto ale = Counted("Ale", 0);
    auto cider = Counted("Cider", 0);
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (7, ?)", {cider->ID});
    TStockTake take;
    take.Save();
    TStockTake other;
    other.Save();
    for (TStockTake* t : {&take, &other})
        for (int location : {10, 11, 12}) {
            TStockTakeLocation l;
            l.Owner = t;
            l.Location->ID = location;
            l.Save();
            for (const TStock* s : {ale.get(), cider.get()}) {
                TStockTakeLocationItem i;
                i.Owner = &l;
                i.ExpectedQuantity.Stock->ID = s->ID;
                i.Save();
            }
        }
    using L = TmgrStockTakeLocation;
    auto of = [&](L& m) { m.Owner = &take; };
    CheckFilter<L>({{"the stock take's", of, {10, 11, 12}},
                    {"one location", [&](L& m) { of(m); m.Flt()->LocationID = 11; }, {11}},
                    {"warehouses", [&](L& m) { of(m); m.Flt()->Warehouse = bfFilterYes; }, {11}},
                    {"not warehouses", [&](L& m) { of(m); m.Flt()->Warehouse = bfFilterNo; }, {10, 12}}},
                   [](const TStockTakeLocation& l) { return l.Location->ID; });

    TStockTakeLocation* bar = take.GetLocations().ObjectByLocation(10);
    ASSERT_NE(bar, nullptr);
    using I = TmgrStockTakeLocationItem;
    auto on = [&](I& m) { m.Owner = bar; };
    CheckFilter<I>({{"the sheet's", on, {ale->ID, cider->ID}},
                    {"one item", [&](I& m) { on(m); m.Flt()->StockID = cider->ID; }, {cider->ID}},
                    {"stock family", [&](I& m) { on(m); m.Flt()->StockFamilyID = 7; }, {cider->ID}, false}},
                   [](const TStockTakeLocationItem& i) { return i.ExpectedQuantity.Stock->ID; });
}

TEST_P(StockTakes, ASheetSortsByCodeCategoryAndGroupAndFindsAnItemByItsPLUInItsOrganisation)
{
    Run("insert into tblGroup (ID, Description, OrganizationID) values (1, 'Drinks', 1), (2, 'a-Food', 2)");
    Run("insert into tblCategory (ID, Description, GroupID) values (1, 'beer', 1), (2, 'Apple', 1), (3, 'Snacks', 2)");
    struct Product {
        const char* name;
        const char* code;
        int category, plu;
    };
    TStockTakeLocation sheet;
    sheet.Save();
    for (const Product& p : std::vector<Product>{{"Ale", "B1", 1, 501}, {"Cider", "a2", 2, 502}, {"Chips", "C3", 3, 503}}) {
        auto s = Item(p.name, stSupplied);
        Run("update tblStock set Code = ?, CategoryID = ?, PLU = ? where ID = ?", {p.code, p.category, p.plu, s->ID});
        TStockTakeLocationItem line;
        line.Owner = &sheet;
        line.ExpectedQuantity.Stock->ID = s->ID;
        line.Save();
    }
    TmgrStockTakeLocationItem& lines = sheet.GetItems();
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < lines.GetCount(); ++i)
            out << lines.GetItem(i)->DisplayString();
        return out.join(',');
    };
    struct Case {
        const char* name;
        std::function<void()> sort;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"code", [&] { lines.SortByStockCode(); }, "Cider,Ale,Chips"},
                                           {"category, item", [&] { lines.SortByCategoryAndStock(); }, "Cider,Ale,Chips"},
                                           {"group, category, item", [&] { lines.SortByGroupAndCategoryAndStock(); }, "Chips,Cider,Ale"}}) {
        SCOPED_TRACE(c.name);
        c.sort();
        EXPECT_EQ(names(), c.expected);
    }
    ASSERT_NE(lines.ObjectByPLU(503, 2), nullptr);
    EXPECT_EQ(lines.ObjectByPLU(503, 2)->DisplayString(), "Chips");
    EXPECT_EQ(lines.ObjectByPLU(503, 1), nullptr) << "the item's group is another organisation's";
}

TEST_P(StockTakes, ACountLineTotalsOnlyItsPostedEntries)
{
    auto supplied = Counted("Ale", 24);
    auto noSupplyUnit = Counted("Cider", 0);
    struct Case {
        const char* name;
        const TStock* stock;
        std::function<void(TStockTakeLocationItem&)> enter;
        double total;
    };
    const std::vector<Case> cases = {
        {"nothing posted", supplied.get(), [](TStockTakeLocationItem& i) { i.CountBaseUnitQuantity = 5; }, 0},
        {"purchase units of 24", supplied.get(),
         [](TStockTakeLocationItem& i) {
             i.CountPurchaseUnitQuantity = 2;
             i.CountPurchaseUnitQuantityPosted = true;
         },
         48},
        {"a supply unit of no base units holds one", noSupplyUnit.get(),
         [](TStockTakeLocationItem& i) {
             i.CountPurchaseUnitQuantity = 2;
             i.CountPurchaseUnitQuantityPosted = true;
         },
         2},
        {"all four", supplied.get(),
         [](TStockTakeLocationItem& i) {
             i.CountBaseUnitQuantity = 3;
             i.CountTransferUnitQuantity = 1;
             i.CountStockUnitQuantity = 0.5;
             i.CountPurchaseUnitQuantity = 1;
             i.CountBaseUnitQuantityPosted = i.CountTransferUnitQuantityPosted = i.CountStockUnitQuantityPosted =
                 i.CountPurchaseUnitQuantityPosted = true;
         },
         3 + 12 + 12 + 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStockTakeLocationItem line;
        line.ExpectedQuantity.Stock->ID = c.stock->ID;
        line.ExpectedQuantity.Stock->Reload();
        c.enter(line);
        EXPECT_DOUBLE_EQ(line.TotalCountAsBaseUnit(), c.total);
        line.CountTotalBaseUnitQuantity = 999; // a stale total is never stored
        line.Save();
        EXPECT_DOUBLE_EQ(Scalar("select CountTotalBaseUnitQuantity from tblStockTakeLocationItem where ID = ?", {line.ID}).toDouble(),
                         c.total);
    }
}

TEST_P(StockTakes, AStockTakeOverTwoLocationsPostsItsVariancesOnce)
{
    auto ale = Counted("Ale", 6);
    auto cider = Counted("Cider", 0);
    Move(10, ale->ID, 40);
    Move(10, cider->ID, 10);
    Move(11, ale->ID, 100);
    Move(12, ale->ID, 7); // another department's location is not counted

    TStockTake take;
    take.Department->ID = 5;
    take.ActualDate = QDateTime(QDate::currentDate(), QTime(9, 0));
    take.State.Value = stPending;
    take.Save();
    take.GenerateItems();
    ASSERT_EQ(take.GetLocations().GetCount(), 2);
    EXPECT_EQ(take.GetLocations().LocationIDList(), "10,11");
    EXPECT_EQ(take.LocationIndex(11), 1);
    take.Generate_QOH(QDateTime::currentDateTime());
    EXPECT_EQ(Scalar("select SnapShotTaken from tblStockTake where ID = ?", {take.ID}).toString(), "Y");

    // Counted with all four entries: the base, transfer (12), stock (24) and supply units.
    struct Entry {
        int location;
        const TStock* stock;
        double expected, base, transfer, stockUnits, supply, total;
    };
    const std::vector<Entry> counts = {
        {10, ale.get(), 40, 3, 1, 1, 1, 3 + 12 + 24 + 6},           // 45: five more than expected
        {10, cider.get(), 10, 1, 0.25, 0.125, 2, 1 + 3 + 3 + 2},     // 9: one missing; no supply unit counts 1
        {11, ale.get(), 100, 4, 2, 3, 0, 4 + 24 + 72},               // 100: as expected
    };
    for (const Entry& c : counts) {
        SCOPED_TRACE(c.stock->Description.toStdString() + " at " + std::to_string(c.location));
        TStockTakeLocation* sheet = take.GetLocations().ObjectByLocation(c.location);
        ASSERT_NE(sheet, nullptr);
        TStockTakeLocationItem* line = sheet->GetItems().ObjectByStock(c.stock->ID);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->ExpectedQuantity.GetAmountAsBaseUnit(), c.expected);
        line->CountBaseUnitQuantity = c.base;
        line->CountTransferUnitQuantity = c.transfer;
        line->CountStockUnitQuantity = c.stockUnits;
        line->CountPurchaseUnitQuantity = c.supply;
        line->CountBaseUnitQuantityPosted = line->CountTransferUnitQuantityPosted = line->CountStockUnitQuantityPosted =
            line->CountPurchaseUnitQuantityPosted = true;
        line->SetChanged();
        sheet->GetItems().SetChanged();
        EXPECT_DOUBLE_EQ(line->TotalCountAsBaseUnit(), c.total);
    }
    take.GetLocations().SetChanged();
    take.Save();
    EXPECT_EQ(take.GetLocations().LocationNamesWithData(), "\rBar, \rStore, \r\r");

    // A copy loaded now, before the commit, and saved committed later must not post again.
    TStockTake stale;
    stale.ID = take.ID;
    stale.Load();

    take.State.Value = stCommitted;
    take.Save();
    EXPECT_TRUE(take.Adjusted);
    struct Expect {
        const char* step;
        double aleBar, ciderBar, aleStore;
        int movements;
    };
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.step);
        EXPECT_DOUBLE_EQ(Balance(10, ale->ID), e.aleBar);
        EXPECT_DOUBLE_EQ(Balance(10, cider->ID), e.ciderBar);
        EXPECT_DOUBLE_EQ(Balance(11, ale->ID), e.aleStore);
        EXPECT_DOUBLE_EQ(Balance(12, ale->ID), 7);
        EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = ?", {kMovementTypeStockTake}), e.movements);
    };
    check({"committed: the two variances posted", 45, 9, 100, 2});

    take.State.Value = stReopened;
    take.Save();
    take.State.Value = stCommitted;
    take.Save();
    check({"reopened and committed again", 45, 9, 100, 2});

    stale.State.Value = stCommitted;
    stale.SetChanged();
    stale.Save();
    check({"a stale copy committed", 45, 9, 100, 2});
    EXPECT_EQ(Scalar("select Adjusted from tblStockTake where ID = ?", {take.ID}).toString(), "Y");
}

TEST_P(StockTakes, TwoWritersCommittingOneStockTakePostItOnce)
{
    auto ale = Counted("Ale", 6);
    Move(10, ale->ID, 40);
    TStockTake take;
    take.Department->ID = 5;
    take.Save();
    take.GenerateItems();
    take.Generate_QOH(QDateTime::currentDateTime());
    TStockTakeLocationItem* line = take.GetLocations().ObjectByLocation(10)->GetItems().ObjectByStock(ale->ID);
    line->CountBaseUnitQuantity = 30;
    line->CountBaseUnitQuantityPosted = true;
    line->SetChanged();
    line->Save();
    TStockTake copies[2];
    for (TStockTake& c : copies) {
        c.ID = take.ID;
        c.Load();
        c.State.Value = stCommitted;
        c.SetChanged();
    }
    auto commit = [&](int i) {
        copies[i].Save();
        director_->CloseThreadConnection();
    };
    std::thread one(commit, 0), two(commit, 1);
    one.join();
    two.join();
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 30);
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = ?", {kMovementTypeStockTake}), 1);
    EXPECT_EQ(Scalar("select Adjusted from tblStockTake where ID = ?", {take.ID}).toString(), "Y");
}

TEST_P(StockTakes, ACommitWhosePostingFailsLeavesEverythingAsItWas)
{
    auto ale = Counted("Ale", 6);
    Move(10, ale->ID, 40);
    TStockTake take;
    take.Department->ID = 5;
    take.Save();
    take.GenerateItems();
    take.Generate_QOH(QDateTime::currentDateTime());
    TStockTakeLocationItem* line = take.GetLocations().ObjectByLocation(10)->GetItems().ObjectByStock(ale->ID);
    line->CountBaseUnitQuantity = 30;
    line->CountBaseUnitQuantityPosted = true;
    line->SetChanged();
    line->Save();

    Run("alter table tblLocationStock rename to tblLocationStockAway");
    take.State.Value = stCommitted;
    take.SetChanged();
    EXPECT_THROW(take.Save(), Exception);
    Run("alter table tblLocationStockAway rename to tblLocationStock");
    EXPECT_EQ(Scalar("select StockTakeState from tblStockTake where ID = ?", {take.ID}).toString(), "N");
    EXPECT_EQ(Scalar("select Adjusted from tblStockTake where ID = ?", {take.ID}).toString(), "N");
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = ?", {kMovementTypeStockTake}), 0);
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 40);

    take.Save(); // still to be posted, and now it is, once
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 30);
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = ?", {kMovementTypeStockTake}), 1);
}

TEST_P(StockTakes, ASnapshotForAnotherDayTakesTheStockAtTheEndOfTheDayBefore)
{
    auto ale = Counted("Ale", 6);
    Move(10, ale->ID, 10, QDateTime(QDate(2026, 1, 10), QTime(23, 0)));
    Move(10, ale->ID, 5, QDateTime(QDate(2026, 1, 11), QTime(8, 0)));
    Move(10, ale->ID, 2, QDateTime(QDate(2026, 1, 12), QTime(8, 0)));
    TStockTake take;
    take.Department->ID = 5;
    take.Save();
    take.GenerateItems();
    struct Case {
        QDateTime date;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{QDateTime(QDate(2026, 1, 11), QTime(15, 0)), 10},
                                           {QDateTime(QDate(2026, 1, 12), QTime(0, 0)), 15},
                                           {QDateTime::currentDateTime(), 17}}) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        take.Generate_QOH(c.date);
        TStockTake read;
        read.ID = take.ID;
        read.Load();
        TStockTakeLocationItem* line = read.GetLocations().ObjectByLocation(10)->GetItems().ObjectByStock(ale->ID);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->ExpectedQuantity.GetAmountAsBaseUnit(), c.expected);
    }
    EXPECT_THROW(CallStockProcedure("sp_tblStockTake_TakeSnapshot", {take.ID, "tblStock; drop table tblStock"}), Exception)
        << "the snapshot reads only the stock tables";
}

TEST_P(StockTakes, CountedLocationsAndTheirSheets)
{
    auto ale = Counted("Ale", 6);
    auto cider = Counted("Cider", 0);
    Move(10, ale->ID, 4);
    Move(10, cider->ID, 3);
    TStockTake take;
    take.Department->ID = 5;
    take.Save();
    EXPECT_EQ(take.GetLocations().LocationIDList(), "");
    take.GenerateItems();
    take.GenerateLocationItemsSnapShot();
    TStockTakeLocation* bar = take.GetLocations().ObjectByLocation(10);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->DisplayString(), "Bar");
    bar->Available = false;
    EXPECT_EQ(bar->DisplayString(), "Bar (un-available)");
    EXPECT_EQ(take.LocationIndex(10), -1) << "a location that may not be counted";
    bar->Available = true;
    EXPECT_EQ(take.LocationIndex(10), 0);
    EXPECT_EQ(take.GetLocations().LocationLogicalIDList(), "10,11");
    EXPECT_EQ(take.GetLocations().LocationNamesWithData(), "\r\r\r");
    EXPECT_EQ(bar->StockIndex(cider->ID), 1);
    EXPECT_EQ(take.GetLocations().ObjectByLocation(11)->StockIndex(ale->ID), -1) << "an empty sheet";

    // Lines without a posted count get zeros (or what was expected); a transfer-only count stays.
    TStockTakeLocationItem* aleLine = bar->GetItems().ObjectByStock(ale->ID);
    aleLine->CountTransferUnitQuantity = 1;
    aleLine->CountTransferUnitQuantityPosted = true;
    aleLine->SetChanged();
    aleLine->Save();
    bar->WriteExpected();
    TStockTakeLocation read;
    read.ID = bar->ID;
    read.Load();
    TStockTakeLocationItem* readAle = read.GetItems().ObjectByStock(ale->ID);
    TStockTakeLocationItem* readCider = read.GetItems().ObjectByStock(cider->ID);
    EXPECT_FALSE(readAle->CountBaseUnitQuantityPosted);
    EXPECT_DOUBLE_EQ(readAle->CountTotalBaseUnitQuantity, 12);
    EXPECT_TRUE(readCider->CountBaseUnitQuantityPosted);
    EXPECT_DOUBLE_EQ(readCider->CountBaseUnitQuantity, 3);
    EXPECT_TRUE(read.HasDataEntered());

    EXPECT_FALSE(read.GetItems().ContainsDuplicates());
    TStockTakeLocationItem* again = read.GetItems().Add();
    again->ExpectedQuantity.Stock->ID = cider->ID;
    again->SetRemoved();
    EXPECT_FALSE(read.GetItems().ContainsDuplicates()) << "a removed line does not count";
    again->SetUnRemoved();
    EXPECT_TRUE(read.GetItems().ContainsDuplicates());

    // Moves at counted locations of items on their sheets are satisfied; others are not.
    TmgrLocationStockMovement moves;
    EXPECT_TRUE(take.CanSatisfyMovements(moves)) << "no movement";
    auto add = [&](int location, int stock) {
        TLocationStockMovement* m = moves.Add();
        m->Location->ID = location;
        m->Stock->ID = stock;
    };
    add(10, cider->ID);
    EXPECT_TRUE(take.CanSatisfyMovements(moves));
    add(12, cider->ID);
    EXPECT_FALSE(take.CanSatisfyMovements(moves)) << "a location not counted";

    // A sheet lacking items of its location's stock family is made again.
    auto stout = Counted("Stout", 0);
    Run("update tblLocation set StockFamilyID = 7 where ID = 10");
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (7, ?), (7, ?)", {cider->ID, stout->ID});
    TStockTakeLocation* sheet = take.GetLocations().ObjectByLocation(10);
    sheet->Location->Reload();
    sheet->PerformCheckRefresh();
    EXPECT_NE(sheet->StockIndex(stout->ID), -1);
    EXPECT_EQ(Count("tblStockTakeLocationItem", "StockTakeLocationID = ?", {sheet->ID}), 3);
    sheet->PerformCheckRefresh(); // nothing missing now
    EXPECT_EQ(Count("tblStockTakeLocationItem", "StockTakeLocationID = ?", {sheet->ID}), 3);
}

TEST_P(StockTakes, APendingStockTakeIsFoundByItsAvailableLocation)
{
    const QDateTime today(QDate::currentDate(), QTime(10, 0));
    struct Take {
        const char* state;
        QDateTime due, actual;
        int department;
    };
    QList<int> ids;
    for (const Take& t : std::vector<Take>{{"P", today.addDays(-3), today, 5},
                                           {"P", today.addDays(-1), today.addDays(-1), 5},
                                           {"C", today, today, 5},
                                           {"P", today.addDays(2), today, 6}}) {
        TStockTake take;
        take.State.SetAsChar(t.state);
        take.SavedState = take.State;
        take.DateDue = t.due;
        take.ActualDate = t.actual;
        take.Department->ID = t.department;
        take.Save();
        take.GenerateItems();
        ids << take.ID;
    }
    TStockTake found;
    EXPECT_TRUE(found.LoadLastPendingStockTakeWithLocation(10));
    EXPECT_EQ(found.ID, ids[1]) << "the latest due not committed";
    EXPECT_TRUE(found.LoadCurrentStockTakeWithLocation(10, today));
    EXPECT_EQ(found.ID, ids[0]) << "the one of today's trading day";
    EXPECT_TRUE(found.LoadLastPendingStockTakeWithLocation(12));
    EXPECT_EQ(found.ID, ids[3]);

    Run("update tblStockTakeLocation set Available = 'N' where LocationID = 12");
    EXPECT_FALSE(found.LoadLastPendingStockTakeWithLocation(12)) << "a location that may not be counted";
    EXPECT_EQ(found.ID, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTakes, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
