#include "objects/venue/stand_sheet.h"

#include "framework/procedure_registry.h"
#include "objects/venue/event_location.h"
#include "objects/venue/location_links.h"
#include "core/activity_log.h"
#include "platform/exception.h"

#include <QSqlRecord>

#include <algorithm>
#include <mutex>

namespace bv {

const TDeclaration<TEventLocationStock>& TEventLocationStock::Declaration()
{
    static const auto d = [] {
        using S = TEventLocationStock;
        TDeclaration<S> d("tblEventLocationStock");
        d.Integer("EventID", &S::EventID)
            .Integer("LocationID", &S::LocationID)
            .Integer("StockID", &S::StockID)
            .Real("StartQty", &S::StartQty)
            .Real("PhysicalStartQty", &S::PhysicalStartQty)
            .Boolean("PhysicalStartQtyPosted", &S::PhysicalStartQtyPosted)
            .Real("PreTransferInQty", &S::PreTransferInQty)
            .Real("PreTransferOutQty", &S::PreTransferOutQty)
            .Real("EventTransferInQty", &S::EventTransferInQty)
            .Real("EventTransferOutQty", &S::EventTransferOutQty)
            .Real("AdjustMealsQty", &S::AdjustMealsQty)
            .Real("AdjustSpoilageQty", &S::AdjustSpoilageQty)
            .Real("AdjustInvInQty", &S::AdjustInvInQty)
            .Real("AdjustInvOutQty", &S::AdjustInvOutQty)
            .Real("EndQty", &S::EndQty)
            .Real("PhysicalEndQty", &S::PhysicalEndQty)
            .Boolean("PhysicalEndQtyPosted", &S::PhysicalEndQtyPosted)
            .Real("DiscountValue", &S::DiscountValue, cfInsertOnly) // the database reckons it
            .Real("UnitPrice", &S::UnitPrice)
            .Real("RecipeUnitQty", &S::RecipeUnitQty)
            .Real("TillSoldQty", &S::TillSoldQty)
            .Real("TillSoldValue", &S::TillSoldValue)
            .Real("TillSoldValueTaxExc", &S::TillSoldValueTaxExc)
            .Real("CloseOutQty", &S::CloseOutQty);
        // A copy keeps its own adjustments.
        d.List(&TEventLocationStock::Adjustments, {.Assign = [](auto&, TEventLocationStock&, const auto&) {}});
        return d;
    }();
    return d;
}

TEventLocationStockFigures TEventLocationStock::Figures() const
{
    TEventLocationStockFigures f;
    const TEventLocationCalculationType t = EventLocation ? EventLocation->ManagerCountBased : elcNormal;
    const bool manager = t != elcNormal && PhysicalStartQtyPosted;
    const double opening = manager ? PhysicalStartQty : StartQty;
    const bool afterTransfers = manager && t == elcManagerExt;
    const double preTransfers = PreTransferInQty - PreTransferOutQty;
    f.TotalAvailable = afterTransfers ? opening : opening + preTransfers;
    const double movement = preTransfers + EventTransferInQty - EventTransferOutQty - AdjustMealsQty - AdjustSpoilageQty
                            + AdjustInvInQty - AdjustInvOutQty;
    const double counted = afterTransfers ? opening + movement - preTransfers : opening + movement;
    f.EndQtyDynamicAdjusted = counted - TillSoldQty;
    f.PhysicalSoldQty = counted - PhysicalEndQty;
    f.PhysicalSoldValue = UnitPrice == 0 ? GetTillSoldValueTotal() : f.PhysicalSoldQty * UnitPrice + DiscountValue;
    f.PhysTillDiffSoldQty = f.PhysicalSoldQty - TillSoldQty;
    f.PhysTillDiffSoldValue = f.PhysicalSoldValue - GetTillSoldValueTotal();
    return f;
}

namespace {

QString Quantities(const char* sign)
{
    return QStringLiteral("( COALESCE( StartQty, 0 ) + COALESCE( PreTransferInQty, 0 ) - COALESCE( PreTransferOutQty, 0 )"
                          " + COALESCE( EventTransferInQty, 0 ) - COALESCE( EventTransferOutQty, 0 ) ) ")
           + QLatin1String(sign) + QStringLiteral(" 0");
}

bool StockMoved(const TEventLocationStock& s)
{
    return s.StartQty + s.PreTransferInQty - s.PreTransferOutQty + s.EventTransferInQty - s.EventTransferOutQty != 0;
}

const char* kActivity = "( ( PhysicalStartQtyPosted = 'Y' ) or ( PreTransferInQty <> 0 ) or ( PreTransferOutQty <> 0 )"
                        " or ( EventTransferInQty <> 0 ) or ( EventTransferOutQty <> 0 ) or ( AdjustMealsQty <> 0 )"
                        " or ( AdjustSpoilageQty <> 0 ) or ( AdjustInvInQty <> 0 ) or ( AdjustInvOutQty <> 0 )"
                        " or ( PhysicalEndQtyPosted = 'Y' ) or ( DiscountValue <> 0 ) or ( TillSoldQty <> 0 )"
                        " or ( TillSoldValue <> 0 ) )";

bool Active(const TEventLocationStock& s)
{
    return s.PhysicalStartQtyPosted || s.PreTransferInQty != 0 || s.PreTransferOutQty != 0 || s.EventTransferInQty != 0
           || s.EventTransferOutQty != 0 || s.AdjustMealsQty != 0 || s.AdjustSpoilageQty != 0 || s.AdjustInvInQty != 0
           || s.AdjustInvOutQty != 0 || s.PhysicalEndQtyPosted || s.DiscountValue != 0 || s.TillSoldQty != 0
           || s.TillSoldValue != 0;
}

// The family's items; the family table belongs to the stock objects, so without it nothing matches.
void FamilyCondition(BoSql& s, int familyID)
{
    if (!VenueTableExists(QStringLiteral("tblStockFamilyItem"))) {
        LogActivity(QStringLiteral("Stand sheet family filter: tblStockFamilyItem does not exist, not handled"));
        s.Add(QStringLiteral("( 1 = 0 )"));
        return;
    }
    s.Add(QStringLiteral("( StockID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) )"), familyID);
}

void ActivityCondition(BoSql& s, TBooleanFilter f)
{
    s.Add(f == bfFilterYes ? QLatin1String(kActivity) : QStringLiteral("( not ") + QLatin1String(kActivity) + QStringLiteral(" )"));
}

bool FamilyOrActivityJoined(const TfltEventLocationStock& f)
{
    return f.FamilyOrActivity && f.StockFamilyID != 0 && f.Activity != bfUnfiltered;
}

} // namespace

const TFilterDeclaration<TfltEventLocationStock, TEventLocationStock>& TfltEventLocationStock::Criteria()
{
    static const auto d = [] {
        using F = TfltEventLocationStock;
        using S = TEventLocationStock;
        TFilterDeclaration<F, S> d;
        d.Equal("EventID", &F::EventID, [](const S& s) { return s.EventID; })
            .Equal("LocationID", &F::LocationID, [](const S& s) { return s.LocationID; })
            .Equal("StockID", &F::StockID, [](const S& s) { return s.StockID; })
            .Add({[](const F& f) { return FamilyOrActivityJoined(f); },
                  [](const F& f, BoSql& s) {
                      BoSql family, activity;
                      FamilyCondition(family, f.StockFamilyID);
                      ActivityCondition(activity, f.Activity);
                      s.Add(QStringLiteral("  ( ") + family.Text() + QStringLiteral(" OR ") + activity.Text() + QStringLiteral(" )"));
                      for (const QVariant& v : family.Values())
                          s.Bind(v);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.StockFamilyID != 0 && !FamilyOrActivityJoined(f); },
                  [](const F& f, BoSql& s) { FamilyCondition(s, f.StockFamilyID); }, nullptr})
            .Add({[](const F& f) { return f.Activity != bfUnfiltered && !FamilyOrActivityJoined(f); },
                  [](const F& f, BoSql& s) { ActivityCondition(s, f.Activity); },
                  [](const F& f, const S& s) { return TObjectFilter::MatchBoolean(f.Activity, Active(s)); }})
            // "No" asks only for nothing on hand; a sold line without stock is in both.
            .Add({[](const F& f) { return f.HasStock != bfUnfiltered; },
                  [](const F& f, BoSql& s) {
                      s.Add(f.HasStock == bfFilterYes ? QStringLiteral(" ( ( ") + Quantities("<>")
                                                            + QStringLiteral(" ) or ( TillSoldQty <> 0 ) or ( TillSoldValue <> 0 ) )")
                                                      : QStringLiteral(" ( ") + Quantities("=") + QStringLiteral(" ) "));
                  },
                  [](const F& f, const S& s) {
                      return f.HasStock == bfFilterYes ? StockMoved(s) || s.TillSoldQty != 0 || s.TillSoldValue != 0 : !StockMoved(s);
                  }})
            .Add({[](const F& f) { return f.IsChargeableOnly == bfFilterYes; },
                  [](const F&, BoSql& s) {
                      s.Add(QStringLiteral("  StockID in ( select ChargeableItemID from tblStock where ChargeableItemID <> 0 ) "));
                  },
                  nullptr})
            .Add({[](const F& f) { return f.IsChargeableOrSaleable == bfFilterYes; },
                  [](const F&, BoSql& s) {
                      s.Add(QStringLiteral("  ( ( StockID in ( select ChargeableItemID from tblStock where ChargeableItemID <> 0 ) )"
                                           "   or ( StockID in ( select ID from tblStock where Saleable = 'Y' ) ) ) "));
                  },
                  nullptr});
        return d;
    }();
    return d;
}

void TfltEventLocationStock::Clear()
{
    EventID = LocationID = StockID = StockFamilyID = 0;
    Activity = HasStock = IsChargeableOnly = IsChargeableOrSaleable = bfUnfiltered;
    FamilyOrActivity = false;
}

TEventLocationStock* TmgrEventLocationStock::Add()
{
    TEventLocationStock* s = TDeclaredManager::Add();
    s->EventLocation = EventLocation;
    s->EventID = Flt()->EventID;
    s->LocationID = Flt()->LocationID;
    SetChanged(); // a new line is saved with the sheet
    return s;
}

void TmgrEventLocationStock::SetEventAndLocation(int eventID, int locationID)
{
    Flt()->EventID = eventID;
    Flt()->LocationID = locationID;
}

namespace {
TStandSheetItemSource& ItemSource()
{
    static TStandSheetItemSource source;
    return source;
}
} // namespace

void SetStandSheetItemSource(TStandSheetItemSource source) { ItemSource() = std::move(source); }

bool TmgrEventLocationStock::ReconcileForEventAndLocation(int eventID, int locationID)
{
    SetEventAndLocation(eventID, locationID);
    Clear();
    if (!ItemSource()) {
        LogActivity(QStringLiteral("ReconcileForEventAndLocation is not handled: the stock items are not available"));
        return false;
    }
    for (const int stockID : ItemSource()())
        Add()->StockID = stockID;
    return true;
}

TEventLocationStock* TmgrEventLocationStock::ObjectByStockID(int stockID) const
{
    return Find([&](const TEventLocationStock& s) { return s.StockID == stockID; });
}

namespace {
template <class F>
double SumLines(const TmgrEventLocationStock& m, F value)
{
    double sum = 0;
    for (int i = 0; i < m.GetCount(); ++i)
        if (!m.GetItem(i)->IsRemoved())
            sum += value(*m.GetItem(i));
    return sum;
}
} // namespace

double TmgrEventLocationStock::CalculatedPhysicalSalesValue() const
{
    return SumLines(*this, [](const TEventLocationStock& s) { return s.Figures().PhysicalSoldValue; });
}

double TmgrEventLocationStock::CalculatedTillSalesValue() const
{
    return SumLines(*this, [](const TEventLocationStock& s) { return s.GetTillSoldValueTotal(); });
}

bool TmgrEventLocationStock::ValidateAllEndQuantity() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (!GetItem(i)->IsRemoved() && !GetItem(i)->ValidateEndQuantity())
            return false;
    return true;
}

