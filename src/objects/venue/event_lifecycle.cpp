// The event's life cycle: start and stop, each one transaction with the event's own save.

#include "core/till_update_kinds.h"
#include "objects/venue/event.h"

#include "core/activity_log.h"
#include "framework/common_system.h"
#include "framework/db_director.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"
#include "objects/venue/department.h"
#include "objects/venue/location_links.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"
#include "platform/service_registry.h"

#include <QSqlRecord>

namespace bv {

namespace {

void CallProcedure(const QString& name, const QVariantList& args)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(name + QStringLiteral(": no database"));
    Procedures().Call(*director, name, args);
}

void NotHandled(const QString& what, const QString& why)
{
    LogActivity(what + QStringLiteral(" is not handled: ") + why, {.Show = true});
}

// Runs one step; a failure shows the step's own message and is raised again with it.
template <class F>
void Step(const QString& failure, F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        VemraMessages().Show(failure, vmkError);
        throw Exception(failure + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// Start and stop change the event, its rows and the tills' rows together or not at all.
class TEventTransaction {
public:
    TEventTransaction()
    {
        director_ = BoDirector();
        if (!director_)
            throw Exception(QStringLiteral("No connection to the GLOBAL database."));
        own_ = !director_->InTransaction();
        if (own_ && !director_->BeginTransaction())
            throw Exception(QStringLiteral("The event's transaction could not be begun."));
    }
    ~TEventTransaction()
    {
        if (own_ && !done_)
            director_->Rollback();
    }
    void Commit()
    {
        if (own_ && !director_->Commit())
            throw Exception(QStringLiteral("The event's transaction could not be committed."));
        done_ = true;
    }

private:
    TDatabaseDirector* director_ = nullptr;
    bool own_ = false;
    bool done_ = false;
};

bool ColumnExists(const QString& table, const QString& column)
{
    TDatabaseDirector* director = BoDirector();
    return director && VenueTableExists(table) && director->Connection().record(table).contains(column);
}

// The event row's own save: the mapper reports failures through messages, so check the outcome.
void SaveEventRow(TEvent& event)
{
    event.SetChanged();
    event.Save();
    if (event.DB()->PersistentState() != psLoaded)
        throw Exception(QStringLiteral("the event could not be saved"));
    const QVariant state = BoScalar(QStringLiteral("TEvent.Save"),
                                    BoSql{QStringLiteral("select ProgressStateID from tblEvent where ID = ?")}.Bind(event.ID),
                                    QStringLiteral("ProgressStateID"));
    if (state.toInt() != event.GetProgressStateAsInteger())
        throw Exception(QStringLiteral("the event's state was not stored"));
}

// What a failed start or stop puts back into the object (the database is rolled back).
struct TEventSnapshot {
    explicit TEventSnapshot(TEvent& e) : event(e), copy(std::make_unique<TEvent>())
    {
        copy->Assign(&e);
        e.ActivateSubjects(true, false);
    }
    void Restore()
    {
        event.Assign(copy.get());
        event.ActivateSubjects(true, true); // the lists as stored
    }
    TEvent& event;
    std::unique_ptr<TEvent> copy;
};

} // namespace

bool TEvent::ValidateEventStart(QString& message)
{
    ActivateSubjects(true, false);
    if (Locations->GetCount() == 0) {
        message = QStringLiteral("No locations found for this event.");
        return false;
    }
    int locationID = 0;
    if (!ValidateLocationsInactive(locationID)) {
        message = QStringLiteral("Selected locations in open event");
        return false;
    }
    return true;
}

void TEvent::PerformEventStart(bool)
{
    if (!DB()->IsLoaded())
        return;
    TEventSnapshot snapshot(*this);
    try {
        TEventTransaction transaction;
        ProgressState = esProgress;
        Step(QStringLiteral("Error writing event history"), [&] {
            TEventHistory* period = History->Add();
            period->StartTime = QDateTime::currentDateTime();
            History->SetChanged();
        });
        Step(QStringLiteral("Error posting start quantities"), [&] { PerformEventStart_WriteLocationStockBalances(); });
        Step(QStringLiteral("Error completing pre-event transfers"), [&] { PerformEventStart_WriteCompletedTransfers(); });
        Step(QStringLiteral("Error initializing tag balances"), [&] { PerformEventStart_WriteTagStartBalance(); });
        Step(QStringLiteral("Error completing event ADOs"), [&] { PerformEventStart_ADO(); });
        Step(QStringLiteral("Error writing event till online"), [&] { PerformEventStart_TillOnline(); });
        Step(QStringLiteral("Error initializing price level profile"), [&] { PerformEventStart_PriceLevelProfile(); });
        Step(QStringLiteral("Error writing event location tax levels"), [&] { PerformEventStart_TaxLevels(); });
        Step(QStringLiteral("Error saving event"), [&] { SaveEventRow(*this); });
        transaction.Commit();
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

void TEvent::PerformEventStart_WriteLocationStockBalances()
{
    if (ID == 0)
        return;
    if (!Procedures().Contains(QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"))) {
        NotHandled(QStringLiteral("Writing beginning counts"), QStringLiteral("the stand sheets are not built yet"));
        return;
    }
    CallProcedure(QStringLiteral("sp_tblEventLocationStock_StartQtyPostAutoAll"), {ID});
    CallProcedure(QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), {ID, 0});
    BoMarkTableChanged(QStringLiteral("tblEventLocationStock"));
}

void TEvent::PerformEventStart_WriteCompletedTransfers()
{
    if (!VenueTableExists(QStringLiteral("tblStockTransfer"))) {
        NotHandled(QStringLiteral("Completing pre-event transfers"), QStringLiteral("stock transfers are not built yet"));
        return;
    }
    BoExecute(QStringLiteral("TEvent.WriteCompletedTransfers"),
              BoSql{QStringLiteral("update tblStockTransfer set TransferState = 'C' where DestEventID = ? and TransferState = 'T'")}
                  .Bind(ID));
    BoMarkTableChanged(QStringLiteral("tblStockTransfer"));
}

void TEvent::PerformEventStart_WriteTagStartBalance()
{
    if (IEventPeople* people = Services().Need<IEventPeople>(QStringLiteral("Initializing tag balances")))
        people->ResetTagBalancesForEventType(GetEventType()->ID);
}

void TEvent::PerformEventStart_WriteTags()
{
    if (IEventPeople* people = Services().Need<IEventPeople>(QStringLiteral("Writing clerk tags")))
        people->WriteClockTags();
}

void TEvent::PerformEventStart_ADO()
{
    // Only exactly "Y" closes the suite advance-day orders.
    if (SystemOptionValueByID(SystemOptionID::CloseAdvanceOrdersAtEventStart) == QLatin1String("Y"))
        DB_SetSuiteADOClosed(true);
}

void TEvent::PerformEventStart_TillOnline()
{
    if (ID != 0)
        CallProcedure(QStringLiteral("sp_tblEventTillOnline_Generate"), {ID});
}

void TEvent::PerformEventStart_PriceLevelProfile()
{
    if (ID == 0 || PriceLevelProfileID == 0)
        return;
    CallProcedure(QStringLiteral("sp_tblEvent_StartPriceLevelProfile"), {ID});
    // Kind 13 for the tills of every event location, removed ones included.
    for (int i = 0; i < Locations->GetCount(); ++i)
        PostTillUpdateLocation(Locations->GetItem(i)->Location->ID, TillUpdateKind::PriceLevelChange, QString());
}

void TEvent::PerformEventStart_TaxLevels()
{
    if (!ColumnExists(QStringLiteral("tblDepartment"), QStringLiteral("TaxLevel01"))) {
        NotHandled(QStringLiteral("Event location tax levels"), QStringLiteral("departments are not built yet"));
        return;
    }
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TEventLocation* l = Locations->GetItem(i);
        l->TaxLevels = DepartmentSaleTaxLevels(l->Location->DepartmentID);
        l->SetChanged();
    }
    Locations->SetChanged();
}

bool TEvent::ValidateEventStop(QString& message)
{
    message.clear();
    bool result = true;
    ActivateSubjects(true, false);
    if (Locations->CountActual() > 0) {
        int locationID = 0;
        QString list;
        result = ValidateStandsheetsClose(locationID, list);
        if (!list.isEmpty())
            message = QStringLiteral("Worksheets must be validated for locations: ") + list;
    }
    if (VenueTableExists(QStringLiteral("tblVendorEventOrder"))) {
        const int pending = BoScalar(QStringLiteral("TEvent.ValidateEventStop"),
                                     BoSql{QStringLiteral("select count(*) as cnt from tblVendorEventOrder where EventID = ? and OrderState = 'P'")}
                                         .Bind(ID),
                                     QStringLiteral("cnt"))
                                .toInt();
        if (pending > 0) {
            result = false;
            const QString line = QStringLiteral("Open vending orders must be finalized before closing event.");
            message = message.isEmpty() ? line : message + QLatin1Char('\r') + line;
        }
    } else {
        NotHandled(QStringLiteral("Validating vending"), QStringLiteral("vending orders are not built yet"));
    }
    if (result) {
        QStringList silent;
        for (int i = 0; i < Locations->GetCount(); ++i) {
            TEventLocation* l = Locations->GetItem(i);
            if (!l->IsRemoved() && !l->Location->HasSalesInEvent(ID))
                silent << l->Location->DisplayString();
        }
        if (!silent.isEmpty()) {
            const QStringList lines{
                QStringLiteral("Before the event is closed, please note that there are no sales registered for the following locations. "),
                QStringLiteral("If these locations are not Vemra based, please ensure that the end of day is completed for the appropriate "
                               "system. If they are Vemra based, ensure the terminals are connected to the relavent network & that there "
                               "are no failed sales."),
                QString(), QStringLiteral("Do you want to continue closing this event?")};
            result = VemraMessages().ShowConfirm(lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + silent.join(QLatin1Char('\n')));
        }
    }
    return result;
}

bool TEvent::PerformEventStop()
{
    if (!DB()->IsLoaded())
        return false;
    TEventSnapshot snapshot(*this);
    try {
        TEventTransaction transaction;
        bool closed = false;
        Step(QStringLiteral("Error closing stand sheets"), [&] { closed = PerformStandsheetsClose(); });
        if (!closed) {
            snapshot.Restore();
            return false;
        }
        ProgressState = esComplete;
        PostedTime = QDateTime::currentDateTime();
        PostedBy = TCommonSystem::WindowsUserName();
        Step(QStringLiteral("Error writing event history"), [&] {
            if (TEventHistory* period = History->ObjectByStart()) {
                period->EndTime = PostedTime;
                period->SetChanged();
                History->SetChanged();
            }
        });
        PerformEventStop_WriteTags();
        Step(QStringLiteral("Error deleting event till online"), [&] { PerformEventStop_TillOnline(); });
        Step(QStringLiteral("Error stopping price level profile"), [&] { PerformEventStop_PriceLevelProfile(); });
        Step(QStringLiteral("Error saving event"), [&] { SaveEventRow(*this); });
        transaction.Commit();
    } catch (...) {
        snapshot.Restore();
        throw;
    }
    return true;
}

int TEvent::PerformEventStop_WriteTags() { return OpenEventsOtherThan(ID); }

void TEvent::PerformEventStop_TillOnline()
{
    if (ID != 0)
        CallProcedure(QStringLiteral("sp_tblEventTillOnline_Delete"), {ID});
}

void TEvent::PerformEventStop_PriceLevelProfile()
{
    if (ID == 0 || PriceLevelProfileID == 0)
        return;
    CallProcedure(QStringLiteral("sp_tblEvent_StopPriceLevelProfile"), {ID});
    // The tills leave the profile as they entered it.
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i)
        PostTillUpdateLocation(Locations->GetItem(i)->Location->ID, TillUpdateKind::PriceLevelChange, QString());
}

bool TEvent::PerformStandsheetsClose()
{
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TEventLocation* l = Locations->GetItem(i);
        if (l->IsRemoved() || l->Location->IsDeleted || !l->Location->DB()->IsLoaded())
            continue;
        if (!l->Location->HasWorksheet) {
            l->Status = elPosted;
            l->SetChanged();
            Locations->SetChanged();
        } else if (!l->UpdateStatusPosted()) {
            return false;
        } else {
            Locations->SetChanged();
        }
    }
    return true;
}

bool TEvent::ValidateStandsheetsClose(int& locationID, QString& list)
{
    locationID = 0;
    list.clear();
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TEventLocation* l = Locations->GetItem(i);
        if (l->IsRemoved() || l->Location->IsDeleted)
            continue;
        const TLocation& loc = *l->Location;
        if (loc.DB()->IsLoaded() && (!loc.HasWorksheet || l->Status != elOpen))
            continue;
        locationID = loc.ID;
        list = loc.LongDescription + QStringLiteral(" (") + loc.Description + QLatin1Char(')');
        return false;
    }
    return true;
}

