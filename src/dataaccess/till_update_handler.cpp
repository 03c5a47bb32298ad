#include "dataaccess/till_update_handler.h"
#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"

#include "core/activity_log.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway_workstation.h"
#include "framework/procedure_registry.h"
#include "objects/venue/location.h"
#include "platform/exception.h"
#include "platform/text8.h"

#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>

namespace bv {

namespace {

// Logical tills that receive their updates through every workstation.
constexpr int kAllWorkstationTills[] = {1, 65535};

QString SystemWorkstationName()
{
    if (AppMgr && AppMgr->DataServicesDirector())
        return AppMgr->DataServicesDirector()->SystemWorkstationName();
    return {};
}

// tblTill.ID of every till on line at the workstation, in the order the database gives.
QList<int> TillsOnlineAt(int workstationID)
{
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TillOnlineID_LoadAllByWorkstation"),
                         BoSql{QStringLiteral("select T.ID from tblTill T , tblTillOnline TL where T.LogicalID = TL.TillLogicalID")}
                             .Add(QStringLiteral(" AND TL.LastUpdateWorkstationID = ?"), workstationID));
    QList<int> ids;
    for (; !q->Eof(); q->Next())
        if (const int id = q->Field(0).AsInteger(); id != 0)
            ids << id;
    return ids;
}

struct TTillFacts {
    int ID = 0, LogicalID = 0, Version = 0, TerminalTypeID = 0, LocationID = 0;
};

std::vector<TTillFacts> TillsByColumn(const QString& column, const QList<int>& values)
{
    std::vector<TTillFacts> tills;
    if (values.isEmpty())
        return tills;
    BoSql sql{QStringLiteral("select ID, LogicalID, Version, TerminalTypeID, LocationID from tblTill where ") + column +
              QStringLiteral(" in (") + BoMarks(int(values.size())) + QLatin1Char(')')};
    for (int v : values)
        sql.Bind(v);
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TillUpdateTills"), sql);
    for (; !q->Eof(); q->Next())
        tills.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger(), q->Field(3).AsInteger(),
                         q->Field(4).AsInteger()});
    return tills;
}

} // namespace

TTillUpdateHandler::TTillUpdateHandler() = default;
TTillUpdateHandler::~TTillUpdateHandler() = default;

bool TTillUpdateHandler::Active() const { return timer_ && timer_->isActive(); }

void TTillUpdateHandler::EnableTimer(bool on)
{
    if (on && !timer_) {
        timerOwner_ = std::make_unique<QObject>();
        timer_ = new QTimer(timerOwner_.get());
        timer_->setInterval(delayMs_);
        // A tick is a call into the module like any other: never beside another one.
        QObject::connect(timer_, &QTimer::timeout, timerOwner_.get(), [this] {
            TExclusiveCall call;
            PerformExecuteUpdate2(PriorityOnly);
        });
    }
    if (timer_) {
        if (on)
            timer_->start();
        else
            timer_->stop();
    }
}

int TTillUpdateHandler::Delay() const { return int(std::lround(delayMs_ / 1000.0)); }

void TTillUpdateHandler::SetDelay(int seconds)
{
    delayMs_ = seconds * 1000;
    if (timer_)
        timer_->setInterval(delayMs_);
}

void TTillUpdateHandler::RequestUpdates2() { Requested(false); }
void TTillUpdateHandler::RequestPriorityMessages2() { Requested(true); }

void TTillUpdateHandler::RequestUpdates()
{
    DoOutputProcedure(QStringLiteral("RequestTillUpdates is not handled: ask with RequestTillUpdates2"));
}

void TTillUpdateHandler::RequestPriorityMessages()
{
    DoOutputProcedure(QStringLiteral("ProcessPriorityUpdates is not handled: ask with ProcessPriorityUpdates2"));
}

void TTillUpdateHandler::Requested(bool priorityOnly)
{
    if (Busy)
        return;
    const bool wasActive = Active();
    if (timer_)
        timer_->stop();
    PerformExecuteUpdate2(priorityOnly);
    if (wasActive)
        timer_->start();
}

void TTillUpdateHandler::PerformExecuteUpdate2(bool priorityOnly)
{
    if (Busy)
        return;
    Busy = true;
    try {
        ExecuteUpdate2(priorityOnly);
    } catch (const std::exception& e) {
        DoOutputProcedure(QStringLiteral("Exception in ExecuteUpdate2 : ") + QString::fromUtf8(e.what()));
    }
    CheckError();
    Busy = false;
}

