// The stock-take procedures:
// sp_tblStockTake_Generate(take): a counted location for each location not deleted of the take's
//   department (every location without one; not the transit and external locations) that the
//   take does not count yet, available, its sheet not made.
// sp_tblStockTake_Generate_LocationItems(take, location): the location's sheet gets a line for each
//   supplied item not deleted that has stock at the location or belongs to the location's stock
//   family and has no line yet; expected quantity the stock on hand, costs the item's average and
//   current base-unit costs; the sheet is marked made.
// sp_tblStockTake_Generate_LocationItems_SnapShot(take): every sheet made, then the snapshot of
//   today's stock.
// sp_tblStockTake_TakeSnapshot(take, source): every line's expected quantity becomes its item's
//   stock at its location in the source ("tblLocationStock", or the take's rows of
//   "tblRepLocationStockDate"; no other name is accepted), its costs the item's costs now; the
//   locations and the take are marked snapshotted.
// sp_tblStockTakeLocation_TakeSnapshot(counted location): the same for one sheet from today's stock.
// sp_tblRepLocationStockDate(date, text, n, request): the request's rows become the stock on hand
//   at the end of `date`: today's less every movement after that day (the text and n are unused).
// sp_tblStockTake_StockQtyAdj(take): posts a committed take once: for each line of an available
//   location with a posted count, the variance (count less expected) as a stock-take movement
//   (type 1, at the take's actual date) and into the location's stock. A take already posted, or
//   not committed, posts nothing; the mark and the posting are one step of the caller's transaction.

#include "objects/stock/stock_take.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/stock/location_stock.h"
#include "objects/stock/stock_movement.h"
#include "platform/exception.h"

