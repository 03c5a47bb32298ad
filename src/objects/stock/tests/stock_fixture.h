#pragma once
// The stock objects' database fixture: a fresh database per engine as the objects' "GLOBAL",
// the procedures registered, and stand-ins for the tables other folders own that stock reads
// (categories and groups, family links, departments, location stock, purchase orders).

#include "objects/stock/stock_ingredient.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_movement.h"
#include "objects/stock/stock_procedures.h"
#include "objects/venue/tests/objects_database_test.h"

namespace bv::test {

class StockTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures(); // before the connection opens, which takes the functions
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE IF NOT EXISTS tblCategory (ID integer PRIMARY KEY, GroupID integer, Description text, LogicalID integer)",
              "CREATE TABLE IF NOT EXISTS tblStockFamilyItem (ID integer PRIMARY KEY, FamilyID integer, StockID integer)",
              "CREATE TABLE IF NOT EXISTS tblGroup (ID integer PRIMARY KEY, OrganizationID integer)",
              "CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)",
              "CREATE TABLE IF NOT EXISTS tblStockFamilyStock (ID integer PRIMARY KEY, StockID integer)",
              "CREATE TABLE IF NOT EXISTS tblLocationStock (ID integer PRIMARY KEY, LocationID integer, StockID integer,"
              " Quantity double precision)",
              "CREATE TABLE IF NOT EXISTS tblPurchaseOrder (ID integer PRIMARY KEY, OrderState char(1), DepartmentID integer)",
              "CREATE TABLE IF NOT EXISTS tblPurchaseOrderItem (ID integer PRIMARY KEY, PurchaseOrderID integer, StockID integer,"
              " BaseUnitQuantity double precision, BaseUnitQuantityDelivered double precision)"});
    }
    void TearDown() override
    {
        SetStockTaxLevels(nullptr);
        ObjectsDatabaseTest::TearDown();
    }

    // A stored item of the type with the default supplier's terms.
    std::unique_ptr<TStock> Item(const QString& description, TStockType type, double supplyCost = 0, double supplyBaseQty = 0)
    {
        auto s = std::make_unique<TStock>();
        s->Description = description;
        s->StockType = type;
        s->DS_SupplierID = supplyCost != 0 ? 1 : 0;
        s->DS_SupplyUnitCost = supplyCost;
        s->DS_SupplyUnitBaseQty = supplyBaseQty;
        s->Save();
        return s;
    }
    // A recipe line of `amount` base units of the ingredient.
    void AddLine(TStock& recipe, const TStock& ingredient, double amount)
    {
        recipe.ActivateSubjects(true, false);
        TStockIngredient* line = recipe.Ingredients->Add();
        line->IngredientQuantity.Stock->ID = ingredient.ID;
        line->IngredientQuantity.Stock->Reload();
        line->IngredientQuantity.Amount = amount;
        recipe.Ingredients->SetChanged();
        recipe.SetChanged();
        recipe.Save();
    }
};

// Three locations (two of department 5, one of 6) and items counted in several units.
class StockTakeTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, Warehouse, DepartmentID) values"
            " (10, 10, 'Bar', 'Main bar', 'N', 5), (11, 11, 'Store', 'Back store', 'Y', 5), (12, 12, 'Kiosk', 'Kiosk', 'N', 6)");
    }
    double Balance(int location, int stock)
    {
        return Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {location, stock}).toDouble();
    }
    void Move(int location, int stock, double quantity, const QDateTime& when = QDateTime::currentDateTime())
    {
        TLocationStockMovement m;
        m.Location->ID = location;
        m.Stock->ID = stock;
        m.MovementType->ID = kMovementTypeDelivery;
        m.MoveDate = when;
        m.Quantity = quantity;
        m.Save();
    }
    // An item counted in transfer units of 12, stock units of 24 and supply units of `supply`.
    std::unique_ptr<TStock> Counted(const QString& name, double supply)
    {
        auto s = Item(name, stSupplied);
        s->TransferUnitBaseQty = 12;
        s->StockUnitBaseQty = 24;
        s->DS_SupplyUnitBaseQty = supply;
        s->SetChanged();
        s->Save();
        return s;
    }
};

} // namespace bv::test
