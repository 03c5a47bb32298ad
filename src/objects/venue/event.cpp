#include "objects/venue/event.h"

#include "framework/common_convert.h"
#include "framework/gateway.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till.h"

#include <QLocale>

namespace bv {

int EventStateAsInteger(TEventState state) { return int(state); }

TEventState IntegerAsEventState(int n) { return n == 1 ? esProgress : n == 2 ? esComplete : esPending; }

QString EventStateAsString(TEventState state)
{
    switch (state) {
    case esProgress: return QStringLiteral("Open");
    case esComplete: return QStringLiteral("Closed");
    default: return QStringLiteral("Pending");
    }
}

// ---- TEvent

const TDeclaration<TEvent>& TEvent::Declaration()
{
    static const auto d = [] {
        using E = TEvent;
        TDeclaration<E> d("tblEvent");
        d.Integer("LogicalID", &E::LogicalID, cfKey | cfUnique)
            .Text("Description", &E::Description, cfUnique)
            .Object("EventTypeID", &E::EventType)
            .DateTime("TimeStart", &E::TimeStart)
            .DateTime("TimeEnd", &E::TimeEnd)
            .Integer("DeliveryLeadTimeDays", &E::DeliveryLeadTimeDays)
            .Enum<TEventState, int>("ProgressStateID", &E::ProgressState, EventStateAsInteger,
                                    [](const TBASEField& f) { return IntegerAsEventState(f.AsInteger()); }, esPending)
            .DateTime("PostedTime", &E::PostedTime)
            .Text("PostedBy", &E::PostedBy)
            .Boolean("CashroomClosed", &E::CashroomClosed)
            .Boolean("PrintChargeableOnly", &E::PrintChargeableOnly)
            .Real("Budget", &E::Budget)
            .Boolean("WantDisplay", &E::WantDisplay)
            .Integer("PriceLevelProfileID", &E::PriceLevelProfileID)
            .DateTime("GateOpens", &E::GateOpens);
        // The lists read once the row is.
        const auto ev = [](auto& x, E& e) { x.Event = &e; };
        const auto loaded = [](const E& e) { return e.DB()->IsLoaded(); };
        d.List(&E::AttributeValues, {.Link = [](TmgrEventAttributeValue& l, E& e) {
                                         l.Event = &e;
                                         l.Flt()->EventID = e.ID;
                                     },
                                     .LinkItem = ev, .LoadWhen = loaded})
            .List(&E::Locations, {.Link = ev, .LinkItem = ev, .LoadWhen = loaded})
            .List(&E::History, {.Link = ev, .LinkItem = ev, .LoadWhen = loaded});
        return d;
    }();
    return d;
}

TEvent::TEvent() : EventType(std::make_unique<TEventType>())
{
    ReferenceFlag = false; // an event always loads from the database
    Clear();
}

TEvent::~TEvent() = default;

void TEvent::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
    WantDisplay = true;
    ForEachList([](TBASEObjectManager& list) { list.Clear(); });
    if (PreviousEvents)
        PreviousEvents->Clear();
}

void TEvent::CreatePreviousEvents(const QDateTime& from)
{
    if (!PreviousEvents)
        PreviousEvents = std::make_unique<TmgrEvent>();
    PreviousEvents->Clear();
    TfltEvent* f = PreviousEvents->Flt();
    f->Clear();
    f->ExceptEventID = ID;
    f->StartDateFrom = from;
    f->StartDateTo = TimeStart;
    PreviousEvents->Reload();
}

void TEvent::FreePreviousEvents() { PreviousEvents.reset(); }

template <class F>
void TEvent::ForEachList(F f)
{
    if (AttributeValues)
        f(*AttributeValues);
    if (Locations)
        f(*Locations);
    if (History)
        f(*History);
}

TEventType* TEvent::GetEventType()
{
    if (EventType->ID != 0 && !EventType->DB()->IsLoaded())
        EventType->Load();
    return EventType.get();
}

// ---- Look-ups

int EventIDOpenAtLocation(int locationID)
{
    return BoScalar(QStringLiteral("Query_tblEvent_LocationAndOpen"), EventLocationAndOpenSql(locationID),
                    QStringLiteral("EventID"))
        .toInt();
}

