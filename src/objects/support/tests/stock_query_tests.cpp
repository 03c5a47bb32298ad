// The stock query over a fixed set of items: the rows each criterion selects (lists bound, a
// list with no number selecting nothing, deleted items never listed), the parts read with the
// row, an amount held in base units shown and entered in every unit of the item, and an item's
// conversions saved and loaded with their ingredients.

#include "objects/support/stock_conversion.h"
#include "objects/support/stock_query.h"
#include "platform/exception.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class StockQuery : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Units: can (base), pack of 6 cans (transfer), case of 4 packs (stock).
        Exec({"insert into tblUnit (ID, Description, PluralDescription) values (1, 'Can', 'Cans'), (2, 'Pack', 'Packs'),"
              " (3, 'Case', 'Cases'), (4, 'Pallet', 'Pallets')",
              "insert into tblGroup (ID, Description, OrganizationID) values (1, 'Bar', 1), (2, 'Kitchen', 2)",
              "insert into tblCategory (ID, LogicalID, Description, GroupID) values (10, 10, 'Beer', 1), (20, 20, 'Food', 2)",
              // 1 beer: supplied, saleable, in family 5; 2 pie: recipe of org 2; 3 crisps: other;
              // 4 service charge: system PLU; 5 old beer: deleted; 6 quote: a code with a quote.
              "insert into tblStock (ID, Code, Description, PLU, CategoryID, StockType, Saleable, BaseUnitID, TransferUnitID,"
              " TransferUnitBaseQty, StockUnitID, StockUnitBaseQty, SellingUnitType, DataInputUnitType, DefaultSupplierID, IsDeleted)"
              " values (1, 'BEER', 'Lager', 100, 10, 'S', 'Y', 1, 2, 6, 3, 24, 'T', 'S', 7, 'N'),"
              " (2, 'PIE', 'Pie', 200, 20, 'R', 'Y', 1, 1, 1, 1, 1, 'B', 'D', 0, 'N'),"
              " (3, 'CRISP', 'Crisps', 300, 20, 'O', 'N', 1, 2, 6, 2, 6, 'B', '', 0, 'N'),"
              " (4, 'SVC', 'Service charge', 19499, 0, 'S', 'Y', 0, 0, 1, 0, 1, 'B', 'B', 0, 'N'),"
              " (5, 'OLD', 'Lager', 101, 10, 'S', 'Y', 1, 2, 6, 3, 24, 'B', 'B', 0, 'Y'),"
              " (6, 'O''BRIEN', 'Stout', 102, 10, 'S', 'N', 1, 2, 6, 3, 24, 'B', 'B', 0, 'N')",
              "insert into tblStockFamilyItem (FamilyID, StockID) values (5, 1), (5, 5), (6, 3)",
              "insert into tblStockSupplier (StockID, SupplierID, SupplierCode, SupplyUnitID, SupplyUnitType, SupplyUnitBaseQty) values"
              " (1, 7, 'L-24', 4, 'B', 48)",
              "insert into tblLocationStock (LocationID, StockID, Quantity) values (12, 1, 30.5)"});
    }

    QList<int> Select(const std::function<void(QStockFilter&)>& criteria, QFieldSet fields = {qfPLU})
    {
        QmgrStock list;
        list.InitializeSet(fields);
        criteria(*list.StockFilter());
        EXPECT_TRUE(list.Load());
        list.SortByPLU();
        QList<int> ids;
        for (int i = 0; i < list.GetCount(); ++i)
            ids << list.GetItem(i)->ID;
        return ids;
    }
    std::unique_ptr<QStock> LoadOne(int id)
    {
        auto s = std::make_unique<QStock>();
        s->InitializeSet({qfPLU, qfCode, qfDescription, qfStockType, qfCategory, qfUnits, qfDefaultStockSupplier});
        s->ID = id;
        EXPECT_TRUE(s->Load());
        return s;
    }
};

