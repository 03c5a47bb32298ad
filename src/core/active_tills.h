#pragma once
// The tills on line: a thread-safe list of terminal-map entries keyed by till number.
// Any thread may look a till up; the links add and remove entries in the main thread.

#include "core/till_map.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

// What the list needs of the rest of the program. Each hook is optional; the owner
// fills them at start-up (the terminal table, the send queue, the data-access module).
struct TActiveTillsHooks {
    // Whether the terminal table holds a record for the till.
    std::function<bool(quint16 tillNum)> HasTerminalRecord;
    // Adds a record with default values for the till to the terminal table.
    std::function<void(quint16 tillNum)> AddDefaultTerminalRecord;
    // Queues the information request to a till that has no record (SendInfoRequest).
    std::function<void(quint16 tillNum, const KDMStruct& entry)> SendInfoRequest;
    // Database mode: hands a TILLONLINEDATA packet to the data-access module. Unset in file mode.
    std::function<void(const QString& packet)> ReportDataPacket;
    // The list changed (terminals-online panel, terminal dialogs). May be called on any thread.
    std::function<void()> Changed;
    // "Ethernet by ID" mode: going off line by host also needs the site id to match.
    std::function<bool()> MatchSiteID;
};

class TActiveTills {
public:
    // With reporting on, on- and off-line changes are reported through ReportDataPacket.
    explicit TActiveTills(bool reporting = false);
    ~TActiveTills();
    TActiveTills(const TActiveTills&) = delete;
    TActiveTills& operator=(const TActiveTills&) = delete;

    void SetHooks(TActiveTillsHooks hooks);
    // The companion list that keeps every till's last known route (never loses entries).
    void SetLastKnown(TActiveTills* lastKnown) { lastKnown_ = lastKnown; }

    // Adds or updates the till's entry and copies the stored entry into `entry`.
    // Till 0 is never registered (entry untouched, false).
    bool SetOnline(KDMStruct& entry, quint16 tillNum, qint16 portNum, bool addIfUnknown, quint16 socketSlot,
                   const QString& peerAddr, qint32 siteID);
    // Device down: removes the till's entry and reports it off line.
    void SetOnlineFromRecord(quint16 tillNum);
    // Every till reached through `host` (and, matching by id, `siteID`) goes off line. Returns how many.
    int SetOffline(const QString& host, qint32 siteID);
    // Every till of a port slot goes off line ("Remove Port %i, Terminal %u" each). Returns how many.
    int RemovePort(qint16 portNum);

    // Copies the entry of a till on line; false (entry untouched) when off line or 0.
    bool Find(quint16 tillNum, KDMStruct& entry) const;
    // The stored entry itself, for the main thread to change at once and not keep.
    // Prefer Modify, which holds the lock while it changes the entry.
    KDMStruct* FindEntry(quint16 tillNum);
    // Changes a till's entry under the lock; false when the till is off line.
    bool Modify(quint16 tillNum, const std::function<void(KDMStruct&)>& change);
    // The entry at `index` (in till-number order), advancing the index; false at the end.
    bool GetNext(int& index, KDMStruct& entry) const;
    qint32 Count() const;

    // Records a route without reporting (the last-known list).
    void Store(const KDMStruct& entry);

private:
    using Entries = std::vector<std::unique_ptr<KDMStruct>>;
    Entries::iterator LowerBound(quint16 tillNum);
    Entries::const_iterator LowerBound(quint16 tillNum) const;
    KDMStruct* Locate(quint16 tillNum) const; // caller holds the lock
    int TakeOffline(const std::function<bool(const KDMStruct&)>& match, bool logPort, bool reportEmpty);
    void Report(const QString& elements);
    void NotifyChanged();

    bool reporting_;
    TActiveTillsHooks hooks_;
    TActiveTills* lastKnown_ = nullptr;
    mutable std::recursive_mutex mutex_;
    Entries entries_; // sorted by till number; entries keep their address while on line
};

} // namespace bv
