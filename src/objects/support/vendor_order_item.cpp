#include "objects/support/vendor_order.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/gateway.h"
#include "objects/sales/tax_level.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"
#include "objects/sales/product_group.h"
#include "objects/venue/suite.h"

namespace bv {

namespace {

using I = TVendorEventOrderItem;

// A line's amount or price column: which quantity, which of its two values.
TColumn<I> QuantityColumn(const char* name, TStockQuantity I::*q, double TStockQuantity::*v)
{
    return {QLatin1String(name), 0, 'r', [q, v](const I& o) { return QVariant((o.*q).*v); }, nullptr,
            [q, v](I& o, const TBASEField& f) { (o.*q).*v = f.AsFloat(); }, [q, v](I& o) { (o.*q).*v = 0; },
            [q, v](I& o, const I& s) { (o.*q).*v = (s.*q).*v; }};
}

// Written for reports, never read back.
TColumn<I> WrittenColumn(const char* name, std::function<double(const I&)> value)
{
    return {QLatin1String(name), cfWriteOnly, 'r', [value](const I& o) { return QVariant(value(o)); }, nullptr, nullptr,
            [](I&) {}, [](I&, const I&) {}};
}

void ClearQuantity(TStockQuantity& q)
{
    q.Clear();
    q.Stock->Clear();
    q.Amount = 0;
    q.AltPrice = 0;
}

} // namespace

const TDeclaration<TVendorEventOrderItem>& TVendorEventOrderItem::Declaration()
{
    static const auto d = [] {
        TDeclaration<I> d("tblVendorEventOrderItem");
        d.Owner("VendorEventOrderID", &I::Order)
            // Both quantities are of the one stock item, loaded with the row.
            .Column({QStringLiteral("StockID"), 0, 'i', [](const I& o) { return QVariant(o.Issued.Stock->ID); }, nullptr,
                     [](I& o, const TBASEField& f) {
                         for (TStockQuantity* q : {&o.Issued, &o.Returned}) {
                             q->Stock->Clear();
                             q->Stock->ID = f.AsInteger();
                             if (q->Stock->ID != 0)
                                 q->Stock->Load();
                         }
                     },
                     [](I& o) {
                         ClearQuantity(o.Issued);
                         ClearQuantity(o.Returned);
                     },
                     [](I& o, const I& s) {
                         o.Issued.Assign(s.Issued);
                         o.Returned.Assign(s.Returned);
                     }})
            .Column(QuantityColumn("OrderBaseUnitQty", &I::Issued, &TStockQuantity::Amount))
            .Column(QuantityColumn("OrderBaseUnitPrice", &I::Issued, &TStockQuantity::AltPrice))
            .Column(WrittenColumn("OrderSellUnitQty", [](const I& o) { return o.Issued.GetAmountAsSellingUnit(); }))
            .Column(WrittenColumn("OrderSellUnitPrice", [](const I& o) { return o.Issued.GetAltPriceAs(suSelling); }))
            .Column(QuantityColumn("ReturnBaseUnitQty", &I::Returned, &TStockQuantity::Amount))
            // Read back as stored: a return may have been taken at its own price.
            .Column(QuantityColumn("ReturnBaseUnitPrice", &I::Returned, &TStockQuantity::AltPrice))
            .Column(WrittenColumn("TotalPrice", [](const I& o) { return o.CalculatedTotalPrice(); }))
            .Real("TaxInclusive", &I::TaxInclusive)
            .Real("TaxExclusive", &I::TaxExclusive);
        return d;
    }();
    return d;
}

QString TVendorEventOrderItem::CalculatedTotalPriceAsString() const
{
    return TdsdDozurIdoager::SystemCurrencyFormatAmount(CalculatedTotalPrice());
}

QString TVendorEventOrderItem::CalculatedUnitPriceAsString() const
{
    return TdsdDozurIdoager::SystemCurrencyFormatAmount(CalculatedUnitPrice());
}

double TVendorEventOrderItem::CalculatedLocationQuantityOnHand()
{
    if (!Order || Order->Location->ID == 0)
        return 0;
    return Issued.Stock->CalculatedQuantityOnHandAtLocation(Order->Location->ID);
}

void TVendorEventOrderItem::ReconcileUnitPriceByPriceLevel(int priceLevelID)
{
    const int level = priceLevelID == 0 ? 1 : priceLevelID;
    const double price = Issued.Stock->Price(level);
    Issued.SetAltPriceAs(suSelling, price);
    Returned.SetAltPriceAs(suSelling, price);
}

void TVendorEventOrderItem::ReconcileTax(const TVendorTaxContext& context)
{
    if (context.EventID != 0)
        ReconcileTaxByEventStock(context);
    else
        ReconcileTaxByStock(context);
}

void TVendorEventOrderItem::ReconcileTaxByStock(const TVendorTaxContext& context)
{
    if (!Order)
        return;
    const double total = CalculatedTotalPrice();
    double inclusive = 0, exclusive = 0;
    for (int n = 1; n <= 4; ++n) {
        if (!context.ActiveLevels[n - 1])
            continue;
        TTaxLevel* level = context.Levels[n - 1].get();
        if (!level || !level->Active || level->IsExempt(Issued.Stock->CategoryID, context.PriceLevelID))
            continue;
        if (!level->TaxStyle->IncludedInItemPrice)
            exclusive += TCommonMath::TaxAmountFromNetAmountAndTaxPercent(total, level->Rate);
        else if (level->TaxStyle->ID == 3)
            inclusive += level->Rate / 100 * total;
        else
            inclusive += TCommonMath::TaxAmountFromGrossAmountAndTaxPercent(total, level->Rate);
    }
    TaxInclusive = inclusive;
    TaxExclusive = exclusive;
    SetChanged();
}

void TVendorEventOrderItem::ReconcileTaxByEventStock(const TVendorTaxContext& context)
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    static TdsdDozurIdoager own; // without AppMgr: the same query on the objects' database
    if (!gateway)
        gateway = &own;
    const double total = CalculatedTotalPrice();
    double inclusive = 0, exclusive = 0;
    for (int n = 1; n <= 4; ++n) {
        if (!context.ActiveLevels[n - 1])
            continue;
        TdsdDozurIdoager::EventTax tax;
        if (!gateway->Query_tblEventTaxPriceLevel_EventTaxLevelPriceLevelCategory(context.EventID, n, context.PriceLevelID,
                                                                                   Issued.Stock->CategoryID, tax)
            || !tax.Active)
            continue;
        if (!tax.Included)
            exclusive += TCommonMath::TaxAmountFromNetAmountAndTaxPercent(total, tax.Percentage);
        else if (tax.Alternative)
            inclusive += tax.Percentage / 100 * total;
        else
            inclusive += TCommonMath::TaxAmountFromGrossAmountAndTaxPercent(total, tax.Percentage);
    }
    TaxInclusive = inclusive;
    TaxExclusive = exclusive;
    SetChanged();
}

