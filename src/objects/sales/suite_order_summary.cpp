#include "objects/sales/suite_order_summary.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"
#include "objects/sales/card_number.h"
#include "objects/sales/media.h"
#include "objects/sales/sale.h"
#include "objects/sales/service_charge.h"
#include "objects/sales/tax_level.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"

#include <QSet>
#include <cmath>

namespace bv {

namespace {

const QString TransactionTable = QStringLiteral("tblSuiteOrderSummaryTransaction");
// Organisation options: the default service charge of a new advance-day and event-day order.
constexpr int kAdvanceDayOrderServiceCharge = 86, kEventDayOrderServiceCharge = 87;
constexpr int kServiceChargeIgnoresDiscount = 114;

// Adds a product's sold quantity and value at a price level to the event location's sales
// (the row of till 0: a suite order is not sold at a till).
void AddSuiteSales(TDatabaseDirector& d, int eventID, int locationID, int stockID, int priceLevelID, double quantity, double value)
{
    const QString label = QStringLiteral("qm_tblSuiteOrderSummary_Commit");
    auto updated = BoExecuteOn(d, label,
                               BoSql{QStringLiteral("update tblEventLocationTillStock set Qty = Qty + ?, SoldValue = SoldValue + ?"
                                                    " where EventID = ? and LocationID = ? and TillID = 0 and StockID = ? and PriceLevelID = ?")}
                                   .Bind(quantity)
                                   .Bind(value)
                                   .Bind(eventID)
                                   .Bind(locationID)
                                   .Bind(stockID)
                                   .Bind(priceLevelID));
    if (updated->GetRowsAffected() > 0)
        return;
    BoExecuteOn(d, label,
                BoSql{QStringLiteral("insert into tblEventLocationTillStock (EventID, LocationID, TillID, StockID, PriceLevelID, Qty, SoldValue)"
                                     " values (?, ?, 0, ?, ?, ?, ?)")}
                    .Bind(eventID)
                    .Bind(locationID)
                    .Bind(stockID)
                    .Bind(priceLevelID)
                    .Bind(quantity)
                    .Bind(value));
}

// Settles a stored suite order once: the goods of its advance-day order are sold at the first
// price level, those of its event-day order at the second, each line's value rounded to the
// cent, into the sales of the event at the suite family's location. An order already settled,
// deleted or not there is refused and nothing is written.
QVariant CommitSuiteOrder(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblSuiteOrderSummary_Commit");
    const int summaryID = a[0].toInt();
    auto claimed = BoExecuteOn(d, label,
                               BoSql{QStringLiteral("update tblSuiteOrderSummary set Committed = 'Y' where ID = ? and Committed <> 'Y'"
                                                    " and COALESCE(IsDeleted, 'N') <> 'Y'")}
                                   .Bind(summaryID));
    if (claimed->GetRowsAffected() == 0)
        throw Exception(QStringLiteral("Suite order %1 is committed already or not there; it is not committed again.").arg(summaryID));
    auto head = BoExecuteOn(d, label,
                            BoSql{QStringLiteral("select S.EventID, COALESCE(F.LocationID, 0), S.SuiteOrderADOID, S.SuiteOrderEDOID"
                                                 " from tblSuiteOrderSummary S left outer join tblSuite U on (U.ID = S.SuiteID)"
                                                 " left outer join tblSuiteFamily F on (F.ID = U.SuiteFamilyID) where S.ID = ?")}
                                .Bind(summaryID));
    head->First();
    const int eventID = head->Field(0).AsInteger(), locationID = head->Field(1).AsInteger();
    const std::pair<int, int> orders[] = {{head->Field(2).AsInteger(), a[1].toInt()}, {head->Field(3).AsInteger(), a[2].toInt()}};
    for (const auto& [orderID, level] : orders) {
        if (orderID == 0)
            continue;
        auto lines = BoExecuteOn(d, label,
                                 BoSql{QStringLiteral("select I.StockID, I.SellUnitQty - I.ReturnedSellUnitQty, I.SellUnitPrice from tblSuiteOrderItem I"
                                                      " join tblStock K on (K.ID = I.StockID) where I.SuiteOrderID = ? and K.PLU < ? order by I.ID")}
                                     .Bind(orderID)
                                     .Bind(19000));
        for (lines->First(); !lines->Eof(); lines->Next()) {
            const double quantity = lines->Field(1).AsFloat();
            if (quantity != 0)
                AddSuiteSales(d, eventID, locationID, lines->Field(0).AsInteger(), level, quantity,
                              RoundCents(quantity * lines->Field(2).AsFloat()));
        }
    }
    return QVariant();
}

} // namespace

// ---- Items

const TDeclaration<QSuiteOrderItem>& QSuiteOrderItem::Declaration()
{
    static const auto d = [] {
        using I = QSuiteOrderItem;
        TDeclaration<I> d(QStringLiteral("tblSuiteOrderItem"));
        DeclareOwnerColumn(d);
        d.Integer("StockID", &I::StockID)
            .Real("SellUnitQty", &I::SellUnitQty)
            .Real("ReturnedSellUnitQty", &I::ReturnedSellUnitQty)
            .Real("SellUnitPrice", &I::SellUnitPrice)
            .Integer("LinkStockID", &I::LinkStockID)
            .Integer("ServiceDescriptionID", &I::ServiceDescriptionID)
            // A card line's text is a card number: only its masked form is written.
            .Column({QStringLiteral("GenericStockDescription"), 0, 't', [](const I& o) { return QVariant(o.GenericStockDescription); },
                     [](const I& o) {
                         return QVariant(o.StockPLU == PluCardNumber ? ReturnCreditCardMasked(o.GenericStockDescription)
                                                                     : o.GenericStockDescription);
                     },
                     [](I& o, const TBASEField& f) { o.GenericStockDescription = f.AsString(); },
                     [](I& o) { o.GenericStockDescription.clear(); },
                     [](I& o, const I& s) { o.GenericStockDescription = s.GenericStockDescription; }})
            .Real("RequiredPrintingBaseQty", &I::RequiredPrintingBaseQty);
        return d;
    }();
    return d;
}

QString QSuiteOrderItem::DisplayString() const
{
    if (StockPLU == PluCardNumber)
        return ReturnCreditCardMasked(GenericStockDescription);
    return GenericStockDescription.isEmpty() ? StockDescription : GenericStockDescription;
}

QString QSuiteOrderItem::ShortDisplayString() const
{
    return GenericStockDescription.isEmpty() ? StockShortDescription : GenericStockDescription;
}

bool QSuiteOrderItem::LoadStock()
{
    auto q = BoExecute(QStringLiteral("QSuiteOrderItem.LoadStock"),
                       BoSql{QStringLiteral("select Code, Description, ShortDescription, PLU, CategoryID from tblStock where ID = ?")}.Bind(
                           StockID));
    q->First();
    const bool found = !q->Eof();
    StockCode = found ? q->Field(0).AsString() : QString();
    StockDescription = found ? q->Field(1).AsString() : QString();
    StockShortDescription = found ? q->Field(2).AsString() : QString();
    StockPLU = found ? q->Field(3).AsInteger() : 0;
    StockCategoryID = found ? q->Field(4).AsInteger() : 0;
    return found;
}

void QSuiteOrderItem::MarkPrinted()
{
    LoadedQty = SellUnitQty;
    LoadedReturnedQty = ReturnedSellUnitQty;
    RequiredPrintingBaseQty = 0;
    if (IsNotRemoved())
        SetChanged();
}

// ---- Orders

const TDeclaration<QSuiteOrder>& QSuiteOrder::Declaration()
{
    static const auto d = [] {
        using O = QSuiteOrder;
        TDeclaration<O> d(QStringLiteral("tblSuiteOrder"));
        d.Enum<QSuiteOrderType, QString>(
             "OrderType", &O::OrderType, [](QSuiteOrderType t) { return t == soEventDayOrder ? QStringLiteral("E") : QStringLiteral("A"); },
             [](const TBASEField& f) { return f.AsString() == QLatin1String("E") ? soEventDayOrder : soAdvanceDayOrder; },
             soAdvanceDayOrder)
            .Integer("ServiceChargeID", &O::ServiceChargeID)
            .Integer("SuiteDiscountID", &O::SuiteDiscountID)
            .Real("DiscountAmount", &O::DiscountAmount)
            .Real("ServiceChargeAmount", &O::ServiceChargeAmount);
        // Each line read is all printed: what is still to print is what changes from here.
        d.List(&O::Items, {.LoadWhen = [](const O&) { return true; },
                           .Load = [](QmgrSuiteOrderItem& items, O& o) {
                               if (o.ID != 0)
                                   items.Reload();
                               for (int i = 0; i < items.GetCount(); ++i) {
                                   QSuiteOrderItem* item = items.GetItem(i);
                                   item->LoadStock();
                                   item->LoadedQty = item->SellUnitQty;
                                   item->LoadedReturnedQty = item->ReturnedSellUnitQty;
                               }
                           },
                           .Assign = KeepOwnLines});
        return d;
    }();
    return d;
}

double RealSuitePrice(double price)
{
    // 1000000 marks a disabled level, 1000001 an open one: neither is a price to charge.
    return std::fabs(price) >= 1000000 ? 0.0 : price;
}

double QSuiteOrder::LevelPrice(int stockID) const
{
    const QVariant levelPrice = BoScalar(
        QStringLiteral("QSuiteOrder.LevelPrice"),
        BoSql{QStringLiteral("select Price from tblStockPriceLevel where StockID = ? and PriceLevelID = ?")}.Bind(stockID).Bind(PriceLevelID),
        QStringLiteral("Price"));
    return levelPrice.isValid() ? RealSuitePrice(levelPrice.toDouble()) : 0;
}

QSuiteOrderItem* QSuiteOrder::ObjectByStock_LinkStock(int stockID, int linkStockID, const QString& note, double price) const
{
    if (!Items)
        return nullptr;
    for (int i = 0; i < Items->GetCount(); ++i) {
        QSuiteOrderItem* item = Items->GetItem(i);
        if (item->StockID == stockID && item->LinkStockID == linkStockID && item->GenericStockDescription == note
            && item->SellUnitPrice == price)
            return item;
    }
    return nullptr;
}

QSuiteOrderItem* QSuiteOrder::AddStock(int stockID, double ordered, double returned, double price, const QString& note,
                                       bool priceFromLevel, int linkStockID)
{
    ActivateSubjects(true, false);
    QSuiteOrderItem probe;
    probe.StockID = stockID;
    if (!probe.LoadStock())
        return nullptr;
    price = priceFromLevel ? LevelPrice(stockID) : RealSuitePrice(price);
    // The same product at the same price, link and text adds to its line; a tip is always a
    // line of its own.
    QSuiteOrderItem* item = probe.StockPLU == PluTip ? nullptr : ObjectByStock_LinkStock(stockID, linkStockID, note, price);
    if (item && item->IsRemoved()) {
        // A removed line comes back with only what is added now.
        item->SellUnitQty = item->ReturnedSellUnitQty = 0;
        item->SetUnRemoved();
    }
    if (!item) {
        item = Items->Add();
        item->Owner = this;
        item->StockID = stockID;
        item->SellUnitPrice = price;
        item->GenericStockDescription = note;
        item->LinkStockID = linkStockID;
        // A new line is all still to print.
        item->LoadedQty = item->LoadedReturnedQty = 0;
    }
    item->SellUnitQty += ordered;
    item->ReturnedSellUnitQty += returned;
    item->StockCode = probe.StockCode;
    item->StockDescription = probe.StockDescription;
    item->StockShortDescription = probe.StockShortDescription;
    item->StockPLU = probe.StockPLU;
    item->StockCategoryID = probe.StockCategoryID;
    item->SetChanged();
    Items->SetChanged();
    SetChanged();
    return item;
}

int QSuiteOrder::ItemCount() const
{
    int n = 0;
    if (Items)
        for (int i = 0; i < Items->GetCount(); ++i)
            n += Items->GetItem(i)->IsNotRemoved() ? 1 : 0;
    return n;
}

void QSuiteOrder::ClearRequiredPrinting()
{
    if (!Items)
        return;
    for (int i = 0; i < Items->GetCount(); ++i)
        Items->GetItem(i)->MarkPrinted();
    Items->SetChanged();
}

// ---- Payments

const TDeclaration<QSuiteOrderSummaryTransaction>& QSuiteOrderSummaryTransaction::Declaration()
{
    static const auto d = [] {
        using T = QSuiteOrderSummaryTransaction;
        TDeclaration<T> d(TransactionTable);
        DeclareOwnerColumn(d);
        d.Integer("MediaID", &T::MediaID)
            .Enum<QSuiteOrderTransactionPaymentState, int>(
                "PaymentState", &T::PaymentState, [](QSuiteOrderTransactionPaymentState s) { return int(s); },
                [](const TBASEField& f) {
                    const int n = f.AsInteger();
                    return n == 1 ? sotPreAuth : n == 2 ? sotPaid : sotNone;
                },
                sotNone)
            .Real("Amount", &T::Amount)
            .Real("TipAmount", &T::TipAmount)
            .Column(MaskedCardNumberColumn<T>(TransactionTable, [](const T& o) { return StoredOwnerID(o); },
                                               QStringLiteral("Suite order %1: card number of payment %2 not stored")))
            .Text("CardAuth", &T::CardAuth)
            .Text("Notes", &T::Notes);
        return d;
    }();
    return d;
}

QString QSuiteOrderSummaryTransaction::CardNumberDecryted()
{
    if (ID != 0)
        CardNumber = FullCardNumber(TransactionTable, ID, StoredOwnerID(*this), CardNumber);
    return CardNumber;
}

void QSuiteOrderSummaryTransaction::LoadMedia()
{
    TMedia media;
    media.ID = MediaID;
    if (MediaID != 0)
        media.Load();
    const bool loaded = MediaID != 0 && media.DB()->IsLoaded();
    MediaIsCreditCard = loaded && media.IsCreditCard;
    MediaDescription = loaded ? media.Description : QString();
    MediaLogicalID = loaded ? media.LogicalID : 0;
}

double QmgrSuiteOrderSummaryTransaction::CalculatedTotalPayment(bool includePreAuth) const
{
    double total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const QSuiteOrderSummaryTransaction* t = GetItem(i);
        if (t->IsNotRemoved() && (includePreAuth || t->PaymentState != sotPreAuth))
            total += t->Amount;
    }
    return RoundCents(total);
}

