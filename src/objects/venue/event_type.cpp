#include "objects/venue/event_type.h"

#include "objects/venue/historical_event_group.h"

namespace bv {

QDateTime ZeroDateTime(const QTime& time) { return QDateTime(QDate(1899, 12, 30), time); }

// ---- Links

const TDeclaration<TEventTypeStock>& TEventTypeStock::Declaration()
{
    static const auto d = [] {
        using S = TEventTypeStock;
        TDeclaration<S> d("tblEventTypeStock");
        d.Owner("EventTypeID", &S::EventType, &S::EventTypeID)
            .Integer("EventTypeID", &S::EventTypeID, cfSelectOnly)
            .Integer("StockID", &S::StockID)
            .Column({QStringLiteral("PerPersonAmount"), 0, 'r', [](const S& s) { return QVariant(s.PerPersonAmount); },
                     [](const S& s) { return QVariant(QString::number(s.PerPersonAmount, 'f', 6).toDouble()); },
                     [](S& s, const TBASEField& f) { s.PerPersonAmount = f.AsFloat(); }, [](S& s) { s.PerPersonAmount = 0; },
                     [](S& s, const S& o) { s.PerPersonAmount = o.PerPersonAmount; }});
        return d;
    }();
    return d;
}

bool TEventTypeStock::Save()
{
    if (PerPersonAmount == 0)
        SetRemoved();
    return TDeclaredObject::Save();
}

const TDeclaration<TEventTypeLocation>& TEventTypeLocation::Declaration()
{
    static const auto d = [] {
        using L = TEventTypeLocation;
        TDeclaration<L> d("tblEventTypeLocation");
        d.Owner("EventTypeID", &L::EventType, &L::EventTypeID)
            .Integer("EventTypeID", &L::EventTypeID, cfSelectOnly)
            .Object("LocationID", &L::Location, cfEager);
        return d;
    }();
    return d;
}

const TDeclaration<TEventTypeAttribute>& TEventTypeAttribute::Declaration()
{
    static const auto d = [] {
        using A = TEventTypeAttribute;
        TDeclaration<A> d("tblEventTypeAttribute");
        d.Owner("EventTypeID", &A::EventType, &A::EventTypeID)
            .Integer("EventTypeID", &A::EventTypeID, cfSelectOnly)
            .Object("AttributeID", &A::Attribute, cfEager)
            .Text("DefaultValue", &A::DefaultValue)
            .Integer("DefaultWeight", &A::DefaultWeight);
        return d;
    }();
    return d;
}

TEventTypeStock* TmgrEventTypeStock::ObjectByStockID(int stockID) const
{
    return Find([&](const TEventTypeStock& s) { return s.StockID == stockID; });
}

TEventTypeLocation* TmgrEventTypeLocation::ObjectByLocation(const TLocation* location) const
{
    if (!location)
        return nullptr;
    return Find([&](const TEventTypeLocation& l) { return l.Location->ID == location->ID; });
}

bool TmgrEventTypeLocation::ExportLocations(TmgrLocation* target) const
{
    if (!target)
        return false;
    target->Clear();
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            target->AddObject(GetItem(i)->Location.get());
    return true;
}

void TmgrEventTypeLocation::ImportLocations(const TmgrLocation* source)
{
    if (!source)
        return;
    for (int i = 0; i < GetCount(); ++i)
        if (!source->ObjectByID(GetItem(i)->Location->ID))
            GetItem(i)->SetRemoved();
    for (int i = 0; i < source->GetCount(); ++i) {
        const TLocation* location = source->GetItem(i);
        TEventTypeLocation* row = ObjectByLocation(location);
        if (!row)
            Add()->Location->Assign(location);
        else if (row->IsRemoved())
            row->SetUnRemoved();
    }
    SetChanged();
}

TEventTypeAttribute* TmgrEventTypeAttribute::ObjectByAttribute(const TEventAttribute* attribute)
{
    if (!attribute || attribute->ID == 0)
        return nullptr;
    Load();
    return Find([&](const TEventTypeAttribute& a) { return a.Attribute->ID == attribute->ID; });
}

TEventTypeAttribute* TmgrEventTypeAttribute::ObjectByAttributeName(const QString& name)
{
    Load();
    return Find([&](const TEventTypeAttribute& a) { return a.Attribute->Description == name; });
}

QString TmgrEventTypeAttribute::ValueByAttributeName(const QString& name)
{
    TEventTypeAttribute* a = ObjectByAttributeName(name);
    return a ? a->DefaultValue : QString();
}

int TmgrEventTypeAttribute::CalculatedTotalWeights() const
{
    int total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            total += GetItem(i)->DefaultWeight;
    return total;
}

TmgrEventTypeAttribute& EventTypeAttributeRef()
{
    static TmgrEventTypeAttribute list;
    return list;
}

// ---- Event types

const TDeclaration<TEventType>& TEventType::Declaration()
{
    static const auto d = [] {
        using T = TEventType;
        TDeclaration<T> d("tblEventType");
        d.Reference = true;
        d.KeyWhere = [](const T&, BoSql& sql) { sql.Add(QStringLiteral("  (COALESCE(IsDefault, 'N') = 'Y')")); };
        d.Text("Code", &T::Code, cfUnique)
            .Text("Description", &T::Description, cfUnique)
            .Column({QStringLiteral("HistoricalEventGroupID"), 0, 'i', [](const T& t) { return QVariant(t.HistoricalEventGroupID); },
                     [](const T& t) {
                         const THistoricalEventGroup* g = t.HistoricalEventGroup();
                         return QVariant(g ? g->ID : t.HistoricalEventGroupID);
                     },
                     [](T& t, const TBASEField& f) {
                         t.HistoricalEventGroupID = f.AsInteger();
                         if (THistoricalEventGroup* g = t.HistoricalEventGroup()) {
                             g->Clear();
                             g->ID = t.HistoricalEventGroupID;
                             if (g->ID != 0)
                                 g->Load();
                         }
                     },
                     [](T& t) { t.HistoricalEventGroupID = 0; },
                     [](T& t, const T& s) { t.HistoricalEventGroupID = s.HistoricalEventGroupID; }})
            .Integer("AdvanceDayOrderPriceLevelID", &T::AdvanceDayOrderPriceLevelID)
            .Integer("EventDayOrderPriceLevelID", &T::EventDayOrderPriceLevelID)
            .Integer("RestockOrderPriceLevelID", &T::RestockOrderPriceLevelID)
            .Integer("BanquetOrderPriceLevelID", &T::BanquetOrderPriceLevelID)
            .Integer("OtherOrderPriceLevelID", &T::OtherOrderPriceLevelID)
            .Column({QStringLiteral("NonProfitStaffRate"), 0, 'r', [](const T& t) { return QVariant(t.NonProfitStaffRate); },
                     [](const T& t) { return QVariant(QString::number(t.NonProfitStaffRate, 'f', 2).toDouble()); },
                     [](T& t, const TBASEField& f) { t.NonProfitStaffRate = f.AsFloat(); }, [](T& t) { t.NonProfitStaffRate = 0; },
                     [](T& t, const T& s) { t.NonProfitStaffRate = s.NonProfitStaffRate; }})
            .Boolean("IsDefault", &T::IsDefault)
            .Boolean("PrintChargeableOnly", &T::PrintChargeableOnly)
            .Real("Budget", &T::Budget)
            .Boolean("AutoCreateDisabled", &T::AutoCreateDisabled)
            .DateTime("StartTime", &T::StartTime)
            .DateTime("EndTime", &T::EndTime)
            .Boolean("DisableSuitePantryPrinting", &T::DisableSuitePantryPrinting);
        const auto type = [](auto& x, TEventType& t) { x.EventType = &t; };
        d.List(&TEventType::Attributes, {.Link = type, .LinkItem = type}).List(&TEventType::Locations, {.Link = type, .LinkItem = type});
        return d;
    }();
    return d;
}

TEventType::TEventType() { Clear(); }
TEventType::~TEventType() = default;

void TEventType::Clear()
{
    TDeclaredObject::Clear();
    if (group_)
        group_->Clear();
    if (Locations)
        Locations->Clear();
    StartTime = ZeroDateTime(QTime(4, 0, 0));
    EndTime = ZeroDateTime(QTime(3, 59, 59));
}

THistoricalEventGroup* TEventType::CreateHistoricalEventGroup()
{
    if (!group_) {
        group_ = std::make_unique<THistoricalEventGroup>();
        if (HistoricalEventGroupID > 0) {
            group_->ID = HistoricalEventGroupID;
            group_->Load();
        }
    }
    return group_.get();
}

void TEventType::FreeHistoricalEventGroup() { group_.reset(); }

bool TEventType::ValidateWeights()
{
    ActivateSubjects(true, false);
    return Attributes->CalculatedTotalWeights() == 100;
}

// A type with a group of its own, average or not; a type without one matches neither.
const TFilterDeclaration<TfltEventType, TEventType>& TfltEventType::Criteria()
{
    static const auto d = [] {
        using F = TfltEventType;
        using T = TEventType;
        TFilterDeclaration<F, T> d;
        d.IDList("ID", &F::IDList, [](const T& t) { return t.ID; })
            .Add({[](const F& f) { return f.HEGTypeAverage != bfUnfiltered; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( HistoricalEventGroupID in ( select ID from tblHistoricalEventGroup where GroupType ")
                            + (f.HEGTypeAverage == bfFilterYes ? QStringLiteral("= 'A'") : QStringLiteral("<> 'A'"))
                            + QStringLiteral(" ) ) "));
                  },
                  [](const F& f, const T& t) {
                      THistoricalEventGroup* g = const_cast<T&>(t).CreateHistoricalEventGroup();
                      if (!g->DB()->IsLoaded())
                          return false;
                      return TObjectFilter::MatchBoolean(f.HEGTypeAverage, g->GroupType == gtAverage);
                  }});
        return d;
    }();
    return d;
}

TEventType* TmgrEventType::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TEventType& t) { return t.Code == code; });
}

TEventType* TmgrEventType::DefaultEventType()
{
    Load();
    return Find([](const TEventType& t) { return t.IsDefault; });
}

void TmgrEventType::SetDefaultByID(int id)
{
    Load();
    for (int i = 0; i < GetCount(); ++i) {
        TEventType* t = GetItem(i);
        t->IsDefault = id >= 0 && t->ID == id;
        t->SetChanged();
    }
    SetChanged();
    Save();
}

bool EventTypeNameExists(int id, const QString& name)
{
    return Exists<TEventType>(id, QStringLiteral("Description"), name);
}

bool EventTypeCodeExists(int id, const QString& code)
{
    return Exists<TEventType>(id, QStringLiteral("Code"), code);
}

} // namespace bv