void TTillUpdateHandler::ExecuteUpdate2(bool priorityOnly)
{
    if (!UpdateProcedure3)
        return;
    const auto pending = [this] {
        return std::any_of(updates_.begin(), updates_.end(), [](const Row& r) { return !r.Dispatched; });
    };
    if (!pending())
        ReloadUpdates(priorityOnly);
    if (pending())
        DispatchBatch();
}

void TTillUpdateHandler::ReturnStaleRows()
{
    if (UpdatingTimeoutSeconds <= 0)
        return;
    // Each row its till neither confirmed nor refused: one line, then pending again.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-UpdatingTimeoutSeconds);
    auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("TillUpdateStale"),
                         BoSql{QStringLiteral("select U.ID, T.LogicalID, U.UpdateTypeID from tblTillUpdate U"),
                               QStringLiteral("left join tblTill T on T.ID = U.TillID"),
                               QStringLiteral("where U.Updating = 'Y' and U.UpdatingSince < ? order by U.ID")}
                             .Bind(before));
    struct Stale {
        int ID, Till, Type;
    };
    std::vector<Stale> stale;
    for (; !q->Eof(); q->Next())
        stale.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger()});
    for (const Stale& s : stale) {
        auto done = BoExecuteOn(GlobalDirector(), QStringLiteral("TillUpdateReturnStale"),
                                BoSql{QStringLiteral("update tblTillUpdate set Updating = 'N', UpdatingSince = NULL"),
                                      QStringLiteral("where ID = ? and Updating = 'Y' and UpdatingSince < ?")}
                                    .Bind(s.ID)
                                    .Bind(before));
        if (done && done->GetRowsAffected() > 0)
            DoOutputProcedure(QStringLiteral("Till update %1 not confirmed by terminal %2 within %3 s (type %4): pending again")
                                  .arg(s.ID)
                                  .arg(s.Till)
                                  .arg(UpdatingTimeoutSeconds)
                                  .arg(s.Type));
    }
}

void TTillUpdateHandler::ReloadUpdates(bool priorityOnly)
{
    SetError(0, {});
    if (WorkstationID == 0) {
        const QString name = WorkstationNameSource ? WorkstationNameSource() : SystemWorkstationName();
        if (!name.isEmpty())
            WorkstationID = WorkstationIDByName(name);
    }
    updates_.clear();
    if (WorkstationID == 0) {
        SetError(1, QStringLiteral("Could not determine the machine name."));
        return;
    }
    ReturnStaleRows();
    QList<int> tillIDs = TillsOnlineAt(WorkstationID);
    for (const TTillFacts& t : TillsByColumn(QStringLiteral("LogicalID"), {kAllWorkstationTills[0], kAllWorkstationTills[1]}))
        if (!tillIDs.contains(t.ID))
            tillIDs << t.ID;
    QStringList ids;
    for (int id : tillIDs)
        ids << QString::number(id);
    TillIDList = ids.join(QStringLiteral(", "));
    if (tillIDs.isEmpty())
        return;

    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    TdsdDozurIdoager local;
    TdsdDozurIdoager& g = gateway ? *gateway : local;
    std::vector<TTillUpdateRow> rows = g.Query_tblTillUpdate_Pending(tillIDs, 100, INT_MAX);
    if (MaxUpdates > 0 && int(rows.size()) > MaxUpdates)
        rows.resize(std::size_t(MaxUpdates));
    // Ordinary rows fill what the priority rows leave; with no limit, all of them.
    if (!priorityOnly && (MaxUpdates == 0 || int(rows.size()) < MaxUpdates)) {
        std::vector<TTillUpdateRow> ordinary = g.Query_tblTillUpdate_Pending(tillIDs, INT_MIN, 99);
        if (MaxUpdates > 0 && int(rows.size() + ordinary.size()) > MaxUpdates)
            ordinary.resize(std::size_t(MaxUpdates) - rows.size());
        rows.insert(rows.end(), ordinary.begin(), ordinary.end());
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TTillUpdateRow& a, const TTillUpdateRow& b) {
        return a.Priority != b.Priority ? a.Priority > b.Priority : a.ID < b.ID;
    });
    QList<int> rowTills;
    for (const TTillUpdateRow& r : rows)
        if (!rowTills.contains(r.TillID))
            rowTills << r.TillID;
    const std::vector<TTillFacts> tills = TillsByColumn(QStringLiteral("ID"), rowTills);
    for (const TTillUpdateRow& r : rows) {
        Row row;
        row.Update = r;
        for (const TTillFacts& t : tills)
            if (t.ID == r.TillID) {
                row.TillLogicalID = t.LogicalID;
                row.TillVersion = t.Version;
                row.TerminalTypeID = t.TerminalTypeID;
                row.LocationID = t.LocationID;
            }
        updates_.push_back(row);
    }
}

