#include "objects/support/stock_take_queries.h"

#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

namespace bv {

const QString QStockTakeStateLetters = QStringLiteral("NPCR");

namespace {

const QString kCounted = QStringLiteral(
    "( I.CountBaseUnitQuantityPosted = 'Y' or I.CountTransferUnitQuantityPosted = 'Y'"
    " or I.CountStockUnitQuantityPosted = 'Y' or I.CountPurchaseUnitQuantityPosted = 'Y' )");

} // namespace

// ---- Counted locations

const QDeclaration<QStockTakeLocation>& QStockTakeLocation::Declaration()
{
    static const auto d = [] {
        using L = QStockTakeLocation;
        QDeclaration<L> d(QStringLiteral("tblStockTakeLocation"), QStringLiteral("SOT"), QStringLiteral("StockTakeLocation"));
        const auto counted = [](const QString& t) {
            return QStringLiteral(" from tblStockTakeLocationItem I where I.StockTakeLocationID = ") + t + QStringLiteral(".ID and ") + kCounted;
        };
        d.Integer(QStringLiteral("StockTakeID"), &L::StockTakeID)
            .Boolean(QStringLiteral("SnapShotTaken"), &L::SnapShotTaken)
            .Expression<bool>(
                QStringLiteral("DataEntered"), [counted](const QString& t) { return QStringLiteral("( select min(I.ID)") + counted(t) + QStringLiteral(" )"); },
                &L::DataEntered, [](const TBASEField& f) { return f.AsInteger() != 0; })
            .Expression<double>(
                QStringLiteral("VarianceCost"),
                [counted](const QString& t) {
                    return QStringLiteral("COALESCE(( select sum((I.CountTotalBaseUnitQuantity - I.BaseUnitQuantity) * I.BaseUnitAverageCost)")
                           + counted(t) + QStringLiteral(" ), 0)");
                },
                &L::VarianceCost, [](const TBASEField& f) { return f.AsFloat(); })
            // The location's own columns only: this query adds no department join.
            .Part(QStringLiteral("SOT_Location"), &L::Location, Without(qf_LOC_ExtendedObjects))
            .Join(QStringLiteral("left outer join tblLocation SOT_Location on (SOT_Location.ID = SOT.LocationID)"))
            .Keep(&L::StockTake);
        return d;
    }();
    return d;
}

void QStockTakeLocationFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QStockTakeLocationFilter*>(source))
        StockTakeID = f->StockTakeID;
}

void QStockTakeLocationFilter::GetConditions(BoSql& sql) const
{
    sql.Add(QStringLiteral("SOT.StockTakeID = ?"), StockTakeID);
}

QVariant QStockTakeLocation::GetColumnValue(const QString& name) const
{
    if (name == QLatin1String("Column_Display"))
        return Location.DisplayString();
    if (name == QLatin1String("Column_Snapped"))
        return SnapShotTaken;
    if (name == QLatin1String("Column_DataEntered"))
        return DataEntered;
    if (name == QLatin1String("Column_VarianceCost"))
        return VarianceCost;
    return {};
}

void QStockTakeLocation::DeleteObject()
{
    QRunProcedure(QStringLiteral("QStockTakeLocation.DeleteObject"), QStringLiteral("qm_tblStockTakeLocation_Delete"), {ID});
}

void QStockTakeLocation::ExecuteSnapshot_ByDate(const QDate& date)
{
    const bool today = date == QDate::currentDate();
    QRunProcedure(QStringLiteral("QStockTakeLocation.ExecuteSnapshot_ByDate"), QStringLiteral("qm_tblStockTakeLocation_Snapshot"),
                  {ID, QDateTime(date.addDays(-1), QTime(0, 0)), QFlag(today)});
    SnapShotTaken = true; // only once the snapshot is stored
}

void QStockTakeLocation::RefreshData()
{
    QRunProcedure(QStringLiteral("QStockTakeLocation.RefreshData"), QStringLiteral("qm_tblStockTakeLocation_Refresh"), {ID});
}

