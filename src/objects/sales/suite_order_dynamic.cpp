#include "objects/sales/suite_order_dynamic.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "objects/sales/card_number.h"
#include "objects/sales/media.h"
#include "objects/sales/service_charge.h"
#include "objects/venue/event_type.h"
#include "objects/venue/suite_pantry.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/service_registry.h"

#include <QDateTime>
#include <QSet>

namespace bv {

namespace {

const QString RuleText = QStringLiteral("----------------------------------------");

QString Money(double amount) { return TCommonConvert::FloatToCurrencyString(amount); }
QString Fit(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }
QString Cut(const QString& text, int width) { return text.left(width); }

// The receipt's line shapes, each cut to the width and upper-cased.
struct TReceiptForm {
    int Width = 40;
    QString Rule() const { return Cut(RuleText, Width); }
    QString Title(const QString& text) const
    {
        if (text.size() >= Width)
            return text.toUpper();
        const int left = Width / 2 - int(text.size()) / 2;
        return (QString(left, QLatin1Char('-')) + text).leftJustified(Width, QLatin1Char('-')).toUpper();
    }
    QString Label(const QString& label, const QString& value, bool aligned = false) const
    {
        return Cut(Fit(label, 10) + QStringLiteral(": ") + (aligned ? value.rightJustified(7) : value), Width).toUpper();
    }
    QString Pair(const QString& label1, const QString& value1, const QString& label2, const QString& value2) const
    {
        const QString left = label1.isEmpty() ? QString(19, QLatin1Char(' ')) : Fit(label1, 10) + QLatin1Char(':') + value1.rightJustified(8);
        return Cut(left + QLatin1Char(' ') + Fit(label2, 10) + QStringLiteral(": ") + value2.rightJustified(8), Width).toUpper();
    }
    QString Detail(const QString& label, const QString& value) const
    {
        return Cut(QStringLiteral("  ") + Fit(label, 12) + QStringLiteral(": ") + value, Width).toUpper();
    }
};

QString T(const char* text) { return TranslateText(QLatin1String(text)); }

bool OptionIsTrue(const QString& value) { return TCommonConvert::StringToBoolean(value); }

QSet<int> FamilyStock(int familyID)
{
    QSet<int> items;
    auto q = BoExecute(QStringLiteral("TSuiteOrderDynamic.FamilyStock"),
                       BoSql{QStringLiteral("select StockID from tblStockFamilyItem where FamilyID = ?")}.Bind(familyID));
    for (q->First(); !q->Eof(); q->Next())
        items.insert(q->Field(0).AsInteger());
    return items;
}

void LoadIf(TBASEObject& o)
{
    if (o.ID != 0)
        o.Load();
}

} // namespace

TSuiteOrderDynamic::TSuiteOrderDynamic() { Summary.ActivateSubjects(true, false); }

QString TSuiteOrderDynamic::Option(int number)
{
    return Organization.ID != 0 && Organization.DB()->IsLoaded() ? Organization.GetSystemOptionByID_Query(number) : QString();
}

void TSuiteOrderDynamic::Initialize()
{
    Summary.ID = ID;
    if (ID != 0) {
        Summary.Load();
        Summary.ActivateSubjects(true, true);
    } else if (TableNumber != 0) {
        Summary.LoadByFilter(0, 0, 0, 0, TableNumber);
    }
    if (Summary.ID == 0 && Event.ID != 0 && Suite.ID != 0 && Customer.ID != 0
        && Summary.LoadByFilter(Event.ID, Suite.ID, Customer.ID, SaleStateFilter))
        ID = Summary.ID;
    const bool stored = Summary.ID != 0;
    // An ID the object has goes into a new order; one it lacks comes from the stored order.
    const auto bind = [stored](int& own, int& summary) {
        if (own != 0 && !stored)
            summary = own;
        else if (own == 0)
            own = summary;
    };
    bind(Suite.ID, Summary.SuiteID);
    bind(Customer.ID, Summary.CustomerID);
    bind(Event.ID, Summary.EventID);
    bind(EnteredClerk.ID, Summary.EnteredClerkID);
    bind(ServerClerk.ID, Summary.ServerClerkID);
    if (TableNumber == 0)
        TableNumber = Summary.TableNumber;
    for (TBASEObject* o : std::initializer_list<TBASEObject*>{&Suite, &Customer, &Event, &EnteredClerk, &ServerClerk})
        LoadIf(*o);
    if (Organization.ID == 0)
        Organization.ID = Suite.OrganizationID;
    LoadIf(Organization);
    Summary.LoadOrganizationOptions(Organization.ID);
    if (!stored)
        Summary.GenerateUniqueOrderNumber();
}

void TSuiteOrderDynamic::AssignSuiteCustomerDefaultSettings(QSuiteOrderSet orders, bool addDefaultCard)
{
    if (Customer.ID == 0 || !Customer.DB()->IsLoaded())
        return;
    if (Summary.Notes.isEmpty())
        Summary.Notes = Customer.OrderComments;
    QSuiteOrder& ado = *Summary.AdvanceDayOrder;
    QSuiteOrder& edo = *Summary.EventDayOrder;
    if (Customer.ADOServiceChargeID != 0)
        ado.ServiceChargeID = Customer.ADOServiceChargeID;
    if (Customer.EDOServiceChargeID != 0)
        edo.ServiceChargeID = Customer.EDOServiceChargeID;
    if (Customer.ADOPriceLevelID != 0)
        ado.PriceLevelID = Customer.ADOPriceLevelID;
    if (Customer.EDOPriceLevelID != 0)
        edo.PriceLevelID = Customer.EDOPriceLevelID;
    if (Customer.SuiteDiscountID != 0)
        ado.SuiteDiscountID = edo.SuiteDiscountID = Customer.SuiteDiscountID;
    Summary.TaxStatus = Customer.TaxStatus;
    Summary.ActivateSubjects(true, false);
    if (addDefaultCard && Customer.DefaultCreditCardID != 0) {
        TCustomerCreditCard card;
        card.ID = Customer.DefaultCreditCardID;
        card.Load();
        TmgrMedia media;
        TMedia* cardMedia = media.ObjectByLogicalID(3);
        if (card.DB()->IsLoaded()) {
            QSuiteOrderSummaryTransaction* t = Summary.Transactions->Add();
            t->MediaID = cardMedia ? cardMedia->ID : 0;
            t->LoadMedia();
            // The row keeps the number masked and its cipher; expiry and name stay in memory.
            t->CardNumber = card.CardNumberDecryted();
            t->CardExpiry = card.ExpirySpecial();
            t->CardName = card.CardName;
            Summary.Transactions->SetChanged();
        }
    }
    auto q = BoExecute(QStringLiteral("TSuiteOrderDynamic.CustomerQuestions"),
                       BoSql{QStringLiteral("select QuestionID from tblCustomerQuestion where CustomerID = ? order by ID")}.Bind(Customer.ID));
    for (q->First(); !q->Eof(); q->Next()) {
        Summary.Questions->Add()->QuestionID = q->Field(0).AsInteger();
        Summary.Questions->SetChanged();
    }
    for (const auto& [type, familyID] : {std::pair{soAdvanceDayOrder, Customer.ADOStockFamilyID}, {soEventDayOrder, Customer.EDOStockFamilyID}}) {
        if (!(orders & OrderSetOf(type)))
            continue;
        if (familyID != 0)
            FillFromQuantityFamily(type, familyID);
        Recalculate(OrderSetOf(type), rcBoth);
    }
}


void TSuiteOrderDynamic::FillFromQuantityFamily(QSuiteOrderType type, int familyID)
{
    QSuiteOrder& order = type == soAdvanceDayOrder ? *Summary.AdvanceDayOrder : *Summary.EventDayOrder;
    if (order.ItemCount() > 1)
        return;
    // The quantities of a stock family belong to the stock objects' quantity families.
    ISuiteOrderFamilies* families = Services().Get<ISuiteOrderFamilies>();
    if (!families) {
        LogActivity(QStringLiteral("Suite order %1: filling the order from stock quantity family %2 is not handled")
                        .arg(Summary.OrderNumber)
                        .arg(familyID));
        return;
    }
    std::vector<TSuiteFamilyLine> lines;
    double tip = 0;
    if (!families->ReadFamily(familyID, lines, tip)) {
        LogActivity(QStringLiteral("Suite order %1: there is no stock quantity family %2 to fill the order from")
                        .arg(Summary.OrderNumber)
                        .arg(familyID));
        return;
    }
    for (const TSuiteFamilyLine& line : lines)
        order.AddStock(line.StockID, line.SellingQty, 0, 0, QString(), true);
    if (tip != 0) {
        const int tipStock = BoScalar(QStringLiteral("TSuiteOrderDynamic.TipStock"),
                                      BoSql{QStringLiteral("select ID from tblStock where PLU = ? and COALESCE(IsDeleted, 'N') = 'N' "
                                                           "order by ID")}
                                          .Bind(PluTip),
                                      QStringLiteral("ID"))
                                 .toInt();
        if (tipStock != 0)
            Summary.EventDayOrder->AddStock(tipStock, 1, 0, tip, QString(), false);
    }
    TmgrServiceDescription descriptions;
    descriptions.Flt()->OrganizationID = Organization.ID;
    descriptions.Load();
    const TServiceDescription* service =
        descriptions.DefaultServiceDescription(Customer.DB()->IsLoaded() ? Customer.ServiceDescriptionID : 0);
    if (!service || !order.Items)
        return;
    for (int i = 0; i < order.Items->GetCount(); ++i) {
        QSuiteOrderItem* item = order.Items->GetItem(i);
        if (item->IsRemoved())
            continue;
        item->ServiceDescriptionID = service->ID;
        item->SetChanged();
    }
    order.Items->SetChanged();
}

bool TSuiteOrderDynamic::Finalize(bool clearPrinting)
{
    Summary.EventID = Event.ID;
    Summary.SuiteID = Suite.ID;
    Summary.CustomerID = Customer.ID;
    Summary.EnteredClerkID = EnteredClerk.ID;
    Summary.ServerClerkID = ServerClerk.ID;
    if (Summary.OrderNumber.isEmpty() || Summary.SuiteOrderSummaryNumberExists())
        Summary.GenerateUniqueOrderNumber();
    for (QSuiteOrder* order : {Summary.AdvanceDayOrder.get(), Summary.EventDayOrder.get()}) {
        if (clearPrinting)
            order->ClearRequiredPrinting();
        order->SetChanged();
    }
    Summary.SetChanged();
    const bool saved = Summary.Save() && Summary.DB()->IsLoaded();
    ID = Summary.ID;
    return saved;
}

bool TSuiteOrderDynamic::AddStock(int stockID, QSuiteOrderType type, double quantity, double price, const QString& note,
                                  bool priceFromLevel, double& amount)
{
    amount = 0;
    if (type != soAdvanceDayOrder && type != soEventDayOrder)
        return false;
    QSuiteOrderItem* item = Summary.Order(type)->AddStock(stockID, quantity >= 0 ? quantity : 0, quantity < 0 ? -quantity : 0, price, note,
                                                          priceFromLevel);
    if (item)
        amount = item->CalculatedTotal();
    Recalculate(OrderSetOf(type), rcBoth);
    return item && item->LinkStockID != 0;
}

void TSuiteOrderDynamic::AddDiscount(double amount, bool add, QSuiteOrderType type)
{
    if (type == soAdvanceDayOrder || type == soEventDayOrder)
        Summary.Order(type)->ApplyDiscount(amount, add);
}

void TSuiteOrderDynamic::AddServiceCharge(double amount, bool add, QSuiteOrderType type)
{
    if (type != soAdvanceDayOrder && type != soEventDayOrder)
        return;
    QSuiteOrder* order = Summary.Order(type);
    order->ServiceChargeAmount = add ? amount + order->ServiceChargeAmount : amount;
}

double TSuiteOrderDynamic::Recalculate(QSuiteOrderSet orders, TSuiteOrderRecalculateSet what)
{
    double result = 0;
    for (QSuiteOrder* order : {Summary.AdvanceDayOrder.get(), Summary.EventDayOrder.get()}) {
        if (!(orders & OrderSetOf(order->OrderType)))
            continue;
        if (what & (1u << rcDiscount)) {
            TSuiteDiscount discount;
            discount.ID = order->SuiteDiscountID;
            if (discount.ID != 0)
                discount.Reload();
            if (discount.ID != 0 && discount.DB()->IsLoaded()) {
                // Reckoned on the discountable lines with their added tax.
                TSuiteOrderCharges charges;
                ApplySuiteDiscount(discount, charges);
                charges.NotTaxed = Summary.TaxStatus == ctNotTaxed;
                const auto levels = Summary.TaxLevels();
                const double amount = CalculateSuiteOrder(Summary.OrderLines(*order, levels), RatesOf(levels), charges).Discount;
                order->ApplyDiscount(amount, false);
                result += amount;
            }
        }
        if (what & (1u << rcServiceCharge)) {
            TServiceCharge service;
            result += service.CalculateSuiteOrder(Summary, order->OrderType);
        }
    }
    return result;
}

TSuiteOrderTotals TSuiteOrderDynamic::Totals(QSuiteOrderSet orders, bool printOnly, int familyID) const
{
    return Summary.Totals(orders, printOnly, familyID);
}

double TSuiteOrderDynamic::CalculatedItems_Total_ExcludingTax(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).Items; }
double TSuiteOrderDynamic::CalculatedItems_TaxExc(QSuiteOrderSet o, bool p, int f) const
{
    const TSuiteOrderTotals t = Totals(o, p, f);
    return RoundCents(t.TaxExc - t.ServiceTaxExc);
}
double TSuiteOrderDynamic::CalculatedItems_TaxInc(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).TaxInc; }
double TSuiteOrderDynamic::CalculatedItems_Total_IncludingTax(QSuiteOrderSet o, bool p, int f) const
{
    return CalculatedItems_Total_ExcludingTax(o, p, f) + CalculatedItems_TaxExc(o, p, f);
}
double TSuiteOrderDynamic::CalculatedServiceCharge_ExcludingTax(QSuiteOrderSet o, bool p, int f) const
{
    return Totals(o, p, f).ServiceCharge;
}
double TSuiteOrderDynamic::CalculatedServiceCharge_TaxExc(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).ServiceTaxExc; }
double TSuiteOrderDynamic::CalculatedServiceCharge_IncludingTax(QSuiteOrderSet o, bool p, int f) const
{
    const TSuiteOrderTotals t = Totals(o, p, f);
    return t.ServiceCharge + t.ServiceTaxExc;
}
double TSuiteOrderDynamic::CalculatedSuiteDiscount(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).Discount; }
double TSuiteOrderDynamic::CalculatedOrders_ExcludingTax(QSuiteOrderSet o, bool p, int f) const
{
    const TSuiteOrderTotals t = Totals(o, p, f);
    return RoundCents(t.Items + t.ServiceCharge - t.Discount);
}
double TSuiteOrderDynamic::CalculatedOrders_TaxExc(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).TaxExc; }
double TSuiteOrderDynamic::CalculatedOrders_TaxInc(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).TaxInc; }
double TSuiteOrderDynamic::CalculatedOrders_IncludingTax(QSuiteOrderSet o, bool p, int f) const { return Totals(o, p, f).Total; }

