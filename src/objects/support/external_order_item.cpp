// External-order lines: their tax through the order's tax configuration, totals, stock counts.

#include "objects/support/external_order.h"

#include "framework/common_math.h"
#include "platform/exception.h"

namespace bv {

namespace {

double Round2(double value) { return TCommonMath::RoundDecimal(value, 2); }

} // namespace

const QDeclaration<QExternalOrderItem>& QExternalOrderItem::Declaration()
{
    static const auto d = [] {
        using I = QExternalOrderItem;
        QDeclaration<I> d(QStringLiteral("tblExternalOrderItem"), QStringLiteral("EOI"), QStringLiteral("ExternalOrderItem"));
        d.Integer(QStringLiteral("ExternalOrderID"), &I::ExternalOrderID)
            .Integer(QStringLiteral("StockID"), &I::StockID)
            .Real(QStringLiteral("UnitQty"), &I::UnitQty)
            .Real(QStringLiteral("ReturnQty"), &I::ReturnQty)
            .Value<double>(QStringLiteral("UnitsDispatched"), &I::UnitsDispatched, [](const TBASEField& f) { return f.AsInteger(); })
            .Real(QStringLiteral("ItemDiscountAmount"), &I::ItemDiscountAmount)
            .Real(QStringLiteral("OrderDiscountAmount"), &I::OrderDiscountAmount)
            .Real(QStringLiteral("UnitPrice"), &I::UnitPrice);
        for (const auto& [name, member] : {std::pair{"TaxInclusive_%1", &I::TaxInclusive}, std::pair{"TaxExclusive_%1", &I::TaxExclusive}})
            for (int k = 0; k < 4; ++k) {
                const auto taxes = member;
                d.Real(QString::fromLatin1(name).arg(k + 1), [taxes, k](auto& o) -> auto& { return (o.*taxes)[std::size_t(k)]; });
            }
        d.Boolean(QStringLiteral("IsTaxable"), &I::IsTaxable, true)
            .Boolean(QStringLiteral("IsDiscountable"), &I::IsDiscountable, true)
            .From(QStringLiteral("S"))
            .Integer(QStringLiteral("PLU"), &I::StockPLU)
            .Text(QStringLiteral("Code"), &I::StockCode)
            .Text(QStringLiteral("Description"), &I::StockDescription)
            .Join(QStringLiteral("left outer join tblStock S on ( S.ID = EOI.StockID )"))
            .Keep(&I::Order);
        return d;
    }();
    return d;
}

void QExternalOrderChildFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QExternalOrderChildFilter*>(source))
        ExternalOrderID = f->ExternalOrderID;
}

void QExternalOrderChildFilter::GetConditions(BoSql& sql) const
{
    if (ExternalOrderID != 0)
        sql.Add(Alias() + QStringLiteral(".ExternalOrderID = ?"), ExternalOrderID);
    sql.Add(QStringLiteral("COALESCE(") + Alias() + QStringLiteral(".IsDeleted,'N') <> 'Y'"));
}

double QExternalOrderItem::CalculatedTotalPrice_ExcludingTax() const
{
    return Round2((UnitQty - ReturnQty) * UnitPrice);
}

double QExternalOrderItem::CalculatedTotalPrice_IncludingTax() const
{
    return CalculatedTotalPrice_ExcludingTax() + GetTaxExclusive();
}

double QExternalOrderItem::GetTaxInclusive() const
{
    return Round2(TaxInclusive[0] + TaxInclusive[1] + TaxInclusive[2] + TaxInclusive[3]);
}

double QExternalOrderItem::GetTaxExclusive() const
{
    return Round2(TaxExclusive[0] + TaxExclusive[1] + TaxExclusive[2] + TaxExclusive[3]);
}