int OpenEventsOtherThan(int eventID)
{
    return BoScalar(QStringLiteral("Query_tblEvent_OpenEvents"),
                    BoSql{QStringLiteral("select count(ID) as cnt from tblEvent where ID <> ? and ProgressStateID = 1")}.Bind(eventID),
                    QStringLiteral("cnt"))
        .toInt();
}

namespace {

bool LoadEventByID(TEvent& event, int id)
{
    if (id <= 0)
        return false;
    event.Clear();
    event.ID = id;
    event.Load();
    return event.DB()->IsLoaded();
}

} // namespace

bool TEvent::LoadFirstActiveEventAtLocation(int locationID)
{
    const int id = EventIDOpenAtLocation(locationID);
    return id > 0 && LoadEventByID(*this, id);
}

bool TEvent::LoadFirstDatedEventAtLocation(int locationID, const QDateTime& date)
{
    BoSql sql{QStringLiteral("select E.ID as EventID from tblEvent E join tblEventLocation EL on (E.ID = EL.EventID)"),
              QStringLiteral("where EL.LocationID = ? and E.TimeStart <= ? and E.TimeEnd >= ? order by E.ID")};
    sql.Bind(locationID).Bind(date).Bind(date);
    const int id = BoScalar(QStringLiteral("func_EventByDateLocation"), sql, QStringLiteral("EventID")).toInt();
    return LoadEventByID(*this, id);
}

bool TEvent::LoadFirstActiveEventAtTill(const TTill* till)
{
    return till && LoadFirstActiveEventAtLocation(till->LocationID);
}

bool TEvent::LoadFirstDatedEventAtTill(const TTill* till, const QDateTime& date)
{
    return till && LoadFirstDatedEventAtLocation(till->LocationID, date);
}

bool TEvent::LoadFirstActiveEvent()
{
    SetNew();
    Clear();
    TmgrEvent events;
    events.Flt()->StateProgress = bfFilterYes;
    events.Load();
    if (events.GetCount() == 0)
        return false;
    Assign(events.GetItem(0));
    return true;
}

bool TEvent::LoadFirstPendingEventAtLocation(int locationID)
{
    SetNew();
    Clear();
    if (locationID == 0)
        return false;
    TmgrEvent events;
    events.Flt()->StatePending = bfFilterYes;
    events.Load();
    for (int i = 0; i < events.GetCount(); ++i) {
        TEvent* e = events.GetItem(i);
        e->ActivateSubjects(true, false);
        if (e->Locations->ObjectByLocationID(locationID)) {
            Assign(e);
            return true;
        }
    }
    return false;
}

bool IsAutoCreateEventMode() { return IntegerOrZero(SystemOptionValueByID(SystemOptionID::AutoCreateEvents)) != 0; }

// ---- Run periods

TEventHistory* TEvent::GetHistoryItem()
{
    ActivateSubjects(true, false);
    return History->GetCount() > 0 ? History->GetItem(0) : nullptr;
}

TEventHistory* TEvent::GetHistoryItemStarted()
{
    ActivateSubjects(true, false);
    History->Reload();
    return History->ObjectByStart();
}

bool TEvent::HasBeenClosedBefore()
{
    ActivateSubjects(true, false);
    return History->ObjectByStop() != nullptr;
}

QDateTime TEvent::StartDateForFilter()
{
    if (ProgressState != esPending) {
        ActivateSubjects(true, false);
        QDateTime first;
        for (int i = 0; i < History->GetCount(); ++i) {
            const QDateTime s = History->GetItem(i)->StartTime;
            if (s.isValid() && (!first.isValid() || s < first))
                first = s;
        }
        if (first.isValid())
            return first;
    }
    return TimeStart;
}

// ---- Unmapped flags

namespace {

bool ReadFlag(const TEvent& e, const QString& column)
{
    if (!e.DB()->IsLoaded())
        return false;
    const QVariant v = BoScalar(QStringLiteral("TEvent.DB_Get") + column,
                                BoSql{QStringLiteral("select COALESCE(") + column + QStringLiteral(", 'N') as Flag from tblEvent where ID = ?")}
                                    .Bind(e.ID),
                                QStringLiteral("Flag"));
    return v.toString() == QLatin1String("Y");
}

void WriteFlag(const TEvent& e, const QString& column, bool flag)
{
    if (!e.DB()->IsLoaded() && e.ID == 0)
        return;
    BoExecute(QStringLiteral("TEvent.DB_Set") + column,
              BoSql{QStringLiteral("update tblEvent set ") + column + QStringLiteral(" = ?"), QStringLiteral("where ID = ?")}
                  .Bind(BooleanText(flag))
                  .Bind(e.ID));
    BoMarkTableChanged(QStringLiteral("tblEvent"));
}

} // namespace

