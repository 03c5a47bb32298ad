#pragma once
// Stock takes (tblStockTake): one counting of a site's stock for a day, with its counted locations
// (tblStockTakeLocation) and their count sheets of items (tblStockTakeLocationItem). The database
// procedures generate the locations and sheets, snapshot the quantities on hand and, when a stock
// take is first committed, post the variances to the location stock once.

#include "objects/declared.h"
#include "objects/sales/clerk.h"
#include "objects/stock/stock_quantity.h"
#include "objects/venue/child_list.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"

namespace bv {

class TStockTake;
class TStockTakeLocation;
class TmgrLocationStockMovement;

// ---- Count sheet items

// One line of a count sheet: the item and the quantity expected when the sheet was made (base
// units), the costs of that moment, and the counts entered in up to four units, each counting
// only once posted.
class TStockTakeLocationItem : public TDeclaredObject<TStockTakeLocationItem> {
public:
    static const TDeclaration<TStockTakeLocationItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("StockTakeLocationID"); }
    QString DisplayString() const override { return ExpectedQuantity.Stock->Description; }
    // Stores the total of the counts as they are now.
    bool Save() override;

    // The posted counts in base units (a supply unit of 0 base units holds 1).
    double TotalCountAsBaseUnit() const;
    bool HasDataEntered() const;
    void BlankEnteredValues();

    TStockTakeLocation* Owner = nullptr; // not owned
    int OwnerID = 0;
    TStockQuantity ExpectedQuantity; // the item and the expected base units
    TStockQuantity CountQuantity;    // the same item, for callers; its amount is not stored
    double BaseUnitAverageCost = 0, BaseUnitPurchaseCost = 0;
    double CountBaseUnitQuantity = 0, CountTransferUnitQuantity = 0, CountStockUnitQuantity = 0, CountPurchaseUnitQuantity = 0;
    bool CountBaseUnitQuantityPosted = false, CountTransferUnitQuantityPosted = false, CountStockUnitQuantityPosted = false,
         CountPurchaseUnitQuantityPosted = false;
    double CountTotalBaseUnitQuantity = 0; // as last stored
};

struct TfltStockTakeLocationItem : TObjectFilter {
    static const TFilterDeclaration<TfltStockTakeLocationItem, TStockTakeLocationItem>& Criteria();
    void Clear() override
    {
        StockFamilyID = 0;
        StockID = 0;
    }
    int StockFamilyID = 0; // items of the stock family (tblStockFamilyItem)
    int StockID = 0;
};

class TmgrStockTakeLocationItem
    : public TChildManager<TStockTakeLocationItem, TStockTakeLocation, TfltStockTakeLocationItem> {
public:
    TStockTakeLocationItem* ObjectByStock(int stockID) const
    {
        return Find([&](const TStockTakeLocationItem& i) { return i.ExpectedQuantity.Stock->ID == stockID; });
    }
    TStockTakeLocationItem* ObjectByStockUnremoved(int stockID) const
    {
        return Find([&](const TStockTakeLocationItem& i) {
            return !i.IsRemoved() && i.ExpectedQuantity.Stock->ID == stockID;
        });
    }
    // The item sold under the PLU in the organisation (its category's group's).
    TStockTakeLocationItem* ObjectByPLU(int plu, int organizationID) const;
    // Two lines not removed hold the same item.
    bool ContainsDuplicates() const;
    void SortByStockCode();
    // By the item's category, then the item; by its group, category and item (letter case ignored).
    void SortByCategoryAndStock() { SortByNames(false); }
    void SortByGroupAndCategoryAndStock() { SortByNames(true); }

private:
    void SortByNames(bool withGroup);
};

// ---- Counted locations

class TStockTakeLocation : public TDeclaredObject<TStockTakeLocation> {
public:
    TStockTakeLocation();
    ~TStockTakeLocation() override;
    static const TDeclaration<TStockTakeLocation>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("StockTakeID"); }
    // The location's description, with " (un-available)" when it may not be counted.
    QString DisplayString() const override;
    void Clear() override;

    // Some item of the sheet has a posted count (asked of the database).
    bool HasDataEntered() const;
    // The index of the item's line on the sheet, -1 when none.
    int StockIndex(int stockID);
    // Makes the sheet again when items of the location's stock family are missing from it.
    void PerformCheckRefresh();
    void PerformSnapShot();
    void SatisfyStockFamily() {}
    // Every line without a posted count gets a posted base-unit count of 0, or of its expected
    // quantity; each saved at once.
    void WriteZeros() { WriteCounts(false); }
    void WriteExpected() { WriteCounts(true); }
    TmgrStockTakeLocationItem& GetItems();

    TStockTake* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TLocation> Location;
    bool Available = false, SnapShotTaken = false, ItemsCreated = false, DataEntered = false;
    std::unique_ptr<TmgrStockTakeLocationItem> Items; // subject

protected:

private:
    void WriteCounts(bool expected);
};

