// Location stock and stock movements on both engines: their tables, the balances movements keep,
// the location-stock filter in SQL and in memory, the balance report, movement types and the
// movement receipt text.

#include "stock_fixture.h"

#include "objects/stock/location_stock.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_movement.h"
#include "objects/tests/declared_checks.h"
#include "platform/exception.h"

#include <set>
#include <thread>

namespace bv::test {
namespace {

class LocationStock : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, Warehouse) values"
            " (10, 10, 'Bar', 'Main bar', 'N'), (11, 11, 'Store', 'Back store', 'Y')");
    }
    double Balance(int location, int stock)
    {
        return Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {location, stock}).toDouble();
    }
    std::unique_ptr<TLocationStockMovement> Move(int location, int stock, int type, double quantity)
    {
        auto m = std::make_unique<TLocationStockMovement>();
        m->Location->ID = location;
        m->Stock->ID = stock;
        m->MovementType->ID = type;
        m->MoveDate = QDateTime(QDate(2026, 5, 4), QTime(18, 30));
        m->Quantity = quantity;
        m->Save();
        return m;
    }
};

TEST_P(LocationStock, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TLocationStock>("location stock"),
        RoundTrip<TMovementType>("movement type"),
        RoundTrip<TLocationStockMovement>("movement"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(LocationStock, MovementsKeepTheLocationsStockInStep)
{
    auto ale = Item("Ale", stSupplied);
    const int a = ale->ID;
    std::unique_ptr<TLocationStockMovement> delivery, sale;
    struct Step {
        const char* name;
        std::function<void()> act;
        double bar, store;
    };
    const std::vector<Step> steps = {
        {"a delivery (type 6, up) adds", [&] { delivery = Move(10, a, kMovementTypeDelivery, 24); }, 24, 0},
        {"a sale (type 3, down) takes its positive quantity away", [&] { sale = Move(10, a, kMovementTypeSale, 5); }, 19, 0},
        {"a negative receipt takes away", [&] { Move(10, a, kMovementTypeDelivery, -4); }, 15, 0},
        {"a type that does not adjust leaves the stock",
         [&] {
             Run("insert into tblMovementType (ID, Description, Adjust) values (40, 'Count note', 'N')");
             Move(10, a, 40, 7);
         },
         15, 0},
        {"a changed quantity posts the difference",
         [&] {
             delivery->Quantity = 20;
             delivery->SetChanged();
             delivery->Save();
         },
         11, 0},
        {"a movement moved to another location moves its stock",
         [&] {
             delivery->Location->ID = 11;
             delivery->SetChanged();
             delivery->Save();
         },
         -9, 20},
        {"a deleted movement takes its effect back",
         [&] {
             sale->SetRemoved();
             sale->Save();
         },
         -4, 20},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_DOUBLE_EQ(Balance(10, a), s.bar);
        EXPECT_DOUBLE_EQ(Balance(11, a), s.store);
        // The item's own per-location figures read the same rows.
        EXPECT_DOUBLE_EQ(ale->CalculatedQuantityOnHandAtLocation(10), s.bar);
        EXPECT_DOUBLE_EQ(ale->CalculatedQuantityOnHandAtLocationQuick(0), s.bar + s.store);
    }
    EXPECT_EQ(Count("tblLocationStock", "StockID = ?", {a}), 2) << "one row per location and item";
    EXPECT_EQ(Count("tblLocationStockMovement"), 3);

    // A row saved anew for a pair already stored sets that row.
    TLocationStock again;
    again.Location->ID = 11;
    again.Stock->ID = a;
    again.Quantity = 12;
    again.Save();
    EXPECT_EQ(Count("tblLocationStock", "StockID = ?", {a}), 2);
    EXPECT_DOUBLE_EQ(Balance(11, a), 12);
}

TEST_P(LocationStock, AMovementWhoseStockCannotBeWrittenIsNotStoredEither)
{
    auto ale = Item("Ale", stSupplied);
    Move(10, ale->ID, kMovementTypeDelivery, 5);
    Run("alter table tblLocationStock rename to tblLocationStockAway");
    TLocationStockMovement m;
    m.Location->ID = 10;
    m.Stock->ID = ale->ID;
    m.MovementType->ID = kMovementTypeDelivery;
    m.Quantity = 3;
    EXPECT_THROW(m.Save(), Exception);
    Run("alter table tblLocationStockAway rename to tblLocationStock");
    EXPECT_EQ(m.ID, 0);
    EXPECT_TRUE(m.IsNew());
    EXPECT_EQ(Count("tblLocationStockMovement"), 1) << "the movement went with the failed balance";
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 5);
    m.Save(); // and a later save stores it once
    EXPECT_NE(m.ID, 0);
    EXPECT_EQ(Count("tblLocationStockMovement"), 2);
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 8);

    TLocationStockMovement nowhere; // no location: refused, nothing stored
    nowhere.Stock->ID = ale->ID;
    nowhere.MovementType->ID = kMovementTypeDelivery;
    nowhere.Quantity = 1;
    EXPECT_THROW(nowhere.Save(), Exception);
    EXPECT_EQ(Count("tblLocationStockMovement"), 2);
    EXPECT_EQ(Count("tblLocationStock"), 1);
}