bool TEvent::DB_GetSuiteADOClosed() const { return ReadFlag(*this, QStringLiteral("SuiteADOClosed")); }
void TEvent::DB_SetSuiteADOClosed(bool flag) { WriteFlag(*this, QStringLiteral("SuiteADOClosed"), flag); }
bool TEvent::DB_GetSuiteADOPrinted() const { return ReadFlag(*this, QStringLiteral("SuiteADOPrinted")); }
void TEvent::DB_SetSuiteADOPrinted(bool flag) { WriteFlag(*this, QStringLiteral("SuiteADOPrinted"), flag); }

// ---- Calculations

double TEvent::CalculatedAttendanceActual()
{
    ActivateSubjects(true, false);
    return AttributeValues->ValueByAttributeName(QStringLiteral("Attendance")).toDouble();
}

double TEvent::CalculatedAttendanceForecast()
{
    ActivateSubjects(true, false);
    return AttributeValues->ValueByAttributeName(QStringLiteral("Attendance Forecast")).toDouble();
}

double TEvent::CalculatedAttendance()
{
    const double actual = CalculatedAttendanceActual();
    return actual != 0 ? actual : CalculatedAttendanceForecast();
}

QDateTime TEvent::CalculatedLatestDeliveryDateTime() const
{
    // The last moment of the day the lead time before the start day (the day fraction 0.99999999).
    return QDateTime(TimeStart.date().addDays(-DeliveryLeadTimeDays), QTime(23, 59, 59, 999));
}

bool TEvent::CalculatedOccurringDuringPeriod(const QDateTime& from, const QDateTime& to) const
{
    return from < TimeEnd && TimeStart < to;
}

namespace {
QString D(const QDateTime& t) { return QLocale::c().toString(t.date(), QStringLiteral("ddd dd MMM yyyy")); }
QString T(const QDateTime& t) { return QLocale::c().toString(t.time(), QStringLiteral("hh:mm")); }
} // namespace

QString TEvent::DatesAsString() const
{
    if (TimeStart == TimeEnd)
        return D(TimeStart) + QStringLiteral(" , ") + T(TimeStart);
    if (TimeStart.date() == TimeEnd.date())
        return D(TimeStart) + QStringLiteral(" , ") + T(TimeStart) + QStringLiteral(" to ") + T(TimeEnd);
    return D(TimeStart) + QLatin1Char(' ') + T(TimeStart) + QStringLiteral(" to ") + D(TimeEnd) + QLatin1Char(' ') + T(TimeEnd);
}

QString TEvent::StartDateAsString() const
{
    return TimeStart.isValid() ? D(TimeStart) + QStringLiteral(" , ") + T(TimeStart) : QString();
}

QString TEvent::StartTimeAsString() const { return T(TimeStart); }

QString TEvent::PostedDateAsString() const
{
    return PostedTime.isValid() ? QLocale::c().toString(PostedTime.date(), QStringLiteral("dd MMM yy")) : QString();
}

QString TEvent::PostedTimeAsString() const { return PostedTime.isValid() ? T(PostedTime) : QString(); }
QString TEvent::GateOpensAsString() const { return T(GateOpens); }

bool TEvent::GetLocations(TmgrLocation* target)
{
    if (!target)
        return false;
    target->Clear();
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        const TEventLocation* l = Locations->GetItem(i);
        if (l->IsNotRemoved() && !l->Location->IsDeleted && !target->ObjectByID(l->Location->ID))
            target->AddObject(l->Location.get());
    }
    return true;
}

// ---- Subjects

// The children go when the event's deletion is saved, with it (a removal taken back keeps them).

// ---- Filter: each criterion's SQL and in-memory form agree.

