#include "objects/stock/stock_procedures.h"

#include "framework/scalar_queries.h"

namespace bv {

// The database's stock functions. Each is one select over the tables, the same text on both
// engines: registered here for SQLite, created by the schema (db/0032) on PostgreSQL.
//
// Taxes of a line at an event location: the location's tax level k of the event (1..4), unless
// the level is inactive or exempts the price level or the item's category. Style 1 asks for an
// added tax (the total times the rate), 2 for a contained one (the part of the total it holds);
// a level of the other kind gives 0.
const QString kStockTaxByTaxStyle = QStringLiteral(
    "select case"
    " when (select count(*) from tblTaxLevelPriceLevelEx X where X.TaxLevelID = T.ID and X.PriceLevelID = $4) > 0 then 0.0"
    " when (select count(*) from tblTaxLevelCategoryEx Y, tblStock S where Y.TaxLevelID = T.ID and S.ID = $3"
    " and Y.CategoryID = S.CategoryID) > 0 then 0.0"
    " when $7 = 1 and COALESCE(TS.IncludedInItemPrice, 'N') <> 'Y' then $6 * T.Rate / 100.0"
    " when $7 = 2 and COALESCE(TS.IncludedInItemPrice, 'N') = 'Y' then $6 - $6 / (1.0 + T.Rate / 100.0)"
    " else 0.0 end"
    " from tblEventLocation EL"
    " join tblTaxLevel T on (T.ID = case $5 when 1 then EL.TaxLevel01 when 2 then EL.TaxLevel02"
    " when 3 then EL.TaxLevel03 when 4 then EL.TaxLevel04 else 0 end)"
    " left outer join tblTaxStyle TS on (TS.ID = T.TaxStyleID)"
    " where EL.EventID = $1 and EL.LocationID = $2 and COALESCE(T.Active, 'Y') = 'Y' limit 1");

// The four levels of one kind together.
QString StockTaxSum(int style)
{
    QStringList parts;
    for (int k = 1; k <= 4; ++k)
        parts << QStringLiteral("COALESCE(func_tblEventLocation_StockTax_By_TaxStyle($1, $2, $3, $4, %1, $5, %2), 0)").arg(k).arg(style);
    return QStringLiteral("select ") + parts.join(QStringLiteral(" + "));
}

// An external order's line: tax level k of the tax configuration; the arguments are the
// order, the item, the configuration, k, the total and the style. Orders carry no price level,
// so only a category exempts.
const QString kExternalOrderStockTax = QStringLiteral(
    "select case"
    " when (select count(*) from tblTaxLevelCategoryEx Y, tblStock S where Y.TaxLevelID = T.ID and S.ID = $2"
    " and Y.CategoryID = S.CategoryID) > 0 then 0.0"
    " when $6 = 1 and COALESCE(TS.IncludedInItemPrice, 'N') <> 'Y' then $5 * T.Rate / 100.0"
    " when $6 = 2 and COALESCE(TS.IncludedInItemPrice, 'N') = 'Y' then $5 - $5 / (1.0 + T.Rate / 100.0)"
    " else 0.0 end"
    " from tblExternalOrderTaxConfiguration C"
    " join tblTaxLevel T on (T.ID = case $4 when 1 then C.AppliedTaxLevel1ID when 2 then C.AppliedTaxLevel2ID"
    " when 3 then C.AppliedTaxLevel3ID when 4 then C.AppliedTaxLevel4ID else 0 end)"
    " left outer join tblTaxStyle TS on (TS.ID = T.TaxStyleID)"
    " where C.ID = $3 and COALESCE(T.Active, 'Y') = 'Y' limit 1");

// How many units of a type one base unit of the item is (so a base quantity times it is the
// quantity in that unit); the type by its number: 1 base, 2 transfer, 3 stock (receiving),
// 4 the default supplier's supply unit, 5 the item's data-input unit, 6 its selling unit. A unit
// of 0 base units counts as 1; another number, or no such item, gives 0.
QString UnitFactor(const QString& letter)
{
    return QStringLiteral("case %1 when 'T' then 1.0 / COALESCE(NULLIF(S.TransferUnitBaseQty, 0), 1)"
                          " when 'S' then 1.0 / COALESCE(NULLIF(S.StockUnitBaseQty, 0), 1)"
                          " when 'P' then 1.0 / COALESCE(NULLIF(S.DS_SupplyUnitBaseQty, 0), 1) else 1.0 end")
        .arg(letter);
}

QString UnitTypeQty()
{
    return QStringLiteral("select case $1 when 1 then 1.0 when 2 then %1 when 3 then %2 when 4 then %3 when 5 then %4"
                          " when 6 then %5 else 0.0 end from tblStock S where S.ID = $2")
        .arg(UnitFactor(QStringLiteral("'T'")), UnitFactor(QStringLiteral("'S'")), UnitFactor(QStringLiteral("'P'")),
             UnitFactor(QStringLiteral("S.DataInputUnitType")), UnitFactor(QStringLiteral("S.SellingUnitType")));
}

void RegisterStockFunctions()
{
    RegisterScalarQuery(QStringLiteral("func_tblEventLocation_StockTax_By_TaxStyle"), 7, kStockTaxByTaxStyle);
    RegisterScalarQuery(QStringLiteral("func_tblEventLocation_StockTax_Exclusive"), 5, StockTaxSum(1));
    RegisterScalarQuery(QStringLiteral("func_tblEventLocation_StockTax_Inclusive"), 5, StockTaxSum(2));
    RegisterScalarQuery(QStringLiteral("func_tblExternalOrder_StockTax_By_TaxConfiguration"), 6, kExternalOrderStockTax);
    RegisterScalarQuery(QStringLiteral("func_SWS_UnitTypeQty"), 2, UnitTypeQty());
}

} // namespace bv
