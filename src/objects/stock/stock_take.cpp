#include "objects/stock/stock_take.h"

#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/gateway.h"
#include "framework/application_manager.h"
#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_movement.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_transaction.h"
#include "objects/venue/system_option.h"
#include "platform/exception.h"

namespace bv {

// ---- Count sheet items

const TDeclaration<TStockTakeLocationItem>& TStockTakeLocationItem::Declaration()
{
    using T = TStockTakeLocationItem;
    static const auto d = [] {
        TDeclaration<T> d("tblStockTakeLocationItem");
        d.KeyMode = itAutoNumberIdentity;
        DeclareOwnerColumn(d);
        d.Column({"StockID", 0, 'i', [](const T& o) { return QVariant(o.ExpectedQuantity.Stock->ID); }, nullptr,
                  [](T& o, const TBASEField& f) {
                      TStock& s = *o.ExpectedQuantity.Stock;
                      s.Clear();
                      s.ID = f.AsInteger();
                      if (s.ID != 0)
                          s.Load();
                      o.CountQuantity.Stock->Assign(&s);
                  },
                  [](T& o) {
                      o.ExpectedQuantity.Clear();
                      o.CountQuantity.Clear();
                  },
                  [](T& o, const T& s) {
                      o.ExpectedQuantity.Assign(s.ExpectedQuantity);
                      o.CountQuantity.Assign(s.CountQuantity);
                  }});
        d.Column({"BaseUnitQuantity", 0, 'r', [](const T& o) { return QVariant(o.ExpectedQuantity.Amount); }, nullptr,
                  [](T& o, const TBASEField& f) { o.ExpectedQuantity.Amount = f.AsFloat(); },
                  [](T& o) { o.ExpectedQuantity.Amount = 0; }, [](T&, const T&) {}});
        d.Real("BaseUnitAverageCost", &T::BaseUnitAverageCost)
            .Real("BaseUnitPurchaseCost", &T::BaseUnitPurchaseCost)
            .Real("CountBaseUnitQuantity", &T::CountBaseUnitQuantity)
            .Boolean("CountBaseUnitQuantityPosted", &T::CountBaseUnitQuantityPosted)
            .Real("CountTransferUnitQuantity", &T::CountTransferUnitQuantity)
            .Boolean("CountTransferUnitQuantityPosted", &T::CountTransferUnitQuantityPosted)
            .Real("CountStockUnitQuantity", &T::CountStockUnitQuantity)
            .Boolean("CountStockUnitQuantityPosted", &T::CountStockUnitQuantityPosted)
            .Real("CountPurchaseUnitQuantity", &T::CountPurchaseUnitQuantity)
            .Boolean("CountPurchaseUnitQuantityPosted", &T::CountPurchaseUnitQuantityPosted)
            .Real("CountTotalBaseUnitQuantity", &T::CountTotalBaseUnitQuantity);
        return d;
    }();
    return d;
}

bool TStockTakeLocationItem::Save()
{
    CountTotalBaseUnitQuantity = TotalCountAsBaseUnit();
    return TDeclaredObject::Save();
}

double TStockTakeLocationItem::TotalCountAsBaseUnit() const
{
    const TStock& s = *ExpectedQuantity.Stock;
    double total = CountBaseUnitQuantityPosted ? CountBaseUnitQuantity : 0;
    if (CountTransferUnitQuantityPosted)
        total += s.GetTransferUnitBaseQty() * CountTransferUnitQuantity;
    if (CountStockUnitQuantityPosted)
        total += s.GetStockUnitBaseQty() * CountStockUnitQuantity;
    if (CountPurchaseUnitQuantityPosted)
        total += s.GetSupplyUnitBaseQty() * CountPurchaseUnitQuantity;
    return total;
}

bool TStockTakeLocationItem::HasDataEntered() const
{
    return CountBaseUnitQuantityPosted || CountTransferUnitQuantityPosted || CountStockUnitQuantityPosted
           || CountPurchaseUnitQuantityPosted;
}

void TStockTakeLocationItem::BlankEnteredValues()
{
    CountBaseUnitQuantity = CountTransferUnitQuantity = CountStockUnitQuantity = CountPurchaseUnitQuantity = 0;
    CountBaseUnitQuantityPosted = CountTransferUnitQuantityPosted = CountStockUnitQuantityPosted =
        CountPurchaseUnitQuantityPosted = false;
}

const TFilterDeclaration<TfltStockTakeLocationItem, TStockTakeLocationItem>& TfltStockTakeLocationItem::Criteria()
{
    using F = TfltStockTakeLocationItem;
    using T = TStockTakeLocationItem;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Add({[](const F& f) { return f.StockFamilyID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral("  ( StockID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) ) "),
                         f.StockFamilyID);
               },
               nullptr})
            .Equal("StockID", &F::StockID, [](const T& o) { return o.ExpectedQuantity.Stock->ID; });
        return d;
    }();
    return d;
}

