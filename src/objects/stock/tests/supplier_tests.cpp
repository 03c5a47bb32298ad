// Suppliers, their department codes and the terms they sell items on, on both engines: round
// trips, the supplier filter against its in-memory twin, deletes that take the terms with them,
// the cost history written once per change, and the item's own copy of its default terms.

#include "stock_fixture.h"

#include "objects/stock/stock_department.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class SupplierTest : public StockTest {
protected:
    std::unique_ptr<TSupplier> Supplier(const QString& code, int department = 0, int organization = 0, bool deleted = false)
    {
        auto s = std::make_unique<TSupplier>();
        s->Code = code;
        s->Description = code + " Ltd";
        s->LogicalID = code.right(1).toInt();
        s->DepartmentID = department;
        s->OrganizationID = organization;
        s->IsDeleted = deleted;
        s->Save();
        return s;
    }
    // An entry of the supplier for the item: `cost` per supply unit of `baseQty` base units.
    TStockSupplier* Terms(TmgrStockSupplier& list, const TSupplier& supplier, double cost, double baseQty,
                          TSupplierTaxType tax = ttExclusive)
    {
        TStockSupplier* e = list.Add();
        e->SupplierID = supplier.ID;
        e->SupplyUnitCost = cost;
        e->SupplyUnitBaseQty = baseQty;
        e->TaxType = tax;
        return e;
    }
    int CostRows(int entry) { return Count("tblStockCostHistory", "StockSupplierID = ?", {entry}); }
};

