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

class TSyncedFile {
public:
    explicit TSyncedFile(qint64 length) : flushedLength_(length), appendedLength_(length) {}

    // Held while appending; no flush of this file cuts it back meanwhile.
    std::mutex& AppendLock() { return appendLock_; }
    // With the append lock held, after bytes were added: the file is `length` long now.
    // The ticket to wait for.
    quint64 Appended(qint64 length);
    // With the append lock held, before an append: the length the file has now (bytes of
    // another writer, or a file cut back, since the last flush count as flushed).
    void Settle(qint64 length);
    // Waits until a flush covers `ticket`, taking one itself with `handle` when none is under
    // way. False when the flush failed (the bytes are gone from the file).
    bool WaitFlushed(int handle, quint64 ticket);

    // Flushes taken, for tests and the benchmark.
    quint64 Flushes() const;

private:
    bool Failed(quint64 ticket) const;
    // The flush under way failed: the file goes back to its last flushed length.
    void CutBackAfterFailedFlush(int handle);

    std::mutex appendLock_;
    mutable std::mutex mutex_; // the fields below
    std::condition_variable flushed_;
    bool flushing_ = false;
    quint64 appendedTicket_ = 0, flushedTicket_ = 0;
    std::vector<std::pair<quint64, quint64>> failed_; // tickets of the latest failed flushes: (from, to]
    qint64 flushedLength_, appendedLength_;
    quint64 flushes_ = 0;
};

// The shared state of the file `handle` is open on (found by device and inode); null when
// the handle cannot be asked.
std::shared_ptr<TSyncedFile> SyncedFileOf(int handle);

// Appends the text `make` gives for the file's present length at its end, under its append
// lock, and waits for the flush that covers it. A short write is cut back at once. False
// when the text is not on stable storage.
bool AppendAndFlush(int handle, const std::function<QByteArray(qint64 start)>& make);

} // namespace bv