TEST_P(LocationStock, TwoWritersGetTheirOwnMovementNumbersAndLoseNoStock)
{
    auto ale = Item("Ale", stSupplied);
    const int a = ale->ID;
    constexpr int perThread = 20;
    std::vector<std::pair<int, double>> saved[2];
    auto work = [&](int t) {
        for (int i = 0; i < perThread; ++i) {
            TLocationStockMovement m;
            m.Location->ID = 10;
            m.Stock->ID = a;
            m.MovementType->ID = kMovementTypeDelivery;
            m.Quantity = t + 1 + i / 100.0;
            m.Save();
            saved[t].push_back({m.ID, m.Quantity});
        }
        director_->CloseThreadConnection();
    };
    std::thread one(work, 0), two(work, 1);
    one.join();
    two.join();
    std::set<int> ids;
    double total = 0;
    for (const auto& list : saved)
        for (const auto& [id, quantity] : list) {
            ids.insert(id);
            total += quantity;
            EXPECT_DOUBLE_EQ(Scalar("select Quantity from tblLocationStockMovement where ID = ?", {id}).toDouble(), quantity)
                << "each writer holds the number of its own row";
        }
    EXPECT_EQ(ids.size(), size_t(2 * perThread));
    EXPECT_NEAR(Balance(10, a), total, 1e-9);
}

TEST_P(LocationStock, TwoWritersChangingOneMovementLeaveTheStockAsTheRowSays)
{
    auto ale = Item("Ale", stSupplied);
    auto stored = Move(10, ale->ID, kMovementTypeDelivery, 10);
    TLocationStockMovement copies[2];
    for (TLocationStockMovement& c : copies) {
        c.ID = stored->ID;
        c.Load();
    }
    copies[0].Quantity = 20;
    copies[1].Quantity = 30;
    auto change = [&](int i) {
        copies[i].SetChanged();
        copies[i].Save();
        director_->CloseThreadConnection();
    };
    std::thread one(change, 0), two(change, 1);
    one.join();
    two.join();
    const double row = Scalar("select Quantity from tblLocationStockMovement where ID = ?", {stored->ID}).toDouble();
    EXPECT_TRUE(row == 20 || row == 30) << row;
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), row);
}

TEST_P(LocationStock, TheListShowsSuppliedItemsNotDeletedAndItsCriteriaAgreeInSqlAndMemory)
{
    auto ale = Item("Ale", stSupplied);
    auto cider = Item("Cider", stSupplied);
    auto punch = Item("Punch", stRecipe);
    auto old = Item("Old", stSupplied);
    Run("update tblStock set IsDeleted = 'Y' where ID = ?", {old->ID});
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (7, ?)", {cider->ID});
    int row = 0;
    QHash<int, QPair<int, int>> rows; // row ID -> location, item
    for (int location : {10, 11})
        for (const auto* s : {ale.get(), cider.get(), punch.get(), old.get()}) {
            Run("insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (?, ?, ?, ?)",
                {++row, location, s->ID, row * 1.5});
            rows[row] = {location, s->ID};
        }
    auto ids = [&](std::function<bool(int location, int stock)> keep) {
        QList<int> out;
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if ((it->second == ale->ID || it->second == cider->ID) && keep(it->first, it->second))
                out << it.key();
        return out;
    };
    using M = TmgrLocationStock;
    const std::vector<FilterCase<M>> cases = {
        {"no criteria", [](M&) {}, ids([](int, int) { return true; })},
        {"location", [](M& m) { m.Flt()->LocationID = 11; }, ids([](int l, int) { return l == 11; })},
        {"item", [&](M& m) { m.Flt()->StockID = cider->ID; }, ids([&](int, int s) { return s == cider->ID; })},
        {"a recipe is never listed", [&](M& m) { m.Flt()->StockID = punch->ID; }, {}},
        {"family", [](M& m) { m.Flt()->FamilyID = 7; }, ids([&](int, int s) { return s == cider->ID; }), false},
        {"warehouses", [](M& m) { m.Flt()->WareHouse = bfFilterYes; }, ids([](int l, int) { return l == 11; })},
        {"not warehouses", [](M& m) { m.Flt()->WareHouse = bfFilterNo; }, ids([](int l, int) { return l == 10; })},
    };
    CheckFilter<M>(cases, [](const TLocationStock& l) { return l.ID; });

    M atStore;
    atStore.Flt()->LocationID = 11;
    atStore.Load();
    EXPECT_DOUBLE_EQ(atStore.CalculatedQuantityOnHand(), 7.5 + 9.0);
    EXPECT_EQ(atStore.GetItem(0)->DisplayString(), "Store");
}

