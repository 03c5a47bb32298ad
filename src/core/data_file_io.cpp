#include "core/data_file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bv {

int OpenSharedFile(const QString& path, int flags, ShareMode share, int permission)
{
    const QByteArray name = path.toLocal8Bit();
    const int handle = ::open(name.constData(), flags | O_CLOEXEC, permission);
    if (handle < 0)
        return -1;
    if (share != ShareMode::DenyNone) {
        const int lock = share == ShareMode::DenyReadWrite ? LOCK_EX : LOCK_SH;
        if (::flock(handle, lock | LOCK_NB) != 0) {
            const int error = errno;
            ::close(handle);
            errno = error;
            return -1;
        }
    }
    return handle;
}

bool ReadExactly(int handle, void* buffer, qint64 n)
{
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::read(handle, out, static_cast<size_t>(n));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        n -= got;
    }
    return true;
}

bool WriteAt(int handle, qint64 offset, const void* bytes, qint64 n)
{
    const auto* in = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t put = ::pwrite(handle, in, static_cast<size_t>(n), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        n -= put;
        offset += put;
    }
    return true;
}

void CloseHandle(int& handle)
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

} // namespace bv
