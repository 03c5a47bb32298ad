// The database functions of an event's figures at a location, written once as SELECTs that both
// engines run: SQLite through the registry on the calling connection, PostgreSQL as SQL
// functions of the same bodies (db/0031_*.pgsql.sql). Arguments: ?1 event, ?2 location, ?3 stock.
//
// Sales are those of the event's sales rows at the location (tblSale.LocationID). Tenders leave
// out the tax, system and exchange lines the sale totals leave out; cash is what cash media took
// less the change given; tips are the tip parts of any payment. A stand-sheet line's physical sale
// is what was there (opening, transfers, adjustments) less its end count, valued at its price per
// base unit plus its discount, or at the tills' value where it has no price.

#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"

#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"

namespace bv {

namespace {

const char* kSales = " from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID)"
                     " where S.EventID = ?1 and S.LocationID = ?2";
const char* kTender = " and not (M.LogicalID between 65496 and 65503) and M.LogicalID not in (99, 100)"
                      " and not (M.LogicalID between 50000 and 50257) and not (M.LogicalID between 65024 and 65279)";
const char* kLineQty = "(L.StartQty + L.PreTransferInQty - L.PreTransferOutQty + L.EventTransferInQty - L.EventTransferOutQty"
                       " - L.AdjustMealsQty - L.AdjustSpoilageQty + L.AdjustInvInQty - L.AdjustInvOutQty - L.PhysicalEndQty)";

QString Sum(const QString& expression, const QString& from)
{
    return QStringLiteral("select coalesce(sum(") + expression + QStringLiteral("), 0)") + from;
}

QString LineValue()
{
    return QStringLiteral("case when L.UnitPrice = 0 then L.TillSoldValue + L.TillSoldValueTaxExc else ") + QLatin1String(kLineQty)
           + QStringLiteral(" * L.UnitPrice + L.DiscountValue end");
}

const QString& LinesOf(bool stock)
{
    static const QString location = QStringLiteral(" from tblEventLocationStock L where L.EventID = ?1 and L.LocationID = ?2");
    static const QString item = location + QStringLiteral(" and L.StockID = ?3");
    return stock ? item : location;
}

} // namespace

std::vector<std::pair<QString, QString>> EventLocationFunctionBodies()
{
    const QString sales = QLatin1String(kSales);
    const QString tender = sales + QLatin1String(kTender);
    const QString notCard = QStringLiteral(" and M.IsCreditCard <> 'Y' and M.CashTypeID not in ('1', '4')");
    return {
        {QStringLiteral("func_EventLocation_TillSales"),
         Sum(QStringLiteral("I.TotalPrice + I.TaxExclusive"),
             QStringLiteral(" from tblSaleItem I join tblSale S on (S.ID = I.SaleID) where S.EventID = ?1 and S.LocationID = ?2"))},
        {QStringLiteral("func_EventLocation_CreditSales"),
         Sum(QStringLiteral("T.Amount - T.TipAmount"), tender + QStringLiteral(" and M.IsCreditCard = 'Y'"))},
        {QStringLiteral("func_EventLocation_CashSalesSWS"),
         Sum(QStringLiteral("case when M.CashTypeID = '4' then -T.Amount else T.Amount - T.TipAmount end"),
             sales + QStringLiteral(" and M.IsCreditCard <> 'Y' and M.CashTypeID in ('1', '4')"))},
        {QStringLiteral("func_EventLocation_OtherCashSales"),
         Sum(QStringLiteral("T.Amount - T.TipAmount"), tender + notCard + QStringLiteral(" and M.IsIncludedInCashCount = 'Y'"))},
        {QStringLiteral("func_EventLocation_OtherTillSales"),
         Sum(QStringLiteral("T.Amount - T.TipAmount"), tender + notCard + QStringLiteral(" and M.IsIncludedInCashCount <> 'Y'"))},
        {QStringLiteral("func_EventLocation_TipsSales"), Sum(QStringLiteral("T.TipAmount"), sales)},
        {QStringLiteral("func_EventLocation_PhysicalSales"), Sum(LineValue(), LinesOf(false))},
        {QStringLiteral("func_EventLocationStock_StartQty"), Sum(QStringLiteral("L.StartQty"), LinesOf(true))},
        {QStringLiteral("func_EventLocationStock_PhysicalSoldQty"), Sum(QLatin1String(kLineQty), LinesOf(true))},
        {QStringLiteral("func_EventLocationStock_PhysicalSoldValue"), Sum(LineValue(), LinesOf(true))},
        {QStringLiteral("func_EventLocationStock_TillSalesQty"), Sum(QStringLiteral("L.TillSoldQty"), LinesOf(true))},
        {QStringLiteral("func_EventLocationStock_TillSalesValue"),
         Sum(QStringLiteral("L.TillSoldValue + L.TillSoldValueTaxExc"), LinesOf(true))},
    };
}

void RegisterEventLocationFunctions()
{
    for (const auto& [name, select] : EventLocationFunctionBodies())
        Procedures().RegisterQueryFunction(name, name.startsWith(QLatin1String("func_EventLocationStock_")) ? 3 : 2, select);
}

namespace {

double Call(const QString& name, const QVariantList& args)
{
    BoSql sql{QStringLiteral("select ") + name + QLatin1Char('(') + BoMarks(int(args.size())) + QStringLiteral(") as qty")};
    for (const QVariant& a : args)
        sql.Bind(a);
    return BoScalar(name, sql, QStringLiteral("qty")).toDouble();
}

} // namespace

double TEventLocation::LocationFunction(const char* name) const
{
    return Call(QString::fromLatin1(name), {Event ? Event->ID : EventID, Location->ID});
}

double TEventLocation::Function_PhysicalSales() const { return LocationFunction("func_EventLocation_PhysicalSales"); }
double TEventLocation::Function_TillSales() const { return LocationFunction("func_EventLocation_TillSales"); }
double TEventLocation::Function_CreditSales() const { return LocationFunction("func_EventLocation_CreditSales"); }
double TEventLocation::Function_CashSales() const { return LocationFunction("func_EventLocation_CashSalesSWS"); }
double TEventLocation::Function_OtherSales() const
{
    return LocationFunction("func_EventLocation_OtherCashSales") + LocationFunction("func_EventLocation_OtherTillSales");
}
double TEventLocation::Function_TipSales() const { return LocationFunction("func_EventLocation_TipsSales"); }

double TEventLocationStock::StockFunction(const char* name) const
{
    return Call(QString::fromLatin1(name), {EventID, LocationID, StockID});
}

double TEventLocationStock::Function_StartQty() const { return StockFunction("func_EventLocationStock_StartQty"); }
double TEventLocationStock::Function_PhysicalSoldQty() const { return StockFunction("func_EventLocationStock_PhysicalSoldQty"); }
double TEventLocationStock::Function_PhysicalSoldValue() const { return StockFunction("func_EventLocationStock_PhysicalSoldValue"); }
double TEventLocationStock::Function_TillSalesQty() const { return StockFunction("func_EventLocationStock_TillSalesQty"); }
double TEventLocationStock::Function_TillSalesValue() const { return StockFunction("func_EventLocationStock_TillSalesValue"); }

} // namespace bv