TEST_P(LocationStock, TheBalanceReportListsAnItemOverItsLocationsInItsUnits)
{
    TUniit bottle, crate;
    bottle.Description = "Bottle";
    bottle.Save();
    crate.Description = "Crate";
    crate.Save();
    auto ale = Item("Ale", stSupplied);
    ale->BaseUnit->ID = bottle.ID;
    ale->TransferUnit->ID = ale->StockUnit->ID = crate.ID;
    ale->TransferUnitBaseQty = ale->StockUnitBaseQty = 12;
    ale->SellingUnitType = suBase;
    ale->DataInputUnitType = suTransfer;
    ale->SetPriceListAsString("4.00,1000001");
    ale->SetChanged();
    ale->Save();
    Run("update tblStock set BaseUnitCurrentCost = 2 where ID = ?", {ale->ID});
    Run("update tblLocation set DefaultPriceLevelID = 2 where ID = 11");
    Move(10, ale->ID, kMovementTypeDelivery, 24);
    Move(11, ale->ID, kMovementTypeDelivery, 6);

    TLocationStockAdvanced_SP report;
    EXPECT_FALSE(report.Load()) << "no loaded criterion: no query";
    EXPECT_EQ(report.GetCount(), 0);
    TStock loaded;
    loaded.ID = ale->ID;
    loaded.Load();
    report.Stock = &loaded;
    ASSERT_TRUE(report.Load());
    ASSERT_EQ(report.GetCount(), 2);
    const TLocationStockAdvanced_SP_Obj* bar = report.ObjectByLocationID(10);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->LocationDescription, "Bar");
    EXPECT_EQ(bar->StockDescription, "Ale");
    EXPECT_DOUBLE_EQ(bar->QOH, 24);
    EXPECT_DOUBLE_EQ(bar->Price, 4);
    EXPECT_DOUBLE_EQ(bar->Markup, 100) << "4.00 over a bottle's cost of 2";
    EXPECT_EQ(bar->UnitDescription(suDefault), "Crate");
    EXPECT_DOUBLE_EQ(bar->GetAmount(suDefault, bar->QOH), 2);
    EXPECT_EQ(bar->UnitDescription(suSelling), "Bottle");
    EXPECT_DOUBLE_EQ(report.ObjectByLocationID(11)->Price, 0) << "an open price shows as 0";
    EXPECT_EQ(report.ObjectByLocationID(99), nullptr);

    TLocation store;
    store.ID = 11;
    store.Load();
    report.Clear(true);
    report.Location = &store;
    ASSERT_TRUE(report.Load());
    ASSERT_EQ(report.GetCount(), 1);
    EXPECT_DOUBLE_EQ(report.GetItem(0)->QOH, 6);
}

TEST(LocationStockReportRow, ConvertsAmountsAndPricesPerUnit)
{
    TLocationStockAdvanced_SP_Obj r;
    r.TransferQty = 12;
    r.ReceivingQty = 24;
    r.PurchaseQty = 0;
    r.DefaultQty = 6;
    r.SellingQty = 0.5;
    struct Case {
        TEnumStockUnitType type;
        double amount, price;
    };
    for (const Case& c : std::vector<Case>{{suUnknown, 24, 2}, {suBase, 24, 2}, {suTransfer, 2, 24}, {suStock, 1, 48},
                                           {suPurchase, 0, 0}, {suDefault, 4, 12}, {suSelling, 48, 1}}) {
        SCOPED_TRACE(int(c.type));
        EXPECT_DOUBLE_EQ(r.GetAmount(c.type, 24), c.amount);
        EXPECT_DOUBLE_EQ(r.GetPrice(c.type, 2), c.price);
    }
}

