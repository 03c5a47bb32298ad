#pragma once
// The till-update pump: loads the pending rows of tblTillUpdate for the tills this
// workstation serves (priority rows first, then ordinary ones), hands each to the host's
// update procedure in priority order, and closes rows as the host says. A batch stays until
// every row of it is dispatched; a host procedure that answers false stops the batch there.
// Rows left handed over longer than the time-out (a host that died) become pending again.

#include "core/data_access_abi.h"
#include "framework/gateway.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace bv {

class TTillUpdateHandler {
public:
    TTillUpdateHandler();
    ~TTillUpdateHandler();
    TTillUpdateHandler(const TTillUpdateHandler&) = delete;
    TTillUpdateHandler& operator=(const TTillUpdateHandler&) = delete;

    // The timer: about once a minute once enabled.
    bool Active() const;
    void SetActive(bool active) { PriorityOnly = !active; }
    void EnableTimer(bool on);
    int Delay() const;
    void SetDelay(int seconds);

    void RequestUpdates2();          // one full batch now
    void RequestPriorityMessages2(); // one priority-only batch now
    // The older entries: nothing is loaded; they say so.
    void RequestUpdates();
    void RequestPriorityMessages();

    void ExecuteUpdateClose(int rowID, bool passed);
    void ExecuteUpdateClose2(int rowID, int outcome); // 0 pending again, 1 passed, 2 failed
    void ExecuteUpdateCloseTill(int tillID, bool done);

    BvUpdateProcedure UpdateProcedure = nullptr;
    BvUpdateProcedure2 UpdateProcedure2 = nullptr;
    BvUpdateProcedure3 UpdateProcedure3 = nullptr;
    // Where failures go (the module's output); empty: the activity log.
    std::function<void(const QString&)> OutputProcedure;
    // This machine's workstation name (the gateway's when empty).
    std::function<QString()> WorkstationNameSource;
    // Where a load error is shown.
    std::function<void(const QString&)> ShowError;

    bool PriorityOnly = false;
    bool Busy = false;
    int MaxUpdates = 0; // 0: no limit
    // Rows handed over longer than this become pending again at the next load.
    int UpdatingTimeoutSeconds = 600;
    int ErrorNumber = 0;
    QString ErrorText;
    int WorkstationID = 0;
    QString TillIDList;

    // The loaded batch, in dispatch order, and which rows of it were dispatched.
    struct Row {
        TTillUpdateRow Update;
        int TillLogicalID = 0;
        int TillVersion = 0;
        int TerminalTypeID = 0;
        int LocationID = 0;
        bool Dispatched = false;
    };
    const std::vector<Row>& Updates() const { return updates_; }

    // One batch: load when the batch is used up, then dispatch. Nothing without UpdateProcedure3.
    void ExecuteUpdate2(bool priorityOnly);
    void ReloadUpdates(bool priorityOnly);

private:
    void PerformExecuteUpdate2(bool priorityOnly);
    void Requested(bool priorityOnly);
    void DispatchBatch();
    bool ExecuteUpdateProcedure(const Row& row, const QString& extra1, const QString& extra2, bool& goOn);
    void ReturnStaleRows();
    void SetError(int number, const QString& text);
    void CheckError();
    void DoOutputProcedure(const QString& text) const;

    std::vector<Row> updates_;
    std::unique_ptr<QObject> timerOwner_;
    QTimer* timer_ = nullptr;
    bool timerWanted_ = false;
    int delayMs_ = 60000;
};

} // namespace bv