namespace {
// Sets a quantity of every line `pick` answers for (a negative answer leaves the line alone).
template <class Pick>
void CopyInto(TmgrEventLocationStock& m, Pick pick)
{
    bool any = false;
    for (int i = 0; i < m.GetCount(); ++i) {
        TEventLocationStock* s = m.GetItem(i);
        if (pick(*s)) {
            s->SetChanged();
            any = true;
        }
    }
    if (any)
        m.SetChanged();
}

double Opening(const TEventLocationStock& s)
{
    const bool manager = s.EventLocation && s.EventLocation->ManagerCountBased != elcNormal;
    return manager ? s.PhysicalStartQty : s.StartQty;
}

bool SetEndCount(TEventLocationStock& s, double q)
{
    if (q < 0)
        return false;
    s.PhysicalEndQty = q;
    s.PhysicalEndQtyPosted = true;
    return true;
}
} // namespace

void TmgrEventLocationStock::CopyBeginToEndCounts(bool blankOnly)
{
    CopyInto(*this, [&](TEventLocationStock& s) { return !(blankOnly && s.PhysicalEndQtyPosted) && SetEndCount(s, Opening(s)); });
}

void TmgrEventLocationStock::CopyZeroesToBlankEndCounts()
{
    CopyInto(*this, [](TEventLocationStock& s) { return !s.PhysicalEndQtyPosted && SetEndCount(s, 0); });
}

