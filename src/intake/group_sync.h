#pragma once
// Appends from several stores to one file (a day sale file, a journal, "account.chg")
// share one flush. A store appends under the file's append lock, which keeps the file in
// the order the stores came, takes a ticket, lets the lock go and waits for a flush that
// covers its ticket. The first waiter when no flush is under way takes one at once for
// every append made so far; the others wait for it or for the next. A flush that fails
// cuts the file back to its last flushed length, and every append it dropped fails.

#include <QByteArray>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace bv {

// Flushes that several writers share. A writer asks for a ticket once its bytes are
// written, then waits for a flush begun after that; the first waiter when none is under way
// takes one at once for every ticket asked so far, the others wait for it or the next. No
// delay: with the disk free a lone writer flushes at once.
class TGroupFlush {
public:
    // A ticket for what the caller has written so far.
    quint64 Ask();
    // Waits until a flush covers `ticket`, running `sync` itself when none is under way.
    // False when the flush that covered it failed.
    bool Wait(quint64 ticket, const std::function<bool()>& sync);
    bool Flush(const std::function<bool()>& sync) { return Wait(Ask(), sync); }
    // Inside a failing `sync`: every ticket asked so far and not yet flushed fails (what
    // they wrote is gone).
    void FailAsked();
    // No flush under way and none waited for.
    bool Idle() const;
    // Flushes taken, for tests and the benchmark.
    quint64 Flushes() const;

private:
    bool Failed(quint64 ticket) const;

    mutable std::mutex mutex_;
    std::condition_variable flushed_;
    bool flushing_ = false;
    quint64 asked_ = 0, done_ = 0;
    std::vector<std::pair<quint64, quint64>> failed_; // tickets of the latest failed flushes: (from, to]
    quint64 flushes_ = 0;
};

class TSyncedFile {
public:
    explicit TSyncedFile(qint64 length) : flushedLength_(length), appendedLength_(length) {}

    // Held while appending; no flush of this file cuts it back meanwhile.
    std::mutex& AppendLock() { return appendLock_; }
    // With the append lock held, after bytes were added: the file is `length` long now.
    // The ticket to wait for.
    quint64 Appended(qint64 length);
    // The length on stable storage; the file is never cut back below it.
    qint64 FlushedLength() const;
    // With the append lock held, before an append: the length the file has now (bytes of
    // another writer, or a file cut back, since the last flush count as flushed).
    void Settle(qint64 length);
    // Waits until a flush covers `ticket`, taking one itself with `handle` when none is under
    // way. False when the flush failed (the bytes are gone from the file).
    bool WaitFlushed(int handle, quint64 ticket);

    // Flushes taken, for tests and the benchmark.
    quint64 Flushes() const { return group_.Flushes(); }

private:
    // The flush under way failed: the file goes back to its last flushed length.
    void CutBackAfterFailedFlush(int handle);

    std::mutex appendLock_;
    TGroupFlush group_;
    mutable std::mutex mutex_; // the lengths
    qint64 flushedLength_, appendedLength_;
};

// The shared state of the file `handle` is open on (found by device and inode); null when
// the handle cannot be asked.
std::shared_ptr<TSyncedFile> SyncedFileOf(int handle);

// Appends the text `make` gives for the file's present length at its end, under its append
// lock, and waits for the flush that covers it. A short write is cut back at once. False
// when the text is not on stable storage.
bool AppendAndFlush(int handle, const std::function<QByteArray(qint64 start)>& make);

// Makes what was committed to the SQLite database `databaseFile` in WAL mode with
// synchronous=NORMAL durable: one fdatasync of its log covers the commits of every thread
// made before it. True also when there is no log (checkpointed into the database and
// removed when its last connection closed).
bool FlushSQLiteLog(const QString& databaseFile);

} // namespace bv
