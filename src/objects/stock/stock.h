#pragma once
// The stock item (tblStock): one product of the site, sold under a PLU, bought from suppliers,
// made from other items, or both. Its units and their conversions, its cost calculator, its
// prices per price level, its recipe lines and its stock suppliers hang off it. Things of other
// folders (category, GL codes, retail, style, colour, department) are held by their IDs; the
// default supplier's terms are the row's own cache columns ("DS_..."), refreshed from its stock
// supplier entry before each write of the row.

#include "objects/stock/stock_barcode.h"
#include "objects/stock/stock_price_level.h"
#include "objects/stock/stock_unit_type.h"
#include "objects/stock/unit.h"

#include <memory>

namespace bv {

enum TStockType { stSupplied, stRecipe, stOther, stCoupon, stGeneric, stRetail };

// Any other letter, the empty text included, reads as stOther.
TStockType ReturnCharAsStockType(const QString& letter);
QString ReturnStockTypeAsChar(TStockType type);
QString ReturnStockTypeAsString(TStockType type);

class TStock;
class TStockCalc;
class TStockLocationCalc;
class TStockSuiteCalc;
class TmgrStockIngredient;
class TmgrStockStockFamily;
class TmgrStockDepartmentOverride;
class TmgrStockDepartmentNotes;
class TmgrStockSupplier;
class TStockSupplier;
class TmgrStock;

// The alternate key of an item row: by PLU (system PLUs in any organisation, others in the
// organisation's categories) or by code, among items not deleted. False when neither is set.
bool StockKeyCondition(BoSql& sql, int plu, int organizationID, const QString& code);

class TStockDB : public TDeclaredDB<TStock> {
public:
    using TDeclaredDB::TDeclaredDB;
    // While on, the two cost columns are written; a save turns it off, a load or
    // ResetAverageCost on again.
    bool CostColumns = true;
    void SetFieldStrings(QStringList& f) const override;
    void SetObjectStrings(QVariantList& v) const override;
    void LoadObject(const TBASEQuery& q) override;
    // By PLU (system PLUs in any organisation, others in OrganizationID) or by code, among
    // items not deleted, under LoadByKey.
    void GetWhereSQL(BoSql& sql) const override;
    void GetAuditDeleteSQL(BoSql& sql) const override;
};

class TStock : public TDeclaredObject<TStock, TStockDB> {
public:
    TStock();
    ~TStock() override;
    static const TDeclaration<TStock>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool Save() override;

    void SetSubjectsNew() override;

    // A full copy that saves as a new item with copies of its lists.
    void AssignNewFull(const TStock* source);

    // ---- Families, location prices and department entries
    // The item's families, made and loaded on demand; saved with a changed item.
    TmgrStockStockFamily& CreateFamilies();
    void FreeFamilies();
    // The item's own family links (not those its category or group gives), then those of a
    // recipe's ingredients.
    void Save_Families();
    // A recipe's families are its ingredients' too, at every level (not with system option 256).
    void ReconcileRecipeFamilies();
    // The item's prices of its own at single locations, made and loaded on demand.
    TmgrStockLocationPriceLevel& CreateLocationPrices();
    void FreeLocationPrices();
    // The location prices, then the prices per level.
    void Save_LocationPrices();
    bool DepartmentOverrideExists(int departmentID) const;
    // The default supplier's entry of the stock-supplier list (the subjects activated) into the
    // cached "DS_" terms.
    void DefStockSupplierRefresh();
    // Whether the stock-supplier list (the subjects activated) has an entry for the supplier.
    bool HasSupplier(int supplierID);
    // The entry's terms become the cached "DS_" terms; ClearDefaultTerms empties them.
    void TakeDefaultTerms(const TStockSupplier& entry);
    void ClearDefaultTerms();
    // The group of the item's category and the group's organisation; 0 when there is none.
    int GetCategoryGroupID() const;
    int GetCategoryOrganizationID() const;

