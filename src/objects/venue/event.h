#pragma once
// Events (tblEvent): one occasion on which the site trades, at a set of locations, with a type,
// a planned start and end, a progress state, attribute values, its locations' stand sheets and
// its run periods. Also the look-ups by which the rest of the system finds "the event" of a
// sale, a cash drop or a till, and the event's life cycle: start and stop, each one transaction.
// Price-level profiles are held by their IDs.

#include "objects/venue/event_attribute.h"
#include "objects/venue/event_history.h"
#include "objects/venue/event_location.h"
#include "objects/venue/event_type.h"

namespace bv {

class TTill;
class TmgrEvent;

enum TEventState { esPending = 0, esProgress = 1, esComplete = 2 };
int EventStateAsInteger(TEventState state);
TEventState IntegerAsEventState(int n); // 1 in progress, 2 complete, anything else pending
QString EventStateAsString(TEventState state); // "Pending", "Open", "Closed"

class TEvent : public TDeclaredObject<TEvent> {
public:
    static const TDeclaration<TEvent>& Declaration();
    TEvent();
    ~TEvent() override;
    QString DisplayString() const override { return Description; }
    void Clear() override;

    TEventType* GetEventType();
    void SetEventType(const TEventType* type) { EventType->Assign(type); }
    int GetProgressStateAsInteger() const { return EventStateAsInteger(ProgressState); }
    void SetProgressStateAsInteger(int n) { ProgressState = IntegerAsEventState(n); }
    QString GetProgressStateAsString() const { return EventStateAsString(ProgressState); }
    bool IsStatePending() const { return ProgressState == esPending; }
    bool IsStateProgress() const { return ProgressState == esProgress; }
    bool IsStateComplete() const { return ProgressState == esComplete; }

    // ---- Look-ups ("the event" of a sale, a drop, a till); true when an event is loaded.
    // The event in progress at the location; the object is left as it was when there is none.
    bool LoadFirstActiveEventAtLocation(int locationID);
    // The event of the location whose planned start..end holds the date.
    bool LoadFirstDatedEventAtLocation(int locationID, const QDateTime& date);
    bool LoadFirstActiveEventAtTill(const TTill* till);
    bool LoadFirstDatedEventAtTill(const TTill* till, const QDateTime& date);
    bool LoadFirstActiveEvent();
    bool LoadFirstPendingEventAtLocation(int locationID);

    // ---- Run periods
    TEventHistory* GetHistoryItem();
    TEventHistory* GetHistoryItemStarted();
    bool HasBeenClosedBefore();
    // The earliest run period's start of a started event, else the planned start.
    QDateTime StartDateForFilter();

    // ---- The columns the mapper leaves out
    bool DB_GetSuiteADOClosed() const;
    void DB_SetSuiteADOClosed(bool flag);
    bool DB_GetSuiteADOPrinted() const;
    void DB_SetSuiteADOPrinted(bool flag);

    // ---- Life cycle. Start and stop each run as one transaction with the event's own save:
    // a failing step rolls every step back, restores this object and raises bv::Exception
    // with that step's message (also shown).
    bool ValidateEventStart(QString& message);
    void PerformEventStart(bool showProgress = false);
    bool ValidateEventStop(QString& message);
    bool PerformEventStop();
    // Steps also offered alone (each writes, none commits).
    void PerformEventStart_WriteLocationStockBalances();
    void PerformEventStart_WriteCompletedTransfers();
    void PerformEventStart_WriteTagStartBalance();
    void PerformEventStart_WriteTags();
    void PerformEventStart_ADO();
    void PerformEventStart_TillOnline();
    void PerformEventStart_PriceLevelProfile();
    void PerformEventStart_TaxLevels();
    void PerformEventStop_PriceLevelProfile();
    bool PerformEventStop_CloseSheets() { return PerformStandsheetsClose(); }
    int PerformEventStop_WriteTags();
    void PerformEventStop_TillOnline();
    bool ValidateStandsheetsClose(int& locationID, QString& list);
    bool PerformStandsheetsClose();
    void PerformUncloseStandsheets();
    void ReconcileLocations();
    bool ValidateLocationsUnique();
    bool ValidateLocationsInactive(int& locationID);
    bool ValidateLocationsAvailByEventList(int& eventID, TmgrEvent* list);
    bool ValidateLocationsAvail(int& eventID);
    bool ValidateWeights();
    bool ValidateStartDate();
    bool ValidateEndDate();

    // ---- Calculations
    double CalculatedAttendance();
    double CalculatedAttendanceActual();
    double CalculatedAttendanceForecast();
    QDateTime CalculatedLatestDeliveryDateTime() const;
    bool CalculatedOccurringDuringPeriod(const QDateTime& from, const QDateTime& to) const;
    QString DatesAsString() const;
    QString StartDateAsString() const;
    QString StartTimeAsString() const;
    QString PostedDateAsString() const;
    QString PostedTimeAsString() const;
    QString GateOpensAsString() const;
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    // Copies of the event's locations not removed and not deleted, once each.
    bool GetLocations(TmgrLocation* target);

