#pragma once
// Stock transfers (tblStockTransfer): stock moved from a source location and clerk to a
// destination location and clerk, possibly for an event, with its items (tblStockTransferItem)
// in base units. A transfer moves the stock when it is first saved complete: each item is a
// transfer-out movement at the source and a transfer-in movement at the destination, written
// with the row in one transaction and never twice.

#include "objects/declared.h"
#include "objects/sales/clerk.h"
#include "objects/stock/stock.h"
#include "objects/venue/child_list.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"

namespace bv {

class TStockTransfer;

enum TEnumStockTransferState { tsNew, tsRequested, tsPending, tsTransit, tsComplete, tsCancelled };

// Stored letters N, R, P, T, C, A; any other letter, in either case, reads as tsNew.
TEnumStockTransferState ReturnCharAsStockTransferState(const QString& letter);
QString ReturnStockTransferStateAsChar(TEnumStockTransferState state);
// "New", "Requested", "Pending", "Transit", "Complete", "Cancelled"; empty for any other value.
QString ReturnStockTransferStateAsString(TEnumStockTransferState state);

// Stored as three flags: internal wins over external, external over pre-event; none is an event.
enum QStockTransferType { ttPreEvent, ttEvent, ttInternal, ttExternal };

// The movement types a transfer writes.
constexpr int kMovementTypeTransferOut = 2;
constexpr int kMovementTypeTransferIn = 4;

class TStockTransferItem : public TDeclaredObject<TStockTransferItem> {
public:
    TStockTransferItem();
    static const TDeclaration<TStockTransferItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("StockTransferID"); }
    QString DisplayString() const override { return {}; }
    // A new item of no quantity is not stored; a stored one is written whatever its quantity.
    bool Save() override;

    TStockTransfer* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TStock> Stock; // its ID alone after a load
    double BaseUnitQty = 0;
};

class TmgrStockTransferItem : public TChildManager<TStockTransferItem, TStockTransfer> {};

struct TfltStockTransfer : TObjectFilter {
    static const TFilterDeclaration<TfltStockTransfer, TStockTransfer>& Criteria();
    void Clear() override { *this = TfltStockTransfer(); }
    int OrganizationID = 0;
    QDateTime DateFrom, DateTo; // on DestDate, both ends excluded; invalid: unbounded
    QString Ref;
    int DestEventID = 0;
    bool InTransitOnly = false, PendingOnly = false;
};

class TStockTransfer : public TDeclaredObject<TStockTransfer> {
public:
    TStockTransfer();
    ~TStockTransfer() override;
    static const TDeclaration<TStockTransfer>& Declaration();
    QString DisplayString() const override { return Ref; }
    void Clear() override;
    // The row and its items; the first save in state complete moves the stock, in the same
    // transaction. Throws bv::Exception when a movement cannot be written, and then nothing of
    // the save stays.
    bool Save() override;
    TmgrStockTransferItem& GetItems();
    // An empty item list, not read from the database (a transfer written from elsewhere).

    QString Ref;
    QDateTime DestDate, ActualDate;
    TEnumStockTransferState TransferState = tsNew;
    QStockTransferType TransferType = ttInternal;
    QString SourceComments;
    bool Printed = false;
    bool Posted = false; // read only: set by the posting alone
    bool IsDeleted = false;
    std::unique_ptr<TOrganization> Organization;
    std::unique_ptr<TEvent> DestEvent;
    std::unique_ptr<TLocation> SourceLocation, DestLocation;
    std::unique_ptr<TClerk> SourceClerk, DestClerk;
    std::unique_ptr<TmgrStockTransferItem> Items; // subject

protected:

private:
    void PostMovements();
    unsigned typeFlags_ = 0; // the type's flags as read: 1 pre-event, 2 external, 4 internal
};

class TmgrStockTransfer : public TDeclaredManager<TStockTransfer, TfltStockTransfer> {
public:
    TStockTransfer* ObjectByDestSrcLocation(int destLocationID, int sourceLocationID) const
    {
        return Find([&](const TStockTransfer& t) {
            return t.DestLocation->ID == destLocationID && t.SourceLocation->ID == sourceLocationID;
        });
    }
};

// Every row counts, deleted ones too.
bool StockTransferRefExists(const QString& ref);
// The number of the latest transfer of the latest destination date; empty when there is none.
QString StockTransferLastTransferNumber();
// The last number ("0" when none) counted on, and on again while it is taken.
QString GenerateUniqueTransferNumber();

} // namespace bv
