#pragma once
// External orders from outside sales channels, as query rows: the order head
// (tblExternalOrder), its lines (tblExternalOrderItem; PLU 19499 is the freight line, PLUs from
// 19000 on are not goods) and its payments (tblExternalOrderTransaction), each written back
// through its own procedures. Card payments go through the card check registered with
// SetExternalOrderCardCheck; without one a charge is refused and nothing is recorded as paid.

#include "objects/support/declared_query.h"

#include <array>

namespace bv {

class QExternalOrder;

constexpr int FreightPLU = 19499;
constexpr int FirstNonGoodsPLU = 19000;

// ---- Lines

// The lines or payments of one order; deleted rows never list.
struct QExternalOrderChildFilter : QBASEObjectFilter {
    int ExternalOrderID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
    virtual QString Alias() const = 0;
};
struct QExternalOrderItemFilter : QExternalOrderChildFilter {
    QString Alias() const override { return QStringLiteral("EOI"); }
};
struct QExternalOrderTransactionFilter : QExternalOrderChildFilter {
    QString Alias() const override { return QStringLiteral("EOT"); }
};

class QExternalOrderItem : public QDeclaredRow<QExternalOrderItem, QExternalOrderItemFilter> {
public:
    static const QDeclaration<QExternalOrderItem>& Declaration();

    int ExternalOrderID = 0;
    // The stock item, held by its key with what the order reads of it.
    int StockID = 0;
    int StockPLU = 0;
    QString StockCode, StockDescription;
    double UnitQty = 0;   // ordered
    double ReturnQty = 0; // returned
    double UnitPrice = 0;
    double UnitsDispatched = 0;
    double ItemDiscountAmount = 0;
    double OrderDiscountAmount = 0;
    std::array<double, 4> TaxInclusive{}, TaxExclusive{};
    bool IsTaxable = true;
    bool IsDiscountable = true;

    QExternalOrder* Order = nullptr; // not owned
    double UnitsOnOrder = 0, UnitsOnHand = 0, UnitsAvailable = 0;

    QString DisplayString() const override { return StockDescription; }

    // (ordered − returned) × unit price, to the cent.
    double CalculatedTotalPrice_ExcludingTax() const;
    double CalculatedTotalPrice_IncludingTax() const;
    double GetTaxInclusive() const;
    double GetTaxExclusive() const;
    // The eight amounts through the order's tax configuration: inclusive 1, exclusive 1, ... .
    std::array<double, 8> CalculateTax(int priceLevel) const;
    void Recalculate(int priceLevel);
    // Units of this stock on other open orders (not deleted).
    double GetUnitsOnOrder() const;
    double GetUnitsOnHand(int locationID) const;
    void CalculateLocationStockQuantities(int locationID);
    bool DoInclude() const { return IsNotRemoved() && StockPLU != FreightPLU; }
    bool IsGoods() const { return IsNotRemoved() && StockPLU < FirstNonGoodsPLU; }
    // Sets the stock item by its PLU; false when no item has it.
    bool LoadStockByPLU(int plu);
    void SetIsDeleted();

protected:
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }

private:
    QVariantList Arguments() const;
};

using QExternalOrderItemDB = QDeclaredDB<QExternalOrderItem>;

class QmgrExternalOrderItem : public QDeclaredRows<QExternalOrderItem> {
public:
    QExternalOrder* Order = nullptr; // not owned; handed to every line

    // The first line not removed whose stock has the PLU; with `create` a new line for that
    // stock item when there is none (none when no item has the PLU).
    QExternalOrderItem* ObjectByStock_PLU(int plu, bool create);
    // Over the goods lines not removed, each to the cent.
    double CalculatedTotal_ExcludingTax() const;
    double CalculatedTaxExclusive() const;
    double CalculatedTaxInclusive() const;
    double CalculatedTotal_IncludingTax() const;
    std::array<double, 8> CalculatedTaxBrokenOut() const;

protected:
    void Adopt(QExternalOrderItem& item) override { item.Order = Order; }
};

// ---- Payments

enum QExternalOrderTransactionPaymentState { eotNone = 0, eotPreAuth = 1, eotPaid = 2 };

// A card request as the card check takes it.
struct TExternalOrderCardRequest {
    int Code = 0; // 0 pay, 3 pre-authorise
    int Till = 0;
    int ClerkLogicalID = 0;
    QString SaleText;
    qint64 Cents = 0; // amount and tip
    double Tip = 0;
    QString CardNumber, CardExpiry;
    bool Flag = false;
};
enum class TCardCheckResult { Approved, Declined, Failed };
struct TExternalOrderCardOutcome {
    TCardCheckResult Result = TCardCheckResult::Failed;
    QString Receipt, AuthCode, Message;
};
// The card path fills this at start-up; nullptr: card payments are refused.
class IExternalOrderCardCheck {
public:
    virtual ~IExternalOrderCardCheck() = default;
    virtual TExternalOrderCardOutcome Check(const TExternalOrderCardRequest& request) = 0;
};
void SetExternalOrderCardCheck(IExternalOrderCardCheck* check);
IExternalOrderCardCheck* ExternalOrderCardCheck();