TEST_P(LocationStock, MovementTypesReadTheirDirectionInAnyCaseAndNamesAreCheckedAsTheyStand)
{
    Run("insert into tblMovementType (ID, Description, Adjust) values (50, 'a', 'u'), (51, 'b', 'd'), (52, 'c', 'x'),"
        " (53, 'O''Brien''s', '')");
    struct Case {
        int id;
        TAdjustmentDirection expected;
        const char* written;
    };
    for (const Case& c : std::vector<Case>{{50, atUp, "U"}, {51, atDown, "D"}, {52, atNone, "N"}, {53, atNone, "N"}}) {
        SCOPED_TRACE(c.id);
        TMovementType t;
        t.ID = c.id;
        t.Load();
        EXPECT_EQ(t.Adjust, c.expected);
        t.SetChanged();
        t.Save();
        EXPECT_EQ(Scalar("select Adjust from tblMovementType where ID = ?", {c.id}).toString(), c.written);
    }
    EXPECT_TRUE(MovementTypeNameExists(0, "O'Brien's"));
    EXPECT_FALSE(MovementTypeNameExists(53, "O'Brien's")) << "the type itself does not count";
    EXPECT_FALSE(MovementTypeNameExists(0, "x') or ('1' = '1"));

    TmgrMovementType types;
    ASSERT_NE(types.ObjectByDescription("Delivery received"), nullptr);
    EXPECT_EQ(types.ObjectByDescription("Delivery received")->ID, kMovementTypeDelivery);
    EXPECT_EQ(types.ObjectByCode("anything"), nullptr) << "types read from the table carry no code";
    EXPECT_FALSE(types.GetItem(0)->ObjectMatch(types.GetItem(1), {})) << "two rows are two types";
}

TEST_P(LocationStock, AMovementWritesItsReceiptLines)
{
    auto ale = Item("Ale", stSupplied);
    Run("update tblStock set ShortDescription = 'Pale ale' where ID = ?", {ale->ID});
    auto lager = Item("Lager", stSupplied);
    Run("update tblStock set ShortDescription = 'Twenty-five characters!!!' where ID = ?", {lager->ID});
    Run("insert into tblEvent (ID, Description) values (3, 'Final')");

    TLocationStockMovement m;
    m.Location->ID = 10;
    m.Location->Load();
    m.MovementType->ID = kMovementTypeSale;
    m.MovementType->Load();
    m.MoveDate = QDateTime(QDate(2026, 5, 4), QTime(18, 30));
    m.Stock->ID = ale->ID;
    m.Stock->Load();
    m.Quantity = 5;

    QStringList lines;
    ASSERT_TRUE(m.WriteReceipt(&lines));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Stock Movement of type : Sale  18:30, 04-05-2026");
    EXPECT_EQ(lines[1], "(Location: Main bar   Till: " + m.Till->DisplayString() + ")  ");
    EXPECT_EQ(lines[2], "    Pale ale                     -5") << "a sale shows its quantity taken away";
    EXPECT_EQ(lines[3], "");

    m.MovementType->ID = kMovementTypeDelivery;
    m.Stock->ID = lager->ID;
    m.Stock->Reload();
    m.Quantity = 2.5;
    m.Event->ID = 3;
    m.Event->Load();
    lines = QStringList{"old"};
    ASSERT_TRUE(m.WriteReceiptDetailed(&lines, false));
    EXPECT_EQ(lines, QStringList({"old", "    Twenty-five characte        2.5"}));
    m.WriteReceiptHeader(&lines);
    EXPECT_TRUE(lines[1].endsWith("   Event: Final)  ")) << lines[1].toStdString();

    EXPECT_THROW(m.WriteReceipt(nullptr), Exception);
    EXPECT_THROW(m.WriteReceiptDetailedHeader(nullptr), Exception);
    EXPECT_FALSE(m.SaveTransaction()) << "only an employee sale records a payment";
    m.MovementType->ID = kMovementTypeEmployeeSale;
    m.EmployeeSaleID = 41;
    m.Media->ID = 2;
    m.EmployeeSaleAmount = 12.75;
    EXPECT_TRUE(m.SaveTransaction());
    EXPECT_EQ(Scalar("select EmployeeSaleID || '|' || MediaID || '|' || Amount from tblEmployeeSaleTransaction").toString(),
              QStringLiteral("41|2|12.75"))
        << "the employee sale's payment is stored";
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationStock, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