std::array<double, 8> TSuiteOrderDynamic::CalculatedOrders_TaxBrokenOut(QSuiteOrderSet o, bool p, int f) const
{
    const TSuiteOrderTotals t = Totals(o, p, f);
    std::array<double, 8> e{};
    for (int k = 0; k < 4; ++k) {
        e[2 * k] = RoundCents(t.TaxIncByLevel[k]);
        e[2 * k + 1] = RoundCents(t.TaxExcByLevel[k]);
    }
    return e;
}

double TSuiteOrderDynamic::CalculatedOrders_TipTotal() const
{
    return Summary.Transactions ? Summary.Transactions->CalculatedTotalTip() : 0;
}

double TSuiteOrderDynamic::CalculatedOrders_PaymentTotal(bool includePreAuth) const
{
    return Summary.Transactions ? Summary.Transactions->CalculatedTotalPayment(includePreAuth) : 0;
}

double TSuiteOrderDynamic::CalculatedOrders_Balance(bool includePreAuth) const
{
    return CalculatedOrders_IncludingTax(soBoth) - CalculatedOrders_PaymentTotal(includePreAuth) + CalculatedOrders_TipTotal();
}

// ---- The customer summary receipt

void TSuiteOrderDynamic::GetCustomerSummary(QStringList& lines, int width, bool printOnly, int familyID)
{
    QStringList body = SummaryHead(width);
    const TReceiptForm f{width};
    const QSet<int> family = familyID != 0 ? FamilyStock(familyID) : QSet<int>();
    const QSet<int>* only = familyID != 0 ? &family : nullptr;
    if (!printOnly && Summary.AdvanceDayOrder->ItemCount() > 1) {
        body << f.Label(T("ADO TOTAL"), Money(CalculatedOrders_IncludingTax(soADO, false, familyID))) << f.Rule();
        AddSummaryItems(body, *Summary.AdvanceDayOrder, width, printOnly, only);
        body << f.Rule();
    }
    if (Summary.EventDayOrder->ItemCount() > 1) {
        if (!printOnly)
            body << f.Label(T("EDO TOTAL"), Money(CalculatedOrders_IncludingTax(soEDO, false, familyID))) << f.Rule();
        AddSummaryItems(body, *Summary.EventDayOrder, width, printOnly, only);
        body << f.Rule();
    }
    body << QString();
    AddSummaryTotals(body, width, printOnly, familyID);
    body << f.Rule();

    const QStringList footer = SummaryFooter(width);
    // A copy for each card payment, then one for the other payments; without payments one.
    const bool copies = !printOnly && Summary.Transactions && Summary.Transactions->GetCount() > 0
                        && AddPaymentCopies(lines, body, footer, width);
    if (!copies)
        lines << body << footer;
}