double QmgrSuiteOrderSummaryTransaction::CalculatedTotalTip() const
{
    double total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            total += GetItem(i)->TipAmount;
    return RoundCents(total);
}

// ---- Questions

const TDeclaration<QSuiteOrderSummaryQuestion>& QSuiteOrderSummaryQuestion::Declaration()
{
    static const auto d = [] {
        using Q = QSuiteOrderSummaryQuestion;
        TDeclaration<Q> d(QStringLiteral("tblSuiteOrderSummaryQuestion"));
        DeclareOwnerColumn(d);
        d.Integer("QuestionID", &Q::QuestionID).Text("Answer", &Q::Answer);
        return d;
    }();
    return d;
}

// ---- The summary

QSuiteOrderSummary::QSuiteOrderSummary()
    : AdvanceDayOrder(std::make_unique<QSuiteOrder>()), EventDayOrder(std::make_unique<QSuiteOrder>())
{
    AdvanceDayOrder->OrderType = soAdvanceDayOrder;
    EventDayOrder->OrderType = soEventDayOrder;
    DateCreated = QDateTime::currentDateTime();
}

const TDeclaration<QSuiteOrderSummary>& QSuiteOrderSummary::Declaration()
{
    static const auto d = [] {
        using S = QSuiteOrderSummary;
        TDeclaration<S> d(QStringLiteral("tblSuiteOrderSummary"));
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        // An order's key: written from the order, read back into it.
        const auto orderKey = [](const char* name, std::unique_ptr<QSuiteOrder> S::*m) {
            return TColumn<S>{QLatin1String(name), 0, 'i', [m](const S& o) { return QVariant((o.*m)->ID); }, nullptr,
                              [m](S& o, const TBASEField& f) { (o.*m)->ID = f.AsInteger(); }, [m](S& o) { (o.*m)->ID = 0; },
                              [m](S& o, const S& s) { (o.*m)->ID = (s.*m)->ID; }};
        };
        d.Text("OrderNumber", &S::OrderNumber)
            .DateTime("DateCreated", &S::DateCreated)
            .Integer("EventID", &S::EventID)
            .Integer("SuiteID", &S::SuiteID)
            .Integer("CustomerID", &S::CustomerID)
            .Integer("EnteredClerkID", &S::EnteredClerkID)
            .Integer("ServerClerkID", &S::ServerClerkID)
            .Text("CustomerName", &S::CustomerName)
            .Integer("SaleID", &S::SaleID)
            .Text("Notes", &S::Notes)
            .Enum<TCustomerTaxStatus, int>(
                "TaxStatus", &S::TaxStatus, [](TCustomerTaxStatus t) { return t == ctNotTaxed ? 2 : 1; },
                [](const TBASEField& f) { return f.AsInteger() == 2 ? ctNotTaxed : ctTaxed; }, ctTaxed)
            .Integer("TableNumber", &S::TableNumber)
            .Column(orderKey("SuiteOrderADOID", &S::AdvanceDayOrder))
            .Column(orderKey("SuiteOrderEDOID", &S::EventDayOrder))
            .Integer("CustomerInvoiceID", &S::CustomerInvoiceID)
            .Boolean("IsDeleted", &S::IsDeleted);
        // A summary is deleted logically: its payments and answers stay with it.
        d.List(&S::Transactions, {.LoadWhen = [](const S&) { return true; },
                                    .Load = [](QmgrSuiteOrderSummaryTransaction& list, S& s) {
                                        if (s.ID != 0)
                                            list.Reload();
                                        for (int i = 0; i < list.GetCount(); ++i)
                                            list.GetItem(i)->LoadMedia();
                                    },
                                    .Assign = KeepOwnLines,
                                    .Removed = false})
            .List(&S::Questions, {.Assign = KeepOwnLines, .Removed = false});
        return d;
    }();
    return d;
}

