#include "intake/group_sync.h"

#include "core/activity_log.h"
#include "intake/sale_file_io.h"

#include <QString>
#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

namespace {

std::mutex g_filesMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<TSyncedFile>> g_files;

qint64 FileLength(int handle)
{
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? qint64(st.st_size) : -1;
}

// Failed flushes kept for waiters that have not looked yet.
constexpr std::size_t kFailuresKept = 16;

} // namespace

quint64 TSyncedFile::Appended(qint64 length)
{
    std::lock_guard lock(mutex_);
    appendedLength_ = length;
    return ++appendedTicket_;
}

void TSyncedFile::Settle(qint64 length)
{
    std::lock_guard lock(mutex_);
    if (!flushing_ && appendedTicket_ == flushedTicket_)
        flushedLength_ = appendedLength_ = length;
    else
        appendedLength_ = length;
}

bool TSyncedFile::Failed(quint64 ticket) const
{
    for (const auto& [from, to] : failed_)
        if (ticket > from && ticket <= to)
            return true;
    return false;
}

bool TSyncedFile::WaitFlushed(int handle, quint64 ticket)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (Failed(ticket))
            return false;
        if (ticket <= flushedTicket_)
            return true;
        if (flushing_) {
            flushed_.wait(lock);
            continue;
        }
        // No flush under way: this one covers every append made so far.
        flushing_ = true;
        const quint64 target = appendedTicket_;
        const qint64 length = appendedLength_;
        lock.unlock();
        const bool ok = SaleSync(handle);
        if (!ok)
            CutBackAfterFailedFlush(handle);
        lock.lock();
        if (ok) {
            flushedTicket_ = std::max(flushedTicket_, target);
            flushedLength_ = length;
        }
        ++flushes_;
        flushing_ = false;
        flushed_.notify_all();
    }
}

void TSyncedFile::CutBackAfterFailedFlush(int handle)
{
    // Nobody appends meanwhile; every append since the last good flush is dropped.
    std::lock_guard append(appendLock_);
    qint64 keep;
    {
        std::lock_guard lock(mutex_);
        keep = flushedLength_;
        failed_.emplace_back(flushedTicket_, appendedTicket_);
        if (failed_.size() > kFailuresKept)
            failed_.erase(failed_.begin());
        flushedTicket_ = appendedTicket_;
        appendedLength_ = keep;
    }
    if (::ftruncate(handle, keep) != 0 || !SaleSync(handle))
        LogActivity(QStringLiteral("FW_Sale, Unable to cut back a file after a failed flush to %1").arg(keep));
}

quint64 TSyncedFile::Flushes() const
{
    std::lock_guard lock(mutex_);
    return flushes_;
}

std::shared_ptr<TSyncedFile> SyncedFileOf(int handle)
{
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return nullptr;
    std::lock_guard lock(g_filesMutex);
    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
    std::shared_ptr<TSyncedFile> file = g_files[key].lock();
    if (!file) {
        // A file nobody appends to now: what it holds counts as flushed.
        for (auto it = g_files.begin(); it != g_files.end();)
            it = it->second.expired() ? g_files.erase(it) : std::next(it);
        file = std::make_shared<TSyncedFile>(qint64(st.st_size));
        g_files[key] = file;
    }
    return file;
}

bool AppendAndFlush(int handle, const std::function<QByteArray(qint64 start)>& make)
{
    const std::shared_ptr<TSyncedFile> file = SyncedFileOf(handle);
    if (!file)
        return false;
    quint64 ticket;
    {
        std::lock_guard lock(file->AppendLock());
        const qint64 start = FileLength(handle);
        if (start < 0)
            return false;
        file->Settle(start);
        const QByteArray text = make(start);
        const char* bytes = text.constData();
        const qint64 n = text.size();
        qint64 done = 0;
        while (done < n) {
            const ssize_t put = ::pwrite(handle, bytes + done, std::size_t(n - done), start + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ::ftruncate(handle, start);
                return false;
            }
            done += put;
        }
        ticket = file->Appended(start + n);
    }
    return file->WaitFlushed(handle, ticket);
}

} // namespace bv