namespace {

using F = TfltEvent;
using E = TEvent;

QDateTime DayStart(const QDateTime& t) { return t.date().startOfDay(); }

// The start date of the filter: the first run period of a started event, else the planned start.
const QString kStartDateSql = QStringLiteral(
    "COALESCE(CASE WHEN ProgressStateID <> 0 THEN (select min(EH.StartTime) from tblEventHistory EH "
    "where EH.EventID = tblEvent.ID) END, TimeStart)");

QString StartColumn(const F& f) { return f.UseHistoryDates ? kStartDateSql : QStringLiteral("TimeStart"); }
QDateTime StartValue(const F& f, const E& e)
{
    return f.UseHistoryDates ? const_cast<E&>(e).StartDateForFilter() : e.TimeStart;
}

struct StateTerm {
    TBooleanFilter F::*m;
    TEventState state;
};
constexpr StateTerm kStates[] = {{&F::StatePending, esPending}, {&F::StateProgress, esProgress}, {&F::StateComplete, esComplete}};

bool AnyStateSet(const F& f)
{
    for (const auto& s : kStates)
        if (f.*s.m != bfUnfiltered)
            return true;
    return false;
}

} // namespace

const TFilterDeclaration<TfltEvent, TEvent>& TfltEvent::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<F, E> d;
        d.Add({[](const F& f) { return f.StartDateFrom.isValid(); },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + StartColumn(f) + QStringLiteral(" >= ? ) "), DayStart(f.StartDateFrom)); },
               [](const F& f, const E& e) { return StartValue(f, e) >= DayStart(f.StartDateFrom); }})
            .Add({[](const F& f) { return f.StartDateTo.isValid(); },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ") + StartColumn(f) + QStringLiteral(" < ? ) "), DayStart(f.StartDateTo.addDays(1)));
                  },
                  [](const F& f, const E& e) { return StartValue(f, e) < DayStart(f.StartDateTo.addDays(1)); }})
            .Add({[](const F& f) { return f.EndDateFrom.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( TimeEnd >= ? ) "), DayStart(f.EndDateFrom)); },
                  [](const F& f, const E& e) { return e.TimeEnd >= DayStart(f.EndDateFrom); }})
            .Add({[](const F& f) { return f.StartDateBetween.isValid(); },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( TimeStart >= ? and TimeStart < ? ) "), DayStart(f.StartDateBetween))
                          .Bind(DayStart(f.StartDateBetween.addDays(1)));
                  },
                  [](const F& f, const E& e) {
                      return e.TimeStart >= DayStart(f.StartDateBetween) && e.TimeStart < DayStart(f.StartDateBetween.addDays(1));
                  }})
            .Equal("EventTypeID", &F::EventTypeID, [](const E& e) { return e.EventType->ID; })
            .Like("Description", &F::Description, [](const E& e) { return e.Description; })
            .Add({[](const F& f) { return f.ExceptEventID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ID <> ?"), f.ExceptEventID); },
                  [](const F& f, const E& e) { return e.ID != f.ExceptEventID; }})
            .Add({AnyStateSet,
                  [](const F& f, BoSql& s) {
                      QStringList terms;
                      BoSql values;
                      for (const auto& st : kStates)
                          if (f.*st.m != bfUnfiltered) {
                              terms << (f.*st.m == bfFilterYes ? QStringLiteral("( ProgressStateID = ? )")
                                                               : QStringLiteral("( ProgressStateID <> ? )"));
                              values.Bind(int(st.state));
                          }
                      s.Add(QStringLiteral(" ( ") + terms.join(f.StatesAnyOf ? QStringLiteral(" OR ") : QStringLiteral(" AND "))
                            + QStringLiteral(" ) "));
                      for (const auto& v : values.Values())
                          s.Bind(v);
                  },
                  [](const F& f, const E& e) {
                      bool any = false, all = true;
                      for (const auto& st : kStates)
                          if (f.*st.m != bfUnfiltered) {
                              const bool m = TObjectFilter::MatchBoolean(f.*st.m, e.ProgressState == st.state);
                              any = any || m;
                              all = all && m;
                          }
                      return f.StatesAnyOf ? any : all;
                  }})
            .IDList("LogicalID", &F::LogicalIDList, [](const E& e) { return e.LogicalID; })
            .Add({[](const F& f) { return !f.LocationIDList.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql in;
                      IDListCondition(in, QStringLiteral("LocationID"), f.LocationIDList);
                      s.Add(QStringLiteral(" ( ID in ( select EventID from tblEventLocation where ") + in.Lines().join(QLatin1Char(' '))
                            + QStringLiteral(" ) )"));
                      for (const auto& v : in.Values())
                          s.Bind(v);
                  },
                  [](const F& f, const E& e) {
                      auto& event = const_cast<E&>(e);
                      event.ActivateSubjects(true, false);
                      return event.Locations->LocationIDExistsInIDList(f.LocationIDList);
                  }})
            .Tri(&F::CashroomClosed, "COALESCE(CashroomClosed, 'N') = 'Y'", "COALESCE(CashroomClosed, 'N') <> 'Y'",
                 [](const E& e) { return e.CashroomClosed; })
            .Tri(&F::SuiteADOClosed, "COALESCE(SuiteADOClosed, 'N') = 'Y'", "COALESCE(SuiteADOClosed, 'N') <> 'Y'",
                 [](const E& e) { return e.DB_GetSuiteADOClosed(); });
        return d;
    }();
    return d;
}