    bool IsSupplied() const { return StockType == stSupplied; }
    bool IsRecipe() const { return StockType == stRecipe; }
    bool IsOther() const { return StockType == stOther; }
    bool IsCoupon() const { return StockType == stCoupon; }
    bool IsGeneric() const { return StockType == stGeneric; }
    bool IsRetail() const { return StockType == stRetail; }
    QString GetStockTypeAsChar() const { return ReturnStockTypeAsChar(StockType); }
    void SetStockTypeAsChar(const QString& letter) { StockType = ReturnCharAsStockType(letter); }
    QString GetStockTypeAsString() const { return ReturnStockTypeAsString(StockType); }

    bool HasCodeOrDescriptionMatch(const QString& text) const;
    bool IDExistsInIDList(const QString& list) const { return IDInIDList(ID, list); }
    bool PLUExistsInIDList(const QString& list) const { return IDInIDList(PLU, list); }
    bool CategoryIDExistsInIDList(const QString& list) const { return IDInIDList(CategoryID, list); }
    QString GetBarcodesAsString() const { return Barcodes->GetAsString(); }
    void SetBarcodesAsString(const QString& text) { Barcodes->SetAsString(text); }

    // ---- Units
    double GetTransferUnitBaseQty() const { return TransferUnitBaseQty == 0 ? 1.0 : TransferUnitBaseQty; }
    double GetStockUnitBaseQty() const { return StockUnitBaseQty == 0 ? 1.0 : StockUnitBaseQty; }
    double GetStockUnitTransferQty() const;
    void SetStockUnitTransferQty(double x) { StockUnitBaseQty = TransferUnitBaseQty * x; }
    double GetSellingUnitBaseQty() const;
    void SetSellingUnitBaseQty(double x);
    const TUniit* GetSellingUnit() const;
    // Base units in one supply unit of the default supplier (1 when none is stored).
    double GetSupplyUnitBaseQty() const { return DS_SupplyUnitBaseQty == 0 ? 1.0 : DS_SupplyUnitBaseQty; }
    // Default and selling resolve through the item's own types; a type that names itself again
    // ends at the base unit.
    TEnumStockUnitType ResolveUnitType(TEnumStockUnitType type) const;
    double UnitBaseQty(TEnumStockUnitType type) const;
    QString SupplyUnitDescription(bool plural) const;

    QString BaseUnitDisplayStringSingular() const { return BaseUnit->GetDescription(); }
    QString BaseUnitDisplayStringPlural() const { return BaseUnit->GetPluralDescription(); }
    QString BaseUnitDisplayStringAuto() const { return BaseUnitDisplayStringSingular(); }
    QString TransferUnitDisplayString(bool plural) const;
    QString StockUnitDisplayString(bool plural) const;
    QString TransferUnitDisplayStringAuto() const { return TransferUnitDisplayString(StockUnitBaseQty != 1); }
    QString StockUnitDisplayStringAuto() const { return StockUnitDisplayString(StockUnitBaseQty != 1); }
    QString SellingUnitDisplayString(bool plural) const;
    QString SellingUnitDisplayStringAuto() const;

    // ---- Costs (the calculator's figures)
    TStockCalc& Calc() const { return *calc_; }
    double CalculatedSupplierBaseUnitCost() const;
    double CalculatedBaseUnitCost() const;
    double CalculatedTransferUnitCost() const;
    double CalculatedStockUnitCost() const;
    double CalculatedRecipeBaseUnitCost() const;
    double CalculatedDefaultSupplierCost() const;
    double CalculatedSupplierReorderParcelQuantity() const;
    // The cost of one selling unit.
    double CalculatedCost() const;
    double GetBaseUnitCurrentCost() const;
    double CalculatedCostQuick() const;
    void ResetAverageCost();
    void ResetBaseUnitCost() { BaseUnitCurrentCost = CalculatedBaseUnitCost(); }
    // Whole reorder parcels covering the amount; an exact multiple needs no extra parcel.
    double CalculatedReorderAmount(double amount) const;

