#include "intake/sale_file_io.h"

#include "core/file_helpers.h"
#include "platform/program_folder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/statvfs.h>
#include <unistd.h>

namespace bv {

namespace {

std::mutex g_faultMutex;
SaleWriteFault g_fault;
std::function<qint64(const QString&)> g_freeSpace;
std::function<bool(const QString&)> g_syncFault;

QString PathOf(int handle)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(handle);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

// How many bytes an injected fault lets through; n when there is none.
std::size_t Allowed(int handle, std::size_t n)
{
    SaleWriteFault fault;
    {
        std::lock_guard lock(g_faultMutex);
        fault = g_fault;
    }
    std::size_t allowed = n;
    if (fault && fault(PathOf(handle), n, allowed))
        return allowed < n ? allowed : n - 1;
    return n;
}

} // namespace

bool SaleWrite(int& handle, const void* bytes, std::size_t n)
{
    if (n == 0)
        return true;
    if (handle < 0)
        return false;
    const std::size_t allowed = Allowed(handle, n);
    if (allowed == n)
        return WriteExact(handle, bytes, n);
    if (allowed > 0)
        WriteExact(handle, bytes, allowed);
    CloseFile(handle);
    errno = ENOSPC;
    return false;
}

bool SaleWriteAt(int& handle, qint64 offset, const void* bytes, std::size_t n)
{
    if (handle < 0)
        return false;
    if (::lseek(handle, offset, SEEK_SET) != offset) {
        CloseFile(handle);
        return false;
    }
    return SaleWrite(handle, bytes, n);
}

bool SaleWriteKept(int handle, qint64 offset, const void* bytes, std::size_t n)
{
    if (n == 0)
        return true;
    if (handle < 0)
        return false;
    const std::size_t allowed = Allowed(handle, n);
    const char* at = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < allowed;) {
        const ssize_t w = ::pwrite(handle, at + done, allowed - done, offset + qint64(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += std::size_t(w);
    }
    if (allowed < n) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

bool SaleSync(int handle)
{
    if (handle < 0)
        return false;
    std::function<bool(const QString&)> fault;
    {
        std::lock_guard lock(g_faultMutex);
        fault = g_syncFault;
    }
    if (fault && fault(PathOf(handle))) {
        errno = EIO;
        return false;
    }
    return ::fdatasync(handle) == 0;
}

bool SaleSyncFolder()
{
    const int fd = ::open(QFile::encodeName(ProgramFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

qint64 SaleFreeBytes(const QString& folder)
{
    std::function<qint64(const QString&)> probe;
    {
        std::lock_guard lock(g_faultMutex);
        probe = g_freeSpace;
    }
    if (probe)
        return probe(folder);
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

void SetSaleWriteFault(SaleWriteFault fault)
{
    std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

void SetSaleSyncFault(std::function<bool(const QString&)> fault)
{
    std::lock_guard lock(g_faultMutex);
    g_syncFault = std::move(fault);
}

void SetSaleFreeSpaceProbe(std::function<qint64(const QString&)> probe)
{
    std::lock_guard lock(g_faultMutex);
    g_freeSpace = std::move(probe);
}

} // namespace bv