void QStockTakeLocation::ExecuteAddStock(int stockID, bool count, double quantity, const QString& text)
{
    QRunProcedure(QStringLiteral("QStockTakeLocation.ExecuteAddStock"), QStringLiteral("qm_tblStockTakeLocationItem_AddStock"),
                  {ID, stockID, QFlag(count), quantity, QStringLiteral("Y"), text});
}

void QStockTakeLocation::UpdateVarianceCost()
{
    QStockTakeLocation fresh;
    fresh.ID = ID;
    if (fresh.Load())
        VarianceCost = fresh.VarianceCost;
}

// ---- Stock takes

const QDeclaration<QStockTake>& QStockTake::Declaration()
{
    static const auto d = [] {
        using T = QStockTake;
        QDeclaration<T> d(QStringLiteral("tblStockTake"), QStringLiteral("ST"), QStringLiteral("StockTake"));
        d.Text(QStringLiteral("Description"), &T::Description)
            .DateTimeNow(QStringLiteral("DateStarted"), &T::DateStarted)
            .DateTimeNow(QStringLiteral("DateDue"), &T::DateDue)
            .DateTimeNow(QStringLiteral("ActualDate"), &T::ActualDate)
            .DateTime(QStringLiteral("SnapShotDate"), &T::SnapShotDate)
            .DateTime(QStringLiteral("DateCommitted"), &T::DateCommitted)
            .Letter(QStringLiteral("StockTakeState"), &T::StockTakeState, QStockTakeStateLetters, stNew)
            .Boolean(QStringLiteral("Adjusted"), &T::Adjusted)
            .Boolean(QStringLiteral("SnapShotTaken"), &T::SnapShotTaken);
        d.When(qf_ST_ExtendedObjects)
            .Part(QStringLiteral("C"), &T::Clerk)
            .Held(QStringLiteral("O"), &T::Organization)
            // Without the location's extended objects: it would select a second organization under "O".
            .Part(QStringLiteral("D"), &T::Department, Without(qf_LOC_ExtendedObjects))
            .Join(QStringLiteral("left outer join tblClerk C on (C.ID = ST.ClerkID)"))
            .Join(QStringLiteral("left outer join tblOrganization O on (O.ID = ST.OrganizationID)"))
            .Join(QStringLiteral("left outer join tblDepartment D on (D.ID = ST.DepartmentID)"));
        d.When(qf_ST_Subjects).Children(&T::Locations, &QStockTakeLocationFilter::StockTakeID);
        return d;
    }();
    return d;
}

void QStockTakeFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QStockTakeFilter*>(source)) {
        OrganizationID = f->OrganizationID;
        DateFrom = f->DateFrom;
        DateTo = f->DateTo;
        CommittedMode = f->CommittedMode;
    }
}

void QStockTakeFilter::Clear()
{
    OrganizationID = CommittedMode = 0;
    DateFrom = DateTo = {};
}

void QStockTakeFilter::GetConditions(BoSql& sql) const
{
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("ST.OrganizationID = ?"), OrganizationID);
    if (DateFrom.isValid())
        sql.Add(QStringLiteral("ST.ActualDate >= ?"), DateFrom);
    if (DateTo.isValid())
        sql.Add(QStringLiteral("ST.ActualDate <= ?"), DateTo);
    if (CommittedMode == 1)
        sql.Add(QStringLiteral("upper(ST.StockTakeState) = 'C'")); // as the letter reads
    else if (CommittedMode == 2)
        sql.Add(QStringLiteral("upper(ST.StockTakeState) <> 'C'"));
    sql.Add(QStringLiteral("COALESCE(ST.IsDeleted, 'N') = 'N'"));
}

void QStockTake::StateAsString(QString& text) const
{
    static const QStringList texts{QStringLiteral("New"), QStringLiteral("Pending"), QStringLiteral("Committed"), QStringLiteral("Reopened")};
    if (StockTakeState >= 0 && StockTakeState < texts.size())
        text = texts[StockTakeState];
}