void QSuiteOrderSummary::LoadSubjects()
{
    for (QSuiteOrder* order : {AdvanceDayOrder.get(), EventDayOrder.get()}) {
        const QSuiteOrderType type = order->OrderType;
        if (order->ID != 0)
            order->Load();
        order->OrderType = type;
        order->ActivateSubjects(true, true);
    }
    TDeclaredObject::LoadSubjects();
}

bool QSuiteOrderSummary::Save()
{
    return SaveTogether([this] {
        if (!IsRemoved())
            for (QSuiteOrder* order : {AdvanceDayOrder.get(), EventDayOrder.get()})
                if (!order->Save())
                    return false;
        return TDeclaredObject::Save();
    });
}

bool QSuiteOrderSummary::LoadByFilter(int eventID, int suiteID, int customerID, int saleState, int tableNumber)
{
    BoSql sql{QStringLiteral("select ID from tblSuiteOrderSummary where IsDeleted = 'N'")};
    if (tableNumber != 0)
        sql.Add(QStringLiteral("  and TableNumber = ?"), tableNumber);
    else
        sql.Add(QStringLiteral("  and EventID = ? and SuiteID = ? and CustomerID = ?"), eventID).Bind(suiteID).Bind(customerID);
    if (saleState == 1)
        sql.Add(QStringLiteral("  and COALESCE(SaleID, 0) = 0"));
    else if (saleState == 2)
        sql.Add(QStringLiteral("  and COALESCE(SaleID, 0) <> 0"));
    sql.Add(QStringLiteral("order by ID"));
    const QVariant id = BoScalar(QStringLiteral("QSuiteOrderSummary.LoadByFilter"), sql, QStringLiteral("ID"));
    if (!id.isValid())
        return false;
    ID = id.toInt();
    Load();
    ActivateSubjects(true, true);
    return DB()->IsLoaded();
}