QStringList TSuiteOrderDynamic::SummaryHead(int width)
{
    const TReceiptForm f{width};
    QStringList body;
    body << f.Rule() << f.Title(T("CUSTOMER SUMMARY")) << f.Rule();
    const QString header = Option(232);
    if (!header.isEmpty())
        body << header.rightJustified(width / 2 + int(header.size()) / 2).leftJustified(width) << f.Rule();
    body << f.Label(T("Event"), Event.DisplayString(), true);
    body << f.Label(T("Customer"), Summary.CustomerName.isEmpty() ? Customer.DisplayString()
                                                                  : Summary.CustomerName + QStringLiteral(" (") + Customer.DisplayString()
                                                                        + QLatin1Char(')'));
    body << f.Label(T("Suite"), Suite.DisplayString()) << f.Label(T("Order #"), Summary.OrderNumber);
    const QDateTime now = QDateTime::currentDateTime();
    body << f.Label(T("Printed"), now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss")));
    if (Option(3012) != QLatin1String("N"))
        body << f.Label(T("Server"), ServerClerk.DisplayString());
    body << f.Rule();
    return body;
}

void TSuiteOrderDynamic::AddSummaryItems(QStringList& body, const QSuiteOrder& order, int width, bool printOnly,
                                         const QSet<int>* only) const
{
    for (int i = 0; order.Items && i < order.Items->GetCount(); ++i) {
        const QSuiteOrderItem* item = order.Items->GetItem(i);
        const int plu = item->StockPLU;
        const double quantity = printOnly ? item->RequiredPrinting() : item->Quantity();
        if ((plu >= PluCardNumber && plu <= PluTip) || plu == PluTaxRounding || !item->DoInclude() || quantity == 0
            || (item->LinkStockID != 0 && item->LinkStockID != item->StockID && quantity * item->SellUnitPrice <= 0)
            || (only && !only->contains(item->StockID)))
            continue;
        const QString name = Fit(item->ShortDisplayString(), 16);
        const QString price = Money(item->SellUnitPrice);
        if (quantity == 1) {
            body << QStringLiteral("   ") + name + price.rightJustified(width - 19);
        } else {
            body << QStringLiteral("   ") + name;
            body << QStringLiteral("     ") + QString::number(quantity).rightJustified(3) + QStringLiteral(" @ ") + price.leftJustified(10)
                        + Money(RoundCents(quantity * item->SellUnitPrice)).rightJustified(width - 21);
        }
    }
}

void TSuiteOrderDynamic::AddSummaryTotals(QStringList& body, int width, bool printOnly, int familyID)
{
    const TReceiptForm f{width};
    const TSuiteOrderTotals t = Totals(soBoth, printOnly, familyID);
    const double tips = CalculatedOrders_TipTotal();
    const bool showInc = t.TaxInc != 0 && OptionIsTrue(Option(200));
    if (width != 40) {
        body << f.Label(T("ITEMS TOT"), Money(t.Items), true);
        if (t.Discount != 0)
            body << f.Label(T("DISCOUNT"), Money(t.Discount), true);
        body << f.Label(T("SERV CHRG"), Money(t.ServiceCharge), true) << f.Label(T("TIPS"), Money(tips), true)
             << f.Label(T("TAX EXC"), Money(t.TaxExc), true) << QString() << f.Label(T("TOTAL"), Money(t.Total), true);
        if (Summary.TaxStatus == ctTaxed && showInc)
            body << f.Label(T("TAX INC"), Money(t.TaxInc), true);
        return;
    }
    if (t.Discount != 0)
        body << f.Pair(T("ITEMS TOT"), Money(t.Items), T("DISCOUNT"), Money(-t.Discount));
    else
        body << f.Label(T("ITEMS TOT"), Money(t.Items), true);
    body << f.Label(T("SERV CHRG"), Money(t.ServiceCharge), true) << f.Label(T("TIPS"), Money(tips), true);
    const QString total = f.Pair(QString(), QString(), T("TOTAL"), Money(t.Total));
    if (Summary.TaxStatus == ctNotTaxed) {
        body << QString() << total;
        return;
    }
    // Broken out: one line per tax level (exclusive at odd places, inclusive at even).
    const bool breakOut = Option(239) == QLatin1String("B");
    const std::array<double, 8> e = CalculatedOrders_TaxBrokenOut(soBoth, printOnly, familyID);
    const auto levels = Summary.TaxLevels();
    const auto taxLines = [&](int at, const char* label, double amount) {
        if (!breakOut) {
            body << f.Label(T(label), Money(amount), true);
            return;
        }
        for (int k = 0; k < 4; ++k)
            if (e[2 * k + at] != 0)
                body << f.Pair(QString(), QString(), levels[k].Description, Money(e[2 * k + at]));
    };
    taxLines(1, "TAX EXC", t.TaxExc);
    body << QString() << total;
    if (showInc)
        taxLines(0, "TAX INC", t.TaxInc);
}

QStringList TSuiteOrderDynamic::SummaryFooter(int width)
{
    QStringList footer;
    for (const QString& line : Option(3010).split(QLatin1Char('\n'))) {
        const QString l = Cut(QString(line).remove(QLatin1Char('\r')).toUpper(), width);
        if (Customer.ReportOmitTip && (l.contains(QLatin1String("TIP")) || l.contains(QLatin1String("GRATUITY"))))
            continue;
        footer << l;
    }
    return footer;
}

bool TSuiteOrderDynamic::AddPaymentCopies(QStringList& lines, const QStringList& body, const QStringList& footer, int width)
{
    const TReceiptForm f{width};
    bool copies = false;
    auto& list = *Summary.Transactions;
    const double paidAll = CalculatedOrders_PaymentTotal(true), paid = CalculatedOrders_PaymentTotal(false);
    const QString otherPayments = Fit(T("Other Payments").toUpper(), 16);
    for (int i = 0; i < list.GetCount(); ++i) {
        QSuiteOrderSummaryTransaction* p = list.GetItem(i);
        if (p->IsRemoved() || p->Amount == 0 || !p->MediaIsCreditCard)
            continue;
        QStringList copy = body;
        const QString state = p->PaymentState == sotPreAuth ? QStringLiteral("(") + T("PRE AUTH") + QLatin1Char(')') : QString();
        copy << Fit(p->MediaDescription, 16) + (state + QStringLiteral("  ") + Money(p->Amount)).rightJustified(width - 16);
        if (p->TipAmount != 0)
            copy << f.Detail(T("Tip Amount"), Money(p->TipAmount));
        copy << f.Detail(QStringLiteral("Card Number"), ReturnCreditCardMasked(p->CardNumber));
        if (!p->CardAuth.isEmpty())
            copy << f.Detail(QStringLiteral("Card Auth"), p->CardAuth);
        if (p->PaymentState == sotPaid) {
            if (list.GetCount() > 1)
                copy << otherPayments + Money(paidAll - p->Amount).rightJustified(width - 16);
            copy << f.Detail(T("TOTAL"), Money(paid));
        }
        lines << copy << f.Rule() << footer;
        copies = true;
    }
    QStringList others;
    double settled = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const QSuiteOrderSummaryTransaction* p = list.GetItem(i);
        if (p->IsRemoved() || p->MediaIsCreditCard)
            continue;
        others << Fit(p->MediaDescription, 16) + (QStringLiteral("  ") + Money(p->Amount)).rightJustified(width - 16);
        if (p->TipAmount != 0)
            others << QStringLiteral("  ") + T("Tip Amount").toUpper() + QStringLiteral("    ")
                          + Money(p->TipAmount).rightJustified(width - 16);
        if (p->PaymentState != sotPreAuth)
            settled += p->Amount;
    }
    if (others.isEmpty())
        return copies;
    lines << body << others;
    if (RoundCents(paid - settled) != 0)
        lines << otherPayments + Money(paidAll - settled).rightJustified(width - 16);
    lines << QString() << Fit(T("TOTAL").toUpper(), 16) + Money(paid).rightJustified(width - 16) << f.Rule() << footer;
    return true;
}