struct TfltStockTakeLocation : TObjectFilter {
    static const TFilterDeclaration<TfltStockTakeLocation, TStockTakeLocation>& Criteria();
    void Clear() override
    {
        LocationID = 0;
        Warehouse = bfUnfiltered;
    }
    int LocationID = 0;
    TBooleanFilter Warehouse = bfUnfiltered;
};

class TmgrStockTakeLocation : public TChildManager<TStockTakeLocation, TStockTake, TfltStockTakeLocation> {
public:
    TStockTakeLocation* ObjectByLocation(int locationID) const
    {
        return Find([&](const TStockTakeLocation& l) { return l.Location->ID == locationID; });
    }
    // A message text: the locations with counts entered, a line break after the first and then
    // whenever the text passes the next 120 characters.
    QString LocationNamesWithData() const;
    void SetUpdateForLocationsWithData();
    QString LocationIDList() const;
    QString LocationLogicalIDList() const;
};

// ---- The stock take

enum TEnumStockTakeState { stNew, stPending, stCommitted, stReopened };

// Any other letter, the empty text included, reads as stNew.
TEnumStockTakeState ReturnCharAsStockTakeState(const QString& letter);
QString ReturnStockTakeStateAsChar(TEnumStockTakeState state);

struct TStockTakeState {
    TEnumStockTakeState Value = stNew;
    QString AsChar() const { return ReturnStockTakeStateAsChar(Value); }
    void SetAsChar(const QString& letter) { Value = ReturnCharAsStockTakeState(letter); }
    // "Pending" for new and pending alike, "Committed", "Reopened".
    QString AsString() const;
};

class TStockTake : public TDeclaredObject<TStockTake> {
public:
    TStockTake();
    ~TStockTake() override;
    static const TDeclaration<TStockTake>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row and its locations, and on the first commit the variances posted, all in one
    // transaction; a stock take posts once, however often it is reopened and committed.
    // Throws bv::Exception when the posting fails, and then nothing is written.
    bool Save() override;

    bool IsStockTakeCommitted() const { return State.Value == stCommitted; }
    // Marks every sheet and the stock take new (a copy to be stored again).
    void ReloadItems();
    // Makes the locations (those of the department, every location without one) and saves
    // which of them may be counted: those in no open event.
    void GenerateItems();
    void GenerateLocationItems(const TStockTakeLocation& location);
    void GenerateLocationItemsSnapShot();
    // The index of the location among the available counted ones, -1 when none.
    int LocationIndex(int locationID);
    bool LoadLastPendingStockTakeWithLocation(int locationID);
    // The stock take of the location whose actual date falls in the trading day of `date` (the
    // day starts at the time of system option 106).
    bool LoadCurrentStockTakeWithLocation(int locationID, const QDateTime& date);
    // Every movement's location is counted here and its sheet holds the movement's item.
    bool CanSatisfyMovements(TmgrLocationStockMovement& movements);
    // Makes the missing sheets and snapshots the quantities on hand: today's, or those at the
    // end of the day before `date`.
    void Generate_QOH(const QDateTime& date);
    QString LocationNamesWithData();
    void SetUpdateForLocationsWithData();
    TmgrStockTakeLocation& GetLocations();

    std::unique_ptr<TClerk> Clerk;
    QDateTime DateDue, DateStarted, DateCommitted;
    TStockTakeState State;
    TStockTakeState SavedState; // as last loaded or saved
    bool SnapShotTaken = false;
    QDateTime ActualDate;
    QString Description;
    bool Adjusted = false; // the variances were posted (read only: the posting sets it)
    QDateTime SnapShotDate;
    bool IsDeleted = false;
    std::unique_ptr<TOrganization> Organization;
    std::unique_ptr<TDepartment> Department;
    bool WarehouseLocationsOnly = false;
    std::unique_ptr<TmgrStockTakeLocation> Locations; // subject

protected:

private:
    bool LoadWithLocation(int locationID, const QDateTime& from, const QDateTime& to);
};

// Both date bounds include their day's moment: the same in SQL and in memory.
struct TfltStockTake : TObjectFilter {
    static const TFilterDeclaration<TfltStockTake, TStockTake>& Criteria();
    void Clear() override { *this = TfltStockTake(); }
    QString IDList;
    TBooleanFilter IsCommitted = bfUnfiltered;
    QDateTime DateFrom, DateTo; // on ActualDate; invalid: unbounded
    bool SortByDateDueDesc = false;
    TBooleanFilter IsDeleted = bfFilterNo;
    int OrganizationID = 0;
    int DepartmentID = 0;
};

class TmgrStockTake : public TDeclaredManager<TStockTake, TfltStockTake> {
public:
    void OrderSQL(BoSql& sql) const override
    {
        if (Flt()->SortByDateDueDesc)
            sql.Add(QStringLiteral("  order by DateDue desc "));
    }
};

// The stock-take procedures (called by RegisterStockProcedures).
void RegisterStockTakeProcedures();

} // namespace bv
