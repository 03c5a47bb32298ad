// The database work of the till reports, written once in C++ (procedures, rows as a list of
// column maps) and as SELECTs both engines run (functions: SQLite registers them on every
// connection, PostgreSQL has them from db/0042_till_reports.pgsql.sql).
//
// rep_ConsolidatedLocation_FromTill_Items (event, location): the stand-sheet lines the tills
//   sold at the location: ShortDescription, TillSoldQty, TillSoldValue, TillSoldTaxExc.
// rep_ConsolidatedClerk_FromTill_Items (event, location, clerk): what the clerk sold there per
//   category: Description, TillSoldQty, TillSoldValue, TillSoldTaxExc.
// rep_ProductionSummary_FromTill (location, date): the produced items (those with a production
//   group size) on the lines of the events at the location that are open or cover the date:
//   StockDescription, Production (opening and transfers in), Sold, Waste (spoilage), EndWaste
//   (closed out), StockCost (base unit cost), StockRRP (price level 1).
// sp_ReportCreditCardSalesByType (event, clerk, -, -, card amount, card count): the clerk's
//   card takings per card media: Description, Qty, Amount (tips left out).
// func_Sales_TransactionCount (event, location, till, clerk): the sales there, till and clerk
//   0 for any; func_Sales_TransactionCount_1 (+ drawer): those paid into that drawer.
// func_EventLocation_CashSales (event, location): cash taken less change and tips.

#include "dataaccess/till_report_generator.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "framework/query.h"

#include <mutex>