// ---- Pantry tickets

// What every category ticket of one pantry print shares.
struct TSuiteOrderDynamic::TPantryTicketForm {
    int Width = 40;
    bool ShowCode = false;        // the item's stock code after its name
    QString Trailer;              // the family organisation's closing text
    const TSuitePantry* Master = nullptr; // the family's master pantry, when it loaded
    QList<int> Categories;        // of the event-day lines, in their order
};

namespace {

// The logical id of the till with this row id; 0 when it does not load.
int TillLogicalID(int tillRowID)
{
    TTill till;
    till.ID = tillRowID;
    LoadIf(till);
    return till.DB()->IsLoaded() ? till.LogicalID : 0;
}

} // namespace

void TSuiteOrderDynamic::GetPantryPrint(std::vector<TPantryPrinter>& jobs, int width, int tillID)
{
    QSuiteOrder& edo = *Summary.EventDayOrder;
    const auto markPrinted = [&] {
        edo.ClearRequiredPrinting();
        edo.SetChanged();
        Summary.SetChanged();
    };
    const TEventType* eventType = Event.GetEventType();
    if (!Event.IsStateProgress() || (eventType && eventType->ID != 0 && eventType->DisableSuitePantryPrinting)) {
        if (!(Option(3031) == QLatin1String("Y") && !Event.IsStateComplete()))
            markPrinted();
        return;
    }
    TSuiteFamily family;
    family.ID = Suite.SuiteFamilyID;
    LoadIf(family);
    TmgrSuiteFamilyPantry pantries;
    pantries.Owner = &family;
    if (family.ID != 0)
        pantries.LoadWithPantries();
    TOrganization familyOrganization;
    familyOrganization.ID = family.OrganizationID;
    LoadIf(familyOrganization);
    const bool hasPantries = pantries.GetCount() > 0 && familyOrganization.DB()->IsLoaded();
    TSuitePantry master;
    master.ID = family.MasterSuitePantryID;
    LoadIf(master);

    TPantryTicketForm form;
    form.Width = width;
    form.ShowCode = hasPantries && TCommonConvert::StringToBoolean(familyOrganization.GetSystemOptionByID_Query(SystemOptionID::PantryShowCode));
    form.Trailer = hasPantries ? familyOrganization.GetSystemOptionByID_Query(SystemOptionID::PantryTrailer) : QString();
    form.Master = master.ID != 0 && master.DB()->IsLoaded() ? &master : nullptr;
    for (int i = 0; edo.Items && i < edo.Items->GetCount(); ++i)
        if (!form.Categories.contains(edo.Items->GetItem(i)->StockCategoryID))
            form.Categories << edo.Items->GetItem(i)->StockCategoryID;

    // A pantry prints the customer summary of its family's items, or its category ticket.
    const auto pantryJob = [&](const TSuitePantry& pantry, int till, bool showPantry) {
        if (!pantry.PrintCustomerSummary) {
            AddPantryTicket(jobs, pantry, till, showPantry, form);
            return;
        }
        const int printer = till != 0 ? till : TillLogicalID(pantry.TillID);
        QStringList summary;
        GetCustomerSummary(summary, 40, true, pantry.StockFamilyID);
        if (!summary.isEmpty())
            jobs.push_back({printer, summary});
    };
    for (int i = 0; i < pantries.GetCount(); ++i) {
        TSuitePantry pantry;
        pantry.ID = pantries.GetItem(i)->SuitePantryID;
        LoadIf(pantry);
        if (pantry.DB()->IsLoaded())
            pantryJob(pantry, 0, true);
    }
    if (tillID != 0) {
        TSuitePantry masterPantry;
        masterPantry.ID = Option(240).toInt();
        LoadIf(masterPantry);
        if (masterPantry.ID != 0 && masterPantry.DB()->IsLoaded())
            pantryJob(masterPantry, tillID, false);
    }
    markPrinted();
}