namespace {

// The organisation of an item: its category's group's.
int StockOrganizationID(int stockID)
{
    BoSql sql{QStringLiteral("select G.OrganizationID from tblStock S, tblCategory C, tblGroup G"),
              QStringLiteral("where S.ID = ? and C.ID = S.CategoryID and G.ID = C.GroupID")};
    sql.Bind(stockID);
    return BoScalar(QStringLiteral("TmgrStockTakeLocationItem.ObjectByPLU"), sql, QStringLiteral("OrganizationID")).toInt();
}

} // namespace

TStockTakeLocationItem* TmgrStockTakeLocationItem::ObjectByPLU(int plu, int organizationID) const
{
    return Find([&](const TStockTakeLocationItem& i) {
        const TStock& s = *i.ExpectedQuantity.Stock;
        return s.PLU == plu && StockOrganizationID(s.ID) == organizationID;
    });
}

bool TmgrStockTakeLocationItem::ContainsDuplicates() const
{
    QSet<int> seen;
    for (int i = 0; i < GetCount(); ++i) {
        const TStockTakeLocationItem* item = GetItem(i);
        if (item->IsRemoved())
            continue;
        if (seen.contains(item->ExpectedQuantity.Stock->ID))
            return true;
        seen.insert(item->ExpectedQuantity.Stock->ID);
    }
    return false;
}

void TmgrStockTakeLocationItem::SortByStockCode()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return QString::compare(static_cast<const TStockTakeLocationItem*>(a)->ExpectedQuantity.Stock->Code,
                                static_cast<const TStockTakeLocationItem*>(b)->ExpectedQuantity.Stock->Code, Qt::CaseInsensitive);
    });
}

void TmgrStockTakeLocationItem::SortByNames(bool withGroup)
{
    QHash<int, QStringList> keys; // item -> group, category, item
    QList<int> ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << GetItem(i)->ExpectedQuantity.Stock->ID;
    if (!ids.isEmpty()) {
        BoSql sql{QStringLiteral("select S.ID, G.Description as GroupText, C.Description as CategoryText, S.Description as StockText"),
                  QStringLiteral("from tblStock S left join tblCategory C on C.ID = S.CategoryID left join tblGroup G on G.ID = C.GroupID"),
                  QStringLiteral("where S.ID in (") + BoMarks(int(ids.size())) + QLatin1Char(')')};
        for (int id : ids)
            sql.Bind(id);
        if (auto q = BoRun(QStringLiteral("TmgrStockTakeLocationItem.Sort"), sql); q && q->IsSuccessful())
            for (q->First(); !q->Eof(); q->Next())
                keys[q->FieldByName(QStringLiteral("ID")).AsInteger()] = {
                    withGroup ? q->FieldByName(QStringLiteral("GroupText")).AsString() : QString(),
                    q->FieldByName(QStringLiteral("CategoryText")).AsString(), q->FieldByName(QStringLiteral("StockText")).AsString()};
    }
    Sort([&](const TBASEObject* a, const TBASEObject* b) {
        const QStringList x = keys.value(static_cast<const TStockTakeLocationItem*>(a)->ExpectedQuantity.Stock->ID, {{}, {}, {}});
        const QStringList y = keys.value(static_cast<const TStockTakeLocationItem*>(b)->ExpectedQuantity.Stock->ID, {{}, {}, {}});
        for (int i = 0; i < 3; ++i)
            if (const int c = QString::compare(x[i], y[i], Qt::CaseInsensitive); c != 0)
                return c;
        return 0;
    });
}