std::array<double, 8> QExternalOrderItem::CalculateTax(int priceLevel) const
{
    if (!Order)
        throw Exception(QStringLiteral("External order line %1: no order to take the tax configuration from.").arg(ID));
    std::array<double, 8> out{};
    const double total = CalculatedTotalPrice_ExcludingTax();
    // The configuration's four applied tax levels, each with its rate, whether the price holds
    // it, and whether this price level or the item's category is exempt.
    BoSql sql{QStringLiteral("select C.AppliedTaxLevel1ID, C.AppliedTaxLevel2ID, C.AppliedTaxLevel3ID, C.AppliedTaxLevel4ID"),
              QStringLiteral("from tblExternalOrderTaxConfiguration C where C.ID = ?")};
    sql.Bind(Order->ExternalOrderTaxConfigurationID);
    auto config = BoExecute(QStringLiteral("QExternalOrderItem.CalculateTax"), sql);
    if (config->IsEmpty())
        return out;
    for (int k = 0; k < 4; ++k) {
        const int level = config->Field(k).AsInteger();
        if (level == 0)
            continue;
        BoSql tax{QStringLiteral("select T.Rate, COALESCE(TS.IncludedInItemPrice,'N') as Included,"),
                  QStringLiteral(" (select count(*) from tblTaxLevelPriceLevelEx X where X.TaxLevelID = T.ID and X.PriceLevelID = ?)"),
                  QStringLiteral(" + (select count(*) from tblTaxLevelCategoryEx Y, tblStock S where Y.TaxLevelID = T.ID"),
                  QStringLiteral("    and S.ID = ? and Y.CategoryID = S.CategoryID) as Exempt"),
                  QStringLiteral("from tblTaxLevel T left outer join tblTaxStyle TS on (TS.ID = T.TaxStyleID)"),
                  QStringLiteral("where T.ID = ? and COALESCE(T.Active,'Y') = 'Y'")};
        tax.Bind(priceLevel).Bind(StockID).Bind(level);
        auto q = BoExecute(QStringLiteral("QExternalOrderItem.CalculateTax"), tax);
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("Exempt")).AsInteger() > 0)
            continue;
        const double rate = q->FieldByName(QStringLiteral("Rate")).AsFloat() / 100.0;
        if (q->FieldByName(QStringLiteral("Included")).AsBoolean())
            out[std::size_t(2 * k)] = total - total / (1.0 + rate);
        else
            out[std::size_t(2 * k + 1)] = total * rate;
    }
    return out;
}

void QExternalOrderItem::Recalculate(int priceLevel)
{
    std::array<double, 8> tax{};
    if (IsTaxable)
        tax = CalculateTax(priceLevel);
    for (int k = 0; k < 4; ++k) {
        TaxInclusive[k] = tax[std::size_t(2 * k)];
        TaxExclusive[k] = tax[std::size_t(2 * k + 1)];
    }
}

double QExternalOrderItem::GetUnitsOnOrder() const
{
    BoSql sql{QStringLiteral("select sum(EOI.UnitQty)-sum(EOI.ReturnQty) as Total"),
              QStringLiteral("from tblExternalOrder EO"),
              QStringLiteral("inner join tblExternalOrderItem EOI on EOI.ExternalOrderID = EO.ID"),
              QStringLiteral("inner join tblStock EOS on EOS.ID = EOI.StockID"),
              QStringLiteral("where EO.State = 'P'")};
    sql.Add(QStringLiteral("and EOI.StockID = ?"), StockID);
    sql.Add(QStringLiteral("and EOS.PLU > 0 and EOS.PLU < 19000"));
    sql.Add(QStringLiteral("and EO.ID <> ?"), ExternalOrderID);
    sql.Add(QStringLiteral("and COALESCE(EO.IsDeleted,'N') <> 'Y' and COALESCE(EOI.IsDeleted,'N') <> 'Y'"));
    return BoScalar(QStringLiteral("QExternalOrderItem.GetUnitsOnOrder"), sql, QStringLiteral("Total")).toDouble();
}

double QExternalOrderItem::GetUnitsOnHand(int locationID) const
{
    BoSql sql{QStringLiteral("select sum(Quantity) as Quantity from tblLocationStock where LocationID = ? and StockID = ?")};
    sql.Bind(locationID).Bind(StockID);
    return BoScalar(QStringLiteral("QExternalOrderItem.GetUnitsOnHand"), sql, QStringLiteral("Quantity")).toDouble();
}

void QExternalOrderItem::CalculateLocationStockQuantities(int locationID)
{
    UnitsOnOrder = GetUnitsOnOrder();
    UnitsOnHand = GetUnitsOnHand(locationID);
    UnitsAvailable = UnitsOnHand - UnitsOnOrder - UnitQty + ReturnQty;
}