void TmgrEventLocationStock::CopyExpectedToBlankEndCounts()
{
    CopyInto(*this, [](TEventLocationStock& s) {
        return !s.PhysicalEndQtyPosted && SetEndCount(s, std::max(0.0, s.Figures().EndQtyDynamicAdjusted));
    });
}

void TmgrEventLocationStock::CopyEndCountsToBlankCloseOut()
{
    CopyInto(*this, [](TEventLocationStock& s) {
        s.CloseOutQty = std::max(0.0, s.PhysicalEndQty);
        return true;
    });
}

void TmgrEventLocationStock::CopyZeroesToBlankCloseOut()
{
    CopyInto(*this, [](TEventLocationStock& s) {
        s.CloseOutQty = 0;
        return true;
    });
}

void TmgrEventLocationStock::SortByOrderChargeableFirst()
{
    // The items' descriptions and chargeable flags in one query.
    BoSql sql{QStringLiteral("select ID, Description, ChargeableParentID, Saleable from tblStock")};
    if (Flt()->EventID && Flt()->LocationID)
        sql.Add(QStringLiteral("where ID in ( select StockID from tblEventLocationStock where EventID = ? and LocationID = ? )"),
                Flt()->EventID)
            .Bind(Flt()->LocationID);
    if (auto* d = BoDirector()) {
        auto q = BoExecuteOn(*d, QStringLiteral("TmgrEventLocationStock.SortByOrderChargeableFirst"), sql);
        QHash<int, std::pair<QString, bool>> items;
        for (q->First(); !q->Eof(); q->Next())
            items.insert(q->FieldByName(QStringLiteral("ID")).AsInteger(),
                         {q->FieldByName(QStringLiteral("Description")).AsString(),
                          q->FieldByName(QStringLiteral("ChargeableParentID")).AsInteger() != 0
                              || q->FieldByName(QStringLiteral("Saleable")).AsBoolean()});
        for (int i = 0; i < GetCount(); ++i) {
            const auto it = items.constFind(GetItem(i)->StockID);
            if (it != items.constEnd())
                std::tie(GetItem(i)->StockDescription, GetItem(i)->StockChargeable) = *it;
        }
    }
    Sort([](const TBASEObject* x, const TBASEObject* y) {
        auto* a = static_cast<const TEventLocationStock*>(x);
        auto* b = static_cast<const TEventLocationStock*>(y);
        if (a->StockChargeable != b->StockChargeable)
            return a->StockChargeable ? -1 : 1;
        return a->StockDescription.compare(b->StockDescription, Qt::CaseInsensitive);
    });
}

