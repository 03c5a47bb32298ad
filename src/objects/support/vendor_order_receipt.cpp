// The receipt of a vendor order for a narrow printer: a summary of the whole order, or one
// ticket per load of each product, each printed twice (office and vendor copy) for the vendor
// to sign.

#include "objects/support/vendor_order.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/common_string.h"
#include "framework/gateway.h"
#include "objects/venue/vending.h"

#include <cmath>

namespace bv {

namespace {

const QString SubTotalLabel = QStringLiteral("                  SUB TOTAL");
const QString ReturnedLabel = QStringLiteral("                   RETURNED");
const QString TaxLabel = QStringLiteral("                  SALES TAX");
const QString TotalLabel = QStringLiteral("                      TOTAL");
const QString SignatureLine = QStringLiteral("SIGNATURE : ___________________________");

QString Money(double amount) { return TCommonConvert::FloatToCurrencyString(amount); }
QString Figure(const QString& label, double amount) { return label + TStringCollection::PadLeft(Money(amount), 14); }
// The shortest decimal form; loads are worked to six places so that 2.995 - 2 prints 0.995.
QString Number(double x) { return TCommonConvert::FloatToStringFull(TCommonMath::RoundDecimal(x, 6)); }
void Blank(QStringList& lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines << QString();
}

QString Trailer()
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    return gateway ? GetVendingWorkstationTrailerFormatted(gateway->SystemWorkstation()) : QString();
}

void Summary(TVendorEventOrder& order, QStringList& out, const QString& trailer)
{
    QStringList body;
    TmgrVendorEventOrderItem& items = order.GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TVendorEventOrderItem* item = items.GetItem(i);
        if (item->IsRemoved())
            continue;
        body << TStringCollection::Pad(item->Issued.Stock->ShortDescription, 16)
                + TStringCollection::PadLeft(Number(item->Issued.GetAmountAsSellingUnit()), 7)
                + TStringCollection::PadLeft(Number(item->Returned.GetAmountAsSellingUnit()), 6)
                + TStringCollection::PadLeft(Money(item->CalculatedTotalPrice()), 12);
    }
    body << QString();
    body << Figure(SubTotalLabel, order.CalculatedItemsSubTotalPrice()) << Figure(ReturnedLabel, order.CalculatedItemsReturnedPrice())
         << Figure(TaxLabel, order.CalculatedTaxExclusive()) << Figure(TotalLabel, order.CalculatedItemsTotalPrice());
    Blank(body, 6);
    body << SignatureLine;
    out << QStringLiteral("--------------Vendor Copy--------------") << body << QStringLiteral("--------------End Vendor---------------");
    Blank(out, 2);
    out << trailer;
    Blank(out, 3);
}

// One ticket for `part` of a load (1 for a full load) at its own price, with its share of the
// line's added tax.
void Ticket(const TVendorEventOrderItem& item, double perLoad, double part, double price, double tax, QStringList& out,
            const QString& trailer)
{
    QStringList ticket;
    ticket << TStringCollection::PadCut(item.Issued.Stock->ShortDescription, 14) + TStringCollection::PadLeft(Number(perLoad), 6)
            + TStringCollection::PadLeft(Number(part), 7) + TStringCollection::PadLeft(QStringLiteral("0"), 6)
            + TStringCollection::PadLeft(Money(price), 8);
    ticket << QString();
    ticket << Figure(SubTotalLabel, price) << Figure(TaxLabel, tax) << Figure(TotalLabel, price + tax);
    Blank(ticket, 6);
    ticket << SignatureLine;
    Blank(ticket, 2);
    out << QStringLiteral("--------------Office Copy--------------") << ticket << QStringLiteral("--------------End Office---------------");
    Blank(out, 4);
    out << QStringLiteral("--------------Vendor Copy--------------") << ticket << QStringLiteral("--------------End Vendor---------------");
    Blank(out, 2);
    out << trailer;
    Blank(out, 3);
}

// Net loads N print floor(N) full tickets and one more for a fraction, each at the price of
// what it shows. The line's added tax (to the cent) is shared by loads, cent-exact: each
// ticket gets the share of the loads printed so far less what earlier tickets took, so the
// tickets' tax sums to the line's.
int Loads(const TVendorEventOrderItem& item, QStringList& out, const QString& trailer)
{
    const double perLoad = VendingCategoryQuantityByID(item.Issued.Stock->CategoryID);
    const double issued = perLoad == 0 ? 0 : item.Issued.GetAmountAsSellingUnit() / perLoad;
    const double returned = perLoad == 0 ? 0 : item.Returned.GetAmountAsSellingUnit() / perLoad;
    const double net = TCommonMath::RoundDecimal(issued - returned, 6);
    if (net <= 0)
        return 0;
    const double loadPrice = item.CalculatedUnitPrice() * perLoad;
    const qint64 taxCents = Cents(item.TaxExclusive);
    int tickets = 0;
    double printed = 0;
    qint64 taxGiven = 0;
    for (double left = net; left > 0; left = TCommonMath::RoundDecimal(left - 1, 6)) {
        const double part = std::min(1.0, left);
        printed = TCommonMath::RoundDecimal(printed + part, 6);
        const qint64 taxSoFar = std::llround(double(taxCents) * printed / net);
        Ticket(item, perLoad, part, TCommonMath::RoundDecimal(loadPrice * part, 2), (taxSoFar - taxGiven) / 100.0, out, trailer);
        taxGiven = taxSoFar;
        ++tickets;
    }
    return tickets;
}

} // namespace

void TVendorEventOrder::CreateOrderReceiptStrings(QStringList& lines)
{
    lines.clear();
    ReconcileTax();
    const QString trailer = Trailer();
    if (!PrintLoads) {
        Summary(*this, lines, trailer);
        return;
    }
    int tickets = 0;
    TmgrVendorEventOrderItem& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetItem(i)->IsNotRemoved())
            tickets += Loads(*items.GetItem(i), lines, trailer);
    LoadPrintIndex = tickets;
}

} // namespace bv