namespace bv {

namespace {

BoQueryPtr Exec(TDatabaseDirector& d, const char* label, const BoSql& sql) { return BoExecuteOn(d, QLatin1String(label), sql); }

QVariant Generate(TDatabaseDirector& d, const QVariantList& a)
{
    const int take = a[0].toInt();
    auto q = Exec(d, "sp_tblStockTake_Generate", BoSql{QStringLiteral("select DepartmentID from tblStockTake where ID = ?")}.Bind(take));
    const int department = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("DepartmentID")).AsInteger();
    BoSql sql;
    sql.Add(QStringLiteral("insert into tblStockTakeLocation (StockTakeID, LocationID, Available, SnapShotTaken, ItemsCreated, DataEntered)"))
        .Add(QStringLiteral("select ?, L.ID, 'Y', 'N', 'N', 'N' from tblLocation L"), take)
        .Add(QStringLiteral("where ISNULL(L.IsDeleted, 'N') = 'N' and L.ID > 2"))
        .Add(QStringLiteral("  and not exists (select 1 from tblStockTakeLocation S where S.StockTakeID = ? and S.LocationID = L.ID)"), take);
    if (department != 0)
        sql.Add(QStringLiteral("  and L.DepartmentID = ?"), department);
    return Exec(d, "sp_tblStockTake_Generate", sql)->GetRowsAffected();
}

QVariant GenerateLocationItems(TDatabaseDirector& d, int take, int location)
{
    const char* label = "sp_tblStockTake_Generate_LocationItems";
    auto q = Exec(d, label,
                  BoSql{QStringLiteral("select ID from tblStockTakeLocation where StockTakeID = ? and LocationID = ?")}.Bind(take).Bind(location));
    if (q->IsEmpty())
        return 0;
    const int sheet = q->FieldByName(QStringLiteral("ID")).AsInteger();
    BoSql sql;
    sql.Add(QStringLiteral("insert into tblStockTakeLocationItem (StockTakeLocationID, StockID, BaseUnitQuantity,"
                           " BaseUnitAverageCost, BaseUnitPurchaseCost)"))
        .Add(QStringLiteral("select ?, S.ID, COALESCE(LS.Quantity, 0), S.BaseUnitAverageCost, S.BaseUnitCurrentCost"), sheet)
        .Add(QStringLiteral("from tblStock S left join tblLocationStock LS on LS.StockID = S.ID and LS.LocationID = ?"), location)
        .Add(QStringLiteral("where S.StockType = 'S' and ISNULL(S.IsDeleted, 'N') = 'N'"))
        .Add(QStringLiteral("  and ( LS.ID is not null or S.ID in ( select F.StockID from tblStockFamilyItem F, tblLocation L"))
        .Add(QStringLiteral("        where L.ID = ? and L.StockFamilyID <> 0 and F.FamilyID = L.StockFamilyID ) )"), location)
        .Add(QStringLiteral("  and not exists (select 1 from tblStockTakeLocationItem I where I.StockTakeLocationID = ? and I.StockID = S.ID)"),
             sheet);
    const int added = Exec(d, label, sql)->GetRowsAffected();
    Exec(d, label, BoSql{QStringLiteral("update tblStockTakeLocation set ItemsCreated = 'Y' where ID = ?")}.Bind(sheet));
    BoMarkTableChanged(QStringLiteral("tblStockTakeLocationItem"));
    return added;
}

// The lines of the sheets chosen by `where` (one bound value) take their quantities from `source`.
void Snapshot(TDatabaseDirector& d, const char* label, const QString& source, int request, const QString& where, int key)
{
    BoSql sql;
    sql.Add(QStringLiteral("update tblStockTakeLocationItem set"))
        .Add(QStringLiteral("  BaseUnitQuantity = COALESCE(( select sum(Q.Quantity) from ") + source + QStringLiteral(" Q, tblStockTakeLocation L"))
        .Add(QStringLiteral("    where L.ID = tblStockTakeLocationItem.StockTakeLocationID and Q.LocationID = L.LocationID"))
        .Add(QStringLiteral("      and Q.StockID = tblStockTakeLocationItem.StockID"));
    if (source == QLatin1String("tblRepLocationStockDate"))
        sql.Add(QStringLiteral("      and Q.RequestID = ?"), request);
    sql.Add(QStringLiteral("  ), 0),"))
        .Add(QStringLiteral("  BaseUnitAverageCost = COALESCE(( select S.BaseUnitAverageCost from tblStock S where S.ID = tblStockTakeLocationItem.StockID ), 0),"))
        .Add(QStringLiteral("  BaseUnitPurchaseCost = COALESCE(( select S.BaseUnitCurrentCost from tblStock S where S.ID = tblStockTakeLocationItem.StockID ), 0)"))
        .Add(QStringLiteral("where StockTakeLocationID in ( select ID from tblStockTakeLocation where ") + where + QStringLiteral(" = ? )"), key);
    Exec(d, label, sql);
    Exec(d, label,
         BoSql{QStringLiteral("update tblStockTakeLocation set SnapShotTaken = 'Y' where ") + where + QStringLiteral(" = ?")}.Bind(key));
    BoMarkTableChanged(QStringLiteral("tblStockTakeLocationItem"));
}

QVariant TakeSnapshot(TDatabaseDirector& d, const QVariantList& a)
{
    const char* label = "sp_tblStockTake_TakeSnapshot";
    const int take = a[0].toInt();
    const QString source = a[1].toString();
    // The source names a table: only the two stock tables are ever read.
    if (source != QLatin1String("tblLocationStock") && source != QLatin1String("tblRepLocationStockDate"))
        throw Exception(QStringLiteral("sp_tblStockTake_TakeSnapshot: %1 is not a stock table").arg(source));
    Snapshot(d, label, source, take, QStringLiteral("StockTakeID"), take);
    Exec(d, label,
         BoSql{QStringLiteral("update tblStockTake set SnapShotTaken = 'Y', SnapShotDate = ? where ID = ?")}.Bind(d.ServerNow()).Bind(take));
    return 1;
}

QVariant LocationStockAtDate(TDatabaseDirector& d, const QVariantList& a)
{
    const char* label = "sp_tblRepLocationStockDate";
    const QDateTime after(a[0].toDateTime().date().addDays(1), QTime(0, 0));
    const int request = a[3].toInt();
    Exec(d, label, BoSql{QStringLiteral("delete from tblRepLocationStockDate where RequestID = ?")}.Bind(request));
    BoSql sql;
    sql.Add(QStringLiteral("insert into tblRepLocationStockDate (RequestID, LocationID, StockID, Quantity)"))
        .Add(QStringLiteral("select ?, LS.LocationID, LS.StockID, LS.Quantity - COALESCE(( select sum( case T.Adjust"), request)
        .Add(QStringLiteral("    when 'U' then M.Quantity when 'D' then -M.Quantity else 0 end )"))
        .Add(QStringLiteral("  from tblLocationStockMovement M, tblMovementType T"))
        .Add(QStringLiteral("  where T.ID = M.MoveTypeID and M.LocationID = LS.LocationID and M.StockID = LS.StockID and M.MoveDate >= ? ), 0)"),
             after)
        .Add(QStringLiteral("from tblLocationStock LS"));
    return Exec(d, label, sql)->GetRowsAffected();
}

QVariant PostVariances(TDatabaseDirector& d, const QVariantList& a)
{
    const char* label = "sp_tblStockTake_StockQtyAdj";
    const int take = a[0].toInt();
    // Marked first, in the same transaction: a second commit, or a second writer, finds it marked.
    const int marked = Exec(d, label,
                            BoSql{QStringLiteral("update tblStockTake set Adjusted = 'Y' where ID = ? and StockTakeState = 'C'"
                                                 " and ISNULL(Adjusted, 'N') <> 'Y'")}
                                .Bind(take))
                           ->GetRowsAffected();
    if (marked == 0)
        return 0;
    BoSql sql;
    sql.Add(QStringLiteral("select T.ClerkID, T.ActualDate, L.LocationID, I.StockID, I.BaseUnitQuantity, I.CountTotalBaseUnitQuantity"))
        .Add(QStringLiteral("from tblStockTakeLocationItem I, tblStockTakeLocation L, tblStockTake T"))
        .Add(QStringLiteral("where T.ID = ? and L.StockTakeID = T.ID and I.StockTakeLocationID = L.ID and L.Available = 'Y'"), take)
        .Add(QStringLiteral("  and ( I.CountBaseUnitQuantityPosted = 'Y' or I.CountTransferUnitQuantityPosted = 'Y'"))
        .Add(QStringLiteral("    or I.CountStockUnitQuantityPosted = 'Y' or I.CountPurchaseUnitQuantityPosted = 'Y' )"))
        .Add(QStringLiteral("order by I.ID"));
    auto q = Exec(d, label, sql);
    int posted = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const double variance = q->FieldByName(QStringLiteral("CountTotalBaseUnitQuantity")).AsFloat()
                                - q->FieldByName(QStringLiteral("BaseUnitQuantity")).AsFloat();
        if (variance == 0)
            continue;
        const int location = q->FieldByName(QStringLiteral("LocationID")).AsInteger();
        const int stock = q->FieldByName(QStringLiteral("StockID")).AsInteger();
        QDateTime when = q->FieldByName(QStringLiteral("ActualDate")).AsDateTime();
        if (!when.isValid())
            when = d.ServerNow();
        BoSql move;
        move.Add(QStringLiteral("insert into tblLocationStockMovement (LocationID, StockID, ClerkID, TillID, MoveDate, MoveTypeID, Quantity)"))
            .Add(QStringLiteral("values (?, ?, ?, 0, ?, ?, ?)"), location)
            .Bind(stock)
            .Bind(q->FieldByName(QStringLiteral("ClerkID")).AsInteger())
            .Bind(when)
            .Bind(kMovementTypeStockTake)
            .Bind(variance);
        Exec(d, label, move);
        AdjustLocationStock(location, stock, variance, &d); // stock-take movements add
        ++posted;
    }
    BoMarkTableChanged(QStringLiteral("tblLocationStockMovement"));
    return posted;
}

} // namespace

