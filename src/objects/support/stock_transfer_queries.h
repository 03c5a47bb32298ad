#pragma once
// Stock transfers as query rows (tblStockTransfer) with their organization, destination event,
// source and destination locations and clerks, and their items (tblStockTransferItem); numbered,
// created and updated through their procedures, marked printed, and written as a receipt.

#include "objects/stock/stock_transfer.h"
#include "objects/support/venue_lookup_queries.h"

namespace bv {

extern const QString QStockTransferStateLetters; // "NRPTCA", in the order of TEnumStockTransferState

class QStockTransferItemDB : public QRowDB {
public:
    QStockTransferItemDB() : QRowDB(QStringLiteral("tblStockTransferItem"), QStringLiteral("STI"), QStringLiteral("StockTransferItem")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

struct QStockTransferItemFilter : QBASEObjectFilter {
    int StockTransferID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTransferItem : public QRow {
public:
    QStockTransferItem() : QRow(std::make_unique<QStockTransferItemDB>(), std::make_unique<QStockTransferItemFilter>()) {}
    int StockTransferID = 0;
    int StockID = 0;        // the item, held by its key
    double BaseUnitQty = 0; // the amount in base units
    void Clear() override;
    void Assign(const QBASEObject* source) override;

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override;
};
using QmgrStockTransferItem = QRows<QStockTransferItem, QStockTransferItemDB, QStockTransferItemFilter>;

class QStockTransferDB : public QRowDB {
public:
    QStockTransferDB() : QRowDB(QStringLiteral("tblStockTransfer"), QStringLiteral("StkTran"), QStringLiteral("StockTransfer")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

struct QStockTransferFilter : QBASEObjectFilter {
    int OrganizationID = 0;
    QDateTime DateFrom, DateTo; // on DestDate, exclusive
    QString Ref;
    int DestEventID = 0;
    bool InTransitOnly = false, PendingOnly = false;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTransfer : public QRow {
public:
    QStockTransfer();
    QString Ref;
    QDateTime DestDate, ActualDate;
    TEnumStockTransferState TransferState = tsNew;
    QStockTransferType TransferType = ttInternal;
    QString SourceComments;
    bool Printed = false;
    QOrganizationRef Organization;
    QEventQuery DestEvent;
    QLocation SourceLocation, DestLocation;
    QClerk SourceClerk, DestClerk;
    QmgrStockTransferItem Items;

    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Ref; }
    void InitializeSet(const QFieldSet& set) override;

    // A free transfer number; one another writer takes meanwhile is replaced on save.
    void GenerateUniqueTransferNumber();
    void SetTransferPrinted();
    void SetIsDeleted();
    QStringList WriteReceipt();

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }
    void DoAfterSave() override;

private:
    QString generatedRef_; // the number handed out, while the caller keeps it
};

class QmgrStockTransfer : public QRows<QStockTransfer, QStockTransferDB, QStockTransferFilter> {
public:
    QStockTransfer* ObjectByDestSrcLocation(int destLocationID, int sourceLocationID) const
    {
        return Find([&](const QStockTransfer& t) { return t.DestLocation.ID == destLocationID && t.SourceLocation.ID == sourceLocationID; });
    }
};

// The qm_ procedures of stock transfers and their items; idempotent.
void RegisterStockTransferQueryProcedures();

} // namespace bv