void TEvent::PerformUncloseStandsheets()
{
    if (!DB()->IsLoaded())
        return;
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i)
        Locations->GetItem(i)->UpdateStatusUnposted();
    Locations->SetChanged();
    SetChanged();
}

void TEvent::ReconcileLocations()
{
    TEventType* type = GetEventType();
    if (!type->DB()->IsLoaded())
        return;
    type->ActivateSubjects_LocationsOnly();
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TEventLocation* l = Locations->GetItem(i);
        if (!type->Locations->ObjectByLocation(l->Location.get()) || l->Location->IsDeleted)
            l->SetRemoved();
    }
    for (int i = 0; i < type->Locations->GetCount(); ++i) {
        const TLocation* location = type->Locations->GetItem(i)->Location.get();
        TEventLocation* l = Locations->ObjectByLocation(location);
        if (!l) {
            l = Locations->Add();
            l->Location->Assign(location);
            l->CashCount = -1;
            l->Status = elOpen;
            l->ManagerCountBased = location->CalculationType;
            if (ColumnExists(QStringLiteral("tblDepartment"), QStringLiteral("TaxLevel01")))
                l->TaxLevels = DepartmentSaleTaxLevels(location->DepartmentID);
        } else if (l->IsRemoved()) {
            l->SetUnRemoved();
        }
    }
    Locations->SetChanged();
}

