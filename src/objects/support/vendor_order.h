#pragma once
// Vendor event orders: the stock a vendor takes into the stands at one event and location
// (issued and returned lines with their tax), the payments the vendor hands in, and the
// closing that posts the net as one ordinary sale. The close, the sale and the order's row are
// written in one transaction; an order number belongs to one order only.

#include "framework/gateway.h"
#include "objects/declared.h"
#include "objects/sales/sale.h"
#include "objects/stock/stock_quantity.h"
#include "objects/support/vendor_clerk.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"

#include <array>

namespace bv {

class TVendorEventOrder;
class TStockFamily;
class TSuiteDiscount;
class TmgrStock;
class TTaxLevel;

enum TEnumVendorEventOrderState { ssPending, ssClosed };

QString ReturnVendorEventOrderStateAsChar(TEnumVendorEventOrderState state);
TEnumVendorEventOrderState ReturnCharAsVendorEventOrderState(const QString& letter);

class TVendorEventOrderState {
public:
    QString GetAsChar() const { return ReturnVendorEventOrderStateAsChar(Value); }
    void SetAsChar(const QString& letter) { Value = ReturnCharAsVendorEventOrderState(letter); }
    QString GetAsString() const { return Value == ssClosed ? QStringLiteral("Closed") : QStringLiteral("Pending"); }
    void Assign(const TVendorEventOrderState& other) { Value = other.Value; }
    TEnumVendorEventOrderState Value = ssPending;
};

class TVendorEventOrderStates {
public:
    void Clear() { pending_ = closed_ = false; }
    bool IsEmpty() const { return !pending_ && !closed_; }
    void AddPending() { pending_ = true; }
    void AddClosed() { closed_ = true; }
    bool Contains(TEnumVendorEventOrderState s) const { return s == ssPending ? pending_ : closed_; }
    void Assign(const TVendorEventOrderStates& other) { *this = other; }
    // 'P','C': each member's letter quoted, pending first.
    QString GetAsString() const;

private:
    bool pending_ = false, closed_ = false;
};

// ---- Lines

// What a line's tax reads of its order, gathered once per reconcile.
struct TVendorTaxContext {
    std::array<bool, 4> ActiveLevels{};
    int EventID = 0;      // not 0: the event's own tax table applies (a started event)
    int PriceLevelID = 0; // the location's default price level
    // The site's tax levels 1 to 4 the order uses (nullptr: not used, or not stored).
    std::array<std::shared_ptr<TTaxLevel>, 4> Levels;
};

class TVendorEventOrderItem : public TDeclaredObject<TVendorEventOrderItem> {
public:
    static const TDeclaration<TVendorEventOrderItem>& Declaration();
    TVendorEventOrderItem() { Clear(); } // both amounts start at 0
    QString DisplayString() const override { return Issued.Stock->Description; }

    // Issued value less returned value (per base unit).
    double CalculatedTotalPrice() const { return Issued.Amount * Issued.AltPrice - Returned.Amount * Returned.AltPrice; }
    double CalculatedLineQuantity() const { return Issued.Amount - Returned.Amount; }
    double CalculatedSubTotalPrice() const { return Issued.Amount * Issued.AltPrice; }
    double CalculatedTotalReturnedPrice() const { return -(Returned.Amount * Returned.AltPrice); }
    double CalculatedUnitPrice() const { return Issued.GetAltPriceAs(suSelling); }
    QString CalculatedTotalPriceAsString() const;
    QString CalculatedUnitPriceAsString() const;
    // The stock on hand at the order's location; 0 without an order or a location.
    double CalculatedLocationQuantityOnHand();
    // Both prices per selling unit from the stock's price at the level (none or 0: level 1).
    void ReconcileUnitPriceByPriceLevel(int priceLevelID);
    // The line's tax on the order's active levels, from the event's tax table while the event
    // runs, else from the site's tax levels.
    void ReconcileTax(const TVendorTaxContext& context);
    void ReconcileTaxByStock(const TVendorTaxContext& context);
    void ReconcileTaxByEventStock(const TVendorTaxContext& context);