// ---- Counted locations

TStockTakeLocation::TStockTakeLocation() : Location(std::make_unique<TLocation>()) {}
TStockTakeLocation::~TStockTakeLocation() = default;

const TDeclaration<TStockTakeLocation>& TStockTakeLocation::Declaration()
{
    using T = TStockTakeLocation;
    static const auto d = [] {
        TDeclaration<T> d("tblStockTakeLocation");
        DeclareOwnerColumn(d);
        d.Object("LocationID", &T::Location, cfEager)
            .Boolean("Available", &T::Available)
            .Boolean("SnapShotTaken", &T::SnapShotTaken)
            .Boolean("ItemsCreated", &T::ItemsCreated)
            .Boolean("DataEntered", &T::DataEntered);
        d.List(&TStockTakeLocation::Items, {.Assign = KeepOwnLines});
        return d;
    }();
    return d;
}

QString TStockTakeLocation::DisplayString() const
{
    return Available ? Location->Description : Location->Description + QStringLiteral(" (un-available)");
}

void TStockTakeLocation::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

bool TStockTakeLocation::HasDataEntered() const
{
    BoSql sql;
    sql.Add(QStringLiteral("select top 1 ID from tblStockTakeLocationItem"))
        .Add(QStringLiteral("where ( CountStockUnitQuantityPosted = 'Y' or CountTransferUnitQuantityPosted = 'Y'"))
        .Add(QStringLiteral("  or CountBaseUnitQuantityPosted = 'Y' or CountPurchaseUnitQuantityPosted = 'Y' )"))
        .Add(QStringLiteral("  and StockTakeLocationID = ?"), ID);
    auto q = BoRun(QStringLiteral("TStockTakeLocation.HasDataEntered"), sql);
    return q && q->IsSuccessful() && !q->IsEmpty();
}

TmgrStockTakeLocationItem& TStockTakeLocation::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

int TStockTakeLocation::StockIndex(int stockID)
{
    if (!Items || !Items->IsLoaded())
        ActivateSubjects(true, true);
    for (int i = 0; i < Items->GetCount(); ++i)
        if (Items->GetItem(i)->ExpectedQuantity.Stock->ID == stockID)
            return i;
    return -1;
}

void TStockTakeLocation::PerformCheckRefresh()
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    static TdsdDozurIdoager own; // without AppMgr: the same query on the objects' database
    if (!gateway)
        gateway = &own;
    if (!Owner || !gateway->Query_tblStockTakeLocation_RequiresRefresh(ID, Location->StockFamilyID))
        return;
    Owner->GenerateLocationItems(*this);
    if (Items)
        Items->Reload();
}

void TStockTakeLocation::PerformSnapShot() { CallStockProcedure(QStringLiteral("sp_tblStockTakeLocation_TakeSnapshot"), {ID}); }

void TStockTakeLocation::WriteCounts(bool expected)
{
    TmgrStockTakeLocationItem& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        TStockTakeLocationItem* item = items.GetItem(i);
        if (item->HasDataEntered())
            continue;
        item->CountBaseUnitQuantity = expected ? item->ExpectedQuantity.GetAmountAsBaseUnit() : 0;
        item->CountBaseUnitQuantityPosted = true;
        item->Owner = this;
        item->SetChanged();
        item->Save();
    }
}