bool TEvent::ValidateLocationsUnique()
{
    ActivateSubjects(true, false);
    for (int i = Locations->GetCount() - 1; i >= 1; --i) {
        const TEventLocation* l = Locations->GetItem(i);
        if (l->IsRemoved() || l->Location->ID == 0)
            continue;
        for (int j = 0; j < i; ++j)
            if (Locations->GetItem(j)->Location->ID == l->Location->ID)
                return false;
    }
    return true;
}

bool TEvent::ValidateLocationsInactive(int& locationID)
{
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        TLocation* location = Locations->GetItem(i)->Location.get();
        if (location->IsInOpenEventExc(ID)) {
            locationID = location->ID;
            return false;
        }
    }
    return true;
}

bool TEvent::ValidateLocationsAvailByEventList(int& eventID, TmgrEvent* list)
{
    if (TEvent* other = list ? list->ObjectByPeriodOverlap(this) : nullptr) {
        eventID = other->ID;
        return false;
    }
    return true;
}

bool TEvent::ValidateLocationsAvail(int& eventID)
{
    TmgrEvent others;
    others.Flt()->ExceptEventID = ID;
    return ValidateLocationsAvailByEventList(eventID, &others);
}

bool TEvent::ValidateWeights()
{
    ActivateSubjects(true, false);
    return AttributeValues->GetCount() == 0 || AttributeValues->CalculatedTotalWeights() == 100;
}

bool TEvent::ValidateStartDate()
{
    if (TimeStart > TimeEnd) {
        TimeStart = TimeEnd;
        return false;
    }
    return true;
}

bool TEvent::ValidateEndDate()
{
    if (TimeEnd < TimeStart) {
        TimeEnd = TimeStart;
        return false;
    }
    return true;
}

} // namespace bv
