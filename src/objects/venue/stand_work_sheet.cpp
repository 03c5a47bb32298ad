#include "objects/venue/stand_work_sheet.h"

#include "core/activity_log.h"
#include "framework/procedure_registry.h"
#include "objects/venue/event.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

void Call(const QString& name, const QVariantList& args)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(name + QStringLiteral(": no database"));
    RegisterStandWorkSheetProcedures();
    Procedures().Call(*director, name, args);
}

QVariantList Key(const TEventLocationStock_SP_Obj& r)
{
    return {r.Owner && r.Owner->Event ? r.Owner->Event->ID : 0, r.Owner && r.Owner->Location ? r.Owner->Location->ID : 0,
            r.StockID};
}

} // namespace

void TEventLocationStock_SP_Obj::UpdatePhysicalStartQty(double quantity, bool posted) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_PhysicalStartQty"), Key(*this) << quantity << BooleanText(posted));
}

void TEventLocationStock_SP_Obj::UpdatePhysicalEndQty(double quantity, bool posted) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_PhysicalEndQty"), Key(*this) << quantity << BooleanText(posted));
}

void TEventLocationStock_SP_Obj::UpdateCloseOutQty(double quantity) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_CloseOutQty"), Key(*this) << quantity);
}

void TEventLocationStock_SP_Obj::UpdateAdjustmentQty(double meals, double spoilage, double inventoryIn, double inventoryOut) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_Adjustments"),
         Key(*this) << meals << spoilage << inventoryIn << inventoryOut);
}

void TEventLocationStock_SP::Clear()
{
    Rows.clear();
    EventLocation.DestroySubjects();
    EventLocation.Clear();
}

void TEventLocationStock_SP::ReconcileEventLocation()
{
    EventLocation.DestroySubjects();
    EventLocation.Clear();
    EventLocation.SetNew();
    if (!Event || !Location)
        return;
    Event->ActivateSubjects(true, false);
    if (TEventLocation* found = Event->Locations->ObjectByLocation(Location)) {
        found->Reload();
        EventLocation.Assign(found);
    }
}

bool TEventLocationStock_SP::Load(bool refreshPrices)
{
    Rows.clear();
    if (!Event || !Location || !Event->DB()->IsLoaded() || !Location->DB()->IsLoaded())
        return false;
    ReconcileEventLocation();
    if (!(EventLocation.IsStatusPosted() && ShowEvents))
        RefreshData(refreshPrices);
    LoadStockData(0);
    return true;
}