const TFilterDeclaration<TfltStockTakeLocation, TStockTakeLocation>& TfltStockTakeLocation::Criteria()
{
    using F = TfltStockTakeLocation;
    using T = TStockTakeLocation;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Equal("LocationID", &F::LocationID, [](const T& o) { return o.Location->ID; })
            .Tri(&F::Warehouse, QStringLiteral("  ( LocationID in ( select ID from tblLocation where Warehouse = 'Y') )"),
                 QStringLiteral("  ( LocationID not in ( select ID from tblLocation where Warehouse = 'Y') )"),
                 [](const T& o) { return o.Location->Warehouse; });
        return d;
    }();
    return d;
}

QString TmgrStockTakeLocation::LocationNamesWithData() const
{
    QString text = QStringLiteral("\r");
    int breaks = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TStockTakeLocation* l = GetItem(i);
        if (!l->HasDataEntered())
            continue;
        text += l->Location->Description + QStringLiteral(", ");
        if (text.size() > 120 * breaks) {
            text += QLatin1Char('\r');
            ++breaks;
        }
    }
    return text + QStringLiteral("\r\r");
}

void TmgrStockTakeLocation::SetUpdateForLocationsWithData()
{
    for (int i = 0; i < GetCount(); ++i) {
        TStockTakeLocation* l = GetItem(i);
        if (l->IsChanged())
            l->DataEntered = l->HasDataEntered();
    }
    SetChanged();
    SaveOwned();
}

QString TmgrStockTakeLocation::LocationIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->Location->ID);
    return ids.join(QLatin1Char(','));
}

QString TmgrStockTakeLocation::LocationLogicalIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->Location->LogicalID);
    return ids.join(QLatin1Char(','));
}

// ---- The stock take

TEnumStockTakeState ReturnCharAsStockTakeState(const QString& letter)
{
    const QString l = letter.toUpper();
    if (l == QLatin1String("P"))
        return stPending;
    if (l == QLatin1String("C"))
        return stCommitted;
    if (l == QLatin1String("R"))
        return stReopened;
    return stNew;
}

QString ReturnStockTakeStateAsChar(TEnumStockTakeState state)
{
    switch (state) {
    case stNew: return QStringLiteral("N");
    case stPending: return QStringLiteral("P");
    case stCommitted: return QStringLiteral("C");
    case stReopened: return QStringLiteral("R");
    }
    return {};
}

QString TStockTakeState::AsString() const
{
    switch (Value) {
    case stNew:
    case stPending: return QStringLiteral("Pending");
    case stCommitted: return QStringLiteral("Committed");
    case stReopened: return QStringLiteral("Reopened");
    }
    return {};
}

TStockTake::TStockTake()
    : Clerk(std::make_unique<TClerk>()), Organization(std::make_unique<TOrganization>()), Department(std::make_unique<TDepartment>())
{
}

TStockTake::~TStockTake() = default;