bool QExternalOrderItem::LoadStockByPLU(int plu)
{
    BoSql sql{QStringLiteral("select ID, PLU, Code, Description from tblStock where PLU = ? and COALESCE(IsDeleted,'N') <> 'Y'")};
    sql.Bind(plu);
    auto q = BoExecute(QStringLiteral("QExternalOrderItem.LoadStockByPLU"), sql);
    if (q->IsEmpty())
        return false;
    StockID = q->FieldByName(QStringLiteral("ID")).AsInteger();
    StockPLU = q->FieldByName(QStringLiteral("PLU")).AsInteger();
    StockCode = q->FieldByName(QStringLiteral("Code")).AsString();
    StockDescription = q->FieldByName(QStringLiteral("Description")).AsString();
    return true;
}

QVariantList QExternalOrderItem::Arguments() const
{
    QVariantList args{StockID, Round2(UnitQty), Round2(ReturnQty), UnitsDispatched, Round2(ItemDiscountAmount),
                      Round2(OrderDiscountAmount), Round2(UnitPrice)};
    for (double t : TaxInclusive)
        args << t;
    for (double t : TaxExclusive)
        args << t;
    args << QFlag(IsTaxable) << QFlag(IsDiscountable);
    return args;
}

void QExternalOrderItem::InsertObject()
{
    ID = QCreate(QStringLiteral("QExternalOrderItem.InsertObject"), QStringLiteral("qm_tblExternalOrderItem_Create"),
                 QVariantList{ExternalOrderID} + Arguments());
}

void QExternalOrderItem::UpdateObject()
{
    QRunProcedure(QStringLiteral("QExternalOrderItem.UpdateObject"), QStringLiteral("qm_tblExternalOrderItem_Update"),
                  QVariantList{ID} + Arguments());
}

void QExternalOrderItem::SetIsDeleted()
{
    QRunProcedure(QStringLiteral("QExternalOrderItem.SetIsDeleted"), QStringLiteral("qm_tblExternalOrderItem_SetIsDeleted"),
                  {ID, QStringLiteral("Y")});
}

QExternalOrderItem* QmgrExternalOrderItem::ObjectByStock_PLU(int plu, bool create)
{
    if (auto found = Find([plu](const QExternalOrderItem& i) { return i.IsNotRemoved() && i.StockPLU == plu; }))
        return found;
    if (!create)
        return nullptr;
    QExternalOrderItem probe;
    if (!probe.LoadStockByPLU(plu))
        return nullptr;
    QExternalOrderItem* item = Add();
    item->LoadStockByPLU(plu);
    return item;
}

double QmgrExternalOrderItem::CalculatedTotal_ExcludingTax() const
{
    return Round2(Sum([](const QExternalOrderItem& i) { return i.IsGoods() ? i.CalculatedTotalPrice_ExcludingTax() : 0.0; }));
}

double QmgrExternalOrderItem::CalculatedTaxExclusive() const
{
    return Round2(Sum([](const QExternalOrderItem& i) { return i.IsGoods() ? i.GetTaxExclusive() : 0.0; }));
}

double QmgrExternalOrderItem::CalculatedTaxInclusive() const
{
    return Round2(Sum([](const QExternalOrderItem& i) { return i.IsGoods() ? i.GetTaxInclusive() : 0.0; }));
}

double QmgrExternalOrderItem::CalculatedTotal_IncludingTax() const
{
    // Inclusive taxes are inside the prices already; exclusive ones come on top.
    return Round2(CalculatedTotal_ExcludingTax() + CalculatedTaxExclusive());
}

std::array<double, 8> QmgrExternalOrderItem::CalculatedTaxBrokenOut() const
{
    std::array<double, 8> out{};
    for (int k = 0; k < 4; ++k) {
        out[std::size_t(2 * k)] = Round2(Sum([k](const QExternalOrderItem& i) { return i.IsGoods() ? i.TaxInclusive[k] : 0.0; }));
        out[std::size_t(2 * k + 1)] = Round2(Sum([k](const QExternalOrderItem& i) { return i.IsGoods() ? i.TaxExclusive[k] : 0.0; }));
    }
    return out;
}

} // namespace bv