void TEventLocationStock_SP::RefreshData(bool refreshPrices)
{
    const int event = Event ? Event->ID : 0, location = Location ? Location->ID : 0;
    QList<std::pair<QString, QVariantList>> steps;
    if (!ShowEvents)
        steps.append({QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"), {event}});
    if (refreshPrices)
        steps.append({QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), {event, location}});
    for (const char* name : {"sp_tblEventLocationTillStock_CalcTax", "sp_tblEventLocationStock_TillSoldValueTaxExc",
                             "sp_tblEventLocationStock_Discount"})
        steps.append({QLatin1String(name), {event, location}});
    for (const auto& [name, args] : steps) {
        if (!Procedures().Contains(name)) {
            LogActivity(QStringLiteral("TEventLocationStock_SP.RefreshData: ") + name
                        + QStringLiteral(" is not handled: the sales figures of the sheet are not built yet"));
            continue;
        }
        Call(name, args);
    }
}

void TEventLocationStock_SP::LoadStockData(int stockID)
{
    if (!Event || !Location)
        return;
    // The sheet's lines, reckoned with the sheet's way of counting.
    TmgrEventLocationStock lines;
    lines.EventLocation = &EventLocation;
    lines.SetEventAndLocation(Event->ID, Location->ID);
    lines.Flt()->StockID = stockID;
    lines.Load();
    lines.SortByOrderChargeableFirst();
    BoSql items{QStringLiteral("select ID, Code, Description, ShortDescription, PLU from tblStock"),
                QStringLiteral("where ID in ( select StockID from tblEventLocationStock where EventID = ? and LocationID = ? )")};
    items.Bind(Event->ID).Bind(Location->ID);
    auto q = BoExecute(QStringLiteral("TEventLocationStock_SP.LoadStockData"), items);
    struct Item {
        QString Code, Description, ShortDescription;
        int PLU = 0;
    };
    QHash<int, Item> itemOf;
    for (q->First(); !q->Eof(); q->Next())
        itemOf.insert(q->FieldByName(QStringLiteral("ID")).AsInteger(),
                      {q->FieldByName(QStringLiteral("Code")).AsString(), q->FieldByName(QStringLiteral("Description")).AsString(),
                       q->FieldByName(QStringLiteral("ShortDescription")).AsString(), q->FieldByName(QStringLiteral("PLU")).AsInteger()});
    for (int i = 0; i < lines.GetCount(); ++i) {
        const TEventLocationStock& l = *lines.GetItem(i);
        TEventLocationStock_SP_Obj* row = nullptr;
        if (stockID != 0)
            for (auto& r : Rows)
                if (r.StockID == stockID)
                    row = &r;
        if (!row)
            row = &Rows.emplace_back();
        *row = {};
        row->Owner = this;
        row->StockID = l.StockID;
        const Item item = itemOf.value(l.StockID);
        row->StockCode = item.Code;
        row->StockDesc = item.Description;
        row->StockShortDesc = item.ShortDescription;
        row->StockPLU = item.PLU;
        row->Chargeable = l.StockChargeable;
        const TEventLocationStockFigures f = l.Figures();
        const bool manager = EventLocation.ManagerCountBased != elcNormal && l.PhysicalStartQtyPosted;
        row->BeginCount = manager ? l.PhysicalStartQty : l.StartQty;
        row->PreEventInQty = l.PreTransferInQty;
        row->PreEventOutQty = l.PreTransferOutQty;
        row->EventInQty = l.EventTransferInQty;
        row->EventOutQty = l.EventTransferOutQty;
        row->MealsQty = l.AdjustMealsQty;
        row->SpoilageQty = l.AdjustSpoilageQty;
        row->AdjustmentsQty = l.AdjustInvInQty - l.AdjustInvOutQty;
        row->EndingCount = l.PhysicalEndQty;
        row->UnitPrice = l.UnitPrice;
        row->DiscountValue = l.DiscountValue;
        row->PhysicalSalesQty = f.PhysicalSoldQty;
        row->PhysicalSalesValue = f.PhysicalSoldValue;
        row->TillSalesQty = l.TillSoldQty;
        row->TillSalesValue = l.GetTillSoldValueTotal();
        row->StartQty = l.StartQty;
        row->PhysicalStartQty = l.PhysicalStartQty;
        row->PhysicalStartQtyPosted = l.PhysicalStartQtyPosted;
        row->PhysicalEndQtyPosted = l.PhysicalEndQtyPosted;
        row->ExpectedQty = f.EndQtyDynamicAdjusted;
        row->CloseOutQty = l.CloseOutQty;
    }
}

bool TEventLocationStock_SP::ValidateEndingCountsEntered(QString& list) const
{
    list.clear();
    int missing = 0;
    for (const auto& r : Rows) {
        if (r.PhysicalEndQtyPosted)
            continue;
        ++missing;
        if (missing <= 10)
            list += (list.isEmpty() ? QString() : QStringLiteral(",")) + r.StockShortDesc;
        else if (missing == 11)
            list += QStringLiteral(",...");
    }
    return missing == 0;
}

namespace {
template <class Source>
void CopyToBlankEndCounts(std::vector<TEventLocationStock_SP_Obj>& rows, Source source)
{
    for (auto& r : rows) {
        const double q = source(r);
        if (r.PhysicalEndQtyPosted || q < 0)
            continue;
        r.UpdatePhysicalEndQty(q, true);
        r.EndingCount = q;
        r.PhysicalEndQtyPosted = true;
    }
}
} // namespace

void TEventLocationStock_SP::CopyBeginToBlankEndCounts()
{
    CopyToBlankEndCounts(Rows, [](const TEventLocationStock_SP_Obj& r) { return r.BeginCount; });
}

void TEventLocationStock_SP::CopyExpectedToBlankEndCounts()
{
    CopyToBlankEndCounts(Rows, [](const TEventLocationStock_SP_Obj& r) { return r.ExpectedQty; });
}

void TEventLocationStock_SP::CopyZeroesToBlankEndCounts()
{
    CopyToBlankEndCounts(Rows, [](const TEventLocationStock_SP_Obj&) { return 0.0; });
}

void TEventLocationStock_SP::CopyEndCountsToBlankCloseOut()
{
    for (auto& r : Rows) {
        if (!r.PhysicalEndQtyPosted || r.EndingCount < 0)
            continue;
        r.UpdateCloseOutQty(r.EndingCount);
        r.CloseOutQty = r.EndingCount;
    }
}

namespace {

// Sets the columns of the line of (event, location, stock); makes the line when it is missing.
QVariant SetLine(TDatabaseDirector& d, const QString& label, const QVariantList& a, const QStringList& columns)
{
    BoSql update;
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    update.Add(QStringLiteral("update tblEventLocationStock set ") + sets.join(QStringLiteral(", ")));
    for (int i = 0; i < columns.size(); ++i)
        update.Bind(a[3 + i]);
    update.Add(QStringLiteral("where EventID = ? and LocationID = ? and StockID = ?")).Bind(a[0]).Bind(a[1]).Bind(a[2]);
    if (BoExecuteOn(d, label, update)->GetRowsAffected() > 0)
        return QVariant(1);
    BoSql insert;
    insert.Add(QStringLiteral("insert into tblEventLocationStock (EventID, LocationID, StockID, ") + columns.join(QStringLiteral(", "))
               + QStringLiteral(") values (?, ?, ?") + QStringLiteral(", ?").repeated(columns.size()) + QStringLiteral(")"));
    for (const QVariant& v : a)
        insert.Bind(v);
    BoExecuteOn(d, label, insert);
    return QVariant(1);
}

void Register()
{
    struct Proc {
        const char* name;
        QStringList columns;
    };
    const Proc procs[] = {
        {"sp_tblEventLocationStock_Update_PhysicalStartQty", {"PhysicalStartQty", "PhysicalStartQtyPosted"}},
        {"sp_tblEventLocationStock_Update_PhysicalEndQty", {"PhysicalEndQty", "PhysicalEndQtyPosted"}},
        {"sp_tblEventLocationStock_Update_CloseOutQty", {"CloseOutQty"}},
        {"sp_tblEventLocationStock_Update_Adjustments", {"AdjustMealsQty", "AdjustSpoilageQty", "AdjustInvInQty", "AdjustInvOutQty"}},
    };
    for (const Proc& p : procs) {
        const QString name = QLatin1String(p.name);
        const QStringList columns = p.columns;
        Procedures().Register(name, 3 + int(columns.size()), [name, columns](TDatabaseDirector& d, const QVariantList& a) {
            const QVariant r = SetLine(d, name, a, columns);
            BoMarkTableChanged(QStringLiteral("tblEventLocationStock"));
            return r;
        });
    }
}

} // namespace

void RegisterStandWorkSheetProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
