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

TStandSheetUnitConversion& UnitConversion()
{
    static TStandSheetUnitConversion conversion;
    return conversion;
}

QVariantList Key(const TEventLocationStock_SP_Obj& r)
{
    return {r.Owner && r.Owner->Event ? r.Owner->Event->ID : 0, r.Owner && r.Owner->Location ? r.Owner->Location->ID : 0,
            r.StockID};
}

} // namespace

void SetStandSheetUnitConversion(TStandSheetUnitConversion conversion) { UnitConversion() = std::move(conversion); }

double TEventLocationStock_SP_Obj::ToBaseUnits(const QString& unitType, double quantity) const
{
    if (unitType.isEmpty() || unitType == QLatin1String("B"))
        return quantity;
    if (!UnitConversion()) {
        const QString message = QStringLiteral("TEventLocationStock_SP_Obj: a quantity in unit type ") + unitType
                                + QStringLiteral(" is not handled: no unit conversion is installed");
        LogActivity(message);
        throw Exception(message);
    }
    const int department = Owner && Owner->Location ? Owner->Location->DepartmentID : 0;
    return UnitConversion()(StockID, department, unitType, quantity);
}

void TEventLocationStock_SP_Obj::UpdatePhysicalStartQty(const QString& unitType, double quantity, bool posted) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_PhysicalStartQty"),
         Key(*this) << ToBaseUnits(unitType, quantity) << BooleanText(posted));
}

void TEventLocationStock_SP_Obj::UpdatePhysicalEndQty(const QString& unitType, double quantity, bool posted) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_PhysicalEndQty"),
         Key(*this) << ToBaseUnits(unitType, quantity) << BooleanText(posted));
}

void TEventLocationStock_SP_Obj::UpdateCloseOutQty(const QString& unitType, double quantity) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_CloseOutQty"), Key(*this) << ToBaseUnits(unitType, quantity));
}

void TEventLocationStock_SP_Obj::UpdateAdjustmentQty(const QString& unitType, double meals, double spoilage, double inventoryIn,
                                                     double inventoryOut) const
{
    Call(QStringLiteral("sp_tblEventLocationStock_Update_Adjustments"),
         Key(*this) << ToBaseUnits(unitType, meals) << ToBaseUnits(unitType, spoilage) << ToBaseUnits(unitType, inventoryIn)
                    << ToBaseUnits(unitType, inventoryOut));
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
    RegisterStandWorkSheetProcedures();
    const int event = Event ? Event->ID : 0, location = Location ? Location->ID : 0;
    QList<std::pair<QString, QVariantList>> steps;
    if (!ShowEvents)
        steps.append({QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"), {event}});
    if (refreshPrices)
        steps.append({QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), {event, location}});
    for (const char* name : {"sp_tblEventLocationTillStock_CalcTax", "sp_tblEventLocationStock_TillSoldValueTaxExc",
                             "sp_tblEventLocationStock_Discount"})
        steps.append({QLatin1String(name), {event, location}});
    for (const auto& [name, args] : steps)
        Call(name, args);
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
    // What the sheet shows of each item, and whether the database posted the line's opening.
    BoSql items{QStringLiteral("select S.ID, S.Code, S.Description, S.ShortDescription, S.PLU, E.StartQtyPosted,"
                               " C.Description as CategoryText, G.Description as GroupText"),
                QStringLiteral("from tblEventLocationStock E join tblStock S on (S.ID = E.StockID)"),
                QStringLiteral("left join tblCategory C on (C.ID = S.CategoryID) left join tblGroup G on (G.ID = C.GroupID)"),
                QStringLiteral("where E.EventID = ? and E.LocationID = ?")};
    items.Bind(Event->ID).Bind(Location->ID);
    auto q = BoExecute(QStringLiteral("TEventLocationStock_SP.LoadStockData"), items);
    struct Item {
        QString Code, Description, ShortDescription;
        int PLU = 0;
        bool StartQtyPosted = false;
        QString Category, Group;
    };
    QHash<int, Item> itemOf;
    for (q->First(); !q->Eof(); q->Next())
        itemOf.insert(q->Field(0).AsInteger(), {q->Field(1).AsString(), q->Field(2).AsString(), q->Field(3).AsString(),
                                                q->Field(4).AsInteger(), q->Field(5).AsString() == QLatin1String("Y"),
                                                q->Field(6).AsString(), q->Field(7).AsString()});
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
        row->StartQtyPosted = item.StartQtyPosted;
        row->PhysicalStartQty = l.PhysicalStartQty;
        row->PhysicalStartQtyPosted = l.PhysicalStartQtyPosted;
        row->PhysicalEndQtyPosted = l.PhysicalEndQtyPosted;
        row->ExpectedQty = f.EndQtyDynamicAdjusted;
        row->CloseOutQty = l.CloseOutQty;
        row->CategoryDesc = item.Category;
        row->GroupDesc = item.Group;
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
        r.UpdatePhysicalEndQty(QString(), q, true);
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
        r.UpdateCloseOutQty(QString(), r.EndingCount);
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
    std::call_once(once, [] {
        Register();
        RegisterStandSheetRefreshProcedures();
    });
}

} // namespace bv
