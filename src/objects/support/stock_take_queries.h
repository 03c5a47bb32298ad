#pragma once
// The light view of stock takes (tblStockTake) and their counted locations
// (tblStockTakeLocation), with the stock-take actions run through their procedures: create,
// add a location, snapshot, refresh, add stock, commit, delete.

#include "objects/support/venue_lookup_queries.h"

namespace bv {

enum QStockTakeState { stNew, stPending, stCommitted, stReopened };
extern const QString QStockTakeStateLetters; // "NPCR"

class QStockTake;

// The locations of one stock take (also when the key is 0).
struct QStockTakeLocationFilter : QBASEObjectFilter {
    int StockTakeID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTakeLocation : public QDeclaredRow<QStockTakeLocation, QStockTakeLocationFilter> {
public:
    static const QDeclaration<QStockTakeLocation>& Declaration();
    int StockTakeID = 0;
    QLocation Location;
    bool SnapShotTaken = false;
    bool DataEntered = false; // a count is posted on the sheet
    double VarianceCost = 0;  // (counted − expected) × average cost over the counted lines
    QStockTake* StockTake = nullptr;

    QString DisplayString() const override { return Location.DisplayString(); }
    QVariant GetColumnValue(const QString& name) const override;

    // The sheet's expected quantities become the stock at the start of `date` (today: now).
    void ExecuteSnapshot_ByDate(const QDate& date);
    // Lines for the items the location has gained since the sheet was made.
    void RefreshData();
    // A line for the item when the sheet has none; with `count` its base count is `quantity`.
    void ExecuteAddStock(int stockID, bool count, double quantity, const QString& text);
    void UpdateVarianceCost();

protected:
    void DeleteObject() override;
};
using QStockTakeLocationDB = QDeclaredDB<QStockTakeLocation>;

class QmgrStockTakeLocation : public QDeclaredRows<QStockTakeLocation> {
public:
    QStockTake* StockTake = nullptr;
    QStockTakeLocation* ObjectByLocationID(int locationID) const
    {
        return Find([locationID](const QStockTakeLocation& l) { return l.Location.ID == locationID; });
    }

protected:
    void Adopt(QStockTakeLocation& l) override { l.StockTake = StockTake; }
};

struct QStockTakeFilter : QBASEObjectFilter {
    int OrganizationID = 0;
    QDateTime DateFrom, DateTo; // on ActualDate
    int CommittedMode = 0;      // 0 all, 1 committed only, 2 not committed
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTake : public QDeclaredRow<QStockTake, QStockTakeFilter> {
public:
    static const QDeclaration<QStockTake>& Declaration();
    QStockTake() { Locations.StockTake = this; }
    QString Description;
    QDateTime DateStarted, DateDue, ActualDate, SnapShotDate, DateCommitted;
    QStockTakeState StockTakeState = stNew;
    bool Adjusted = false;
    bool SnapShotTaken = false;
    QClerk Clerk;
    QOrganizationRef Organization;
    QDepartment Department;
    QmgrStockTakeLocation Locations;

    QString DisplayString() const override { return Description; }
    // The state's text; a state outside the four leaves `text` as it is.
    void StateAsString(QString& text) const;

    // Makes the stock take's row for the organisation `key` and takes its key.
    void CreateStockTake(int key);
    void AddLocation(int locationID);
    // Commits every location; the state becomes committed only when all of them are.
    void CommitStockTake();
    void SetIsDeleted();

protected:
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }
    void DoAfterSave() override;
};
using QStockTakeDB = QDeclaredDB<QStockTake>;
using QmgrStockTake = QDeclaredRows<QStockTake>;

// The qm_ procedures of stock takes and their locations; idempotent.
void RegisterStockTakeQueryProcedures();

} // namespace bv