class QExternalOrderTransaction : public QDeclaredRow<QExternalOrderTransaction, QExternalOrderTransactionFilter> {
public:
    static const QDeclaration<QExternalOrderTransaction>& Declaration();

    int ExternalOrderID = 0;
    // The media, held by its key with what the payment reads of it (read under qfDescription).
    int MediaID = 0;
    int MediaLogicalID = 0;
    QString MediaDescription;
    bool MediaIsCreditCard = false;
    QExternalOrderTransactionPaymentState PaymentState = eotNone;
    double Amount = 0;
    double TipAmount = 0;
    QDateTime DateCreated;
    QString CardNumber; // full as typed until saved; masked when read back
    QString CardExpiry, CardAuth, CardName, Notes;

    QExternalOrder* Order = nullptr; // not owned; a card payment reads its clerk

    QString DisplayString() const override;

    double CalculatedTotalPayment() const { return Amount + TipAmount; }
    QString PaymentStateAsString() const;
    void UpdateCardNumber();
    QString CardNumberDecrypted();
    // Charges the card through the card check: on approval the state becomes `newState`, the
    // receipt and authorisation are kept and the row is saved. A payment already paid is not
    // charged again; a decline or failure changes nothing on the row. Returns whether it went
    // through.
    bool PerformCreditCardPayment(QExternalOrderTransactionPaymentState newState, int till, double amount, bool flag);

protected:
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override;
    void DoAfterSave() override;

private:
    QVariantList Arguments() const;
    TExternalOrderCardOutcome CardRequest(int code, int till, int clerkLogicalID, const QString& saleText, bool flag);
};

using QExternalOrderTransactionDB = QDeclaredDB<QExternalOrderTransaction>;

class QmgrExternalOrderTransaction : public QDeclaredRows<QExternalOrderTransaction> {
public:
    QExternalOrder* Order = nullptr;
    // Payments not removed, to the cent: of media 9992; paid or not by card; tips.
    double CalculatedTotalInvoice() const;
    double CalculatedTotalPayment() const;
    double CalculatedTotalTip() const;

protected:
    void Adopt(QExternalOrderTransaction& t) override { t.Order = Order; }
};

// ---- Orders

struct QExternalOrderFilter : QBASEObjectFilter {
    QString State;
    void Assign(const QBASEObjectFilter* source) override;
    void GetConditions(BoSql& sql) const override;
};

class QExternalOrder : public QDeclaredRow<QExternalOrder, QExternalOrderFilter> {
public:
    static const QDeclaration<QExternalOrder>& Declaration();
    QExternalOrder();

    QString OrderNumber, PurchaseOrderNumber;
    QDateTime DateCreated;
    int ExternalOrderChannelID = 0, ExternalOrderCustomerID = 0, ExternalOrderShippingTypeID = 0,
        ExternalOrderTaxConfigurationID = 0, ExternalOrderDiscountID = 0, ExternalOrderFreightTypeID = 0;
    QString State;
    QString ConsignmentNumberList;
    int ClerkID = 0;
    QString Notes;
    int OrganizationID = 0;
    int SaleID = 0;
    // Set by the caller, neither cleared nor copied.
    int PriceLevelID = 0;
    int CommitParameter = 0;

    QmgrExternalOrderItem OrderItems;
    QmgrExternalOrderTransaction Transactions;

    QString DisplayString() const override { return OrderNumber; }

    void GenerateUniqueOrderNumber();
    void GenerateUniquePurchaseOrderNumber();
    bool ExternalOrder_OrderNumberExists() const;
    bool ExternalOrder_PurchaseOrderNumberExists() const;
    // Commits the open order; it is then marked changed (also when the commit raised).
    void CommitOrder();
    void SetIsDeleted();

    double GetTotalOrderItemDiscountAmount() const;
    double GetTotalOrderDiscountAmount() const;
    void ApplyDiscount(bool addCurrent, double amount);
    QExternalOrderItem* GetFreightOrderItem() const;
    double GetFreightAmount();
    void SetFreightAmount(double amount);
    // The freight line's eight taxes (inclusive 1, exclusive 1, ...); nullptr without one.
    QExternalOrderItem* FreightTaxBrokenOut(std::array<double, 8>& out);

protected:
    void InsertObject() override;
    void UpdateObject() override;
    void DeleteObject() override { SetIsDeleted(); }
    void DoAfterSave() override;

private:
    QVariantList Arguments() const;
    QString generatedOrderNumber_, generatedPurchaseNumber_; // the numbers handed out, while the caller keeps them
};

using QExternalOrderDB = QDeclaredDB<QExternalOrder>;
using QmgrExternalOrder = QDeclaredRows<QExternalOrder>;

QString ExternalOrderLastOrderNumber();
QString ExternalOrderLastPurchaseOrderNumber();

// The qm_ procedures of the three tables; idempotent.
void RegisterExternalOrderProcedures();

} // namespace bv