// ---- The list

void TmgrVendorEventOrderItem::FilterSQL(BoSql& sql) const
{
    const TfltVendorEventOrderItem& f = *Flt();
    if (f.Order && !f.WholeVendor)
        sql.Add(QStringLiteral("  ( VendorEventOrderID = ?)"), f.Order->ID);
    if (f.StockID != 0)
        sql.Add(QStringLiteral("  ( StockID = ?)"), f.StockID);
    if (f.Order && f.WholeVendor)
        sql.Add(QStringLiteral("VendorEventOrderID IN (  select ID               from tblVendorEventOrder   \twhere VendorClerkID = ?  "
                               "\t\tand LocationID = ? \t\tand EventID    = ?)"))
            .Bind(f.Order->VendorClerk->ID)
            .Bind(f.Order->Location->ID)
            .Bind(f.Order->Event->ID);
}

bool TmgrVendorEventOrderItem::FilterMatches(const TBASEObject* object) const
{
    const TfltVendorEventOrderItem& f = *Flt();
    auto* item = static_cast<const TVendorEventOrderItem*>(object);
    if (f.Order) {
        const TVendorEventOrder* o = item->Order;
        if (!o)
            return false;
        if (f.WholeVendor ? (o->VendorClerk->ID != f.Order->VendorClerk->ID || o->Location->ID != f.Order->Location->ID
                             || o->Event->ID != f.Order->Event->ID)
                          : o->ID != f.Order->ID)
            return false;
    }
    return f.StockID == 0 || item->Issued.Stock->ID == f.StockID;
}

