// The stand sheet's derived figures, refreshed before the work sheet is read (location 0: every
// location of the event):
// sp_tblEventLocationStock_StartQtyPostAutoAll(event): each line of the event's sheets not posted whose
//   start quantity is not posted yet takes the location's quantity on hand and is marked posted,
//   so stock that leaves the stand later never changes its opening.
// sp_tblEventLocationStock_UnitPriceSet(event, location): each line's price per base unit, from
//   the item's price at the location's default price level over the base units of its selling
//   unit; a line without such a price keeps its own.
// sp_tblEventLocationTillStock_CalcTax(event, location): each till's line of sales takes its
//   contained and added tax as the sums of its eight levels.
// sp_tblEventLocationStock_TillSoldValueTaxExc(event, location): each line's added tax is the sum
//   over its tills' sales.
// sp_tblEventLocationStock_Discount(event, location): each line's discount value is the sum of
//   its tills' discounts as the sales carry them (a discount lowers a sale: it is negative).

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "objects/venue/location_links.h"
#include "objects/venue/stand_work_sheet.h"

namespace bv {

namespace {

int Exec(TDatabaseDirector& d, const QString& label, const BoSql& sql) { return BoExecuteOn(d, label, sql)->GetRowsAffected(); }

// "where EventID = ?" and, for a location, "and LocationID = ?" (with the lines' prefix).
BoSql LinesOf(const QString& prefix, int event, int location)
{
    BoSql where;
    where.Add(QStringLiteral("where ") + prefix + QStringLiteral("EventID = ?"), event);
    if (location != 0)
        where.Add(QStringLiteral("  and ") + prefix + QStringLiteral("LocationID = ?"), location);
    return where;
}

bool TableThere(const QString& label, const QString& table)
{
    if (VenueTableExists(table))
        return true;
    LogActivity(label + QStringLiteral(": ") + table + QStringLiteral(" does not exist, not handled"));
    return false;
}

QVariant StartQtyPostAutoAll(TDatabaseDirector& d, int event)
{
    const QString label = QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll");
    if (!TableThere(label, QStringLiteral("tblLocationStock")))
        return 0;
    BoSql sql;
    sql.Add(QStringLiteral("update tblEventLocationStock set StartQtyPosted = 'Y',"))
        .Add(QStringLiteral("  StartQty = COALESCE(( select sum( S.Quantity ) from tblLocationStock S"))
        .Add(QStringLiteral("    where S.LocationID = tblEventLocationStock.LocationID and S.StockID = tblEventLocationStock.StockID ), 0)"))
        .Append(LinesOf(QString(), event, 0))
        .Add(QStringLiteral("  and StartQtyPosted = 'N'"))
        .Add(QStringLiteral("  and LocationID in ( select LocationID from tblEventLocation where EventID = ? and Status <> 'P' )"), event);
    return Exec(d, label, sql);
}

QVariant UnitPriceSet(TDatabaseDirector& d, int event, int location)
{
    const QString label = QStringLiteral("sp_tblEventLocationStock_UnitPriceSet");
    BoSql read;
    read.Add(QStringLiteral("select E.ID, P.Price, S.SellingUnitType, S.TransferUnitBaseQty, S.StockUnitBaseQty,"
                            " S.DS_SupplyUnitBaseQty"))
        .Add(QStringLiteral("from tblEventLocationStock E"))
        .Add(QStringLiteral("  join tblLocation L on (L.ID = E.LocationID)"))
        .Add(QStringLiteral("  join tblStock S on (S.ID = E.StockID)"))
        .Add(QStringLiteral("  join tblStockPriceLevel P on (P.StockID = E.StockID and P.PriceLevelID = L.DefaultPriceLevelID)"))
        .Append(LinesOf(QStringLiteral("E."), event, location));
    auto q = BoExecuteOn(d, label, read);
    QList<std::pair<int, double>> prices;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString unit = q->Field(2).AsString();
        const int column = unit == QLatin1String("T") ? 3 : unit == QLatin1String("S") ? 4 : unit == QLatin1String("P") ? 5 : -1;
        const double base = column < 0 ? 1.0 : q->Field(column).AsFloat();
        prices.append({q->Field(0).AsInteger(), q->Field(1).AsFloat() / (base > 0 ? base : 1.0)});
    }
    for (const auto& [line, price] : prices)
        Exec(d, label, BoSql{QStringLiteral("update tblEventLocationStock set UnitPrice = ? where ID = ?")}.Bind(price).Bind(line));
    return int(prices.size());
}

QVariant CalcTax(TDatabaseDirector& d, int event, int location)
{
    const QString label = QStringLiteral("sp_tblEventLocationTillStock_CalcTax");
    QStringList inc, exc;
    for (int level = 1; level <= 8; ++level) {
        inc << QStringLiteral("TaxInc%1").arg(level);
        exc << QStringLiteral("TaxExc%1").arg(level);
    }
    BoSql sql;
    sql.Add(QStringLiteral("update tblEventLocationTillStock set TaxInc = ") + inc.join(QStringLiteral(" + ")) + QStringLiteral(",")
            + QStringLiteral(" TaxExc = ") + exc.join(QStringLiteral(" + ")))
        .Append(LinesOf(QString(), event, location));
    return Exec(d, label, sql);
}

// One column of the lines as the sum of a column of their tills' sales.
QVariant SumTillSales(TDatabaseDirector& d, const QString& label, const QString& lineColumn, const QString& tillColumn, int event,
                      int location)
{
    BoSql sql;
    sql.Add(QStringLiteral("update tblEventLocationStock set ") + lineColumn + QStringLiteral(" = COALESCE(( select sum( T.")
            + tillColumn + QStringLiteral(" )"))
        .Add(QStringLiteral("  from tblEventLocationTillStock T where T.EventID = tblEventLocationStock.EventID"))
        .Add(QStringLiteral("  and T.LocationID = tblEventLocationStock.LocationID and T.StockID = tblEventLocationStock.StockID ), 0)"))
        .Append(LinesOf(QString(), event, location));
    return Exec(d, label, sql);
}

void Mark(const QString& table) { BoMarkTableChanged(table); }

} // namespace

void RegisterStandSheetRefreshProcedures()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        const QVariant n = StartQtyPostAutoAll(d, a[0].toInt());
        Mark(QStringLiteral("tblEventLocationStock"));
        return n;
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QVariant n = UnitPriceSet(d, a[0].toInt(), a[1].toInt());
        Mark(QStringLiteral("tblEventLocationStock"));
        return n;
    });
    r.Register(QStringLiteral("sp_tblEventLocationTillStock_CalcTax"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QVariant n = CalcTax(d, a[0].toInt(), a[1].toInt());
        Mark(QStringLiteral("tblEventLocationTillStock"));
        return n;
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_TillSoldValueTaxExc"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QVariant n = SumTillSales(d, QStringLiteral("sp_tblEventLocationStock_TillSoldValueTaxExc"),
                                        QStringLiteral("TillSoldValueTaxExc"), QStringLiteral("TaxExc"), a[0].toInt(), a[1].toInt());
        Mark(QStringLiteral("tblEventLocationStock"));
        return n;
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_Discount"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QVariant n = SumTillSales(d, QStringLiteral("sp_tblEventLocationStock_Discount"), QStringLiteral("DiscountValue"),
                                        QStringLiteral("Discount"), a[0].toInt(), a[1].toInt());
        Mark(QStringLiteral("tblEventLocationStock"));
        return n;
    });
}

} // namespace bv