const TDeclaration<TStockTake>& TStockTake::Declaration()
{
    using T = TStockTake;
    static const auto d = [] {
        TDeclaration<T> d("tblStockTake");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Object("ClerkID", &T::Clerk, cfEager)
            .DateTime("DateDue", &T::DateDue)
            .DateTime("DateStarted", &T::DateStarted)
            .DateTime("DateCommitted", &T::DateCommitted)
            .Column({"StockTakeState", 0, 'e', [](const T& o) { return QVariant(o.State.AsChar()); }, nullptr,
                     [](T& o, const TBASEField& f) {
                         o.State.SetAsChar(f.AsString());
                         o.SavedState = o.State;
                     },
                     [](T& o) { o.State = o.SavedState = TStockTakeState(); },
                     [](T& o, const T& s) {
                         o.State = s.State;
                         o.SavedState = s.SavedState;
                     }})
            .Boolean("SnapShotTaken", &T::SnapShotTaken)
            .DateTime("ActualDate", &T::ActualDate)
            .Text("Description", &T::Description)
            // Set by the posting alone: a save never clears it, however old the copy.
            .Boolean("Adjusted", &T::Adjusted, cfSelectOnly)
            .DateTime("SnapShotDate", &T::SnapShotDate)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Object("OrganizationID", &T::Organization, cfEager)
            .Object("DepartmentID", &T::Department, cfEager);
        d.List(&TStockTake::Locations, {.Link = [](TmgrStockTakeLocation& l, TStockTake& t) {
                                             l.Owner = &t;
                                             l.Flt()->Warehouse = t.WarehouseLocationsOnly ? bfFilterYes : bfUnfiltered;
                                         },
                                         .Assign = KeepOwnLines,
                                         .Removed = false});
        return d;
    }();
    return d;
}

QString TStockTake::DisplayString() const { return TCommonConvert::DateToDisplayString(DateDue); }

void TStockTake::Clear()
{
    TDeclaredObject::Clear();
    if (Locations)
        Locations->Clear();
}

void TStockTake::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TStockTake*>(source); o && o != this)
        WarehouseLocationsOnly = o->WarehouseLocationsOnly;
    TDeclaredObject::Assign(source);
}

bool TStockTake::Save()
{
    const bool posting = State.Value == stCommitted && SavedState.Value != stCommitted && !IsRemoved();
    if (posting && !IsNew())
        SetChanged(); // the committed row is written even when an earlier, failed commit wrote it already
    const bool saved = SaveAtomically(*this, [&] {
        TDeclaredObject::Save();
        if (posting) {
            CallStockProcedure(QStringLiteral("sp_tblStockTake_StockQtyAdj"), {ID});
            Adjusted = true;
        }
        return true;
    });
    SavedState = State;
    return saved;
}

TmgrStockTakeLocation& TStockTake::GetLocations()
{
    ActivateSubjects(true, false);
    return *Locations;
}

void TStockTake::ReloadItems()
{
    if (Locations)
        for (int i = 0; i < Locations->GetCount(); ++i)
            if (TStockTakeLocation* l = Locations->GetItem(i); l->Items) {
                l->Items->SetAllNew();
                l->Items->Reload();
            }
    SetNew();
}

void TStockTake::GenerateItems()
{
    if (ID == 0)
        return;
    CallStockProcedure(QStringLiteral("sp_tblStockTake_Generate"), {ID});
    ActivateSubjects(true, true);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TStockTakeLocation* l = Locations->GetItem(i);
        l->Available = !l->Location->IsInOpenEvent();
        l->SetChanged();
    }
    Locations->SetChanged();
    Locations->SaveOwned();
}

void TStockTake::GenerateLocationItems(const TStockTakeLocation& location)
{
    CallStockProcedure(QStringLiteral("sp_tblStockTake_Generate_LocationItems"), {ID, location.Location->ID});
}

void TStockTake::GenerateLocationItemsSnapShot()
{
    CallStockProcedure(QStringLiteral("sp_tblStockTake_Generate_LocationItems_SnapShot"), {ID});
    SnapShotDate = QDateTime::currentDateTime();
}

int TStockTake::LocationIndex(int locationID)
{
    if (!Locations || !Locations->IsLoaded())
        ActivateSubjects(true, true);
    for (int i = 0; i < Locations->GetCount(); ++i)
        if (Locations->GetItem(i)->Location->ID == locationID && Locations->GetItem(i)->Available)
            return i;
    return -1;
}

