#include "intake/group_sync.h"

#include "core/activity_log.h"
#include "intake/sale_file_io.h"

#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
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

quint64 TGroupFlush::Ask()
{
    std::lock_guard lock(mutex_);
    return ++asked_;
}

bool TGroupFlush::Failed(quint64 ticket) const
{
    for (const auto& [from, to] : failed_)
        if (ticket > from && ticket <= to)
            return true;
    return false;
}

void TGroupFlush::FailAsked()
{
    std::lock_guard lock(mutex_);
    if (asked_ <= done_)
        return;
    failed_.emplace_back(done_, asked_);
    if (failed_.size() > kFailuresKept)
        failed_.erase(failed_.begin());
    done_ = asked_;
}

bool TGroupFlush::Wait(quint64 ticket, const std::function<bool()>& sync)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (Failed(ticket))
            return false;
        if (ticket <= done_)
            return true;
        if (flushing_) {
            flushed_.wait(lock);
            continue;
        }
        // No flush under way: this one covers every ticket asked so far.
        flushing_ = true;
        const quint64 target = asked_;
        lock.unlock();
        bool ok = false;
        try {
            ok = sync();
        } catch (...) {
        }
        lock.lock();
        if (!ok && done_ < target) {
            failed_.emplace_back(done_, target);
            if (failed_.size() > kFailuresKept)
                failed_.erase(failed_.begin());
        }
        done_ = std::max(done_, target);
        ++flushes_;
        flushing_ = false;
        flushed_.notify_all();
    }
}

bool TGroupFlush::Idle() const
{
    std::lock_guard lock(mutex_);
    return !flushing_ && done_ >= asked_;
}

quint64 TGroupFlush::Flushes() const
{
    std::lock_guard lock(mutex_);
    return flushes_;
}

quint64 TSyncedFile::Appended(qint64 length)
{
    std::lock_guard lock(mutex_);
    appendedLength_ = length;
    return group_.Ask();
}

qint64 TSyncedFile::FlushedLength() const
{
    std::lock_guard lock(mutex_);
    return flushedLength_;
}

void TSyncedFile::Settle(qint64 length)
{
    std::lock_guard lock(mutex_);
    if (group_.Idle())
        flushedLength_ = appendedLength_ = length;
    else
        appendedLength_ = length;
}

bool TSyncedFile::WaitFlushed(int handle, quint64 ticket)
{
    return group_.Wait(ticket, [this, handle] {
        qint64 length;
        {
            std::lock_guard lock(mutex_);
            length = appendedLength_; // written before this flush begins: covered by it
        }
        if (!SaleSync(handle)) {
            CutBackAfterFailedFlush(handle);
            return false;
        }
        std::lock_guard lock(mutex_);
        flushedLength_ = length;
        return true;
    });
}

void TSyncedFile::CutBackAfterFailedFlush(int handle)
{
    // Nobody appends meanwhile; every append since the last good flush is dropped.
    std::lock_guard append(appendLock_);
    qint64 keep;
    {
        std::lock_guard lock(mutex_);
        keep = flushedLength_;
        appendedLength_ = keep;
    }
    group_.FailAsked();
    if (::ftruncate(handle, keep) != 0 || !SaleSync(handle))
        LogActivity(QStringLiteral("FW_Sale, Unable to cut back a file after a failed flush to %1").arg(keep));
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

namespace {

// The log of one SQLite database and the handle its flushes go through.
struct TSQLiteLog {
    TGroupFlush group;
    int handle = -1;
    dev_t device = 0;
    ino_t inode = 0;

    // Flushes the log file as it stands now; reopened when the database made a new one.
    bool Sync(const QByteArray& path)
    {
        struct stat now {};
        if (::stat(path.constData(), &now) != 0)
            return errno == ENOENT;
        if (handle < 0 || now.st_dev != device || now.st_ino != inode) {
            if (handle >= 0)
                ::close(handle);
            handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (handle < 0)
                return errno == ENOENT;
            struct stat opened {};
            if (::fstat(handle, &opened) != 0)
                return false;
            device = opened.st_dev;
            inode = opened.st_ino;
        }
        return SaleSync(handle);
    }
};

std::mutex g_logsMutex;
std::map<QString, std::unique_ptr<TSQLiteLog>> g_logs;

} // namespace

bool FlushSQLiteLog(const QString& databaseFile)
{
    TSQLiteLog* log;
    {
        std::lock_guard lock(g_logsMutex);
        std::unique_ptr<TSQLiteLog>& slot = g_logs[databaseFile];
        if (!slot)
            slot = std::make_unique<TSQLiteLog>();
        log = slot.get(); // kept for the program's life, as the databases it names are few
    }
    const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral("-wal"));
    // Only the flush under way touches the handle.
    return log->group.Flush([log, &path] { return log->Sync(path); });
}

} // namespace bv