bool QSuiteOrderSummary::SuiteOrderSummaryNumberExists() const
{
    return BoScalar(QStringLiteral("QSuiteOrderSummary.NumberExists"),
                    BoSql{QStringLiteral("select count(*) as N from tblSuiteOrderSummary where OrderNumber = ? and ID <> ?")}
                        .Bind(OrderNumber)
                        .Bind(ID),
                    QStringLiteral("N"))
               .toInt()
           > 0;
}

void QSuiteOrderSummary::GenerateUniqueOrderNumber()
{
    // The last order made, deleted ones included; numbers count up from there.
    const QVariant last = BoScalar(
        QStringLiteral("SuiteOrderSummaryLastOrderNumber"),
        BoSql{QStringLiteral("select OrderNumber from tblSuiteOrderSummary where ID = ( select max(ID) from tblSuiteOrderSummary )")},
        QStringLiteral("OrderNumber"));
    qint64 n = last.isValid() ? last.toString().toLongLong() : 0;
    do {
        OrderNumber = QString::number(++n);
    } while (SuiteOrderSummaryNumberExists());
}

void QSuiteOrderSummary::LoadOrganizationOptions(int organizationID)
{
    TOrganization organization;
    organization.ID = organizationID;
    if (organizationID != 0)
        organization.Load();
    const bool loaded = organizationID != 0 && organization.DB()->IsLoaded();
    const auto option = [&](int id) { return loaded ? organization.GetSystemOptionByID_QueryAsInteger(id) : 0; };
    AdvanceDayOrder->PriceLevelID = option(SystemOptionID::AdvanceDayOrderPriceLevel);
    EventDayOrder->PriceLevelID = option(SystemOptionID::EventDayOrderPriceLevel);
    ServiceChargeIgnoresDiscount = loaded && organization.GetSystemOptionByID_Query(kServiceChargeIgnoresDiscount) == QLatin1String("Y");
    // A new order starts with the organisation's default service charges.
    if (ID != 0)
        return;
    if (AdvanceDayOrder->ServiceChargeID == 0)
        AdvanceDayOrder->ServiceChargeID = option(kAdvanceDayOrderServiceCharge);
    if (EventDayOrder->ServiceChargeID == 0)
        EventDayOrder->ServiceChargeID = option(kEventDayOrderServiceCharge);
}