void QStockTake::CreateStockTake(int key)
{
    ID = QCreate(QStringLiteral("QStockTake.CreateStockTake"), QStringLiteral("qm_tblStockTake_Create"), {key});
}

void QStockTake::AddLocation(int locationID)
{
    QRunProcedure(QStringLiteral("QStockTake.AddLocation"), QStringLiteral("qm_tblStockTakeLocation_Create"), {ID, locationID});
    Locations.GetFilter()->StockTakeID = ID; // the list shows this take's locations, loaded before or not
    Locations.Load();
}

void QStockTake::CommitStockTake()
{
    // All locations or none: a failure leaves every sheet and the state as they were.
    QInTransaction([this] {
        for (int i = 0; i < Locations.GetCount(); ++i)
            QRunProcedure(QStringLiteral("QStockTake.CommitStockTake"), QStringLiteral("qm_tblStockTakeLocation_Commit"),
                          {Locations.GetItem(i)->ID});
    });
    StockTakeState = stCommitted;
}

void QStockTake::UpdateObject()
{
    QRunProcedure(QStringLiteral("QStockTake.UpdateObject"), QStringLiteral("qm_tblStockTake_Update"),
                  {ID, Description, Clerk.ID, ActualDate, QEnumToLetter(StockTakeState, QStockTakeStateLetters), DateCommitted,
                   QFlag(Adjusted)});
}

void QStockTake::SetIsDeleted()
{
    QRunProcedure(QStringLiteral("QStockTake.SetIsDeleted"), QStringLiteral("qm_tblStockTake_SetIsDeleted"), {ID, QStringLiteral("Y")});
}

void QStockTake::DoAfterSave()
{
    if (ID == 0)
        return;
    for (int i = 0; i < Locations.GetCount(); ++i)
        Locations.GetItem(i)->StockTakeID = ID;
    Locations.Save();
}

// ---- Procedures