TVendorEventOrderItem* TmgrVendorEventOrderItem::Add()
{
    TVendorEventOrderItem* item = TDeclaredManager::Add();
    item->Order = Flt()->Order;
    SetChanged();
    return item;
}

TVendorEventOrderItem* TmgrVendorEventOrderItem::ObjectByPLU(int plu, int organizationID) const
{
    return Find([&](const TVendorEventOrderItem& i) {
        if (i.Issued.Stock->PLU != plu)
            return false;
        TStockCategory category;
        category.ID = i.Issued.Stock->CategoryID;
        category.Load();
        return category.DB()->IsLoaded() && category.GetGroup()->Organization->ID == organizationID;
    });
}

double TmgrVendorEventOrderItem::CalculatedDiscountableItemsPrice(TSuiteDiscount* discount) const
{
    if (!discount)
        return 0;
    discount->ActivateSubjects(true, false);
    return Sum([&](const TVendorEventOrderItem& i) {
        return discount->ExcludesCategory(i.Issued.Stock->CategoryID) ? 0.0 : i.CalculatedTotalPrice();
    });
}

double TmgrVendorEventOrderItem::CalculatedTotalPrice() const
{
    return Sum([](const TVendorEventOrderItem& i) { return i.CalculatedTotalPrice(); }) + CalculatedTotalTaxExclusive();
}

double TmgrVendorEventOrderItem::CalculatedSubTotalPrice() const
{
    return Sum([](const TVendorEventOrderItem& i) { return i.CalculatedSubTotalPrice(); });
}

double TmgrVendorEventOrderItem::CalculatedTotalReturnedPrice() const
{
    return Sum([](const TVendorEventOrderItem& i) { return i.CalculatedTotalReturnedPrice(); });
}

double TmgrVendorEventOrderItem::CalculatedTotalQuantity() const
{
    return Sum([](const TVendorEventOrderItem& i) { return i.CalculatedLineQuantity(); });
}

double TmgrVendorEventOrderItem::CalculatedTotalTaxExclusive() const
{
    return Sum([](const TVendorEventOrderItem& i) { return TCommonMath::RoundDecimal(i.TaxExclusive, 2); });
}

double TmgrVendorEventOrderItem::CalculatedTotalTaxInclusive() const
{
    return Sum([](const TVendorEventOrderItem& i) { return TCommonMath::RoundDecimal(i.TaxInclusive, 2); });
}

bool TmgrVendorEventOrderItem::ContainsDuplicates() const
{
    QSet<int> seen;
    for (int i = 0; i < GetCount(); ++i) {
        const TVendorEventOrderItem* item = GetItem(i);
        if (item->IsRemoved())
            continue;
        if (seen.contains(item->Issued.Stock->ID))
            return true;
        seen.insert(item->Issued.Stock->ID);
    }
    return false;
}

namespace {
TmgrStockFamilyItem& Members(TmgrStockFamilyItem& list, const TStockFamily& family)
{
    list.Flt()->FamilyID = family.ID;
    list.Load();
    return list;
}
} // namespace

void TmgrVendorEventOrderItem::AddOrRestore(int stockID, bool saleableOnly)
{
    if (TVendorEventOrderItem* line = ObjectByStock(stockID)) {
        if (line->IsRemoved()) {
            line->SetUnRemoved();
            line->SetChanged();
            SetChanged();
        }
        return;
    }
    TStock stock;
    stock.ID = stockID;
    stock.Load();
    if (!stock.DB()->IsLoaded() || (saleableOnly && !stock.Saleable))
        return;
    TVendorEventOrderItem* line = Add();
    line->Issued.Stock->Assign(&stock);
    line->Returned.Stock->Assign(&stock);
}