bool TStockTake::LoadWithLocation(int locationID, const QDateTime& from, const QDateTime& to)
{
    SetNew();
    Clear();
    TmgrStockTake list;
    list.Flt()->IsCommitted = bfFilterNo;
    list.Flt()->SortByDateDueDesc = true;
    list.Flt()->DateFrom = from;
    list.Flt()->DateTo = to;
    list.ReferenceFlag = false;
    list.Load();
    for (int i = 0; i < list.GetCount(); ++i) {
        TStockTake* candidate = list.GetItem(i);
        candidate->ActivateSubjects(true, true);
        if (candidate->LocationIndex(locationID) != -1) {
            Assign(candidate);
            return true;
        }
    }
    return false;
}

bool TStockTake::LoadLastPendingStockTakeWithLocation(int locationID) { return LoadWithLocation(locationID, {}, {}); }

bool TStockTake::LoadCurrentStockTakeWithLocation(int locationID, const QDateTime& date)
{
    const QDateTime start(date.date(), TCommonConvert::TimeFromStringSpecial(SystemOptionValueByID(SystemOptionID::DayStartTime)));
    return LoadWithLocation(locationID, start, start.addDays(1));
}

bool TStockTake::CanSatisfyMovements(TmgrLocationStockMovement& movements)
{
    ActivateSubjects(true, true);
    bool all = true;
    for (int i = 0; i < movements.GetCount(); ++i) {
        try {
            const TLocationStockMovement* m = movements.GetItem(i);
            TStockTakeLocation* l = Locations->ObjectByLocation(m->Location->ID);
            if (l)
                l->ActivateSubjects(true, true);
            if (!l || !l->Items->ObjectByStock(m->Stock->ID))
                all = false;
        } catch (const std::exception&) {
            all = false;
        }
    }
    return all;
}

void TStockTake::Generate_QOH(const QDateTime& date)
{
    ActivateSubjects(true, true);
    for (int i = 0; i < Locations->GetCount(); ++i)
        if (!Locations->GetItem(i)->ItemsCreated)
            GenerateLocationItems(*Locations->GetItem(i));
    QString source = QStringLiteral("tblLocationStock");
    if (date.date() != QDate::currentDate()) {
        source = QStringLiteral("tblRepLocationStockDate");
        CallStockProcedure(QStringLiteral("sp_tblRepLocationStockDate"), {date.addDays(-1), QStringLiteral("0"), 0, ID});
    }
    CallStockProcedure(QStringLiteral("sp_tblStockTake_TakeSnapshot"), {ID, source});
    SnapShotTaken = true;
    SetChanged();
    Save();
}

QString TStockTake::LocationNamesWithData()
{
    ActivateSubjects(true, true);
    return Locations->LocationNamesWithData();
}

void TStockTake::SetUpdateForLocationsWithData()
{
    ActivateSubjects(true, true);
    Locations->SetUpdateForLocationsWithData();
}

const TFilterDeclaration<TfltStockTake, TStockTake>& TfltStockTake::Criteria()
{
    using F = TfltStockTake;
    using T = TStockTake;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.IDList("ID", &F::IDList, [](const T& o) { return o.ID; })
            .Tri(&F::IsCommitted, QStringLiteral("  ( StockTakeState = 'C' ) "), QStringLiteral("  ( StockTakeState <> 'C' ) "),
                 [](const T& o) { return o.IsStockTakeCommitted(); })
            .Add(DateBoundCriterion<F, T>(QStringLiteral("ActualDate"), &F::DateFrom, &T::ActualDate, QStringLiteral(">=")))
            .Add(DateBoundCriterion<F, T>(QStringLiteral("ActualDate"), &F::DateTo, &T::ActualDate, QStringLiteral("<=")))
            .Tri(&F::IsDeleted, QStringLiteral("  ( IsDeleted = 'Y' ) "), QStringLiteral("  ( ISNULL(IsDeleted, 'N') = 'N' ) "),
                 [](const T& o) { return o.IsDeleted; })
            .Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.Organization->ID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const T& o) { return o.Department->ID; });
        return d;
    }();
    return d;
}

} // namespace bv
