#pragma once
// Purchase deliveries (tblPurchaseDelivery) and their lines (tblPurchaseDeliveryItem): goods
// received from a supplier into one location, against an order or unscheduled. Saving a
// completed delivery receives its stock, in one transaction: each line moves its accepted
// amount into the location, into the event's location stock, into the item's average cost and
// (optionally) the supplier's cost. What a line has posted is remembered, so a save posts only
// the difference: nothing when saved again unchanged, the reversal when a completed delivery is
// cancelled or a line removed. Clerks, locations, events and organisations are held by IDs.

#include "objects/stock/purchase_order.h"

namespace bv {

class TPurchaseDelivery;

class TPurchaseDeliveryItem : public TDeclaredObject<TPurchaseDeliveryItem>, public TPurchaseLinePricing<TPurchaseDeliveryItem> {
public:
    TPurchaseDeliveryItem();
    ~TPurchaseDeliveryItem() override;
    static const TDeclaration<TPurchaseDeliveryItem>& Declaration();
    QString DisplayString() const override { return Quantity.Stock->Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row, then the receiving of what the line has not posted yet (see the folder's README).
    bool Save() override;

    int DeliverySupplierID() const;
    // The quantity's supply terms become the delivering supplier's.
    void AssignDeliveryTerms();
    TPurchaseOrderItem* RelatedOrderItem() const;
    double CalculatedOrderQtyOrderedAsSupplyUnit() const;
    double CalculatedOrderQtySuppliedAsSupplyUnit() const;
    double CalculatedOrderQtyExpectedAsSupplyUnit() const
    {
        return CalculatedOrderQtyOrderedAsSupplyUnit() - CalculatedOrderQtySuppliedAsSupplyUnit();
    }
    // The related order line's amounts in the unit type: ordered, delivered, still expected (not below 0).
    double CalcOQOFromDisplay(TEnumStockUnitType type) const;
    double CalcOQFromDisplay(TEnumStockUnitType type) const;
    double CalcOQEFromDisplay(TEnumStockUnitType type) const;
    double CalculatedSupplierUnitBaseQty() const { return Quantity.SupplyTerms().SupplyUnitBaseQty; }
    double CalculatedSupplierUnitMinBaseQty() const { return Quantity.SupplyTerms().OrderUnitQty; }
    double CalculatedAmortisedDeliveryCostPerSupplyUnit() const;
    double CalculatedAmortisedDeliveryCostPerBaseUnit() const;
    void ResyncRejectedStockItem() { QuantityRejected.Stock->Assign(Quantity.Stock.get()); }

    double GetTaxRate() const;
    bool SupplierInclusive() const;
    double CalcUnitPriceFromDisplay(TEnumStockUnitType type) const { return Quantity.GetAltPriceAs(type); }
    QString CalculatedSupplierStockCodeAsString() const { return Quantity.SupplyTerms().SupplierCode; }

    // The receiving steps; each raises on failure (the delivery's save rolls everything back).
    void WriteLocationStockMovement(double target);
    void WriteEventLocationStockMovement(double target);
    void WriteAverageCost(double difference);
    void WriteStockPrice();

    TPurchaseDelivery* PurchaseDelivery = nullptr; // not owned
    int PurchaseDeliveryID = 0;
    TStockQuantity Quantity;
    TStockQuantity QuantityRejected;
    QString RejectReason;
    int PurchaseOrderItemID = 0;
    double TaxPayable = 0;
    TStockUnitType UnitType{suTransfer};
    bool UpdateSupplierCost = true;
    // What this line has posted to stock (base units), and where.
    double PostedQuantity = 0;
    double PostedRejectedQuantity = 0;
    bool CostChanged = false;

private:
    friend class TPurchaseDelivery;
    // Set by a save, taken into PostedQuantity once the delivery's transaction commits.
    double pendingPosted_ = 0;
    TSupplierInclusiveCache inclusive_;
};

class TmgrPurchaseDeliveryItem : public TDeclaredManager<TPurchaseDeliveryItem> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TPurchaseDeliveryItem* Add();
    TPurchaseDeliveryItem* ObjectByStock(int stockID) const
    {
        return Find([&](const TPurchaseDeliveryItem& l) { return l.IsNotRemoved() && l.Quantity.Stock->ID == stockID; });
    }
    TPurchaseDeliveryItem* ObjectByStockUnlinked(int stockID) const
    {
        return Find([&](const TPurchaseDeliveryItem& l) {
            return l.IsNotRemoved() && l.PurchaseOrderItemID == 0 && l.Quantity.Stock->ID == stockID;
        });
    }
    TPurchaseDeliveryItem* ObjectByOrderItemID(int id) const
    {
        return Find([&](const TPurchaseDeliveryItem& l) { return l.PurchaseOrderItemID == id; });
    }
    double CalculatedTotalLinePrice() const;
    double CalculatedTotalPrice() const;
    bool HasExcludedTaxItem() const;
    TPurchaseDelivery* Delivery = nullptr;
};

class TPurchaseDeliveryDB : public TDeclaredDB<TPurchaseDelivery> {
public:
    using TDeclaredDB::TDeclaredDB;
    // Notes what the row was when read: its location, order and whether it was closed.
    void LoadObject(const TBASEQuery& q) override;
};

class TPurchaseDelivery
    : public TPurchaseDocument<TPurchaseDelivery, TPurchaseDeliveryDB, TmgrPurchaseDeliveryItem, TPurchaseDeliveryItem,
                               &TPurchaseDeliveryItem::PurchaseDelivery, &TPurchaseDeliveryItem::PurchaseDeliveryID> {
public:
    TPurchaseDelivery();
    ~TPurchaseDelivery() override;
    static const TDeclaration<TPurchaseDelivery>& Declaration();
    QString DisplayString() const override { return OrderNumber; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row, its lines and their receiving, the order's delivered amounts and the supplier's
    // last delivery, all in one transaction; on failure nothing is stored and the delivery can
    // be saved again.
    bool Save() override;

    // The order (loaded on first use, by ID or else by OrderNumber); ID 0 when unscheduled.
    TPurchaseOrder& GetPurchaseOrder();
    void LoadPurchaseOrder();
    void SetOrderNumber(const QString& number);
    bool IsUnscheduled() { return GetPurchaseOrder().ID == 0; }
    void CopyDataFromOrder(bool replaceAmount, bool syncWithOrder);
    void CopyDataFromOrder_Main();
    void CopyDataFromOrder_Items(bool replaceAmount, bool syncWithOrder);
    TPurchaseDeliveryItem* PostDeliveryItem(const TStock& stock, double amount, bool replaceAmount, double price, bool setPrice,
                                            int orderItemID, int departmentID, int supplierID, bool linkToOrderItem);

    bool IsDeliveryClosed() const { return DeliveryState.IsClosed(); }
    bool IsDeliveryCompleted() const { return DeliveryState.Value == TEnumPurchaseOrderState::osCompleted; }
    // Completed by the save in progress.
    bool DeliveryNeedUpdate() const { return IsDeliveryCompleted() && !WasClosed; }
    // Each order line against the delivery lines of its own item (linked to it, else unlinked
    // lines of the same item).
    bool IsOrderOverSatisfied();
    double CalculateSalesTaxExc();
    double CalculateSalesTaxInc();
    double CalculatedItemsTotalPrice();
    double CalculatedItemsTotalLinePrice();
    double CalculatedCostsTotalPrice() const
    {
        return DeliveryCost + DepositCost + FuelChargeCost + FreightCost + AllowanceCost;
    }
    double CalculatedTotalPrice() { return CalculatedItemsTotalPrice() + DeliveryCost; }
    QString CalculatedItemsTotalPriceAsString() { return MoneyText(CalculatedItemsTotalPrice()); }
    QString CalculatedCostsTotalPriceAsString() const { return MoneyText(CalculatedCostsTotalPrice()); }
    QString CalculatedTotalPriceAsSymbolString() { return MoneyText(CalculatedTotalPrice()); }
    QString CalculatedTotalPriceAsString();
    void WriteDeliveryPrinted();

    int PurchaseOrderID = 0;
    QString OrderNumber;
    QDateTime DateDelivered;
    int OverrideSupplierID = 0;
    QString OverrideSupplierRef;
    int ClerkID = 0;
    int LocationID = 0;
    double DeliveryCost = 0, DepositCost = 0, FuelChargeCost = 0, FreightCost = 0, SalesTaxCost = 0, AllowanceCost = 0;
    QStringList Comments;
    TPurchaseOrderState DeliveryState;
    QString InvoiceNumber;
    QDateTime InvoiceDate;
    bool Printed = false;
    double TaxLevel = 0;
    double SalesTaxInclusive = 0;
    bool SaleTaxPosted = false;
    bool SaleTaxIncPosted = false;
    bool Payed = false;
    bool IsDeleted = false;
    int EventID = 0;
    int OrganizationID = 0;

    // The location as last loaded or saved, and whether the delivery was closed then.
    int PreviousLocationID = 0;
    bool WasClosed = false;

private:
    friend class TPurchaseDeliveryDB;
    friend class TPurchaseDeliveryItem;
    friend TPurchaseDocument;
    void AttachLines() { Items->Delivery = this; }
    // A delivery completed when read has posted its lines; no other state posts.
    void LineLoaded(TPurchaseDeliveryItem& l);
    // Every line, unchanged ones too, so that each posts what it has not posted yet.
    void SaveLines();
    std::unique_ptr<TPurchaseOrder> order_;
    int loadedOrderID_ = 0;
    bool loadedCompleted_ = false;
    bool savingLines_ = false; // the lines' postings wait for the transaction's outcome
};

struct TfltPurchaseDelivery : TObjectFilter {
    static const TFilterDeclaration<TfltPurchaseDelivery, TPurchaseDelivery>& Criteria();
    void Clear() override
    {
        PurchaseOrderID = SupplierID = ClerkID = FamilyID = LocationID = OrganizationID = ClerkTypeID = 0;
        DateFrom = DateTo = QDateTime();
        DeliveryStates.Clear();
        DBQueryLimit = 0;
        OrderByDateDesc = false;
        OrderRef.clear();
        Payed = bfUnfiltered;
    }
    int PurchaseOrderID = 0, SupplierID = 0, ClerkID = 0, FamilyID = 0, LocationID = 0, OrganizationID = 0, ClerkTypeID = 0;
    QDateTime DateFrom, DateTo;
    TPurchaseOrderStates DeliveryStates;
    int DBQueryLimit = 0;
    bool OrderByDateDesc = false;
    QString OrderRef;
    TBooleanFilter Payed = bfUnfiltered;
};

class TmgrPurchaseDelivery : public TDeclaredManager<TPurchaseDelivery, TfltPurchaseDelivery> {
public:
    void OrderSQL(BoSql& sql) const override;
};

// Any closed state counts: a delivery completed or cancelled meanwhile is not closed again.
bool IsDeliveryAlreadyClosed(int id);
bool PurchaseDeliveryInvoiceExists(int id, const QString& invoice);

// sp_tblStock_AvgAdj, sp_tblStock_AvgExpenseAdj, sp_tblEventLocationStock_PreTransferAdj,
// sp_tblEventLocationStock_EventTransferAdj (called by RegisterStockProcedures).
void RegisterReceivingProcedures();

} // namespace bv