bool TmgrVendorEventOrderItem::ImportStockFamilyItems(TStockFamily* family, bool saleableOnly)
{
    if (!family)
        return false;
    TmgrStockFamilyItem members;
    Members(members, *family);
    for (int m = 0; m < members.GetCount(); ++m)
        AddOrRestore(members.GetItem(m)->StockID, saleableOnly);
    return true;
}

bool TmgrVendorEventOrderItem::ImportStockFamilyItemsInclusive(TStockFamily* family)
{
    SetAllRemoved();
    if (!family)
        return false;
    TmgrStockFamilyItem members;
    Members(members, *family);
    for (int i = 0; i < GetCount(); ++i)
        if (members.ObjectByStockID(GetItem(i)->Issued.Stock->ID))
            GetItem(i)->SetUnRemoved();
    return true;
}

void TmgrVendorEventOrderItem::ImportTwoStockFamilyItems(TStockFamily* first, TStockFamily* second, bool saleableOnly)
{
    if (!first || !second)
        return;
    TmgrStockFamilyItem a, b;
    Members(a, *first);
    Members(b, *second);
    TmgrStockFamilyItem& walked = b.GetCount() < a.GetCount() ? b : a;
    TmgrStockFamilyItem& other = &walked == &a ? b : a;
    for (int m = 0; m < walked.GetCount(); ++m)
        if (other.ObjectByStockID(walked.GetItem(m)->StockID))
            AddOrRestore(walked.GetItem(m)->StockID, saleableOnly);
}

void TmgrVendorEventOrderItem::ExportNonEmptyStocks(TmgrStock& stocks) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TVendorEventOrderItem* line = GetItem(i);
        if (line->IsRemoved() || line->Issued.Amount == 0)
            continue;
        if (TBASEObject* held = stocks.ObjectByID(line->Issued.Stock->ID))
            held->SetUnRemoved();
        else
            stocks.AddObject(line->Issued.Stock.get());
    }
}

bool TmgrVendorEventOrderItem::RemoveEmptyItems()
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->Issued.Amount == 0)
            GetItem(i)->SetRemoved();
    SetChanged();
    return GetCount() > 0;
}

void TmgrVendorEventOrderItem::ReconcileTax(const TVendorTaxContext& context)
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            GetItem(i)->ReconcileTax(context);
    SetChanged();
}

// ---- Payments

const TDeclaration<TVendorEventOrderTransaction>& TVendorEventOrderTransaction::Declaration()
{
    static const auto d = [] {
        using T = TVendorEventOrderTransaction;
        TDeclaration<T> d("tblVendorEventOrderTransaction");
        d.Owner("VendorEventOrderID", &T::Order).Real("Amount", &T::Amount).DateTime("DateCreated", &T::DateCreated);
        return d;
    }();
    return d;
}

QString TVendorEventOrderTransaction::DisplayString() const { return TCommonConvert::FloatToString(Amount); }

void TmgrVendorEventOrderTransaction::FilterSQL(BoSql& sql) const
{
    if (Flt()->Order)
        sql.Add(QStringLiteral("  ( VendorEventOrderID = ?)"), Flt()->Order->ID);
}

bool TmgrVendorEventOrderTransaction::FilterMatches(const TBASEObject* object) const
{
    auto* t = static_cast<const TVendorEventOrderTransaction*>(object);
    return !Flt()->Order || (t->Order && t->Order->ID == Flt()->Order->ID);
}

TVendorEventOrderTransaction* TmgrVendorEventOrderTransaction::Add()
{
    TVendorEventOrderTransaction* t = TDeclaredManager::Add();
    t->Order = Flt()->Order;
    SetChanged();
    return t;
}

double TmgrVendorEventOrderTransaction::CalculatedTotalAmount() const
{
    double total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            total += GetItem(i)->Amount;
    return total;
}

} // namespace bv