// ---- List

void TmgrEvent::OrderSQL(BoSql& sql) const
{
    if (Flt()->DBQueryLimit > 0)
        sql.Add(QStringLiteral("ORDER BY ID LIMIT ") + QString::number(Flt()->DBQueryLimit));
}

TEvent* TmgrEvent::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TEvent& e) { return e.Code == code; });
}

TEvent* TmgrEvent::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TEvent& e) { return e.LogicalID == logicalID; });
}

TEvent* TmgrEvent::ObjectByLocationAndTime(int locationID, const QDateTime& time)
{
    Load();
    return Find([&](const TEvent& c) {
        auto& e = const_cast<TEvent&>(c);
        e.ActivateSubjects(true, true);
        return e.History->ObjectByTime(time) && e.Locations->ObjectByLocationID(locationID);
    });
}

TEvent* TmgrEvent::ObjectByPeriodOverlap(TEvent* event)
{
    if (!event)
        return nullptr;
    event->ActivateSubjects(true, false);
    Load();
    return Find([&](const TEvent& c) {
        auto& e = const_cast<TEvent&>(c);
        if (e.ID == event->ID && !(e.ID == 0 && event->ID == 0))
            return false;
        if (!(e.TimeStart < event->TimeEnd && event->TimeStart < e.TimeEnd))
            return false;
        e.ActivateSubjects(true, false);
        for (int i = 0; i < event->Locations->GetCount(); ++i) {
            const TEventLocation* l = event->Locations->GetItem(i);
            if (l->IsNotRemoved() && e.Locations->ObjectByLocationID(l->Location->ID))
                return true;
        }
        return false;
    });
}

void TmgrEvent::SortByStartDateAsc()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const auto& x = static_cast<const TEvent*>(a)->TimeStart;
        const auto& y = static_cast<const TEvent*>(b)->TimeStart;
        return x < y ? -1 : y < x ? 1 : 0;
    });
}

void TmgrEvent::SortByStartDateDesc()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const auto& x = static_cast<const TEvent*>(a)->TimeStart;
        const auto& y = static_cast<const TEvent*>(b)->TimeStart;
        return x < y ? 1 : y < x ? -1 : 0;
    });
}

bool TmgrEvent::ExportEventsInState(TmgrEvent* target, TEventState state) const
{
    if (!target)
        return false;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ProgressState == state)
            target->AddObject(GetItem(i));
    return true;
}

bool TmgrEvent::ExportOpenEvents(TmgrEvent* target) const { return ExportEventsInState(target, esProgress); }
bool TmgrEvent::ExportPendingEvents(TmgrEvent* target) const { return ExportEventsInState(target, esPending); }
bool TmgrEvent::ExportClosedEvents(TmgrEvent* target) const { return ExportEventsInState(target, esComplete); }

// ---- Unit functions

bool EventNameExists(int id, const QString& name)
{
    return Exists<TEvent>(id, QStringLiteral("Description"), name);
}

bool EventLogicalIDExists(int id, int logicalID)
{
    return Exists<TEvent>(id, QStringLiteral("LogicalID"), logicalID);
}

QString EventDescriptionByID(int id)
{
    TmgrEvent events;
    events.Load();
    auto* e = static_cast<TEvent*>(events.ObjectByID(id));
    return e ? e->Description : QString();
}

QString EventDescriptionByLogicalID(int logicalID)
{
    TmgrEvent events;
    TEvent* e = events.ObjectByLogicalID(logicalID);
    return e ? e->Description : QString();
}

} // namespace bv