void RegisterStockTakeProcedures()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblStockTake_Generate"), 1, Generate);
    r.Register(QStringLiteral("sp_tblStockTake_Generate_LocationItems"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        return GenerateLocationItems(d, a[0].toInt(), a[1].toInt());
    });
    r.Register(QStringLiteral("sp_tblStockTake_Generate_LocationItems_SnapShot"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        const int take = a[0].toInt();
        auto q = Exec(d, "sp_tblStockTake_Generate_LocationItems_SnapShot",
                      BoSql{QStringLiteral("select LocationID from tblStockTakeLocation where StockTakeID = ? and ItemsCreated <> 'Y'")}.Bind(take));
        for (q->First(); !q->Eof(); q->Next())
            GenerateLocationItems(d, take, q->FieldByName(QStringLiteral("LocationID")).AsInteger());
        return TakeSnapshot(d, {take, QStringLiteral("tblLocationStock")});
    });
    r.Register(QStringLiteral("sp_tblStockTake_TakeSnapshot"), 2, TakeSnapshot);
    r.Register(QStringLiteral("sp_tblStockTakeLocation_TakeSnapshot"), 1, [](TDatabaseDirector& d, const QVariantList& a) {
        Snapshot(d, "sp_tblStockTakeLocation_TakeSnapshot", QStringLiteral("tblLocationStock"), 0, QStringLiteral("ID"), a[0].toInt());
        return QVariant(1);
    });
    r.Register(QStringLiteral("sp_tblRepLocationStockDate"), 4, LocationStockAtDate);
    r.Register(QStringLiteral("sp_tblStockTake_StockQtyAdj"), 1, PostVariances);
}

} // namespace bv