void QSuiteOrderSummary::CommitOrder() const
{
    if (ID == 0)
        throw Exception(QStringLiteral("Suite order %1 is not stored; it cannot be committed.").arg(OrderNumber));
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("Suite order %1: no database to commit it in.").arg(OrderNumber));
    const QVariantList args{ID, AdvanceDayOrder->PriceLevelID, EventDayOrder->PriceLevelID};
    if (director->InTransaction()) {
        Procedures().Call(*director, QStringLiteral("qm_tblSuiteOrderSummary_Commit"), args);
        return;
    }
    if (!director->BeginTransaction())
        throw Exception(QStringLiteral("Suite order %1: could not start a transaction.").arg(OrderNumber));
    try {
        Procedures().Call(*director, QStringLiteral("qm_tblSuiteOrderSummary_Commit"), args);
    } catch (...) {
        director->Rollback();
        throw;
    }
    if (!director->Commit()) {
        director->Rollback();
        throw Exception(QStringLiteral("Suite order %1: could not commit the transaction.").arg(OrderNumber));
    }
}

std::array<QSuiteOrderSummary::TLevel, 4> QSuiteOrderSummary::TaxLevels() const
{
    std::array<TLevel, 4> levels;
    auto q = BoExecute(QStringLiteral("QSuiteOrderSummary.TaxLevels"),
                       BoSql{QStringLiteral("select D.TaxLevel01, D.TaxLevel02, D.TaxLevel03, D.TaxLevel04 from tblSuite S"),
                             QStringLiteral("  join tblSuiteFamily F on (F.ID = S.SuiteFamilyID)"),
                             QStringLiteral("  join tblLocation L on (L.ID = F.LocationID)"),
                             QStringLiteral("  join tblDepartment D on (D.ID = L.DepartmentID)"), QStringLiteral("where S.ID = ?")}
                           .Bind(SuiteID));
    q->First();
    if (q->Eof())
        return levels;
    for (int k = 0; k < 4; ++k) {
        TTaxLevel level;
        level.ID = q->Field(k).AsInteger();
        if (level.ID == 0)
            continue;
        level.Load();
        if (!level.DB()->IsLoaded())
            continue;
        level.ActivateSubjects(true, true);
        TLevel& l = levels[k];
        l.ID = level.ID;
        l.Description = level.Description;
        l.Rate = {level.Rate, level.IsInclusive()};
        for (int i = 0; i < level.CategoryExceptions->GetCount(); ++i)
            l.ExemptCategories << level.CategoryExceptions->GetItem(i)->LinkedID;
        for (int i = 0; i < level.PriceLevelExceptions->GetCount(); ++i)
            l.ExemptPriceLevels << level.PriceLevelExceptions->GetItem(i)->LinkedID;
    }
    return levels;
}

