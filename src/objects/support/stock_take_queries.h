#pragma once
// The light view of stock takes (tblStockTake) and their counted locations
// (tblStockTakeLocation), with the stock-take actions run through their procedures: create,
// add a location, snapshot, refresh, add stock, commit, delete.

#include "objects/support/venue_lookup_queries.h"

namespace bv {

enum QStockTakeState { stNew, stPending, stCommitted, stReopened };
extern const QString QStockTakeStateLetters; // "NPCR"

class QStockTake;

class QStockTakeLocationDB : public QRowDB {
public:
    QStockTakeLocationDB() : QRowDB(QStringLiteral("tblStockTakeLocation"), QStringLiteral("SOT"), QStringLiteral("StockTakeLocation")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

// The locations of one stock take (also when the key is 0).
struct QStockTakeLocationFilter : QBASEObjectFilter {
    int StockTakeID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTakeLocation : public QRow {
public:
    QStockTakeLocation() : QRow(std::make_unique<QStockTakeLocationDB>(), std::make_unique<QStockTakeLocationFilter>()) {}
    int StockTakeID = 0;
    QLocation Location;
    bool SnapShotTaken = false;
    bool DataEntered = false; // a count is posted on the sheet
    double VarianceCost = 0;  // (counted − expected) × average cost over the counted lines
    QStockTake* StockTake = nullptr;

    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Location.DisplayString(); }
    void InitializeSet(const QFieldSet& set) override;
    QVariant GetColumnValue(const QString& name) const override;

    // The sheet's expected quantities become the stock at the start of `date` (today: now).
    void ExecuteSnapshot_ByDate(const QDate& date);
    // Lines for the items the location has gained since the sheet was made.
    void RefreshData();
    // A line for the item when the sheet has none; with `count` its base count is `quantity`.
    void ExecuteAddStock(int stockID, bool count, double quantity, const QString& text);
    void UpdateVarianceCost();

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
    void DeleteObject() override;
};

class QmgrStockTakeLocation : public QRows<QStockTakeLocation, QStockTakeLocationDB, QStockTakeLocationFilter> {
public:
    QStockTake* StockTake = nullptr;
    QStockTakeLocation* ObjectByLocationID(int locationID) const
    {
        return Find([locationID](const QStockTakeLocation& l) { return l.Location.ID == locationID; });
    }

protected:
    void Adopt(QStockTakeLocation& l) override { l.StockTake = StockTake; }
};

class QStockTakeDB : public QRowDB {
public:
    QStockTakeDB() : QRowDB(QStringLiteral("tblStockTake"), QStringLiteral("ST"), QStringLiteral("StockTake")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

struct QStockTakeFilter : QBASEObjectFilter {
    int OrganizationID = 0;
    QDateTime DateFrom, DateTo; // on ActualDate
    int CommittedMode = 0;      // 0 all, 1 committed only, 2 not committed
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTake : public QRow {
public:
    QStockTake();
    QString Description;
    QDateTime DateStarted, DateDue, ActualDate, SnapShotDate, DateCommitted;
    QStockTakeState StockTakeState = stNew;
    bool Adjusted = false;
    bool SnapShotTaken = false;
    QClerk Clerk;
    QOrganizationRef Organization;
    QDepartment Department;
    QmgrStockTakeLocation Locations;

    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }
    void InitializeSet(const QFieldSet& set) override;
    // The state's text; a state outside the four leaves `text` as it is.
    void StateAsString(QString& text) const;

    // Makes the stock take's row for the organisation `key` and takes its key.
    void CreateStockTake(int key);
    void AddLocation(int locationID);
    // Commits every location; the state becomes committed only when all of them are.
    void CommitStockTake();
    void SetIsDeleted();

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }
    void DoAfterSave() override;
};

using QmgrStockTake = QRows<QStockTake, QStockTakeDB, QStockTakeFilter>;

// The qm_ procedures of stock takes and their locations; idempotent.
void RegisterStockTakeQueryProcedures();

} // namespace bv
