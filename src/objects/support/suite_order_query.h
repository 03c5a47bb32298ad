#pragma once
// Lists of suite orders for the consolidated suite report and the event-order thread: chosen by
// event, suite, customer, organisation, serving clerk, sale and invoice state, payment media,
// table and date (every value bound), summed over the list, and written out as the report's
// media and product totals. Each listed order is the stored suite order itself, so every
// figure comes from its own calculation; the list only adds the sums and the texts.

#include "objects/sales/suite_order_summary.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace bv {

struct QSuiteOrderSummaryFilter {
    QString IDList;          // summary keys, comma-separated; parsed to numbers and bound
    int EventID = 0, SuiteID = 0, CustomerID = 0, OrganizationID = 0, ServerClerkID = 0;
    int SaleState = 0;       // 0 any, 1 no sale yet, 2 settled by a sale
    int InvoiceState = 0;    // 0 any, 1 with a customer invoice, 2 without
    QString MediaLogicalIDs; // only orders with a payment in one of these media
    int TableNumber = 0;
    int TableState = 0;      // 0 any, 1 with a table number, 2 without
    QDateTime DateCreatedFrom; // the whole of its day
    int CustomerInvoiceID = 0;
    void Clear() { *this = {}; }
    // The conditions on "tblSuiteOrderSummary SOS" joined to "tblSuite SOS_SUITE"; removed
    // orders never match.
    void GetConditions(BoSql& sql) const;
};

class QmgrSuiteOrderSummary {
public:
    QSuiteOrderSummaryFilter Filter;

    // The orders the filter selects, oldest first, each with its orders, lines, payments and
    // answers; false when the select failed.
    bool Load();
    int GetCount() const { return int(items_.size()); }
    QSuiteOrderSummary* GetItem(int i) const { return items_[std::size_t(i)].get(); }
    QSuiteOrderSummary* Add();

    // Sums over the list, each order's own figure as it reports it.
    double CalculatedOrders_IncludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TaxExc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TaxInc(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedServiceCharge_IncludingTax(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedSuiteDiscount(QSuiteOrderSet orders, bool printOnly = false, int familyID = 0) const;
    double CalculatedOrders_TipTotal() const;

    // Payments per media in order of first appearance: a card payment counts once paid; a
    // removed payment does not count. "<media, 16 wide>:<amount with tip, 15 wide>".
    QString GetMediaTotals() const;
    // Products (system items of PLU 19000 and up left out, removed lines too) in order of first
    // appearance: "<whole quantity, 5 wide>x <description, 16 wide><value, 9 wide>".
    QString GetStockTotals() const;
    // By event, then suite, then customer name, letter case ignored.
    void SortByEventSuiteCustomer();

private:
    std::vector<std::unique_ptr<QSuiteOrderSummary>> items_;
    std::vector<std::array<QString, 3>> names_;
};

// Records the customer invoice that covers the stored order, on its row alone; false when the
// order is not stored or the row could not be written.
bool AssignInvoiceID(const QSuiteOrderSummary& summary, int invoiceID);
// What is still to pay: the orders with tax less the payments received (a card only
// pre-authorised is not received yet).
double UnpaidBalance(const QSuiteOrderSummary& summary);

// The next free table number: above every summary's (deleted ones too) and every table of
// till 2. Given to the summary and returned.
int GenerateUniqueTableNumber(QSuiteOrderSummary& summary);

} // namespace bv