    TVendorEventOrder* Order = nullptr; // not owned
    TStockQuantity Issued;
    TStockQuantity Returned;
    double TaxInclusive = 0;
    double TaxExclusive = 0;
};

class TfltVendorEventOrderItem : public TObjectFilter {
public:
    void Clear() override
    {
        StockID = 0;
        WholeVendor = false;
    }
    TVendorEventOrder* Order = nullptr; // kept by Clear
    int StockID = 0;
    bool WholeVendor = false; // the lines of every order of the vendor at the event and location
};

class TmgrVendorEventOrderItem : public TDeclaredManager<TVendorEventOrderItem, TfltVendorEventOrderItem> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
    TVendorEventOrderItem* Add();

    TVendorEventOrderItem* ObjectByStock(int stockID) const
    {
        return Find([&](const TVendorEventOrderItem& i) { return i.Issued.Stock->ID == stockID; });
    }
    TVendorEventOrderItem* ObjectByStockUnremoved(int stockID) const
    {
        return Find([&](const TVendorEventOrderItem& i) { return i.IsNotRemoved() && i.Issued.Stock->ID == stockID; });
    }
    // The first line of the item of this PLU whose category's group is of the organisation.
    TVendorEventOrderItem* ObjectByPLU(int plu, int organizationID) const;
    // Line totals plus the exclusive tax.
    double CalculatedTotalPrice() const;
    // The line totals of the categories the discount does not exclude; 0 without a discount.
    double CalculatedDiscountableItemsPrice(TSuiteDiscount* discount) const;
    double CalculatedSubTotalPrice() const;
    double CalculatedTotalReturnedPrice() const;
    double CalculatedTotalQuantity() const;
    // Each line's tax rounded to the cent, summed.
    double CalculatedTotalTaxExclusive() const;
    double CalculatedTotalTaxInclusive() const;
    bool ContainsDuplicates() const;
    // Adds a line for each member of the family without one, brings back removed ones.
    bool ImportStockFamilyItems(TStockFamily* family, bool saleableOnly);
    // Only the lines of the family's members stay; none are added. False without a family.
    bool ImportStockFamilyItemsInclusive(TStockFamily* family);
    // Lines for the items in both families (walking the smaller); nothing without both.
    void ImportTwoStockFamilyItems(TStockFamily* first, TStockFamily* second, bool saleableOnly);
    // The stock of each live line with an issued amount, once, into the list.
    void ExportNonEmptyStocks(TmgrStock& stocks) const;
    // Marks removed every line whose issued amount is exactly 0; true when the list has lines.
    bool RemoveEmptyItems();
    void ReconcileTax(const TVendorTaxContext& context);

private:
    // A line for the item unless one has it; a removed one comes back.
    void AddOrRestore(int stockID, bool saleableOnly);
    template <class F>
    double Sum(F f) const
    {
        double total = 0;
        for (int i = 0; i < GetCount(); ++i)
            if (GetItem(i)->IsNotRemoved())
                total += f(*GetItem(i));
        return total;
    }
};

// ---- Payments

class TVendorEventOrderTransaction : public TDeclaredObject<TVendorEventOrderTransaction> {
public:
    static const TDeclaration<TVendorEventOrderTransaction>& Declaration();
    QString DisplayString() const override;

    TVendorEventOrder* Order = nullptr; // not owned
    double Amount = 0;
    QDateTime DateCreated;
};

struct TfltVendorEventOrderTransaction : TObjectFilter {
    TVendorEventOrder* Order = nullptr; // kept by Clear
};

class TmgrVendorEventOrderTransaction : public TDeclaredManager<TVendorEventOrderTransaction, TfltVendorEventOrderTransaction> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
    TVendorEventOrderTransaction* Add();
    double CalculatedTotalAmount() const;
};

// ---- The order

class TVendorEventOrder : public TDeclaredObject<TVendorEventOrder> {
public:
    static const TDeclaration<TVendorEventOrder>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // Its lines and payments go with it.
    void SetRemoved() override;
    // A closed order not yet adjusted posts its sale first; the sale, the order and its lines
    // are written together or not at all. A new order without a number is given the next one.
    // False (and a logged line) when nothing was written.
    bool Save() override;

    TmgrVendorEventOrderItem& GetItems();
    TmgrVendorEventOrderTransaction& GetTransactions();

    // The next number after the last order made ("1" for the first), past every number taken.
    // A new order saved under a number given here that another order took meanwhile is given
    // the next free one; a number typed in is never changed.
    void GenerateUniqueOrderNumber();
    // Posts the closing sale (the caller's Save writes the order with its SaleID).
    void PerformAdjustments();

