#pragma once
// A suite order: one customer's order for a suite at an event (tblSuiteOrderSummary) holding an
// advance-day order and an event-day order (tblSuiteOrder) with their item lines
// (tblSuiteOrderItem), the payments taken against it (tblSuiteOrderSummaryTransaction) and the
// answered questions (tblSuiteOrderSummaryQuestion). The summary, its orders and its lists are
// written together in one transaction. Its money figures come from the venue's suite order
// calculation over the chosen orders, with the tax levels of the department of the suite
// family's location. A payment's card number is kept masked in its row and in full only as
// cipher text; its expiry and the name on the card are never stored.

#include "framework/shared_types.h"
#include "objects/venue/child_list.h"
#include "objects/venue/suite_order.h"

#include <QSet>
#include <memory>

namespace bv {

enum QSuiteOrderType { soAdvanceDayOrder = 0, soEventDayOrder = 1 };
// A set of order types: bit 0 the advance-day order, bit 1 the event-day order.
using QSuiteOrderSet = unsigned;
constexpr QSuiteOrderSet soADO = 1, soEDO = 2, soBoth = 3;
inline QSuiteOrderSet OrderSetOf(QSuiteOrderType type) { return 1u << unsigned(type); }

// PLUs of the system lines of an order.
constexpr int PluServiceCharge = 19499, PluCardNumber = 19500, PluTip = 19503, PluTaxRounding = 19782;

class QSuiteOrder;
class QSuiteOrderSummary;

class QSuiteOrderItem : public TDeclaredObject<QSuiteOrderItem> {
public:
    static const TDeclaration<QSuiteOrderItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteOrderID"); }
    // A card line shows its number masked; else the free text, else the product's description.
    QString DisplayString() const override;
    QString ShortDisplayString() const;
    // The product's code, description, PLU and category, read from the stock table; false when
    // the item is not there.
    bool LoadStock();
    double Quantity() const { return SellUnitQty - ReturnedSellUnitQty; }
    double CalculatedTotal() const { return RoundCents(Quantity() * SellUnitPrice); }
    // What is still to print: the change since the last load (or print) and the stored rest.
    double RequiredPrinting() const { return Quantity() - (LoadedQty - LoadedReturnedQty) + RequiredPrintingBaseQty; }
    // Counts in the totals: not removed and not the service-charge line.
    bool DoInclude() const { return IsNotRemoved() && StockPLU != PluServiceCharge; }
    // What is to print becomes printed.
    void MarkPrinted();

    QSuiteOrder* Owner = nullptr;
    int OwnerID = 0;
    int StockID = 0;
    double SellUnitQty = 0, ReturnedSellUnitQty = 0, SellUnitPrice = 0;
    int LinkStockID = 0;
    int ServiceDescriptionID = 0;
    QString GenericStockDescription;
    double RequiredPrintingBaseQty = 0;
    // Not columns: the amounts as last loaded or printed, and the product.
    double LoadedQty = 0, LoadedReturnedQty = 0;
    QString StockCode, StockDescription, StockShortDescription;
    int StockPLU = 0, StockCategoryID = 0;
};

class QmgrSuiteOrderItem : public TChildManager<QSuiteOrderItem, QSuiteOrder> {};

class QSuiteOrder : public TDeclaredObject<QSuiteOrder> {
public:
    static const TDeclaration<QSuiteOrder>& Declaration();

    // `ordered` and `returned` selling units of the item at `price` (with `priceFromLevel`, the
    // item's price at the order's price level instead), added to the line of the same item,
    // link, text and price or to a new one (a tip always to a new one); null when the item is
    // not there. A disabled or open level price (1000000, 1000001) is charged as 0. A card
    // line's number is kept masked.
    QSuiteOrderItem* AddStock(int stockID, double ordered, double returned, double price, const QString& note, bool priceFromLevel,
                              int linkStockID = 0);
    // The item's price at the order's price level; 0 when it has none there or it is disabled or open.
    double LevelPrice(int stockID) const;
    // The line of the item with that link, text and price (removed lines included); null when none.
    QSuiteOrderItem* ObjectByStock_LinkStock(int stockID, int linkStockID, const QString& note, double price) const;
    // The order's discount becomes the amount, or grows by it.
    void ApplyDiscount(double amount, bool add) { DiscountAmount = add ? DiscountAmount + amount : amount; }
    // The lines not removed.
    int ItemCount() const;
    void ClearRequiredPrinting();

    QSuiteOrderType OrderType = soAdvanceDayOrder;
    int ServiceChargeID = 0, SuiteDiscountID = 0;
    double DiscountAmount = 0, ServiceChargeAmount = 0;
    int PriceLevelID = 0; // not stored: the organisation's default for the order type
    std::unique_ptr<QmgrSuiteOrderItem> Items;
};

enum QSuiteOrderTransactionPaymentState { sotNone = 0, sotPreAuth = 1, sotPaid = 2 };

class QSuiteOrderSummaryTransaction : public TDeclaredObject<QSuiteOrderSummaryTransaction> {
public:
    static const TDeclaration<QSuiteOrderSummaryTransaction>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteOrderSummaryID"); }
    // The row holds the number masked; a full number is kept as cipher text of this row.
    // The full number behind the masked one, or the number as held.
    QString CardNumberDecryted();
    // The media's credit-card flag, description and logical ID.
    void LoadMedia();