const TDeclaration<TEventLocationStockAdjustment>& TEventLocationStockAdjustment::Declaration()
{
    static const auto d = [] {
        using A = TEventLocationStockAdjustment;
        TDeclaration<A> d("tblEventLocationStockAdjustment");
        DeclareOwnerColumn(d);
        d.Integer("AdjustmentTypeID", &A::AdjustmentTypeID)
            .Real("Quantity", &A::Quantity);
        return d;
    }();
    return d;
}

TEventLocationStockAdjustment* TmgrEventLocationStockAdjustment::ObjectByAdjustmentTypeID(int typeID)
{
    Load();
    return typeID == 0 ? nullptr
                       : Find([&](const TEventLocationStockAdjustment& a) { return a.AdjustmentTypeID == typeID; });
}

double TmgrEventLocationStockAdjustment::CalculatedAdjustmentGroupBaseQty(int groupID) const
{
    if (groupID == 0 || !VenueTableExists(QStringLiteral("tblAdjustmentType")))
        return 0;
    auto q = BoExecute(QStringLiteral("TmgrEventLocationStockAdjustment.CalculatedAdjustmentGroupBaseQty"),
                       BoSql{QStringLiteral("select ID from tblAdjustmentType where AdjustmentGroupID = ?")}.Bind(groupID));
    QSet<int> types;
    for (q->First(); !q->Eof(); q->Next())
        types.insert(q->FieldByName(QStringLiteral("ID")).AsInteger());
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (!GetItem(i)->IsRemoved() && types.contains(GetItem(i)->AdjustmentTypeID))
            sum += GetItem(i)->Quantity;
    return sum;
}