namespace bv {

namespace {

QVariant Rows(TDatabaseDirector& d, const QString& label, const BoSql& sql, const QStringList& columns)
{
    QVariantList rows;
    auto q = BoExecuteOn(d, label, sql);
    for (; !q->Eof(); q->Next()) {
        QVariantMap row;
        for (const QString& c : columns)
            row.insert(c, q->FieldByName(c).AsVariant());
        rows << row;
    }
    return rows;
}

const QStringList kSoldColumns{QStringLiteral("TillSoldQty"), QStringLiteral("TillSoldValue"), QStringLiteral("TillSoldTaxExc")};

void Register()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("rep_ConsolidatedLocation_FromTill_Items"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("select S.ShortDescription, sum(L.TillSoldQty) as TillSoldQty, sum(L.TillSoldValue) as TillSoldValue,"))
            .Add(QStringLiteral("  sum(L.TillSoldValueTaxExc) as TillSoldTaxExc"))
            .Add(QStringLiteral("from tblEventLocationStock L join tblStock S on (S.ID = L.StockID)"))
            .Add(QStringLiteral("where L.EventID = ? and L.LocationID = ?"), a[0].toInt())
            .Bind(a[1].toInt())
            .Add(QStringLiteral("  and (L.TillSoldQty <> 0 or L.TillSoldValue <> 0)"))
            .Add(QStringLiteral("group by S.ShortDescription order by S.ShortDescription"));
        return Rows(d, QStringLiteral("rep_ConsolidatedLocation_FromTill_Items"), sql,
                    QStringList{QStringLiteral("ShortDescription")} + kSoldColumns);
    });
    r.Register(QStringLiteral("rep_ConsolidatedClerk_FromTill_Items"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("select coalesce(C.Description, '') as Description, sum(SI.UnitQuantity) as TillSoldQty,"))
            .Add(QStringLiteral("  sum(SI.TotalPrice) as TillSoldValue, sum(SI.TaxExclusive) as TillSoldTaxExc"))
            .Add(QStringLiteral("from tblSaleItem SI join tblSale S on (S.ID = SI.SaleID) join tblStock ST on (ST.ID = SI.StockID)"))
            .Add(QStringLiteral("  left join tblCategory C on (C.ID = ST.CategoryID)"))
            .Add(QStringLiteral("where S.EventID = ? and S.LocationID = ? and S.ClerkID = ?"), a[0].toInt())
            .Bind(a[1].toInt())
            .Bind(a[2].toInt())
            .Add(QStringLiteral("group by coalesce(C.Description, '') order by coalesce(C.Description, '')"));
        return Rows(d, QStringLiteral("rep_ConsolidatedClerk_FromTill_Items"), sql,
                    QStringList{QStringLiteral("Description")} + kSoldColumns);
    });
    r.Register(QStringLiteral("rep_ProductionSummary_FromTill"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("select S.Description as StockDescription,"))
            .Add(QStringLiteral("  sum(L.StartQty + L.PreTransferInQty + L.EventTransferInQty) as Production,"))
            .Add(QStringLiteral("  sum(L.TillSoldQty) as Sold, sum(L.AdjustSpoilageQty) as Waste, sum(L.CloseOutQty) as EndWaste,"))
            .Add(QStringLiteral("  max(S.BaseUnitCurrentCost) as StockCost,"))
            .Add(QStringLiteral("  max(coalesce((select max(P.Price) from tblStockPriceLevel P where P.StockID = S.ID and P.PriceLevelID = 1), 0)) as StockRRP"))
            .Add(QStringLiteral("from tblEventLocationStock L join tblStock S on (S.ID = L.StockID) join tblEvent E on (E.ID = L.EventID)"))
            .Add(QStringLiteral("where L.LocationID = ? and S.ProductionGroupSizeID <> 0"), a[0].toInt())
            .Add(QStringLiteral("  and (E.ProgressStateID = 1 or (E.TimeStart <= ? and E.TimeEnd >= ?))"), a[1])
            .Bind(a[1])
            .Add(QStringLiteral("group by S.ID, S.Description order by S.Description"));
        return Rows(d, QStringLiteral("rep_ProductionSummary_FromTill"), sql,
                    {QStringLiteral("StockDescription"), QStringLiteral("Production"), QStringLiteral("Sold"),
                     QStringLiteral("Waste"), QStringLiteral("EndWaste"), QStringLiteral("StockCost"), QStringLiteral("StockRRP")});
    });
    r.Register(QStringLiteral("sp_ReportCreditCardSalesByType"), 6, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("select M.Description, sum(E.Qty) as Qty, sum(E.Amount - E.TipAmount) as Amount"))
            .Add(QStringLiteral("from tblEventTillClerkMedia E join tblMedia M on (M.ID = E.MediaID)"))
            .Add(QStringLiteral("where E.EventID = ? and E.ClerkID = ? and M.IsCreditCard = 'Y'"), a[0].toInt())
            .Bind(a[1].toInt())
            .Add(QStringLiteral("group by M.Description order by M.Description"));
        return Rows(d, QStringLiteral("sp_ReportCreditCardSalesByType"), sql,
                    {QStringLiteral("Description"), QStringLiteral("Qty"), QStringLiteral("Amount")});
    });
    for (const auto& [name, args, select] : TillReportFunctionBodies())
        r.RegisterQueryFunction(name, args, select);
}

} // namespace

std::vector<std::tuple<QString, int, QString>> TillReportFunctionBodies()
{
    const QString sales = QStringLiteral(
        " from tblSale S where S.EventID = ?1 and S.LocationID = ?2 and (?3 = 0 or S.TillID = ?3) and (?4 = 0 or S.ClerkID = ?4)");
    return {
        {QStringLiteral("func_Sales_TransactionCount"), 4, QStringLiteral("select count(S.ID)") + sales},
        {QStringLiteral("func_Sales_TransactionCount_1"), 5,
         QStringLiteral("select count(S.ID)") + sales +
             QStringLiteral(" and exists (select 1 from tblSaleTransaction ST where ST.SaleID = S.ID and ST.DrawerIndex = ?5)")},
        {QStringLiteral("func_EventLocation_CashSales"), 2,
         QStringLiteral("select coalesce(sum(case when M.CashTypeID = '4' then -T.Amount else T.Amount - T.TipAmount end), 0)"
                        " from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID)"
                        " where S.EventID = ?1 and S.LocationID = ?2 and M.IsCreditCard <> 'Y' and M.CashTypeID in ('1', '4')")},
    };
}

void RegisterTillReportProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