namespace {

BoQueryPtr Exec(TDatabaseDirector& d, const QString& label, const BoSql& sql) { return BoExecuteOn(d, label, sql); }

// The take and location of a counted location; raises when there is none.
std::pair<int, int> Sheet(TDatabaseDirector& d, const QString& label, int sheet)
{
    auto q = Exec(d, label, BoSql{QStringLiteral("select StockTakeID, LocationID from tblStockTakeLocation where ID = ?")}.Bind(sheet));
    if (q->IsEmpty())
        throw Exception(label + QStringLiteral(": counted location %1 does not exist").arg(sheet));
    return {q->Field(0).AsInteger(), q->Field(1).AsInteger()};
}

// Each procedure runs on the caller's director with its arguments as they are listed.

QVariant CreateStockTake(TDatabaseDirector& d, const QVariantList& a) // (organisation)
{
    const QDateTime now = d.ServerNow();
    auto q = RunQuery(d, QStringLiteral("qm_tblStockTake_Create"),
                      {QStringLiteral("insert into tblStockTake (OrganizationID, DateStarted, DateDue, ActualDate, StockTakeState, Description)"),
                       QStringLiteral("values (?, ?, ?, ?, 'N', '') RETURNING ID")},
                      {a[0], now, now, now}, true);
    if (!q->IsSuccessful() || q->IsEmpty())
        throw Exception(QStringLiteral("qm_tblStockTake_Create: ") + q->ErrorText());
    return q->Field(0).AsInteger();
}

// (take, description, clerk, actual date, state letter, date committed, adjusted)
// The posted mark (Adjusted) belongs to the posting alone: a header written back never clears
// it, so committed variances are never posted twice. Committing posts them, once.
QVariant UpdateStockTake(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblStockTake_Update");
    auto q = Exec(d, label,
                  BoSql{QStringLiteral("update tblStockTake set Description = ?, ClerkID = ?, ActualDate = ?, StockTakeState = ?,"
                                       " DateCommitted = ? where ID = ?")}
                      .Bind(a[1].toString().isNull() ? QStringLiteral("") : a[1].toString())
                      .Bind(a[2])
                      .Bind(a[3])
                      .Bind(a[4])
                      .Bind(a[5])
                      .Bind(a[0]));
    if (q->GetRowsAffected() == 0)
        throw Exception(label + QStringLiteral(": stock take %1 does not exist").arg(a[0].toInt()));
    if (a[4].toString() == QLatin1String("C"))
        Procedures().Call(d, QStringLiteral("sp_tblStockTake_StockQtyAdj"), {a[0]});
    return {};
}

QVariant SetStockTakeDeleted(TDatabaseDirector& d, const QVariantList& a) // (take, 'Y'/'N')
{
    Exec(d, QStringLiteral("qm_tblStockTake_SetIsDeleted"),
         BoSql{QStringLiteral("update tblStockTake set IsDeleted = ? where ID = ?")}.Bind(a[1]).Bind(a[0]));
    return {};
}

// (take, location): a location counted once per take; its sheet gets its lines at once.
QVariant CreateSheet(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblStockTakeLocation_Create");
    auto found = Exec(d, label,
                      BoSql{QStringLiteral("select ID from tblStockTakeLocation where StockTakeID = ? and LocationID = ?")}.Bind(a[0]).Bind(a[1]));
    if (!found->IsEmpty())
        return found->Field(0).AsInteger();
    auto q = RunQuery(d, label,
                      {QStringLiteral("insert into tblStockTakeLocation (StockTakeID, LocationID, Available, SnapShotTaken, ItemsCreated, DataEntered)"),
                       QStringLiteral("values (?, ?, 'Y', 'N', 'N', 'N') RETURNING ID")},
                      {a[0], a[1]}, true);
    if (!q->IsSuccessful() || q->IsEmpty())
        throw Exception(label + QStringLiteral(": ") + q->ErrorText());
    Procedures().Call(d, QStringLiteral("sp_tblStockTake_Generate_LocationItems"), {a[0], a[1]});
    return q->Field(0).AsInteger();
}

// (sheet): its posted counts are its data; the posting itself comes with the committed header.
QVariant CommitSheet(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblStockTakeLocation_Commit");
    Sheet(d, label, a[0].toInt());
    Exec(d, label,
         BoSql{QStringLiteral("update tblStockTakeLocation set DataEntered = case when exists (select 1 from tblStockTakeLocationItem I"
                              " where I.StockTakeLocationID = tblStockTakeLocation.ID and ")
               + kCounted + QStringLiteral(") then 'Y' else 'N' end where ID = ?")}
             .Bind(a[0]));
    return {};
}

QVariant DeleteSheet(TDatabaseDirector& d, const QVariantList& a) // (sheet)
{
    const QString label = QStringLiteral("qm_tblStockTakeLocation_Delete");
    Exec(d, label, BoSql{QStringLiteral("delete from tblStockTakeLocationItem where StockTakeLocationID = ?")}.Bind(a[0]));
    Exec(d, label, BoSql{QStringLiteral("delete from tblStockTakeLocation where ID = ?")}.Bind(a[0]));
    return {};
}

// (sheet, the day before the counting day, whether that is today 'Y'/'N')
QVariant SnapshotSheet(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblStockTakeLocation_Snapshot");
    const int sheet = a[0].toInt();
    const int location = Sheet(d, label, sheet).second;
    if (a[2].toString() == QLatin1String("Y"))
        return Procedures().Call(d, QStringLiteral("sp_tblStockTakeLocation_TakeSnapshot"), {sheet});
    // The stock at the end of the day before, for this sheet's lines.
    const int request = -sheet;
    Procedures().Call(d, QStringLiteral("sp_tblRepLocationStockDate"), {a[1], QStringLiteral(""), 0, request});
    Exec(d, label,
         BoSql{QStringLiteral("update tblStockTakeLocationItem set BaseUnitQuantity = COALESCE(( select sum(Q.Quantity)"
                              " from tblRepLocationStockDate Q where Q.RequestID = ? and Q.LocationID = ?"
                              " and Q.StockID = tblStockTakeLocationItem.StockID ), 0) where StockTakeLocationID = ?")}
             .Bind(request)
             .Bind(location)
             .Bind(sheet));
    Exec(d, label, BoSql{QStringLiteral("delete from tblRepLocationStockDate where RequestID = ?")}.Bind(request));
    Exec(d, label, BoSql{QStringLiteral("update tblStockTakeLocation set SnapShotTaken = 'Y' where ID = ?")}.Bind(sheet));
    return 1;
}

QVariant RefreshSheet(TDatabaseDirector& d, const QVariantList& a) // (sheet)
{
    const auto [take, location] = Sheet(d, QStringLiteral("qm_tblStockTakeLocation_Refresh"), a[0].toInt());
    return Procedures().Call(d, QStringLiteral("sp_tblStockTake_Generate_LocationItems"), {take, location});
}

// (sheet, item, count 'Y'/'N', quantity, 'Y', text): a line for the item when the sheet has
// none, expecting the stock on hand; with a count, its base count.
QVariant AddStockToSheet(TDatabaseDirector& d, const QVariantList& a)
{
    const QString label = QStringLiteral("qm_tblStockTakeLocationItem_AddStock");
    const int sheet = a[0].toInt();
    const int location = Sheet(d, label, sheet).second;
    Exec(d, label,
         BoSql{QStringLiteral("insert into tblStockTakeLocationItem (StockTakeLocationID, StockID, BaseUnitQuantity, BaseUnitAverageCost,"
                              " BaseUnitPurchaseCost) select ?, S.ID, COALESCE(( select sum(LS.Quantity) from tblLocationStock LS"
                              " where LS.LocationID = ? and LS.StockID = S.ID ), 0), S.BaseUnitAverageCost, S.BaseUnitCurrentCost"
                              " from tblStock S where S.ID = ? and not exists (select 1 from tblStockTakeLocationItem I"
                              " where I.StockTakeLocationID = ? and I.StockID = S.ID)")}
             .Bind(sheet)
             .Bind(location)
             .Bind(a[1])
             .Bind(sheet));
    if (a[2].toString() == QLatin1String("Y"))
        Exec(d, label,
             BoSql{QStringLiteral("update tblStockTakeLocationItem set CountBaseUnitQuantity = ?, CountBaseUnitQuantityPosted = 'Y',"
                                  " CountTotalBaseUnitQuantity = ? where StockTakeLocationID = ? and StockID = ?")}
                 .Bind(a[3])
                 .Bind(a[3])
                 .Bind(sheet)
                 .Bind(a[1]));
    return {};
}

struct TStockTakeProcedure {
    const char* Name;
    int ArgCount;
    QVariant (*Run)(TDatabaseDirector&, const QVariantList&);
};

constexpr TStockTakeProcedure kProcedures[] = {
    {"qm_tblStockTake_Create", 1, CreateStockTake},
    {"qm_tblStockTake_Update", 7, UpdateStockTake},
    {"qm_tblStockTake_SetIsDeleted", 2, SetStockTakeDeleted},
    {"qm_tblStockTakeLocation_Create", 2, CreateSheet},
    {"qm_tblStockTakeLocation_Commit", 1, CommitSheet},
    {"qm_tblStockTakeLocation_Delete", 1, DeleteSheet},
    {"qm_tblStockTakeLocation_Snapshot", 3, SnapshotSheet},
    {"qm_tblStockTakeLocation_Refresh", 1, RefreshSheet},
    {"qm_tblStockTakeLocationItem_AddStock", 6, AddStockToSheet},
};

} // namespace

void RegisterStockTakeQueryProcedures()
{
    for (const auto& p : kProcedures)
        Procedures().Register(QLatin1String(p.Name), p.ArgCount, p.Run);
}

} // namespace bv
