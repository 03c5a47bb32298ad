// The database's procedures a pull-back calls. Each runs on its caller's connection, so inside
// the caller's transaction; a failed statement throws, and the caller rolls the whole pull-back
// back.
//
// sp_tblCapturedSaleNew_Delete (sale): the captured sale with its items and payments; 1 when its
//   row went, 0 when it was not there (taken meanwhile).
// sp_tblSaleLogDetails (sale, clerk, computer): one tblSaleLog row with the sale's totals; 0
//   when the sale is not there.
// sp_tblEventLocationTillStock_PriceLevelAdj2 (event, location, till, stock, price level,
//   quantity, value, tax inc, tax exc, discount, tax inc 1-4, tax exc 1-4, tax inc 5-8, tax exc
//   5-8): added to the till's line of that stock and price level (made when missing).
// sp_tblEventLocationStock_TillSoldAdj (event, location, stock, quantity, value): added to the
//   till-sold figures of the event's stock line (made when missing).
// sp_tblLocationStock_QtyAdj (location, stock, quantity): added to the location's stock.

#include "requests/sale_pullback.h"

#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

int Rows(TDatabaseDirector& d, const QString& label, const BoSql& sql)
{
    return BoExecuteOn(d, label, sql)->GetRowsAffected();
}

// Adds to the row `where` names, or makes it with `columns` = `key` + `values`.
void AddOrInsert(TDatabaseDirector& d, const QString& label, const QString& table, const QStringList& keyColumns,
                 const QVariantList& key, const QStringList& columns, const QVariantList& values)
{
    BoSql update;
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ") + c + QStringLiteral(" + ?");
    update.Add(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")));
    for (const QVariant& v : values)
        update.Bind(v);
    QStringList where;
    for (const QString& c : keyColumns)
        where << c + QStringLiteral(" = ?");
    update.Add(QStringLiteral("where ") + where.join(QStringLiteral(" and ")));
    for (const QVariant& v : key)
        update.Bind(v);
    if (Rows(d, label, update) > 0)
        return;
    BoSql insert;
    insert.Add(QStringLiteral("insert into ") + table + QStringLiteral(" (") + (keyColumns + columns).join(QStringLiteral(", ")) +
               QStringLiteral(") values (") + BoMarks(int(keyColumns.size() + columns.size())) + QLatin1Char(')'));
    for (const QVariant& v : key + values)
        insert.Bind(v);
    if (Rows(d, label, insert) != 1)
        throw Exception(label + QStringLiteral(" : the row could not be added"));
}

void Register()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblCapturedSaleNew_Delete"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("sp_tblCapturedSaleNew_Delete");
        const int sale = a[0].toInt();
        for (const char* table : {"tblCapturedSaleNewItem", "tblCapturedSaleNewTransaction"})
            Rows(d, label,
                 BoSql{QStringLiteral("delete from %1 where CapturedSaleNewID = ?").arg(QLatin1String(table))}.Bind(sale));
        return QVariant(Rows(d, label, BoSql{QStringLiteral("delete from tblCapturedSaleNew where ID = ?")}.Bind(sale)) == 1 ? 1 : 0);
    });
    r.Register(QStringLiteral("sp_tblSaleLogDetails"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        BoSql sql;
        sql.Add(QStringLiteral("insert into tblSaleLog (SaleID, SaleNumber, TillID, ClerkID, ComputerName, LogDate, ItemsTotal, "
                               "TenderedTotal)"))
            .Add(QStringLiteral("select S.ID, S.SaleNumber, S.TillID, ?, ?, ?,"), a[1].toInt())
            .Bind(a[2].toString())
            .Bind(QDateTime::currentDateTime())
            .Add(QStringLiteral("  COALESCE((select sum(I.UnitPrice * I.UnitQuantity) from tblSaleItem I where I.SaleID = S.ID), 0),"))
            .Add(QStringLiteral("  COALESCE((select sum(T.Amount) from tblSaleTransaction T where T.SaleID = S.ID), 0)"))
            .Add(QStringLiteral("from tblSale S where S.ID = ?"), a[0].toInt());
        return QVariant(Rows(d, QStringLiteral("sp_tblSaleLogDetails"), sql) == 1 ? 1 : 0);
    });
    r.Register(QStringLiteral("sp_tblEventLocationTillStock_PriceLevelAdj2"), 26, [](TDatabaseDirector& d, const QVariantList& a) {
        QStringList columns{QStringLiteral("Qty"), QStringLiteral("SoldValue"), QStringLiteral("TaxInc"), QStringLiteral("TaxExc"),
                            QStringLiteral("Discount")};
        for (const char* kind : {"TaxInc", "TaxExc"})
            for (int n = 1; n <= 4; ++n)
                columns << QLatin1String(kind) + QString::number(n);
        for (const char* kind : {"TaxInc", "TaxExc"})
            for (int n = 5; n <= 8; ++n)
                columns << QLatin1String(kind) + QString::number(n);
        QVariantList values;
        for (int i = 5; i < 26; ++i)
            values << a[i].toDouble();
        AddOrInsert(d, QStringLiteral("sp_tblEventLocationTillStock_PriceLevelAdj2"), QStringLiteral("tblEventLocationTillStock"),
                    {QStringLiteral("EventID"), QStringLiteral("LocationID"), QStringLiteral("TillID"), QStringLiteral("StockID"),
                     QStringLiteral("PriceLevelID")},
                    {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt()}, columns, values);
        return QVariant(1);
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_TillSoldAdj"), 5, [](TDatabaseDirector& d, const QVariantList& a) {
        AddOrInsert(d, QStringLiteral("sp_tblEventLocationStock_TillSoldAdj"), QStringLiteral("tblEventLocationStock"),
                    {QStringLiteral("EventID"), QStringLiteral("LocationID"), QStringLiteral("StockID")},
                    {a[0].toInt(), a[1].toInt(), a[2].toInt()}, {QStringLiteral("TillSoldQty"), QStringLiteral("TillSoldValue")},
                    {a[3].toDouble(), a[4].toDouble()});
        return QVariant(1);
    });
    r.Register(QStringLiteral("sp_tblLocationStock_QtyAdj"), 3, [](TDatabaseDirector& d, const QVariantList& a) {
        AddOrInsert(d, QStringLiteral("sp_tblLocationStock_QtyAdj"), QStringLiteral("tblLocationStock"),
                    {QStringLiteral("LocationID"), QStringLiteral("StockID")}, {a[0].toInt(), a[1].toInt()},
                    {QStringLiteral("Quantity")}, {a[2].toDouble()});
        return QVariant(1);
    });
}

} // namespace

void RegisterPullBackProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