TEST_P(StockQuery, EachCriterionSelectsItsRows)
{
    struct Case {
        const char* name;
        std::function<void(QStockFilter&)> criteria;
        QList<int> expected;
    };
    const auto all = [](QStockFilter& f) { f.StockTypes.clear(); };
    const Case cases[] = {
        {"default: supplied and recipe items, deleted left out", [](QStockFilter&) {}, {1, 6, 2, 4}},
        {"every type", all, {1, 6, 2, 3, 4}},
        {"other items only", [](QStockFilter& f) { f.StockTypes = {stOther}; }, {3}},
        {"an ID list", [&](QStockFilter& f) { all(f); f.IDList = "3, 1,5"; }, {1, 3}},
        {"an ID list carrying SQL selects nothing", [&](QStockFilter& f) { all(f); f.IDList = "1) or (1=1"; }, {}},
        {"a family list carrying SQL selects nothing", [&](QStockFilter& f) { all(f); f.FamilyIDs = "5) or (1=1"; }, {}},
        {"a code with a quote", [](QStockFilter& f) { f.Code = "O'BRIEN"; }, {6}},
        {"a description", [](QStockFilter& f) { f.Description = "Lager"; }, {1}},
        {"a PLU", [](QStockFilter& f) { f.PLU = 200; }, {2}},
        {"an organisation", [&](QStockFilter& f) { all(f); f.OrganizationID = 2; }, {2, 3}},
        {"an organisation or the system items", [&](QStockFilter& f) { all(f); f.OrganizationOrGlobalID = 1; }, {1, 6, 4}},
        {"a stock family", [&](QStockFilter& f) { all(f); f.FamilyIDs = "5"; }, {1}},
        {"two families", [&](QStockFilter& f) { all(f); f.FamilyIDs = "6,5"; }, {1, 3}},
        {"saleable", [&](QStockFilter& f) { all(f); f.Saleable = 1; }, {1, 2, 4}},
        {"not saleable", [&](QStockFilter& f) { all(f); f.Saleable = 2; }, {6, 3}},
        {"system PLUs", [&](QStockFilter& f) { all(f); f.PLURange = 1; }, {4}},
        {"product PLUs", [&](QStockFilter& f) { all(f); f.PLURange = 2; }, {1, 6, 2, 3}},
        {"categories", [&](QStockFilter& f) { all(f); f.CategoryIDs = "20"; }, {2, 3}},
        {"criteria together", [&](QStockFilter& f) { f.CategoryIDs = "10,20"; f.Saleable = 1; }, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row order follows the PLU: 100, 102, 200, 300, 19499.
        EXPECT_EQ(Select(c.criteria), c.expected);
    }
}

TEST_P(StockQuery, ARowBringsItsPartsAndTheStockUnitReadsInSmallerUnits)
{
    const auto loaded = LoadOne(1);
    const QStock& beer = *loaded;
    EXPECT_EQ(beer.Code, "BEER");
    EXPECT_EQ(beer.Category.Description, "Beer");
    EXPECT_EQ(beer.TransferUnit.Description, "Pack");
    EXPECT_EQ(beer.SellingUnitType, suTransfer);
    EXPECT_EQ(beer.DataInputUnitType, suStock);
    EXPECT_DOUBLE_EQ(beer.GetSellingUnitBaseQty(), 6);
    EXPECT_EQ(beer.DefaultStockSupplier.SupplierCode, "L-24");
    EXPECT_EQ(beer.DefaultStockSupplier.SupplyUnitDisplayString(beer), "Pallet of 48 Cans");
    struct Supply {
        TSupplyUnitType type;
        double base, transfer;
        const char* text;
    };
    for (const Supply& c : {Supply{sfBaseMultiple, 1, 0, "Pallet of 1 Can"}, Supply{sfTransferMultiple, 0, 8, "Pallet of 8 Packs"},
                            Supply{sfStock, 48, 0, "Cases of 4 Packs"}}) {
        SCOPED_TRACE(c.text);
        QStockSupplier s = beer.DefaultStockSupplier;
        s.SupplyUnitType = c.type;
        s.SupplyUnitBaseQty = c.base;
        s.SupplyUnitTransferQty = c.transfer;
        EXPECT_EQ(s.SupplyUnitDisplayString(beer), c.text);
    }
    EXPECT_EQ(beer.StockUnitDisplayString(), "Cases of 4 Packs");
    EXPECT_DOUBLE_EQ(beer.CalculatedQuantityOnHandAtLocationQuick(12), 30.5);
    EXPECT_DOUBLE_EQ(beer.CalculatedQuantityOnHandAtLocationQuick(13), 0);
    EXPECT_THROW(beer.CalculatedQuantityOnHandAtLocationQuick(0), Exception);

    // A data-input letter "D" or none reads as the base unit.
    EXPECT_EQ(LoadOne(2)->DataInputUnitType, suBase);
    EXPECT_EQ(LoadOne(3)->DataInputUnitType, suBase);
    EXPECT_EQ(LoadOne(2)->StockUnitDisplayString(), "Cans");
    EXPECT_EQ(LoadOne(3)->StockUnitDisplayString(), "Packs of 6 Cans");

    QList<QCategory> categories{QCategory{20, 20, 2, "Food"}};
    QmgrStock list;
    list.InitializeSet({qfCategory, qfPLU});
    list.StockFilter()->StockTypes.clear();
    ASSERT_TRUE(list.Load());
    list.SortByPLU();
    list.ExportCategories(categories);
    ASSERT_EQ(categories.size(), 3);
    EXPECT_EQ(categories[1].Description, "Beer");
    EXPECT_EQ(categories[2].ID, 0) << "the service charge has no category";
}

TEST_P(StockQuery, AnAmountInBaseUnitsReadsAndWritesInEveryUnit)
{
    QStockQuantity q;
    q.Stock.Assign(LoadOne(1).get());
    struct Case {
        TEnumStockUnitType unit;
        double factor;
        QString description;
    };
    const Case cases[] = {
        {suBase, 1, "Can"},    {suTransfer, 6, "Pack"}, {suStock, 24, "Case"}, {suPurchase, 48, "Pallet of 48 Cans"},
        {suSelling, 6, "Pack"}, {suDefault, 24, "Case"}, {suUnknown, 1, "Can"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        q.UnitType = c.unit;
        q.SetAmountPOS(2);
        q.SetAmountNEG(0.5);
        q.SetAltPrice(c.factor * 1.5);
        EXPECT_DOUBLE_EQ(q.GetAmountPOSAsBase(), 2 * c.factor);
        EXPECT_DOUBLE_EQ(q.GetAmountNEGAsBase(), 0.5 * c.factor);
        EXPECT_DOUBLE_EQ(q.GetAltPriceAsBase(), 1.5);
        EXPECT_DOUBLE_EQ(q.GetAmountTotal(), 1.5);
        EXPECT_EQ(q.UnitDescription(), c.description);
        EXPECT_EQ(q.UnitType, c.unit) << "reading through the data-input unit leaves the unit as set";
    }

    // An item without a supplier: purchase amounts are 0 both ways.
    QStockQuantity pie;
    pie.Stock.Assign(LoadOne(2).get());
    pie.UnitType = suPurchase;
    pie.SetAmountPOS(3);
    EXPECT_DOUBLE_EQ(pie.GetAmountPOSAsBase(), 0);
    pie.SetAmountPOSAsBase(5);
    EXPECT_DOUBLE_EQ(pie.GetAmountPOS(), 0);
    pie.SetAltPrice(4);
    EXPECT_DOUBLE_EQ(pie.GetAltPriceAsBase(), 0);

    // Ties round away from zero: 2 x 2.675 is 5.35.
    pie.UnitType = suBase;
    pie.SetAmountPOS(3);
    pie.SetAmountNEG(1);
    pie.SetAltPrice(2.675);
    EXPECT_DOUBLE_EQ(pie.CalculatedTotal(), 5.35);
    EXPECT_EQ(pie.AmountPOSAsString(2), "3");
    EXPECT_EQ(pie.AltPriceAsString(2), "2.68");
    // A line of no value asks the database nothing.
    pie.SetAltPrice(0);
    EXPECT_DOUBLE_EQ(pie.CalculatedTaxExclusive(1, 12, 2), 0);
}


TEST_P(StockQuery, TaxesAndUnitQuantitiesComeFromTheDatabasesFunctions)
{
    // Event 3 at location 12 charges four levels: 10% added, 5% contained, 8% added but not on
    // beer's category, 20% added but not at price level 2.
    TaxLevel(1, 10, false);
    TaxLevel(2, 5, true);
    TaxLevel(3, 8, false);
    TaxLevel(4, 20, false);
    Exec({"insert into tblTaxLevelCategoryEx (TaxLevelID, CategoryID) values (3, 10)",
          "insert into tblTaxLevelPriceLevelEx (TaxLevelID, PriceLevelID) values (4, 2)",
          "insert into tblEventLocation (EventID, LocationID, TaxLevel01, TaxLevel02, TaxLevel03, TaxLevel04) values (3, 12, 1, 2, 3, 4)",
          "insert into tblExternalOrderTaxConfiguration (ID, Description, AppliedTaxLevel1ID, AppliedTaxLevel2ID, AppliedTaxLevel3ID)"
          " values (9, 'Online', 2, 1, 3)"});
    QStockQuantity beer;
    beer.Stock.Assign(LoadOne(1).get());
    beer.SetAmountPOSAsBase(3);
    beer.SetAltPriceAsBase(2); // 6.00
    const double contained = 6 - 6 / 1.05;
    struct Case {
        const char* name;
        int event, location, level;
        double exclusive, inclusive;
        std::array<double, 4> added, within;
    };
    const Case cases[] = {
        {"price level 2: the fourth level exempts it", 3, 12, 2, 0.6, contained, {0.6, 0, 0, 0}, {0, contained, 0, 0}},
        {"price level 1: the fourth level charges", 3, 12, 1, 1.8, contained, {0.6, 0, 0, 1.2}, {0, contained, 0, 0}},
        {"another location has no taxes", 3, 13, 1, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(beer.CalculatedTaxExclusive(c.event, c.location, c.level), c.exclusive, 1e-9);
        EXPECT_NEAR(beer.CalculatedTaxInclusive(c.event, c.location, c.level), c.inclusive, 1e-9);
        std::array<double, 4> taxes{};
        EXPECT_NEAR(beer.CalculatedTaxByLevel(c.event, c.location, c.level, true, taxes), c.exclusive, 1e-9);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(taxes[k], c.added[k], 1e-9) << k;
        beer.CalculatedTaxByLevel(c.event, c.location, c.level, false, taxes);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(taxes[k], c.within[k], 1e-9) << k;
    }
    // An external order's configuration: levels 2, 1 and 3 in its first three places.
    std::array<double, 4> taxes{};
    EXPECT_NEAR(beer.CalculatedTaxByConfiguration(1, 9, true, taxes), 0.6, 1e-9);
    EXPECT_NEAR(taxes[1], 0.6, 1e-9);
    EXPECT_NEAR(beer.CalculatedTaxByConfiguration(1, 9, false, taxes), contained, 1e-9);
    EXPECT_NEAR(taxes[0], contained, 1e-9);

    // Units of a type in one base unit: 1 base .. 6 selling (beer: packs of 6, cases of 24,
    // entered in cases, sold in packs; pie: all in base units).
    const struct {
        int type, stock;
        double factor;
    } units[] = {{1, 1, 1}, {2, 1, 1.0 / 6}, {3, 1, 1.0 / 24}, {4, 1, 1}, {5, 1, 1.0 / 24}, {6, 1, 1.0 / 6},
                 {6, 2, 1}, {7, 1, 0}, {6, 99, 0}};
    for (const auto& u : units)
        EXPECT_NEAR(Scalar("select func_SWS_UnitTypeQty(?, ?)", {u.type, u.stock}).toDouble(), u.factor, 1e-12)
            << u.type << " of " << u.stock;
    // The till's quantity-on-hand report reads the stock in selling units: 30.5 cans are 5 1/12 packs.
    Run("insert into tblDepartment (ID, OrganizationID) values (8, 1)");
    Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (12, 12, 'North Stand', 8)");
    EXPECT_NEAR(Scalar("select LS.Quantity * case when func_SWS_UnitTypeQty( 6 , ?) = 0 then 1 else func_SWS_UnitTypeQty( 6 , ?) end"
                       " as Quantity from tblLocation L join tblLocationStock LS on (LS.LocationID = L.ID)"
                       " join tblDepartment D on (D.ID = L.DepartmentID) where LS.Quantity > 0 and L.ID > 2 and D.OrganizationID = ?"
                       " and LS.StockID = ?",
                       {1, 1, 1, 1})
                    .toDouble(),
                30.5 / 6, 1e-9);
}

TEST_P(StockQuery, ProductionSettingsAreReadAndAreAllASaveWritesBack)
{
    RegisterStockQueryProcedures();
    Run("insert into tblProductionGroupSize (ID, Description) values (3, 'Tray of 12')");
    const QFieldSet fields{qfDescription, qfProductionGroupSize};
    QStock lager;
    lager.InitializeSet(fields);
    lager.ID = 1;
    ASSERT_TRUE(lager.Load());
    EXPECT_EQ(lager.ProductionGroupSize.ID, 0);
    lager.ProductionGroupSize.ID = 3;
    lager.ProductionDefaultWastage = 2.5;
    lager.ProductionCutSize = 0.75;
    lager.Description = "Not written";
    lager.SetChanged();
    lager.Save();

    QStock back;
    back.InitializeSet(fields);
    back.ID = 1;
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.ProductionGroupSize.ID, 3);
    EXPECT_EQ(back.ProductionGroupSize.Description, "Tray of 12");
    EXPECT_DOUBLE_EQ(back.ProductionDefaultWastage, 2.5);
    EXPECT_DOUBLE_EQ(back.ProductionCutSize, 0.75);
    EXPECT_EQ(back.Description, "Lager") << "nothing else is written back";
    // Without the field-set member the settings are not read.
    EXPECT_DOUBLE_EQ(LoadOne(1)->ProductionCutSize, 0);

    // A new row writes nothing; a row that is not there is refused.
    QStock fresh;
    fresh.ProductionCutSize = 9;
    fresh.Save();
    EXPECT_EQ(Count("tblStock", "ProductionCutSize = 9"), 0);
    QStock gone;
    gone.ID = 77;
    gone.SetChanged();
    EXPECT_THROW(gone.Save(), std::exception);

    QmgrProductionGroupSize sizes;
    sizes.InitializeSet({qfDescription});
    ASSERT_TRUE(sizes.Load());
    ASSERT_EQ(sizes.GetCount(), 1);
    EXPECT_EQ(sizes.GetItem(0)->DisplayString(), "Tray of 12");
    QmgrProductionGroupSize bare;
    ASSERT_TRUE(bare.Load());
    EXPECT_TRUE(bare.GetItem(0)->DisplayString().isEmpty()) << "the description only under qfDescription";
}

TEST_P(StockQuery, AnItemsConversionsAreSavedAndLoadedWithTheirIngredients)
{
    QmgrStockConversion conversions;
    conversions.LoadForStock(1);
    EXPECT_EQ(conversions.GetCount(), 0) << "an item without conversions";

    // The lager converts into 24 cans' worth of crisps (as an odd but plain example) and 2 pies.
    for (const auto& [ingredient, amount] : {std::pair{3, 24.0}, {2, 2.0}}) {
        QStockConversion* c = conversions.Add();
        c->StockID = 1;
        c->Quantity->Stock.ID = ingredient;
        c->Quantity->SetAmountPOSAsBase(amount);
    }
    conversions.SetChanged();
    conversions.Save();
    EXPECT_EQ(Count("tblStockConversion", "StockID = 1"), 2);

    QmgrStockConversion back;
    back.LoadForStock(1);
    ASSERT_EQ(back.GetCount(), 2);
    QStockConversion* crisps = back.ObjectByStock(3);
    ASSERT_TRUE(crisps);
    EXPECT_EQ(crisps->Quantity->Stock.Description, "Crisps");
    crisps->Quantity->UnitType = suTransfer;
    EXPECT_DOUBLE_EQ(crisps->Quantity->GetAmountPOS(), 4) << "24 cans are 4 packs of 6";
    EXPECT_EQ(back.ObjectByStock(1), nullptr);
    // A list asked for conversions brings them with each row.
    QmgrStock list;
    list.InitializeSet({qfPLU, qfConversion});
    list.StockFilter()->PLU = 100;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 1);
    ASSERT_TRUE(list.GetItem(0)->Conversions);
    EXPECT_EQ(list.GetItem(0)->Conversions->GetCount(), 2);

    // Changed and removed rows are written back; a conversion of a gone item keeps its key.
    crisps->Quantity->SetAmountPOS(5);
    crisps->SetChanged();
    back.ObjectByStock(2)->SetRemoved();
    back.SetChanged();
    back.Save();
    Exec({"update tblStockConversion set IngredientID = 77 where StockID = 1"});
    QmgrStockConversion again;
    again.LoadForStock(1);
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_DOUBLE_EQ(again.GetItem(0)->Quantity->GetAmountPOSAsBase(), 30);
    EXPECT_EQ(again.GetItem(0)->Quantity->Stock.ID, 77);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockQuery, BV_DATABASE_ENGINES, EngineName);
} // namespace