bool TmgrEventLocationStockAdjustment::CompleteAdjustments()
{
    if (!VenueTableExists(QStringLiteral("tblAdjustmentType"))) {
        LogActivity(QStringLiteral("CompleteAdjustments: tblAdjustmentType does not exist, not handled"));
        return false;
    }
    // A stored line's adjustments are read first; adjustments added and not saved are kept.
    if (Owner && Owner->ID != 0 && GetCount() == 0)
        Load();
    auto q = BoExecute(QStringLiteral("TmgrEventLocationStockAdjustment.CompleteAdjustments"),
                       BoSql{QStringLiteral("select ID from tblAdjustmentType order by ID")});
    for (q->First(); !q->Eof(); q->Next()) {
        const int type = q->Field(0).AsInteger();
        if (Find([&](const TEventLocationStockAdjustment& a) { return a.AdjustmentTypeID == type; }))
            continue;
        TEventLocationStockAdjustment* a = Add();
        a->AdjustmentTypeID = type;
        a->Quantity = 0;
        SetChanged();
    }
    return true;
}

bool TEventLocationStock::Save()
{
    return SaveTogether([this] { return TDeclaredObject::Save(); });
}

namespace {

int Exec(TDatabaseDirector& d, const QString& label, const BoSql& sql) { return BoExecuteOn(d, label, sql)->GetRowsAffected(); }

// What physically left the stand, in base units (the normal count).
const char* kSoldQty = "( StartQty + PreTransferInQty - PreTransferOutQty + EventTransferInQty - EventTransferOutQty"
                       " - AdjustMealsQty - AdjustSpoilageQty + AdjustInvInQty - AdjustInvOutQty - PhysicalEndQty )";

// Moves the lines' PostedQty out of or back into the location's stock.
void MoveLocationStock(TDatabaseDirector& d, const QString& label, int event, int location, bool back)
{
    BoSql insert;
    insert.Add(QStringLiteral("insert into tblLocationStock (LocationID, StockID, Quantity)"))
        .Add(QStringLiteral("select distinct E.LocationID, E.StockID, 0 from tblEventLocationStock E"))
        .Add(QStringLiteral("where E.EventID = ? and E.LocationID = ?"), event)
        .Bind(location)
        .Add(QStringLiteral("  and not exists (select 1 from tblLocationStock S where S.LocationID = E.LocationID"
                            " and S.StockID = E.StockID)"));
    Exec(d, label, insert);
    BoSql update;
    update.Add(QStringLiteral("update tblLocationStock set Quantity = Quantity ") + QLatin1String(back ? "+" : "-")
               + QStringLiteral(" COALESCE(( select sum( E.PostedQty )"))
        .Add(QStringLiteral("  from tblEventLocationStock E where E.EventID = ? and E.LocationID = ?"), event)
        .Bind(location)
        .Add(QStringLiteral("  and E.StockID = tblLocationStock.StockID ), 0)"))
        .Add(QStringLiteral("where LocationID = ?"), location);
    Exec(d, label, update);
}

// The location's stock belongs to the stock objects; until its table exists nothing is posted
// (nor recorded as posted, so an unposting puts nothing back).
bool LocationStockExists(const QString& label)
{
    if (VenueTableExists(QStringLiteral("tblLocationStock")))
        return true;
    LogActivity(label + QStringLiteral(": tblLocationStock does not exist, not handled"));
    return false;
}

void Register()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblEventLocation_StockQtyAdj"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("sp_tblEventLocation_StockQtyAdj");
        const int event = a[0].toInt(), location = a[1].toInt();
        if (!LocationStockExists(label))
            return QVariant(0);
        BoSql sold;
        sold.Add(QStringLiteral("update tblEventLocationStock set PostedQty = ") + QLatin1String(kSoldQty))
            .Add(QStringLiteral("where EventID = ? and LocationID = ?"), event)
            .Bind(location);
        const int lines = Exec(d, label, sold);
        MoveLocationStock(d, label, event, location, false);
        return QVariant(lines);
    });
    r.Register(QStringLiteral("sp_tblEventLocation_StockQtyUnadj"), 2, [](TDatabaseDirector& d, const QVariantList& a) {
        const QString label = QStringLiteral("sp_tblEventLocation_StockQtyUnadj");
        const int event = a[0].toInt(), location = a[1].toInt();
        if (!LocationStockExists(label))
            return QVariant(0);
        MoveLocationStock(d, label, event, location, true);
        BoSql clear;
        clear.Add(QStringLiteral("update tblEventLocationStock set PostedQty = 0 where EventID = ? and LocationID = ?"), event)
            .Bind(location);
        return QVariant(Exec(d, label, clear));
    });
}

} // namespace

void RegisterStandSheetProcedures()
{
    static std::once_flag once;
    std::call_once(once, Register);
}

} // namespace bv