std::vector<TSuiteOrderLine> QSuiteOrderSummary::OrderLines(const QSuiteOrder& order, const std::array<TLevel, 4>& levels, bool printOnly,
                                                          const QSet<int>* family) const
{
    std::vector<TSuiteOrderLine> lines;
    for (int i = 0; order.Items && i < order.Items->GetCount(); ++i) {
        const QSuiteOrderItem* item = order.Items->GetItem(i);
        if (!item->DoInclude() || (family && !family->contains(item->StockID)))
            continue;
        const double quantity = printOnly ? item->RequiredPrinting() : item->Quantity();
        TSuiteOrderLine line;
        line.Quantity = printOnly ? (quantity > 0 ? quantity : 0) : item->SellUnitQty;
        line.Returned = printOnly ? (quantity < 0 ? -quantity : 0) : item->ReturnedSellUnitQty;
        line.Price = item->SellUnitPrice;
        line.PLU = item->StockPLU;
        line.CategoryID = item->StockCategoryID;
        for (int k = 0; k < 4; ++k)
            line.Taxed[k] = levels[k].ID != 0 && !levels[k].ExemptCategories.contains(item->StockCategoryID)
                            && !levels[k].ExemptPriceLevels.contains(order.PriceLevelID);
        lines.push_back(line);
    }
    return lines;
}