    QSuiteOrderSummary* Owner = nullptr;
    int OwnerID = 0;
    int MediaID = 0;
    QSuiteOrderTransactionPaymentState PaymentState = sotNone;
    double Amount = 0, TipAmount = 0;
    QString CardNumber; // full while entered; masked as loaded
    QString CardAuth, Notes;
    // Held for a card request while the order is worked; never stored.
    QString CardExpiry, CardName;
    // Not columns: the media.
    bool MediaIsCreditCard = false;
    QString MediaDescription;
    int MediaLogicalID = 0;
};

class QmgrSuiteOrderSummaryTransaction : public TChildManager<QSuiteOrderSummaryTransaction, QSuiteOrderSummary> {
public:
    // The payments (tips excluded), pre-authorised ones only with `includePreAuth`.
    double CalculatedTotalPayment(bool includePreAuth) const;
    double CalculatedTotalTip() const;
};

class QSuiteOrderSummaryQuestion : public TDeclaredObject<QSuiteOrderSummaryQuestion> {
public:
    static const TDeclaration<QSuiteOrderSummaryQuestion>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteOrderSummaryID"); }
    QSuiteOrderSummary* Owner = nullptr;
    int OwnerID = 0;
    int QuestionID = 0;
    QString Answer;
};

class QmgrSuiteOrderSummaryQuestion : public TChildManager<QSuiteOrderSummaryQuestion, QSuiteOrderSummary> {};

class QSuiteOrderSummary : public TDeclaredObject<QSuiteOrderSummary> {
public:
    static const TDeclaration<QSuiteOrderSummary>& Declaration();
    QSuiteOrderSummary();
    QString DisplayString() const override { return OrderNumber; }
    void LoadSubjects() override;
    // The orders, then the row with their keys, then the payments and answers: all or nothing.
    bool Save() override;

    QSuiteOrder* Order(QSuiteOrderType type) const { return type == soAdvanceDayOrder ? AdvanceDayOrder.get() : EventDayOrder.get(); }
    // The first order found for the event, suite and customer (`saleState` 1: not settled yet,
    // 2: settled, 0: either), or for a table number when `tableNumber` is not 0.
    bool LoadByFilter(int eventID, int suiteID, int customerID, int saleState, int tableNumber = 0);
    // The next order number after the last one made ("0" before any), skipping taken ones.
    void GenerateUniqueOrderNumber();
    bool SuiteOrderSummaryNumberExists() const;
    // The orders' price levels: organisation options 77 (advance day) and 78 (event day), the
    // service charge's base (option 114); a
    // summary not stored yet also takes the default service charges of options 86 and 87 for
    // an order that has none.
    void LoadOrganizationOptions(int organizationID);
    // Settles the stored order at its orders' price levels (qm_tblSuiteOrderSummary_Commit): its
    // goods become sales of the event at the suite's location; once only. Raises when refused.
    void CommitOrder() const;

    // The figures of the chosen orders; `printOnly` leaves the advance-day order out and counts
    // event-day lines by what is still to print; `familyID` (0: all) keeps only that stock
    // family's items, with the orders' discount and service charge in proportion.
    TSuiteOrderTotals Totals(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    // The four tax levels the suite's sales reckon with (the department of the suite family's
    // location) and, per level, whether it charges a category at a price level.
    struct TLevel {
        int ID = 0;
        QString Description;
        TSuiteOrderTaxLevel Rate;
        QList<int> ExemptCategories, ExemptPriceLevels;
    };
    std::array<TLevel, 4> TaxLevels() const;
    // An order's lines as the calculation takes them (`printOnly`: by what is still to print;
    // `family`: only its items when given).
    std::vector<TSuiteOrderLine> OrderLines(const QSuiteOrder& order, const std::array<TLevel, 4>& levels, bool printOnly = false,
                                            const QSet<int>* family = nullptr) const;

    QString OrderNumber;
    QDateTime DateCreated;
    int EventID = 0, SuiteID = 0, CustomerID = 0, EnteredClerkID = 0, ServerClerkID = 0;
    QString CustomerName;
    int SaleID = 0;
    QString Notes;
    TCustomerTaxStatus TaxStatus = ctTaxed; // stored 1 taxed, 2 not taxed
    int TableNumber = 0;
    int CustomerInvoiceID = 0;
    bool IsDeleted = false;
    // Organisation option 114 "Y" (read by LoadOrganizationOptions): the service charge is
    // reckoned on the items before the suite discount.
    bool ServiceChargeIgnoresDiscount = false;
    std::unique_ptr<QSuiteOrder> AdvanceDayOrder, EventDayOrder;
    std::unique_ptr<QmgrSuiteOrderSummaryTransaction> Transactions;
    std::unique_ptr<QmgrSuiteOrderSummaryQuestion> Questions;
};

// The suite orders' database procedures; idempotent.
void RegisterSuiteOrderProcedures();

// A level price as a line takes it: the disabled and open marks give 0.
double RealSuitePrice(double price);

// The rates of the four levels, as the calculation takes them.
template <class Levels>
std::array<TSuiteOrderTaxLevel, 4> RatesOf(const Levels& levels)
{
    std::array<TSuiteOrderTaxLevel, 4> rates;
    for (int k = 0; k < 4; ++k)
        rates[k] = levels[k].Rate;
    return rates;
}

} // namespace bv
