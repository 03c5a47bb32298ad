#pragma once
// The working object of one suite customer's order at one event: it binds the stored order
// (QSuiteOrderSummary) to its suite, customer, event, clerks and organisation, fills a new order
// with the customer's defaults, keeps the suite discount and service charge up to date, answers
// every money figure of the order, and builds the customer summary receipt, the pantry
// (kitchen) tickets and the suite exception report. Everything it writes goes through the
// summary when the caller finalises; a card copied from the customer reaches the order masked,
// without its expiry or name.

#include "objects/sales/clerk.h"
#include "objects/sales/customer.h"
#include "objects/sales/suite_order_summary.h"
#include "objects/venue/event.h"
#include "objects/venue/organization.h"
#include "objects/venue/suite.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace bv {

class TSuitePantry;

enum TSuiteOrderRecalculateType { rcDiscount = 0, rcServiceCharge = 1 };
using TSuiteOrderRecalculateSet = unsigned; // bit 0 discount, bit 1 service charge
constexpr TSuiteOrderRecalculateSet rcBoth = 3;

// One print job of a pantry: the till (logical ID) whose printer prints it, and its lines.
struct TPantryPrinter {
    int TillID = 0;
    QStringList Lines;
};

// A stock quantity family as a new order takes it: its items with their amounts in selling
// units, in list order, and its tip. The quantity families are the stock objects': they fill
// this at database-mode start.
struct TSuiteFamilyLine {
    int StockID = 0;
    double SellingQty = 0;
};
class ISuiteOrderFamilies {
public:
    virtual ~ISuiteOrderFamilies() = default;
    // False when there is no such family.
    virtual bool ReadFamily(int familyID, std::vector<TSuiteFamilyLine>& lines, double& tipAmount) = 0;
};

class TSuiteOrderDynamic {
public:
    TSuiteOrderDynamic();

    // Binds the stored order: by the object's ID, else by table number, else by event, suite
    // and customer (with the sale-state filter); then loads what it names.
    void Initialize();
    // The customer's defaults for a new order: notes, service charges, price levels, suite
    // discount, tax status, the default card (AddDefaultCard) and questions; then recalculates.
    void AssignSuiteCustomerDefaultSettings(QSuiteOrderSet orders, bool addDefaultCard);
    // Writes the order (a taken order number is replaced); ClearPrinting marks all printed.
    bool Finalize(bool clearPrinting);

    // A negative quantity is a return. Amount is the line's total; true when the line has a
    // link stock. A stock that is not there adds nothing.
    bool AddStock(int stockID, QSuiteOrderType type, double quantity, double price, const QString& note, bool priceFromLevel,
                  double& amount);
    void AddDiscount(double amount, bool add, QSuiteOrderType type);
    void AddServiceCharge(double amount, bool add, QSuiteOrderType type);
    double Recalculate(QSuiteOrderSet orders, TSuiteOrderRecalculateSet what);

    // The money figures (PrintOnly: the event-day lines still to print; FamilyID 0: all items).
    double CalculatedItems_Total_ExcludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedItems_TaxExc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedItems_TaxInc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedItems_Total_IncludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedServiceCharge_ExcludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedServiceCharge_TaxExc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedServiceCharge_IncludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedSuiteDiscount(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_ExcludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TaxExc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TaxInc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_IncludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    // Per tax level k (1 to 4): E[2k-2] contained in prices, E[2k-1] added on top.
    std::array<double, 8> CalculatedOrders_TaxBrokenOut(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TipTotal() const;
    double CalculatedOrders_PaymentTotal(bool includePreAuth) const;
    // The whole order with tax, less payments, plus tips.
    double CalculatedOrders_Balance(bool includePreAuth) const;

    // The customer summary receipt (widths 32 and 40), appended to `lines`.
    void GetCustomerSummary(QStringList& lines, int width, bool printOnly, int familyID = 0);
    // The pantry tickets of the event-day lines still to print, then those lines marked printed.
    void GetPantryPrint(std::vector<TPantryPrinter>& jobs, int width, int tillID);
    // Sends each ticket to its till's printer.
    void DoPantryPrint();

    int ID = 0;
    int TableNumber = 0;
    int SaleStateFilter = 0; // 0 any order, 1 not yet a sale, 2 already a sale
    QSuiteOrderSummary Summary;
    TOrganization Organization;
    TSuite Suite;
    TCustomer Customer;
    TEvent Event;
    TClerk EnteredClerk, ServerClerk;

private:
    TSuiteOrderTotals Totals(QSuiteOrderSet orders, bool printOnly, int familyID) const;
    // An order with at most one line takes the family's items at its price level, the family's
    // tip (on the event-day order) and the customer's service description on every line.
    void FillFromQuantityFamily(QSuiteOrderType type, int familyID);
    QString Option(int number);
    // The customer summary's parts: the head, an order's item lines (`only`: the stock items
    // of a family), the totals, the footer and the copies for the payments (false when there
    // is none to copy for).
    QStringList SummaryHead(int width);
    void AddSummaryItems(QStringList& body, const QSuiteOrder& order, int width, bool printOnly,
                         const QSet<int>* only) const;
    void AddSummaryTotals(QStringList& body, int width, bool printOnly, int familyID);
    QStringList SummaryFooter(int width);
    bool AddPaymentCopies(QStringList& lines, const QStringList& body, const QStringList& footer, int width);
    // One pantry's category ticket of the event-day lines still to print, for `till` (0: the
    // pantry's own till).
    struct TPantryTicketForm;
    void AddPantryTicket(std::vector<TPantryPrinter>& jobs, const TSuitePantry& pantry, int till, bool showPantry,
                         const TPantryTicketForm& form);
};

// The suite exception report of the first active event at the till's location: every
// customer and suite without an event-day order. False (lines untouched) without the till or
// the event.
bool PrintSuiteCustomerWithoutEDOReceipt(QStringList& lines, int tillID);

} // namespace bv