    // ---- Quantities (location stock and purchase orders belong to other folders; read by SQL)
    double CalculatedQuantityOnHandAtLocationQuick(int locationID) const; // 0: all locations
    double CalculatedQuantityOnHand();
    // Through the location and suite calculators; a location or suite of 0 raises.
    double CalculatedQuantityOnHandAtLocation(int locationID);
    double CalculatedQuantityOnHandAtSuite(int suiteID);
    TStockLocationCalc& LocationCalc() const { return *locationCalc_; }
    TStockSuiteCalc& SuiteCalc() const { return *suiteCalc_; }
    // Base units on order not yet delivered, on orders still open (new or submitted).
    double CalculatedPendingOrders(int departmentID) const;
    double CalculatedQuantityOnOrder() const;
    // The quantity on order in supply units of the default supplier (0 when its unit holds 0).
    double CalculatedQuantityOnOrderAsSupplyUnit() const;
    // Base units still to come on the lines of open orders due on or after (before) the date.
    double CalculatedQuantityDeliveredAfterDate(const QDateTime& date) const;
    double CalculatedQuantityDeliveredBeforeDate(const QDateTime& date) const;
    // The quantity on hand becomes 0 at every location.
    void ResetQOH();
    // The supply-unit cost of the item's entry for the supplier; 0 when none.
    double CalculatedGivenSupplierCost(int supplierID);

    // ---- Prices (levels 1 to 50; 1000000 disabled, 1000001 open)
    TmgrStockPriceLevel& GetPriceLevels();
    double Price(int levelID);
    void SetPriceByPriceLevelID(int levelID, double price);
    QString PriceDescription(int levelID);
    double PriceConverted(int levelID);
    double PriceAsBaseUnit(int levelID);
    QString GetPriceListAsString();
    void SetPriceListAsString(const QString& text);
    double GrossMarginFromPrice(double price) const;
    double PriceGrossMargin(int levelID) { return GrossMarginFromPrice(Price(levelID)); }
    double PriceCostOfSale(int levelID);
    double MarkupFromPrice(double price) const;
    double PriceMarkup(int levelID) { return MarkupFromPrice(Price(levelID)); }
    QString PriceMarkupAsString(int levelID) { return QString::number(PriceMarkup(levelID), 'f', 2); }
    // The amount after the taxes that apply at the level: net for an inclusive amount, gross
    // otherwise. False (and the amount unchanged) when the tax levels are not available.
    bool CalculatePriceTax(double amount, int priceLevelID, bool inclusive, double& result) const;
    // The level's price with the taxes added on it; false when the taxes are not available.
    bool PriceIncTax(int levelID, double& result);

    // ---- Recipes
    // The deepest chain of recipe lines under the item, the item itself at `depth`; a line back
    // to `rootID` counts maxDepth.
    int RecipeTreeDepth(int depth, int maxDepth, int rootID, QList<int>* path = nullptr);
    // False with a message when the recipe contains itself or nests ten levels or more.
    bool CheckRecipeTreeDepth(QString* message = nullptr);
    // Every recipe that uses the item at any level, each ID once, comma-separated.
    QString GetParentsIDsAsString() const;
    bool IsRecipeIngredient() const;
    bool IsOtherRecipeIngredient(const TStock* recipe) const;
    bool IsChargeableQuick() const { return ChargeableParentID != 0; }
    // A chargeable parent that is still there.
    bool IsChargeable() const;
    // `list` becomes the items charged through this one (their ChargeableItemID); true when any.
    bool ChargeableParents(TmgrStock& list) const;
    // The default supplier's supply unit, loaded on first use; nullptr when it has none.
    const TUniit* DefaultSupplyUnit() const;

    // ---- Codes and PLUs
    QString GetMaxCode() const;
    // The next free code after the newest; claimed, so a second writer gets another.
    QString GenerateNewCode();
    // The next free PLU of the organisation (below 19000); claimed likewise. 0 when all are used.
    int GenerateNewPLU(int organizationID);