TEST_P(SupplierTest, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TSupplier>("supplier"),
        RoundTrip<TSupplierDepartment>("department code"),
        RoundTrip<TStockSupplier>("stock supplier"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblSupplier", "IsDeleted = 'Y'"), 1) << "a removed supplier is only marked deleted";
}

TEST_P(SupplierTest, TheFilterAndItsInMemoryTwinAgree)
{
    Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (7, 10)");
    const int a = Supplier("A1", 0, 0)->ID;       // serves everyone
    const int b = Supplier("B2", 10, 1)->ID;
    const int c = Supplier("C3", 20, 2)->ID;
    const int d = Supplier("D4", 20, 0, true)->ID; // deleted
    using M = TmgrSupplier;
    CheckFilter<M>({{"default: not deleted", [](M&) {}, {a, b, c}},
                    {"logical IDs", [](M& m) { m.Flt()->LogicalIDs = "2, x, 4"; m.Flt()->Deleted = bfUnfiltered; }, {b, d}},
                    {"no number in the list", [](M& m) { m.Flt()->LogicalIDs = "x"; }, {}},
                    {"department or none", [](M& m) { m.Flt()->DepartmentID = 20; }, {a, c}},
                    {"organisation or none", [](M& m) { m.Flt()->OrganizationID = 1; }, {a, b}},
                    {"clerk type's departments or none", [](M& m) { m.Flt()->ClerkTypeID = 7; }, {a, b}},
                    {"deleted only", [](M& m) { m.Flt()->Deleted = bfFilterYes; }, {d}},
                    {"deleted or not", [](M& m) { m.Flt()->Deleted = bfUnfiltered; }, {a, b, c, d}},
                    {"description, case ignored", [](M& m) { m.Flt()->Description = "c3 l"; }, {c}},
                    {"a percent sign is a letter", [](M& m) { m.Flt()->Description = "%"; }, {}}},
                   [](const TSupplier& s) { return s.ID; });
}

TEST_P(SupplierTest, NameAndLogicalIDChecks)
{
    auto kept = Supplier("K1", 0, 3);
    auto gone = Supplier("G2", 0, 3, true);
    struct Case {
        const char* name;
        bool result, expected;
    } cases[] = {
        {"another supplier's name", SupplierNameExists(0, "K1 Ltd", 3), true},
        {"its own name", SupplierNameExists(kept->ID, "K1 Ltd", 3), false},
        {"the name in another organisation", SupplierNameExists(0, "K1 Ltd", 4), false},
        {"a deleted supplier's name", SupplierNameExists(0, "G2 Ltd", 3), false},
        {"a deleted supplier's logical ID", SupplierLogicalIDExists(0, 2), true},
        {"its own logical ID", SupplierLogicalIDExists(gone->ID, 2), false},
        {"a name with a quote", SupplierNameExists(0, "K1' or 1=1 --", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST_P(SupplierTest, DepartmentCodesAreSavedWithTheSupplier)
{
    auto s = Supplier("S1");
    s->GetDepartments().Add()->DepartmentID = 10;
    s->Departments->GetItem(0)->SupplierCode = "ACC-10";
    s->Departments->Add()->DepartmentID = 0;
    s->SetChanged();
    s->Save();
    TSupplier loaded;
    loaded.ID = s->ID;
    loaded.Load();
    TmgrSupplierDepartment& codes = loaded.GetDepartments();
    ASSERT_EQ(codes.GetCount(), 2);
    ASSERT_NE(codes.ObjectByDepartment(10), nullptr);
    EXPECT_EQ(codes.ObjectByDepartment(10)->SupplierCode, "ACC-10");
    EXPECT_EQ(codes.ObjectByDepartment(0), nullptr) << "department 0 finds nothing, even an entry without one";

    // A copy keeps its own deleted mark; clearing keeps it too and starts the lead time at 1.
    auto gone = Supplier("G2", 0, 0, true);
    TSupplier copy;
    copy.Assign(gone.get());
    EXPECT_EQ(copy.Code, "G2");
    EXPECT_FALSE(copy.IsDeleted);
    gone->LeadTimeDays = 9;
    gone->Clear();
    EXPECT_TRUE(gone->IsDeleted);
    EXPECT_EQ(gone->LeadTimeDays, 1);
}

TEST_P(SupplierTest, DeletingASupplierTakesItsTermsAndTheItemsCopyOfThem)
{
    auto s = Supplier("S1");
    auto other = Supplier("O2");
    auto item = Item("Ale", stSupplied);
    TmgrStockSupplier list;
    list.LoadForStock(item.get());
    Terms(list, *s, 24, 12);
    Terms(list, *other, 30, 12);
    list.Save();
    ASSERT_EQ(Scalar("select DS_SupplierID from tblStock where ID = ?", {item->ID}).toInt(), s->ID);

    s->SetRemoved();
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(Scalar("select IsDeleted from tblSupplier where ID = ?", {s->ID}).toString(), "Y");
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = ?", {s->ID}), 0);
    EXPECT_EQ(Count("tblStockSupplier", "SupplierID = ?", {other->ID}), 1);
    EXPECT_EQ(Scalar("select DS_SupplierID from tblStock where ID = ?", {item->ID}).toInt(), 0);
    EXPECT_DOUBLE_EQ(Scalar("select DS_SupplyUnitCost from tblStock where ID = ?", {item->ID}).toDouble(), 0);
}

TEST_P(SupplierTest, CostHistoryRecordsEachChangeOnceAndCostsKeepTheirPrecision)
{
    auto s = Supplier("S1");
    auto t = Supplier("T2");
    auto u = Supplier("U3");
    auto item = Item("Ale", stSupplied);
    TmgrStockSupplier list;
    list.LoadForStock(item.get());
    Terms(list, *s, 12.3456789, 12);
    Terms(list, *t, 10, 6);
    Terms(list, *u, 11, 6);
    list.Save();
    EXPECT_EQ(Count("tblStockCostHistory"), 3) << "each new entry records its first cost";

    struct Step {
        const char* name;
        double cost;
        int rows;
    } steps[] = {{"saved again unchanged", 12.3456789, 1}, {"a new cost", 12.5, 2}, {"the same cost again", 12.5, 2},
                 {"back to the first", 12.3456789, 3}};
    for (const auto& step : steps) {
        TmgrStockSupplier again;
        again.LoadForStock(item.get());
        again.ObjectBySupplier(s->ID)->SupplyUnitCost = step.cost;
        for (int i = 0; i < again.GetCount(); ++i)
            again.GetItem(i)->SetChanged(); // every entry written, as an editor saving the whole list
        again.Save();
        EXPECT_EQ(CostRows(again.ObjectBySupplier(s->ID)->ID), step.rows) << step.name;
    }
    EXPECT_EQ(Count("tblStockCostHistory"), 5) << "the unchanged entries recorded nothing more";

    TmgrStockSupplier loaded;
    loaded.LoadForStock(item.get());
    EXPECT_DOUBLE_EQ(loaded.ObjectBySupplier(s->ID)->SupplyUnitCost, 12.3456789);
    EXPECT_DOUBLE_EQ(Scalar("select DS_SupplyUnitCost from tblStock where ID = ?", {item->ID}).toDouble(), 12.3456789);
}

TEST_P(SupplierTest, TheDefaultSuppliersTermsFollowIntoTheItem)
{
    auto s = Supplier("S1");
    auto t = Supplier("T2");
    auto item = Item("Ale", stSupplied);
    TmgrStockSupplier list;
    list.LoadForStock(item.get());
    Terms(list, *t, 30, 12);
    list.Save();
    // An item without a default supplier takes its first one.
    EXPECT_EQ(item->DefaultSupplierID, t->ID);
    EXPECT_DOUBLE_EQ(item->CalculatedBaseUnitCost(), 2.5);

    Terms(list, *s, 24, 12);
    list.Save();
    EXPECT_EQ(Scalar("select DS_SupplierID from tblStock where ID = ?", {item->ID}).toInt(), t->ID)
        << "another supplier's terms leave the default's";
    list.ObjectBySupplier(t->ID)->SupplyUnitCost = 36;
    list.ObjectBySupplier(t->ID)->SetChanged();
    list.Save();
    TStock loaded;
    loaded.ID = item->ID;
    loaded.Load();
    EXPECT_DOUBLE_EQ(loaded.CalculatedBaseUnitCost(), 3.0);

    // A quantity asked for another supplier converts by that supplier's supply unit.
    list.ObjectBySupplier(s->ID)->SupplyUnitBaseQty = 24;
    list.ObjectBySupplier(s->ID)->SetChanged();
    list.Save();
    TStockQuantity q;
    q.Stock->Assign(&loaded);
    q.AssignDepartment(0, true, s->ID);
    EXPECT_DOUBLE_EQ(q.Amount, 24);
    EXPECT_DOUBLE_EQ(q.AltPrice, 1.0);
    q.Amount = 48;
    EXPECT_DOUBLE_EQ(q.GetAmountAsSupplyUnit(), 2);

    list.ObjectBySupplier(t->ID)->SetRemoved();
    list.Save();
    EXPECT_EQ(Scalar("select DS_SupplierID from tblStock where ID = ?", {item->ID}).toInt(), 0)
        << "the default's terms went with its entry";
}

TEST_P(SupplierTest, SupplyUnitsFollowTheItemsUnits)
{
    TUniit bottle, carton;
    bottle.Description = "Bottle";
    bottle.PluralDescription = "Bottles";
    bottle.Save();
    carton.Description = "Carton";
    carton.PluralDescription = "Cartons";
    carton.Save();
    TStock item;
    item.BaseUnit->Assign(&bottle);
    item.StockUnitBaseQty = 12;
    item.TransferUnitBaseQty = 6;
    TmgrStockSupplier list;
    list.SetStock(&item);
    TStockSupplier* e = list.Add();
    EXPECT_DOUBLE_EQ(e->SupplyUnitBaseQty, 12);
    EXPECT_DOUBLE_EQ(e->SupplyUnitTransferQty, 6);
    EXPECT_DOUBLE_EQ(e->OrderUnitQty, 0);
    EXPECT_DOUBLE_EQ(e->SupplyUnitCost, 0);
    e->ResetSupplyUnit();
    EXPECT_DOUBLE_EQ(e->SupplyUnitTransferQty, 2);

    e->SupplyUnitType = sfBaseMultiple;
    e->SupplyUnit->Assign(&carton);
    e->SupplyUnitBaseQty = 24;
    e->ResetSupplyUnit();
    EXPECT_DOUBLE_EQ(e->SupplyUnitBaseQty, 24) << "only a stock-unit supply unit follows the item";
    EXPECT_EQ(e->SupplyUnitDisplayStringSingular(), "Carton of 24 Bottles");
    EXPECT_EQ(e->SupplyUnitDisplayStringPlural(), "Cartons of 24 Bottles");

    e->SetBaseUnitCost(0.5);
    EXPECT_DOUBLE_EQ(e->SupplyUnitCost, 12);
    e->SupplyUnitBaseQty = 0;
    EXPECT_DOUBLE_EQ(e->GetBaseUnitCost(), 0);

    struct Letter {
        const char* text;
        TSupplyUnitType unit;
        TSupplierTaxType tax;
    } letters[] = {{"t", sfTransferMultiple, ttInclusive}, {"B", sfBaseMultiple, ttInclusive}, {"e", sfStock, ttExclusive},
                   {"x", sfStock, ttInclusive}, {"", sfStock, ttInclusive}};
    for (const auto& l : letters) {
        EXPECT_EQ(ReturnStringAsSupplyUnitType(l.text), l.unit) << l.text;
        EXPECT_EQ(ReturnCharAsSupplierTaxType(l.text), l.tax) << l.text;
    }

    // An unsaved supplier is found by its code.
    TSupplier unsaved;
    unsaved.Code = "NEW";
    e->SetSupplier(&unsaved);
    EXPECT_EQ(list.ObjectBySupplier(0, "NEW"), e);
    EXPECT_EQ(list.ObjectBySupplier(0, "OTHER"), nullptr);
}

// The item's own list of stock suppliers and its cached default terms stay in step whichever
// side is saved, also when the item object was read before another writer changed its terms.
TEST_P(SupplierTest, TheItemsOwnSupplierListAndItsCachedTermsStayInStep)
{
    auto s = Supplier("S1");
    auto t = Supplier("T2");
    TStock item;
    item.Description = "Ale";
    item.StockType = stSupplied;
    item.ActivateSubjects(true, false);
    TStockSupplier* first = item.StockSuppliers->Add();
    first->SupplierID = t->ID;
    first->SupplyUnitCost = 30;
    first->SupplyUnitBaseQty = 12;
    TStockSupplier* second = item.StockSuppliers->Add();
    second->SupplierID = s->ID;
    second->SupplyUnitCost = 24;
    second->SupplyUnitBaseQty = 12;
    // The department buys from S, whose entry has no ID until the item is saved.
    TStockDepartmentOverride* bar = item.DepartmentOverrides->Add();
    bar->Department->ID = 10;
    bar->SetStockSupplier(second);
    ASSERT_TRUE(item.Save());
    ASSERT_NE(second->ID, 0);
    EXPECT_EQ(item.DefaultSupplierID, t->ID) << "the first stock supplier becomes the default";
    const auto stored = [&](const char* column) { return Scalar(QStringLiteral("select %1 from tblStock where ID = ?").arg(column), {item.ID}); };
    EXPECT_EQ(stored("DefaultSupplierID").toInt(), t->ID);
    EXPECT_DOUBLE_EQ(stored("DS_SupplyUnitCost").toDouble(), 30);
    EXPECT_EQ(Scalar("select StockSupplierID from tblStockDepartmentOverride where StockID = ?", {item.ID}).toInt(), second->ID)
        << "the override names the entry saved with the item";
    EXPECT_TRUE(item.HasSupplier(s->ID));

    // Each step: a copy of the item read first, then its terms changed from the side the step
    // names, then the copy saved for an unrelated change: the row keeps the current terms.
    struct Step {
        const char* name;
        std::function<void(TStock&)> change;
        int supplier;
        double cost;
    };
    const Step steps[] = {
        {"the default's cost changed through another list",
         [&](TStock&) {
             TmgrStockSupplier other;
             other.LoadForStock(&item);
             other.ObjectBySupplier(t->ID)->SupplyUnitCost = 36.125;
             other.ObjectBySupplier(t->ID)->SetChanged();
             other.Save();
         },
         t->ID, 36.125},
        {"the default changed to S in the copy's own list",
         [&](TStock& copy) {
             copy.ActivateSubjects(true, false);
             copy.DefaultSupplierID = s->ID;
             copy.StockSuppliers->ObjectBySupplier(s->ID)->SupplyUnitCost = 48;
             copy.StockSuppliers->ObjectBySupplier(s->ID)->SetChanged();
         },
         s->ID, 48},
        {"the default's entry removed through another list",
         [&](TStock&) {
             TmgrStockSupplier other;
             other.LoadForStock(&item);
             other.ObjectBySupplier(s->ID)->SetRemoved();
             other.Save();
         },
         0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TStock copy;
        copy.ID = item.ID;
        copy.Load();
        step.change(copy);
        copy.Notes = step.name;
        copy.SetChanged();
        ASSERT_TRUE(copy.Save());
        EXPECT_EQ(stored("DS_SupplierID").toInt(), step.supplier);
        EXPECT_DOUBLE_EQ(stored("DS_SupplyUnitCost").toDouble(), step.cost);
        EXPECT_EQ(stored("Notes").toString(), step.name) << "the copy's own change was written";
    }

    // An item whose default was cleared takes its first remaining stock supplier again.
    Run("update tblStock set DefaultSupplierID = 0 where ID = ?", {item.ID});
    TStock again;
    again.ID = item.ID;
    again.Load();
    again.ActivateSubjects(true, false);
    again.SetChanged();
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(stored("DefaultSupplierID").toInt(), t->ID);
    EXPECT_EQ(stored("DS_SupplierID").toInt(), t->ID);
    EXPECT_DOUBLE_EQ(stored("DS_SupplyUnitCost").toDouble(), 36.125) << "the cost keeps its precision";
    EXPECT_FALSE(again.HasSupplier(s->ID));
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierTest, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
