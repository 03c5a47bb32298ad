#pragma once
// The light, read-only view of stock items that lists, grids and order lines use: one select
// with only the parts asked for (code and texts, type, category and group, barcode, the three
// units, the default supplier's supply terms), the criteria of a stock list, and the quantity
// holder that keeps an amount and a price in base units and shows them in any of the item's units.

#include "objects/support/declared_query.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/stock_unit_type.h"

#include <QList>
#include <QString>
#include <array>

namespace bv {

// A category as a stock row reads it.
struct QCategory {
    int ID = 0, LogicalID = 0, GroupID = 0;
    QString Description;
};

// A unit of measure; the plural is the description where none is stored.
struct QUnit {
    int ID = 0;
    QString Description, PluralDescription, Symbol;
    QString Plural() const { return PluralDescription.isEmpty() ? Description : PluralDescription; }
};

// The size of group an item is produced in (tblProductionGroupSize).
struct QProductionGroupSize {
    int ID = 0;
    QString Description;
};

class QStock;

// The item's row for its default supplier, with the supply unit.
struct QStockSupplier {
    int ID = 0, SupplierID = 0;
    QString SupplierCode;
    double SupplyUnitCost = 0, SupplyUnitBaseQty = 0, SupplyUnitTransferQty = 0, OrderUnitQty = 0;
    TSupplyUnitType SupplyUnitType = sfStock;
    QUnit SupplyUnit;
    // " of 12 Cans" / " of 1 Can": the supply unit in the owner's base or transfer units.
    QString BaseQtySuffix(const QStock& owner) const;
    QString TransferQtySuffix(const QStock& owner) const;
    // A stock-unit supply reads as the owner's stock unit; a multiple as its unit and suffix.
    QString SupplyUnitDisplayString(const QStock& owner) const;
};

class QStockFilter : public QBASEObjectFilter {
public:
    QStockFilter() { Clear(); }
    void Clear() override;
    // The ID list alone is copied, as for every query filter.
    void GetConditions(BoSql& sql) const override;

    QString Code, Description;
    int OrganizationID = 0, OrganizationOrGlobalID = 0; // need qfCategory and qfGroup
    // The types listed; supplied and recipe items after Clear, every type when empty. Bound.
    QList<TStockType> StockTypes;
    QString FamilyIDs;   // stock families, comma-separated; parsed to numbers and bound
    int Saleable = 0;    // 0 any, 1 saleable only, other: not saleable only
    int PLU = 0;
    QString CategoryIDs; // needs qfCategory
    int PLURange = 0;    // 0 any, 1 PLU 19000 and above (system items), 2 below
};

class QmgrStockConversion;

// "tblStock S" under the field prefix "STOCK", with its parts joined.
class QStock : public QDeclaredRow<QStock, QStockFilter> {
public:
    static const QDeclaration<QStock>& Declaration();
    QStock();
    ~QStock() override;
    QString DisplayString() const override { return Description; }
    QStockFilter* StockFilter() const { return static_cast<QStockFilter*>(Filter()); }

    // Base units in one selling unit: the transfer or stock quantity, otherwise 1.
    double GetSellingUnitBaseQty() const;
    // The stock unit in terms of the smaller units, e.g. "Cases of 4 Packs" or "Packs of 6 Cans".
    QString StockUnitDisplayString() const;
    // The quantity on hand at the location; 0 without a row. Throws without a location.
    double CalculatedQuantityOnHandAtLocationQuick(int locationID) const;

    int PLU = 0;
    // Production settings (qfProductionGroupSize), the only columns a save writes back
    // (qm_tblStock_Update).
    QProductionGroupSize ProductionGroupSize;
    double ProductionDefaultWastage = 0, ProductionCutSize = 0;
    QString Code, Description, ShortDescription, Barcode;
    TStockType StockType = stSupplied;
    bool Base = false, StringPLU = false, Saleable = false, ExcludedSuiteServiceCharge = false;
    QCategory Category;
    QUnit BaseUnit, TransferUnit, StockUnit;
    double TransferUnitBaseQty = 0, StockUnitBaseQty = 0;
    TEnumStockUnitType SellingUnitType = suBase, DataInputUnitType = suBase;
    QStockSupplier DefaultStockSupplier;
    // The item's conversions, loaded with the row under qfConversion (one select per row);
    // nullptr until then.
    std::unique_ptr<QmgrStockConversion> Conversions;

protected:
    // A new or removed row is never written; a changed one writes its production settings.
    void UpdateObject() override;
};

using QStockDB = QDeclaredDB<QStock>;

// The production group sizes as a list reads them (the description under qfDescription).
class QProductionGroupSizeRow : public QDeclaredRow<QProductionGroupSizeRow> {
public:
    static const QDeclaration<QProductionGroupSizeRow>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
};
using QmgrProductionGroupSize = QDeclaredRows<QProductionGroupSizeRow>;

// qm_tblStock_Update, the stock query's write-back; idempotent.
void RegisterStockQueryProcedures();

class QmgrStock : public QDeclaredRows<QStock> {
public:
    QStockFilter* StockFilter() const { return GetFilter(); }
    void SortByPLU();
    // Adds the listed items' categories the list lacks, in list order.
    void ExportCategories(QList<QCategory>& categories) const;
};

// An amount of one item with a price, held in base units and shown in `UnitType`.
class QStockQuantity {
public:
    QStock Stock;
    TEnumStockUnitType UnitType = suBase;

    // Base units in one unit of `type` (suDefault: the item's data-input unit).
    double Factor(TEnumStockUnitType type) const;
    double GetAmountPOS() const;
    double GetAmountNEG() const;
    double GetAltPrice() const;
    void SetAmountPOS(double x);
    void SetAmountNEG(double x);
    void SetAltPrice(double x);
    double GetAmountPOSAsBase() const { return AmountPOS; }
    double GetAmountNEGAsBase() const { return AmountNEG; }
    double GetAltPriceAsBase() const { return AltPrice; }
    void SetAmountPOSAsBase(double x) { AmountPOS = x; }
    void SetAmountNEGAsBase(double x) { AmountNEG = x; }
    void SetAltPriceAsBase(double x) { AltPrice = x; }
    double GetAmountTotal() const { return GetAmountPOS() - GetAmountNEG(); }
    // (positive - negative) x price in the current unit, to the cent.
    double CalculatedTotal() const;
    QString AmountPOSAsString(int places) const;
    QString AmountNEGAsString(int places) const;
    QString AltPriceAsString(int places) const;
    QString UnitDescription() const;

    // Tax of the line's total through the database's tax functions: at an event location and
    // price level, and per tax level (outputs 1 to 4, their sum returned); by an external
    // order's tax configuration.
    double CalculatedTaxExclusive(int eventID, int locationID, int priceLevelID) const;
    double CalculatedTaxInclusive(int eventID, int locationID, int priceLevelID) const;
    double CalculatedTaxByLevel(int eventID, int locationID, int priceLevelID, bool exclusive, std::array<double, 4>& taxes) const;
    double CalculatedTaxByConfiguration(int orderID, int configurationID, bool exclusive, std::array<double, 4>& taxes) const;

private:
    TEnumStockUnitType Effective() const;
    double AmountPOS = 0, AmountNEG = 0, AltPrice = 0;
};

} // namespace bv
