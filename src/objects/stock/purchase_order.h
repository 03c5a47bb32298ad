#pragma once
// Purchase orders (tblPurchaseOrder) and their lines (tblPurchaseOrderItem): what a site orders
// from one supplier. An order knows whether its lines are satisfied by the deliveries made
// against it, whether those are paid, and closing it removes its open deliveries. Clerks,
// departments, locations and organisations are held by their IDs.

#include "objects/stock/purchasing_common.h"
#include "objects/stock/stock_quantity.h"

namespace bv {

class TPurchaseOrder;
class TSupplier;
class TmgrPurchaseOrderItem;

// One line: an item, the amount ordered and the amount delivered so far (base units), the
// agreed price per base unit, the due date and the line's tax.
class TPurchaseOrderItem : public TDeclaredObject<TPurchaseOrderItem>, public TPurchaseLinePricing<TPurchaseOrderItem> {
public:
    TPurchaseOrderItem();
    ~TPurchaseOrderItem() override;
    static const TDeclaration<TPurchaseOrderItem>& Declaration();
    QString DisplayString() const override { return Quantity.Stock->Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // An amount of 0 deletes the line; with UpdateSupplierCost the price becomes the
    // supplier's cost of the item.
    bool Save() override;

    // The order's supplier ID and department (0 without an order).
    int OrderSupplierID() const;
    // The quantity's supply terms become the order's supplier's.
    void AssignOrderTerms();
    void WriteStockPrice();
    static QDateTime GetDateDueFromSupplierLeadTimeStartingNow(int supplierID, const QDateTime& start);
    void SetDateDueFromSupplierLeadTimeStartingNow();

    double GetTaxRate() const;
    bool SupplierInclusive() const;
    double CalculatedUnitPriceFromDisplay(TEnumStockUnitType type) const { return Quantity.GetAltPriceAs(type); }
    void RecalculateCostBySupplier() { Quantity.SetAltPriceAs(suPurchase, CalculatedSupplierUnitCost()); }
    QString CalculatedSupplierStockCodeAsString() const { return Quantity.SupplyTerms().SupplierCode; }

    TPurchaseOrder* PurchaseOrder = nullptr; // not owned
    int PurchaseOrderID = 0;
    TStockQuantity Quantity;
    TStockQuantity QuantityDelivered;
    QString StyleNumber;
    QDateTime DateDue;
    double TaxPayable = 0;
    TStockUnitType UnitType{suPurchase};
    bool UpdateSupplierCost = false;

private:
    TSupplierInclusiveCache inclusive_;
};

struct TfltPurchaseOrderItem : TObjectFilter {
    static const TFilterDeclaration<TfltPurchaseOrderItem, TPurchaseOrderItem>& Criteria();
    // The order and OrderClosed keep their values.
    void Clear() override
    {
        StockID = 0;
        DateDueFrom = DateDueTo = QDateTime();
    }
    TPurchaseOrder* PurchaseOrder = nullptr;
    int StockID = 0;
    QDateTime DateDueFrom, DateDueTo;
    TBooleanFilter OrderClosed = bfUnfiltered;
};

class TmgrPurchaseOrderItem : public TDeclaredManager<TPurchaseOrderItem, TfltPurchaseOrderItem> {
public:
    // A new line of the filter's order, saved with the list.
    TPurchaseOrderItem* Add();
    TPurchaseOrderItem* ObjectByStock(int stockID) const
    {
        return Find([&](const TPurchaseOrderItem& l) { return l.Quantity.Stock->ID == stockID; });
    }
    TPurchaseOrderItem* ObjectByStockUnremoved(int stockID) const
    {
        return Find([&](const TPurchaseOrderItem& l) { return l.IsNotRemoved() && l.Quantity.Stock->ID == stockID; });
    }
    // The line of the item with the PLU in the organisation's categories.
    TPurchaseOrderItem* ObjectByPLU(int plu, int organizationID) const;
    double CalculatedTotalPrice() const;
    double CalculatedTotalQuantity() const;
    double CalculatedTotalQuantityDelivered() const;
    double CalculatedTotalQuantityOutstanding() const;
    bool ContainsDuplicates() const;
    QDateTime CalculatedDateDueFirst() const;
    QDateTime CalculatedDateDueLast() const;
    bool HasExcludedTaxItem() const;
};

class TPurchaseOrderDB : public TDeclaredDB<TPurchaseOrder> {
public:
    using TDeclaredDB::TDeclaredDB;
    // Notes the number the order holds as read.
    void LoadObject(const TBASEQuery& q) override;
};

class TPurchaseOrder : public TPurchaseDocument<TPurchaseOrder, TPurchaseOrderDB, TmgrPurchaseOrderItem, TPurchaseOrderItem,
                                                &TPurchaseOrderItem::PurchaseOrder, &TPurchaseOrderItem::PurchaseOrderID> {
public:
    TPurchaseOrder();
    ~TPurchaseOrder() override;
    static const TDeclaration<TPurchaseOrder>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row and lines in one transaction; a closed order then removes its open deliveries.
    // A number the order does not hold yet is claimed first: one already used or claimed by
    // another writer is refused (false, logged, nothing stored).
    bool Save() override;

    TSupplier* GetSupplier();

    // The next free number after the newest order's, claimed so that no other writer takes it.
    QString GenerateUniqueOrderNumber();
    double CalculatedItemsTotalPrice();
    double CalculatedTotalPrice() { return CalculatedItemsTotalPrice() + DeliveryCost; }
    QString CalculatedItemsTotalPriceAsString();
    QString CalculatedSubTotalAsString() { return MoneyText(CalculatedItemsTotalPrice()); }
    QString CalculatedTotalPriceAsString() { return MoneyText(CalculatedTotalPrice()); }
    QString CalculatedTotalPriceAsSymbolString() { return MoneyText(CalculatedTotalPrice()); }
    QDateTime CalculatedItemsDateDueFirst();
    QDateTime CalculatedItemsDateDueLast();

    // Lines not removed only.
    bool IsOrderPartiallySatisfied();
    bool IsOrderSatisfied();
    bool IsOrderOverSatisfied();
    bool IsOrderPayed();
    bool IsOrderClosed() const { return OrderState.IsClosed(); }
    // A satisfied open order is closed (asked first unless silent), Payed recomputed, saved.
    void ValidateOrderSatisfied(bool silent);
    TPurchaseOrderItem* PostOrderItem(const TStock& stock, double amount, bool replaceAmount, double price, bool setPrice);

    QString Ref;
    QDateTime DateCreated;
    QDateTime CancelDate;
    int SupplierID = 0;
    QString SupplierRef;
    int ClerkID = 0;
    int DepartmentID = 0;
    int LocationID = 0;
    double DeliveryCost = 0;
    QStringList Comments;
    TPurchaseOrderState OrderState;
    bool OrderSent = false;
    double TaxLevel = 0;
    bool Payed = false;
    bool IsDeleted = false;
    int OrganizationID = 0;
    QString SiteRef;
    bool DisallowCredits = false;

private:
    friend class TPurchaseOrderDB;
    friend TPurchaseDocument;
    void AttachLines() { Items->Flt()->PurchaseOrder = this; }
    void LineLoaded(TPurchaseOrderItem& l) { l.AssignOrderTerms(); }
    void SaveLines();
    std::vector<TPurchaseOrderItem*> Lines(bool unremovedOnly);
    std::unique_ptr<TSupplier> supplier_;
    QString heldRef_; // the number this order holds: claimed by it, or its own as read
};

struct TfltPurchaseOrder : TObjectFilter {
    static const TFilterDeclaration<TfltPurchaseOrder, TPurchaseOrder>& Criteria();
    void Clear() override
    {
        SupplierID = ClerkID = DepartmentID = FamilyID = OrganizationID = ClerkTypeID = 0;
        DateFrom = DateTo = DueDateFrom = DueDateTo = QDateTime();
        OrderStates.Clear();
        OrderSent = Payed = bfUnfiltered;
        DBQueryLimit = 0;
        OrderByDateDesc = false;
        OrderRef.clear();
    }
    int SupplierID = 0, ClerkID = 0, DepartmentID = 0, FamilyID = 0, OrganizationID = 0, ClerkTypeID = 0;
    QDateTime DateFrom, DateTo, DueDateFrom, DueDateTo;
    TPurchaseOrderStates OrderStates;
    TBooleanFilter OrderSent = bfUnfiltered;
    TBooleanFilter Payed = bfUnfiltered;
    int DBQueryLimit = 0;
    bool OrderByDateDesc = false;
    QString OrderRef;
};

class TmgrPurchaseOrder : public TDeclaredManager<TPurchaseOrder, TfltPurchaseOrder> {
public:
    void OrderSQL(BoSql& sql) const override;
    TPurchaseOrder* ObjectByOrderNumber(const QString& ref)
    {
        Load();
        return Find([&](const TPurchaseOrder& o) { return o.Ref == ref; });
    }
    TPurchaseOrder* ObjectBySupplierID(int id)
    {
        if (id < 0)
            return nullptr;
        Load();
        return Find([&](const TPurchaseOrder& o) { return o.IsNotRemoved() && o.SupplierID == id; });
    }
    // Items totals of every order (delivery costs left out).
    double CalculatedTotalPrice() const;
    QString CalculatedTotalPriceAsString() const { return MoneyText(CalculatedTotalPrice()); }
    // Copies of the orders not removed, each with its lines not removed.
    void AssignCompact(const TmgrPurchaseOrder& other);
};

// Any closed state counts (completed or cancelled): an order closed meanwhile is not saved again.
bool IsOrderAlreadyClosed(int id);
bool PurchaseOrderRefExists(int id, const QString& ref);
// The number of the newest order (highest ID among the newest creation time); empty for none.
QString PurchaseOrderLastOrderNumber();

} // namespace bv