TSuiteOrderTotals QSuiteOrderSummary::Totals(QSuiteOrderSet orders, bool printOnly, int familyID) const
{
    const std::array<TLevel, 4> levels = TaxLevels();
    QSet<int> family;
    if (familyID != 0) {
        auto q = BoExecute(QStringLiteral("QSuiteOrderSummary.Totals"),
                           BoSql{QStringLiteral("select StockID from tblStockFamilyItem where FamilyID = ?")}.Bind(familyID));
        for (q->First(); !q->Eof(); q->Next())
            family.insert(q->Field(0).AsInteger());
    }
    const auto amount = [](const std::vector<TSuiteOrderLine>& lines) {
        double sum = 0;
        for (const auto& l : lines)
            sum += RoundCents((l.Quantity - l.Returned) * l.Price);
        return sum;
    };
    TSuiteOrderTotals sum;
    for (QSuiteOrder* order : {AdvanceDayOrder.get(), EventDayOrder.get()}) {
        if (!(orders & OrderSetOf(order->OrderType)) || (printOnly && order->OrderType == soAdvanceDayOrder))
            continue;
        const std::vector<TSuiteOrderLine> lines = OrderLines(*order, levels, printOnly, familyID != 0 ? &family : nullptr);
        // Part of an order carries its part of the order's discount and service charge.
        double share = 1.0;
        if (printOnly || familyID != 0) {
            const double all = amount(OrderLines(*order, levels));
            share = all != 0 ? amount(lines) / all : 0.0;
        }
        TSuiteOrderCharges charges;
        charges.DiscountFixed = charges.ServiceFixed = true;
        charges.DiscountValue = RoundCents(order->DiscountAmount * share);
        charges.ServiceValue = RoundCents(order->ServiceChargeAmount * share);
        charges.NotTaxed = TaxStatus == ctNotTaxed;
        charges.ServiceIgnoresDiscount = ServiceChargeIgnoresDiscount;
        if (order->ServiceChargeID != 0) {
            TServiceCharge service;
            service.ID = order->ServiceChargeID;
            service.Load();
            if (service.DB()->IsLoaded())
                charges.ServiceTaxed = {service.ApplyTaxLevel1, service.ApplyTaxLevel2, service.ApplyTaxLevel3, service.ApplyTaxLevel4};
        }
        const TSuiteOrderTotals t = CalculateSuiteOrder(lines, RatesOf(levels), charges);
        sum.Items += t.Items;
        sum.Discount += t.Discount;
        sum.ServiceCharge += t.ServiceCharge;
        sum.ServiceTaxExc += t.ServiceTaxExc;
        for (int k = 0; k < 4; ++k) {
            sum.TaxIncByLevel[k] += t.TaxIncByLevel[k];
            sum.TaxExcByLevel[k] += t.TaxExcByLevel[k];
        }
        sum.TaxInc += t.TaxInc;
        sum.TaxExc += t.TaxExc;
        sum.Total += t.Total;
    }
    return sum;
}

void RegisterSuiteOrderProcedures()
{
    Procedures().Register(QStringLiteral("qm_tblSuiteOrderSummary_Commit"), 3, CommitSuiteOrder);
}

} // namespace bv