void TTillUpdateHandler::DispatchBatch()
{
    bool goOn = true;
    for (Row& row : updates_) {
        if (!goOn)
            break;
        if (row.Dispatched)
            continue;
        try {
            const QString extra1 = row.LocationID != 0 ? LocationPriceLevelIDListByID(row.LocationID) : QString();
            const QString id = QString::number(row.Update.ID);
            RunProcedure(QStringLiteral("sp_tblTillUpdate_Updating"), {id});
            BoExecuteOn(GlobalDirector(), QStringLiteral("TillUpdateUpdatingSince"),
                        BoSql{QStringLiteral("update tblTillUpdate set UpdatingSince = ?"), QStringLiteral("where ID = ?")}
                            .Bind(QDateTime::currentDateTime())
                            .Bind(row.Update.ID));
            if (!ExecuteUpdateProcedure(row, extra1, QString(), goOn))
                RunProcedure(QStringLiteral("sp_tblTillUpdate_UpdatedFailList"), {id});
            row.Dispatched = true;
        } catch (const std::exception& e) {
            DoOutputProcedure(QStringLiteral("Exception in ExecuteUpdate_TillUpdates2 : ") + QString::fromUtf8(e.what()));
        }
    }
}

bool TTillUpdateHandler::ExecuteUpdateProcedure(const Row& row, const QString& extra1, const QString& extra2, bool& goOn)
{
    goOn = true;
    const QByteArray idList = ToWin1252(row.Update.IDList);
    const QByteArray e1 = ToWin1252(extra1);
    const QByteArray e2 = ToWin1252(extra2);
    const TTillUpdateRow& u = row.Update;
    try {
        if (UpdateProcedure3)
            goOn = UpdateProcedure3(u.ID, row.TillLogicalID, row.TillVersion, row.TerminalTypeID, u.UpdateTypeID, u.Priority,
                                    idList.constData(), e1.constData(), e2.constData());
        else if (UpdateProcedure2)
            goOn = UpdateProcedure2(u.ID, row.TillLogicalID, row.TillVersion, row.TerminalTypeID, u.UpdateTypeID,
                                    idList.constData(), e1.constData(), e2.constData());
        else if (UpdateProcedure)
            goOn = UpdateProcedure(u.ID, row.TillLogicalID, row.TillVersion, u.UpdateTypeID, idList.constData(),
                                   e1.constData(), e2.constData());
        else
            return false;
        return true;
    } catch (const std::exception& e) {
        DoOutputProcedure(QStringLiteral("Exception in ExecuteUpdateProcedure : ") + QString::fromUtf8(e.what()));
    } catch (...) {
        DoOutputProcedure(QStringLiteral("Exception in ExecuteUpdateProcedure : unknown failure"));
    }
    goOn = true;
    return false;
}

void TTillUpdateHandler::ExecuteUpdateClose(int rowID, bool passed)
{
    RunProcedure(passed ? QStringLiteral("sp_tblTillUpdate_UpdatedPass") : QStringLiteral("sp_tblTillUpdate_UpdatedFail"), {rowID});
}

void TTillUpdateHandler::ExecuteUpdateClose2(int rowID, int outcome)
{
    switch (outcome) {
    case 0:
        BoExecuteOn(GlobalDirector(), QStringLiteral("ExecuteUpdateClose2"),
                    BoSql{QStringLiteral("update tblTillUpdate set Updating = 'N', UpdatingSince = NULL where ID = ?")}.Bind(rowID));
        break;
    case 1:
    case 2:
        ExecuteUpdateClose(rowID, outcome == 1);
        break;
    default:
        break;
    }
}

void TTillUpdateHandler::ExecuteUpdateCloseTill(int tillID, bool done)
{
    if (!done)
        RunProcedure(QStringLiteral("sp_tblTillUpdate_Reset"), {tillID});
}

void TTillUpdateHandler::SetError(int number, const QString& text)
{
    ErrorNumber = number;
    ErrorText = text;
}

void TTillUpdateHandler::CheckError()
{
    if (ErrorNumber == 0)
        return;
    const QString text = QStringLiteral("Error (%1)  ").arg(ErrorNumber) + ErrorText;
    if (ShowError)
        ShowError(text);
    else
        DoOutputProcedure(text);
}

void TTillUpdateHandler::DoOutputProcedure(const QString& text) const
{
    if (OutputProcedure)
        OutputProcedure(text);
    else
        LogActivity(text);
}

} // namespace bv
