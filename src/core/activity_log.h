#pragma once
// The one way to log: any thread queues a line; the main thread drains the queue
// into the activity window and the day's journal ("DDMMYYYY.zad" in the program folder).

#include <QString>
#include <deque>
#include <functional>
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
    // Takes every queued line in order: the queue is swapped out under the lock, so a flush
    // shows and journals its lines without holding it.
    std::vector<ZAD_Struct> TakeAll();
    // Takes the oldest line; false when the queue is empty.
    bool TakeFirst(ZAD_Struct& line);
    std::size_t Count() const;
    // Drops every queued line (freeing the queue at exit).
    void Clear();

    // For a test that reads Lines(); re-entrant, so it may take them while holding it.
    std::recursive_mutex& Mutex() { return mutex_; }
    // The queued lines; only while holding Mutex().
    const std::deque<ZAD_Struct>& Lines() const { return lines_; }

private:
    mutable std::recursive_mutex mutex_;
    std::deque<ZAD_Struct> lines_;
};

// The program's queue.
TActivityWindowQueue& ActivityWindowQueue();

// Queues `text`: unless transient it gets "[hh:mm:ss] " in front and is journaled.
void LogActivity(const QString& text, quint8 transient = 0, quint8 replaceLast = 0, quint8 show = 0,
                 quint8 saleLine = 0);
// The flags of a line by name: `LogActivity(text, {.ReplaceLast = true, .Show = true})`.
struct TLogFlags {
    bool Transient = false;   // no time stamp, not journaled
    bool ReplaceLast = false; // replaces the last line when that one was untimed
    bool Show = false;        // shown in the activity window
    bool SaleLine = false;
};
inline void LogActivity(const QString& text, const TLogFlags& flags)
{
    LogActivity(text, flags.Transient, flags.ReplaceLast, flags.Show, flags.SaleLine);
}

// Shows lines taken from the queue (the activity window's part), in order; called without
// the queue's lock, so it may log.
using ShowActivityLines = std::function<void(const std::deque<ZAD_Struct>& lines)>;

// Main thread: takes the queued lines out under the queue's lock, then, outside it, lets
// `show` display them and appends every non-transient line to the day's journal (named by
// the date of the write, not of the logging). Lines this thread logs during the flush
// join it (journaled, not shown); other threads' lines wait for the next flush.
void FlushActivityQueue(const ShowActivityLines& show = {});

// Main thread: journals one line now, as given (the window's direct lines), with the
// same open and echo as a flush; a journal that cannot open is logged.
void JournalActivityLine(const QString& text);

// The journal of today (CoreNow): its file name in the program folder.
QString ActivityJournalName();

// Headless: every journaled line, flushed or direct, also goes to standard output once.
void SetActivityEcho(bool on);

// Platform lines (library loader, message service) become journal lines.
void InstallPlatformLogSink();

} // namespace bv