    void ActivateSubjects_SkipReconcile(bool recreate) { ActivateSubjects(true, recreate); }

    // PreviousEvents becomes the other events starting from `from` to the end of this event's
    // start day; made on first use, freed by FreePreviousEvents or with the event.
    void CreatePreviousEvents(const QDateTime& from);
    void FreePreviousEvents();

    int LogicalID = 0;
    QString Code; // not stored
    QString Description;
    std::unique_ptr<TEventType> EventType;
    QDateTime TimeStart;
    QDateTime TimeEnd;
    int DeliveryLeadTimeDays = 0;
    TEventState ProgressState = esPending;
    QDateTime PostedTime;
    QString PostedBy;
    bool CashroomClosed = false;
    bool PrintChargeableOnly = false;
    double Budget = 0;
    bool WantDisplay = true;
    int PriceLevelProfileID = 0;
    QDateTime GateOpens;

    std::unique_ptr<TmgrEventAttributeValue> AttributeValues;
    std::unique_ptr<TmgrEventLocation> Locations;
    std::unique_ptr<TmgrEventHistory> History;
    std::unique_ptr<TmgrEvent> PreviousEvents;

private:
    template <class F>
    void ForEachList(F f);
};

class TfltEvent : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltEvent, TEvent>& Criteria();
    void Clear() override { *this = TfltEvent(); }
    QString Description;
    QDateTime StartDateFrom, StartDateTo, EndDateFrom; // invalid: not set
    int EventTypeID = 0;
    int ExceptEventID = 0;
    TBooleanFilter StatePending = bfUnfiltered, StateProgress = bfUnfiltered, StateComplete = bfUnfiltered;
    // The set state criteria: any of them (OR) when set, all of them (AND) otherwise; alike in
    // SQL and in memory.
    bool StatesAnyOf = false;
    QString LogicalIDList;
    QString LocationIDList;
    TBooleanFilter CashroomClosed = bfUnfiltered;
    int DBQueryLimit = 0;
    // Started events are dated by their first run period rather than their planned start.
    bool UseHistoryDates = false;
    TBooleanFilter SuiteADOClosed = bfUnfiltered;
    QDateTime StartDateBetween; // the day the event starts on
};

class TmgrEvent : public TDeclaredManager<TEvent, TfltEvent> {
public:
    void OrderSQL(BoSql& sql) const override;
    TEvent* ObjectByCode(const QString& code);
    TEvent* ObjectByLogicalID(int logicalID);
    TEvent* ObjectByLocationAndTime(int locationID, const QDateTime& time);
    // The first other event sharing a location with `event` whose planned times overlap its own.
    TEvent* ObjectByPeriodOverlap(TEvent* event);
    void SortByStartDateAsc();
    void SortByStartDateDesc();
    // Copies of the list's events in progress, pending or complete appended to `target`; false
    // without one.
    bool ExportOpenEvents(TmgrEvent* target) const;
    bool ExportPendingEvents(TmgrEvent* target) const;
    bool ExportClosedEvents(TmgrEvent* target) const;

private:
    bool ExportEventsInState(TmgrEvent* target, TEventState state) const;
};

bool EventNameExists(int id, const QString& name);
bool EventLogicalIDExists(int id, int logicalID);
QString EventDescriptionByID(int id);
QString EventDescriptionByLogicalID(int logicalID);
// System option 125 holds a number other than 0.
bool IsAutoCreateEventMode();
// The ID of an event in progress listing the location; 0 when none.
int EventIDOpenAtLocation(int locationID);
// Events in progress other than `eventID`.
int OpenEventsOtherThan(int eventID);

// What the event's life cycle asks of the people objects (tags, clerk clocks), which sit above
// this folder; the sales module provides it in database mode.
class IEventPeople {
public:
    virtual ~IEventPeople() = default;
    // Tags of the event type's resetting types (and of every event type) take the type's amount.
    virtual void ResetTagBalancesForEventType(int eventTypeID) = 0;
    // Saves every open clerk clock again, so each tags its clerk at the event now open.
    virtual void WriteClockTags() = 0;
};

// The database's event procedures (tills on line, price-level profiles, takings) and its
// figures of an event at a location; idempotent.
void RegisterEventProcedures();
// The figures' functions: name and SELECT (arguments ?1 event, ?2 location, ?3 stock).
std::vector<std::pair<QString, QString>> EventLocationFunctionBodies();
void RegisterEventLocationFunctions();

} // namespace bv