    QString Code;
    QString ShortDescription;
    QString Description;
    int PLU = 0;
    std::unique_ptr<TmgrStockBarcode> Barcodes;
    int CategoryID = 0;
    TStockType StockType = stSupplied;
    int DefaultSupplierID = 0;
    int DS_SupplierID = 0;
    QString DS_SupplierCode;
    double DS_SupplyUnitCost = 0;
    int DS_SupplyUnitID = 0;
    QString DS_SupplyUnitType;
    double DS_SupplyUnitBaseQty = 0;
    double DS_SupplyUnitTransferQty = 0;
    double DS_OrderUnitQty = 0;
    std::unique_ptr<TUniit> BaseUnit;
    std::unique_ptr<TUniit> TransferUnit;
    double TransferUnitBaseQty = 1.0;
    std::unique_ptr<TUniit> StockUnit;
    double StockUnitBaseQty = 1.0;
    TEnumStockUnitType SellingUnitType = suBase;
    bool Saleable = false;
    bool StringPLU = false;
    bool OpenPrice = false;
    bool Base = false;
    int ChargeableItemID = 0;
    int ChargeableParentID = 0;
    int ChargeableRecipeID = 0;
    double ReorderLevel = 0;
    double CriticalFactor = 50.0;
    QString Notes;
    int SaleableGLCodeID = 0;
    int SuppliedGLCodeID = 0;
    double CouponGrossValue = 0;
    double CouponNetValue = 0;
    bool IsDeleted = false;
    double BaseUnitAverageCost = 0;
    double BaseUnitCurrentCost = 0;
    bool SupplierTaxExempt = true;
    TEnumStockUnitType DataInputUnitType = suBase;
    QString GraphicPath;
    int KeypadGraphicID = 0;
    bool ExcludedSuiteServiceCharge = false;
    double BaseUnitAverageExpensesCost = 0;
    int RetailID = 0;
    int StyleID = 0;
    int ColourID = 0;
    QString PLUNotes;
    int DepartmentID = 0;
    bool DontPrintBarcode = false;

    // Subjects.
    std::unique_ptr<TmgrStockIngredient> Ingredients;
    std::unique_ptr<TmgrStockSupplier> StockSuppliers;
    std::unique_ptr<TmgrStockDepartmentOverride> DepartmentOverrides;
    std::unique_ptr<TmgrStockDepartmentNotes> DepartmentNotes;
    std::unique_ptr<TmgrStockPriceLevel> PriceLevels;
    // On demand.
    std::unique_ptr<TmgrStockStockFamily> Families;
    std::unique_ptr<TmgrStockLocationPriceLevel> LocationPrices;

    int LoadedCategoryID = 0;
    int LoadedPLU = 0;
    bool TillDataChanged = false;
    bool CategoryUpdatePending = false;
    bool ChargeableLinkPending = false;
    int ChargeableLinkTargetID = 0;
    int OrganizationID = 0; // the organisation a load by PLU searches; never stored
    // The category's organisation for its till update when set; otherwise the one of the
    // category's group is read.
    int CategoryOrganizationID = 0;

private:
    bool SamePLU(const TBASEObject* other) const;
    void RefreshDefaultTerms();
    void SaveDepartmentOverrides();
    bool TakeFirstSupplierAsDefault();
    void ReconcileRecipeFamilies(QList<int>& done);
    std::unique_ptr<TStockCalc> calc_;
    std::unique_ptr<TStockLocationCalc> locationCalc_;
    std::unique_ptr<TStockSuiteCalc> suiteCalc_;
    std::optional<double> quantityOnHandCache_;
    mutable std::unique_ptr<TUniit> supplyUnit_;
};

// Tax levels belong to the money objects; they fill this seam at start-up.
struct TPriceTaxRate {
    double Rate = 0;        // percent
    bool Included = false;  // the tax style is included in the item price
};
class IStockTaxLevels {
public:
    virtual ~IStockTaxLevels() = default;
    // The active tax levels that apply to items of the category at the price level, exemptions
    // already left out, in list order.
    virtual std::vector<TPriceTaxRate> RatesFor(int categoryID, int priceLevelID) = 0;
};
void SetStockTaxLevels(IStockTaxLevels* source);
IStockTaxLevels* StockTaxLevels();
// The amount after the included taxes: all of them come off an inclusive amount together
// (net = gross / (1 + sum of rates / 100)); each is added on a net amount.
double ApplyPriceTax(double amount, const std::vector<TPriceTaxRate>& rates, bool inclusive);

} // namespace bv