void TSuiteOrderDynamic::AddPantryTicket(std::vector<TPantryPrinter>& jobs, const TSuitePantry& pantry, int till,
                                         bool showPantry, const TPantryTicketForm& form)
{
    const QSuiteOrder& edo = *Summary.EventDayOrder;
    const int width = form.Width;
    const QSet<int> items = FamilyStock(pantry.StockFamilyID);
    QStringList blocks;
    for (int category : form.Categories) {
        QStringList block;
        for (int i = 0; edo.Items && i < edo.Items->GetCount(); ++i) {
            const QSuiteOrderItem* item = edo.Items->GetItem(i);
            if (item->StockCategoryID != category || !items.contains(item->StockID))
                continue;
            const double quantity = item->RequiredPrinting();
            if (quantity == 0)
                continue;
            if (quantity < 0)
                block << QStringLiteral("**VOID**");
            QString name = item->ShortDisplayString();
            if (!item->GenericStockDescription.isEmpty())
                name += QStringLiteral("(") + item->StockShortDescription + QLatin1Char(')');
            QString text = Fit(name, 16);
            if (form.ShowCode)
                text += QStringLiteral("     ") + item->StockCode;
            block << QString::number(quantity).rightJustified(6) + QStringLiteral(" x ") + Fit(text, width - 19);
        }
        if (block.isEmpty())
            continue;
        if (!pantry.PrintUnGrouped) {
            const QVariant description = BoScalar(QStringLiteral("TSuiteOrderDynamic.Category"),
                                                  BoSql{QStringLiteral("select Description from tblCategory where ID = ?")}.Bind(category),
                                                  QStringLiteral("Description"));
            blocks << QStringLiteral("CATEGORY: ") + description.toString();
        }
        blocks << block;
    }
    if (blocks.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList ticket{Cut(RuleText, width), QStringLiteral("Suite    :  ") + Suite.DisplayString(),
                       QStringLiteral("Customer :  ") + (Summary.CustomerName.isEmpty() ? Customer.DisplayString() : Summary.CustomerName)};
    if (showPantry) {
        ticket << QStringLiteral("Pantry   :  ") + pantry.Description;
        if (form.Master)
            ticket << QStringLiteral("Mast. Pan:  ") + form.Master->Description;
    }
    ticket << QStringLiteral("Server   :  ") + ServerClerk.DisplayString() << QStringLiteral("Order #  :  ") + Summary.OrderNumber
           << QStringLiteral("Printed  :  ") + now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss"))
           << Cut(RuleText, width) << blocks << Cut(RuleText, width);
    if (!form.Trailer.isEmpty())
        ticket << form.Trailer.split(QLatin1Char('\n'));
    jobs.push_back({till != 0 ? till : TillLogicalID(pantry.TillID), ticket});
}

void TSuiteOrderDynamic::DoPantryPrint()
{
    std::vector<TPantryPrinter> jobs;
    GetPantryPrint(jobs, 40, 0);
    for (const TPantryPrinter& job : jobs) {
        TmgrTill tills;
        TTill* till = tills.ObjectByLogicalID(job.TillID, true);
        if (!till) {
            LogActivity(QStringLiteral("Suite order %1: no till %2 to print the pantry ticket").arg(Summary.OrderNumber).arg(job.TillID));
            continue;
        }
        TillUpdateSendReceipt(till, job.Lines.join(QLatin1Char('\n')), true, true, 0);
    }
}

// ---- The exception report

bool PrintSuiteCustomerWithoutEDOReceipt(QStringList& lines, int tillID)
{
    if (tillID == 0)
        return false;
    TmgrTill tills;
    TTill* till = tills.ObjectByLogicalID(tillID, true);
    TEvent event;
    if (!till || !event.LoadFirstActiveEventAtTill(till))
        return false;
    TOrganization organization;
    organization.ID = BoScalar(QStringLiteral("PrintSuiteCustomerWithoutEDOReceipt"),
                               BoSql{QStringLiteral("select D.OrganizationID from tblLocation L join tblDepartment D on (D.ID = L.DepartmentID)"),
                                     QStringLiteral("where L.ID = ?")}
                                   .Bind(till->LocationID),
                               QStringLiteral("OrganizationID"))
                          .toInt();
    LoadIf(organization);
    const bool loaded = organization.ID != 0 && organization.DB()->IsLoaded();
    const bool suiteFirst = loaded && TCommonConvert::StringToBoolean(
                                          organization.GetSystemOptionByID_Query(SystemOptionID::CustomerBeforeSuite));
    // Deleted orders are no event-day orders.
    BoSql sql{QStringLiteral("select S.Code as SuiteDesc, C.Code as CustDesc from tblCustomerSuite SC"),
              QStringLiteral(" left outer join tblSuite S on (S.ID = SC.SuiteID)"),
              QStringLiteral(" left outer join tblCustomer C on (C.ID = SC.CustomerID)"), QStringLiteral("where SC.ID not in ("),
              QStringLiteral("select CS.ID"), QStringLiteral("from tblCustomerSuite CS"),
              QStringLiteral("join tblSuiteOrderSummary SO on (CS.CustomerID = SO.CustomerID) and (CS.SuiteID = SO.SuiteID)")};
    sql.Add(QStringLiteral("where COALESCE(SO.SaleID, 0) = 0 and SO.IsDeleted = 'N' and SO.EventID = ?"), event.ID);
    sql.Add(QStringLiteral(")"));
    sql.Add(suiteFirst ? QStringLiteral("order by S.Code, C.Code") : QStringLiteral("order by C.Code, S.Code"));
    auto q = BoExecute(QStringLiteral("PrintSuiteCustomerWithoutEDOReceipt"), sql);
    QStringList report{RuleText, QStringLiteral("--------SUITE EXCEPTION REPORT----------"), RuleText,
                       QStringLiteral("Event    : ") + event.DisplayString(), RuleText};
    int rows = 0;
    for (q->First(); !q->Eof(); q->Next(), ++rows) {
        const QString suite = Fit(q->Field(0).AsString(), 16), customer = Fit(q->Field(1).AsString(), 16);
        report << (suiteFirst ? suite + QLatin1Char(' ') + customer : customer + QLatin1Char(' ') + suite);
    }
    if (rows == 0)
        report << (suiteFirst ? QStringLiteral("All customer/suite combos with EDO's") : QStringLiteral("All suite/customer combos with EDO's"));
    report << RuleText;
    const QString footer =
        loaded ? organization.GetSystemOptionByID_Query(SystemOptionID::SuiteOrderFooter) : QString();
    if (!footer.isEmpty())
        report << footer.split(QLatin1Char('\n'));
    lines << report;
    return true;
}

} // namespace bv
