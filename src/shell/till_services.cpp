#include "shell/till_services.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/application_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "intake/sale_import_services.h"
#include "intake/stock_countdown.h"
#include "objects/sales/cashroom.h"
#include "objects/sales/clerk.h"
#include "objects/venue/event.h"
#include "objects/venue/system_option.h"
#include "shell/sale_import_objects.h"

#include <exception>

namespace bv {

namespace {

int RowIdByLogicalId(const QString& table, int logicalId)
{
    const QVariant id = BoScalar(QStringLiteral("RowIdByLogicalId"),
                                 BoSql{QStringLiteral("select ID from ") + table + QStringLiteral(" where LogicalID = ?")}.Bind(
                                     logicalId),
                                 QStringLiteral("ID"));
    return id.isValid() ? id.toInt() : 0;
}

// The drop's event: the open one at the location, else the one covering the sale's time; in
// automatic event mode the event of the sale's date, made when there is none.
int DropEventId(int locationId, const QDateTime& when)
{
    if (IsAutoCreateEventMode() && AppMgr && AppMgr->DataServicesDirector()) {
        TdsdDozurIdoager& gateway = *AppMgr->DataServicesDirector();
        gateway.StoredProc_sp_tblEvent_CreateByDate(locationId, when);
        return gateway.Function_func_EventByDateLocation(locationId, when);
    }
    TEvent event;
    if (event.LoadFirstActiveEventAtLocation(locationId) || event.LoadFirstDatedEventAtLocation(locationId, when))
        return event.ID;
    return 0;
}

bool RecordsCashDrops(quint16 terminal)
{
    const quint8 type = SiteType();
    if (type != 1 && type != 2 && type != 4)
        return false;
    TSaleImportObjects objects;
    return objects.OrganisationOption(terminal, 1) == QLatin1String("Y");
}

} // namespace

bool RecordTillReportReset(const SaleImportState& s)
{
    QString line = QStringLiteral("Till report reset from ") + TillDisplayName(s.TerminalRecord, s.TerminalId);
    if (s.SaleClerk != 0)
        line += QStringLiteral(", Clerk ID: %1").arg(s.SaleClerk);
    LogActivity(line);
    if (!RecordsCashDrops(s.TerminalId))
        return true;

    TCashroom drop;
    TClerk cashier;
    cashier.LogicalID = s.SaleClerk;
    cashier.LoadByKey = true;
    cashier.Load();
    drop.CashierID = cashier.DB()->IsLoaded() ? cashier.ID : 0;
    drop.ClerkID = drop.CashierID;
    const TTillPlace till = TillPlaceOf(s.TerminalId);
    drop.TillID = till.TillID;
    drop.LocationID = s.LocationId != 0 ? RowIdByLogicalId(QStringLiteral("tblLocation"), s.LocationId) : till.LocationID;
    drop.EventID = DropEventId(drop.LocationID, s.SaleDateTime);
    drop.DropStart = GetLastDropByLocationTill(drop.LocationID, drop.TillID, SystemOptionValueByID(106),
                                               QDate::currentDate());
    drop.DropEnd = s.SaleDateTime;
    drop.Created = QDateTime::currentDateTime();
    drop.ActivateSubjects(true, false);
    if (drop.TillID != 0)
        drop.GenerateDropNumber();
    drop.SetChanged();
    bool saved = false;
    try {
        saved = drop.Save();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Cash drop of terminal %1 not stored: %2").arg(s.TerminalId).arg(QString::fromUtf8(e.what())));
    }
    if (!saved) {
        // Not acknowledged: the till sends the reset again and the drop is tried again.
        LogActivity(QStringLiteral("Cash drop of terminal %1, sale id %2 not stored").arg(s.TerminalId).arg(s.SaleId));
        return false;
    }
    return true;
}

void SetTillServiceActions()
{
    TSaleImportActions& a = SaleImportActions();
    a.CashDrop = &RecordTillReportReset;
    a.CountDown = [](const TImportRequest& r) {
        const TTillPlace place = TillPlaceOf(r.Terminal);
        EnableStockCountDown(r.Plu, place.LocationID, r.Quantity);
    };
    a.CountDowns = [](const SaleImportState& s) {
        FlagDisplayStringUpdateByLocation(TillPlaceOf(s.TerminalId).LocationID, QStringLiteral("Countdown enabled"));
        RequestPendingTillUpdates();
        return true;
    };
}

void ClearTillServiceActions()
{
    TSaleImportActions& a = SaleImportActions();
    a.CashDrop = {};
    a.CountDown = {};
    a.CountDowns = {};
    a.PrintLabels = {};
}

} // namespace bv
