#pragma once
// Stock transfers as query rows (tblStockTransfer) with their organization, destination event,
// source and destination locations and clerks, and their items (tblStockTransferItem); numbered,
// created and updated through their procedures, marked printed, and written as a receipt.

#include "objects/stock/stock_transfer.h"
#include "objects/support/venue_lookup_queries.h"

namespace bv {

extern const QString QStockTransferStateLetters; // "NRPTCA", in the order of TEnumStockTransferState

struct QStockTransferItemFilter : QBASEObjectFilter {
    int StockTransferID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
};

class QStockTransferItem : public QDeclaredRow<QStockTransferItem, QStockTransferItemFilter> {
public:
    static const QDeclaration<QStockTransferItem>& Declaration();
    int StockTransferID = 0;
    int StockID = 0;        // the item, held by its key
    double BaseUnitQty = 0; // the amount in base units

protected:
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override;
};
using QStockTransferItemDB = QDeclaredDB<QStockTransferItem>;
using QmgrStockTransferItem = QDeclaredRows<QStockTransferItem>;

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

class QStockTransfer : public QDeclaredRow<QStockTransfer, QStockTransferFilter> {
public:
    static const QDeclaration<QStockTransfer>& Declaration();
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

    QString DisplayString() const override { return Ref; }

    // A free transfer number; one another writer takes meanwhile is replaced on save.
    void GenerateUniqueTransferNumber();
    void SetTransferPrinted();
    void SetIsDeleted();
    QStringList WriteReceipt();

protected:
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }
    void DoAfterSave() override;

private:
    QString generatedRef_; // the number handed out, while the caller keeps it
};
using QStockTransferDB = QDeclaredDB<QStockTransfer>;

class QmgrStockTransfer : public QDeclaredRows<QStockTransfer> {
public:
    QStockTransfer* ObjectByDestSrcLocation(int destLocationID, int sourceLocationID) const
    {
        return Find([&](const QStockTransfer& t) { return t.DestLocation.ID == destLocationID && t.SourceLocation.ID == sourceLocationID; });
    }
};

// The qm_ procedures of stock transfers and their items; idempotent.
void RegisterStockTransferQueryProcedures();

} // namespace bv
