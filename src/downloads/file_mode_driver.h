#pragma once
// The file-mode update driver: on Timer1's rotation, one terminal record's update counters
// become downloads. Gates, one-message steps (time, code reset and upgrade start, sales,
// 'z') and the selection test run on the main thread; the due downloads go to the
// downloads worker as one job, in the fixed order of kinds. Their counters are 2 while
// the job runs; the kind that failed and the kinds after it go back to 1. The links'
// delivery report of a kind's 'R' clears its counter.

#include "core/record_layouts.h"
#include "core/till_map.h"
#include "downloads/downloads_worker.h"
#include "downloads/people_downloads.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace bv {

class TDownloads;
class ISendPath;
class TProductTables;

// The window's "No RAM Updates" and "No Terminal Resets" (service registry; the shell
// provides them). Without a provider both read as off.
class IUpdateSwitches {
public:
    virtual ~IUpdateSwitches() = default;
    virtual bool NoRAMUpdates() const = 0;
    virtual bool NoTerminalResets() const = 0;
};

// Whether a minute word lets its kinds out now: negative, or the minute of the day.
bool IsUpdateMinute(qint16 minuteWord, const QTime& now);

class TFileModeDriver {
public:
    TFileModeDriver(TDownloads& owner, ISendPath& path);

    // `SendCheckedFlags`: true when the terminal is to be visited again at once.
    bool SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started);
    // Main thread: the end of a job of this driver.
    void JobFinished(const TJobResult& result);

    // A counter that is not 0 in a selected group.
    static bool HasSelectedUpdates(const TillStruct& record, quint16 mask);
    // A counter in a selected group that is exactly 1 (18: not 0).
    static bool HasPendingSelectedUpdates(const TillStruct& record, quint16 mask);
    static bool AnyTerminalExclusive();

    // The kitchen-monitor library's terminal list; unset, those terminals log "No handler".
    std::function<bool(quint16 till)> KMSendTills;
    // Its product download: the terminal record (pending products) and its location.
    std::function<bool(const TillStruct& till, const AreaStruct& location)> KMSendPLUs;
    std::function<bool(quint16 till)> KMSendGroups;
    std::function<qint64()> Clock; // milliseconds of the program run
    std::function<QDateTime()> Now;
    // A kind whose 'R' is neither delivered nor refused within this time is sent again.
    qint64 DeliveryTimeoutMs = 300000;
    // A kind whose step failed is tried again after this time; the kinds after it at once.
    qint64 RetryDelayMs = 60000;

    bool Busy(quint16 till) const { return busy_.count(till) != 0; }

    // Main thread: the keypad download of `record` (a copy) as a worker step; none for the
    // terminal types whose menus are not built here (logged once).
    std::optional<TDownloadStep> KeypadStep(const TillStruct& record, const AreaStruct& location, const KDMStruct& entry,
                                            qint32 kind);

private:
    struct TVisit;
    void ReadLocation(TVisit& v);
    bool Visit(TVisit& v, bool& started);
    bool Selected(const TVisit& v, int kind) const;
    void SyncTime(TVisit& v);
    bool HeldExclusive(TVisit& v);
    void ForceFullUpdate(TVisit& v);
    bool HeldForLocation(TVisit& v);
    std::optional<bool> CodeAndSales(TVisit& v);
    void ResetFlags(TVisit& v);
    void AddSettingsSteps(TVisit& v, TDownloadJob& job);
    void AddPeopleSteps(TVisit& v, TDownloadJob& job);
    void AddProductSteps(TVisit& v, TDownloadJob& job);
    void StartJob(TVisit& v, TDownloadJob job, bool& started);

    qint64 ClockNow() const;
    static bool NoRAMUpdates();
    static bool NoResetTills();
    void CheckDeliveries(TillStruct& t, bool& changed);
    bool Normalise(TillStruct& t);
    void LogUnhandled(quint16 till, qint32 kind, const char* what = "keypad");
    void AddKeypadSteps(TVisit& v, TDownloadJob& job);
    bool KeypadWaits(const TVisit& v) const;

    TDownloads& owner_;
    ISendPath& path_;
    std::set<quint16> busy_;
    std::set<std::pair<quint16, qint32>> failLogged_, unhandledLogged_;
    std::map<std::pair<quint16, qint32>, qint64> deliveryDue_;
    std::map<std::pair<quint16, qint32>, qint64> retryAt_; // a failed kind waits a minute
    std::map<quint16, std::vector<qint32>> jobKinds_; // the kinds of each till's job, in order
    std::shared_ptr<const TCustomerSnapshot> customers_; // shared by the jobs while unchanged
    std::shared_ptr<const TProductTables> products_;
    std::shared_ptr<const std::vector<GroupStruct>> groups_;
    std::shared_ptr<const std::vector<RuleStruct>> rules_;
    bool marksSet_ = false;
    qint64 logMark_ = 0, boxMark_ = 0, locationMark_ = 0;
    int firstLogged_ = -1;
};

} // namespace bv