    double CalculatedItemsTotalPrice() { return GetItems().CalculatedTotalPrice(); }
    double CalculatedItemsPrice() { return CalculatedItemsTotalPrice(); }
    double CalculatedItemsSubTotalPrice() { return GetItems().CalculatedSubTotalPrice(); }
    double CalculatedItemsReturnedPrice() { return GetItems().CalculatedTotalReturnedPrice(); }
    double CalculatedTotalTransactions() { return GetTransactions().CalculatedTotalAmount(); }
    QString CalculatedItemsPriceAsString() { return TdsdDozurIdoager::SystemCurrencyDisplayAmount(CalculatedItemsPrice()); }
    QString CalculatedTotalTransactionsAsString() { return TdsdDozurIdoager::SystemCurrencyFormatAmount(CalculatedTotalTransactions()); }
    // What the vendor still owes, to the cent.
    double CalculatedBalance();
    double CalculatedTaxExclusive();
    double CalculatedTaxInclusive();
    TVendorTaxContext TaxContext();
    void ReconcileTax();
    // Each active-level flag from the stored tax level of that number.
    void ReconcileActiveTaxLevels();
    void CalculateOriginalTotal();
    // Moves the vendor's balance by what this order's balance moved since CalculateOriginalTotal.
    void AdjustClerkBalance();
    double GetSingleTransactionAmount();
    // Leaves exactly one live payment, of this amount.
    void SetSingleTransactionAmount(double amount);
    // Starts from another order's product lines, emptied (only while this order has none).
    void AssignBlankOrderItems(TVendorEventOrder* other);
    // The receipt: a summary, or with PrintLoads one signed ticket per load of each product.
    void CreateOrderReceiptStrings(QStringList& lines);
    bool& ActiveTaxLevel(int n) { return *std::array<bool*, 4>{&ActiveTaxLevel1, &ActiveTaxLevel2, &ActiveTaxLevel3, &ActiveTaxLevel4}[n - 1]; }
    bool ActiveTaxLevel(int n) const { return const_cast<TVendorEventOrder*>(this)->ActiveTaxLevel(n); }

    QString OrderNumber;
    std::unique_ptr<TVendorClerk> VendorClerk = std::make_unique<TVendorClerk>();
    std::unique_ptr<TEvent> Event = std::make_unique<TEvent>();
    std::unique_ptr<TLocation> Location = std::make_unique<TLocation>();
    QDateTime DateCreated;
    TVendorEventOrderState OrderState;
    bool Adjusted = false;
    std::unique_ptr<TSale> Sale = std::make_unique<TSale>();
    bool ActiveTaxLevel1 = false, ActiveTaxLevel2 = false, ActiveTaxLevel3 = false, ActiveTaxLevel4 = false;
    int LoadPrintIndex = 0;
    // Not columns.
    TEnumVendorEventOrderState StateAsRead = ssPending;
    double OriginalTotal = 0;
    bool PrintLoads = false;

    std::unique_ptr<TmgrVendorEventOrderItem> Items;
    std::unique_ptr<TmgrVendorEventOrderTransaction> Transactions;

private:
    bool SaveClosing();
    bool WriteOrder();
    QString generatedNumber_;
};

class TfltVendorEventOrder : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltVendorEventOrder, TVendorEventOrder>& Criteria();
    void Clear() override;
    QString IDList; // orders left out
    int VendorClerkID = 0;
    QString BadgeNumber;
    int EventID = 0;
    int LocationID = 0;
    int FamilyID = 0; // not cleared
    QDateTime DateFrom;
    QDateTime DateTo;
    TVendorEventOrderStates OrderStates;
    QString OrderNumber;
};

class TmgrVendorEventOrder : public TDeclaredManager<TVendorEventOrder, TfltVendorEventOrder> {
public:
    TVendorEventOrder* ObjectByOrderNumber(const QString& number)
    {
        Load();
        return Find([&](const TVendorEventOrder& o) { return o.OrderNumber == number; });
    }
    TVendorEventOrder* ObjectByCode(const QString&)
    {
        Load();
        return nullptr; // orders have no code
    }
    // Copies of the live orders, each with its live lines.
    void AssignCompact(TmgrVendorEventOrder& other);
    void SortByDateCreated();
};

bool VendorEventOrderNumberExists(int id, const QString& number);
// The number of the last order made (the highest ID of the latest creation time); empty when none.
QString VendorEventOrderLastOrderNumber();

} // namespace bv
