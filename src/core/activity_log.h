#pragma once
// The one way to log: any thread queues a line; the main thread drains the queue
// into the activity window and the day's journal.

#include <QString>
#include <deque>
#include <mutex>
#include <vector>

namespace bv {

// One queued activity line and how it is shown and journaled.
struct ZAD_Struct {
    QString Text;          // with its time stamp already in front unless Transient
    quint8 Transient = 0;  // untimed: no stamp, never journaled, replaceable
    quint8 ReplaceLast = 0; // takes the place of the last queued line when that one is transient
    quint8 Show = 0;       // shown in the activity window; otherwise journal only
    quint8 SaleLine = 0;   // the main list when the window is split
};

class TActivityWindowQueue {
public:
    void Add(ZAD_Struct line);
    // Takes every queued line in order. The lock is re-entrant, so a LogActivity
    // made while draining (a failed journal open) joins the same drain.
    std::vector<ZAD_Struct> TakeAll();
    std::size_t Count() const;

    std::recursive_mutex& Mutex() { return mutex_; }

private:
    mutable std::recursive_mutex mutex_;
    std::deque<ZAD_Struct> lines_;
};

// The program's queue.
TActivityWindowQueue& ActivityWindowQueue();

// Queues `text`: unless transient it gets "[hh:mm:ss] " in front and is journaled.
void LogActivity(const QString& text, quint8 transient = 0, quint8 replaceLast = 0, quint8 show = 0,
                 quint8 saleLine = 0);

} // namespace bv
