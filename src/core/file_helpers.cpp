#include "core/file_helpers.h"

#include "platform/program_folder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bv {

int OpenFile(const QString& path, int openFlags, ShareMode share, int permission)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), openFlags | O_CLOEXEC, permission);
    if (fd < 0)
        return -1;
    if (share != ShareMode::DenyNone) {
        const int op = (share == ShareMode::DenyReadWrite ? LOCK_EX : LOCK_SH) | LOCK_NB;
        if (::flock(fd, op) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    return fd;
}

int OpenDataFile(const QString& name, int openFlags, ShareMode share, int permission)
{
    return OpenFile(ProgramFile(name), openFlags, share, permission);
}

void CloseFile(int& handle)
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

bool ReadExact(int& handle, void* buffer, std::size_t n)
{
    if (handle < 0)
        return false;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(handle, static_cast<char*>(buffer) + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    if (done == n)
        return true;
    CloseFile(handle);
    return false;
}

bool WriteExact(int& handle, const void* bytes, std::size_t n)
{
    if (n == 0)
        return true;
    if (handle < 0)
        return false;
    ssize_t put;
    do
        put = ::write(handle, bytes, n);
    while (put < 0 && errno == EINTR);
    if (put == ssize_t(n))
        return true;
    CloseFile(handle);
    return false;
}

bool RemoveFile(const QString& path)
{
    return QFile::remove(path);
}

bool RemoveDataFile(const QString& name)
{
    return QFile::remove(ProgramFile(name));
}

bool RenameDataFile(const QString& oldName, const QString& newName)
{
    return ::rename(QFile::encodeName(ProgramFile(oldName)).constData(),
                    QFile::encodeName(ProgramFile(newName)).constData()) == 0;
}

bool DataFileExists(const QString& name)
{
    return QFile::exists(ProgramFile(name));
}

bool CopyOpenFile(int from, int to)
{
    if (from < 0 || to < 0)
        return false;
    if (::lseek(from, 0, SEEK_SET) < 0)
        return false;
    char block[10000];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        ssize_t put;
        do
            put = ::write(to, block, std::size_t(got));
        while (put < 0 && errno == EINTR);
        if (put != got)
            return false;
    }
}

QString KeepDamagedCopy(const QString& path)
{
    QString copy = path + QStringLiteral(".damaged");
    for (int n = 2; QFile::exists(copy); ++n)
        copy = path + QStringLiteral(".damaged-%1").arg(n);
    return QFile::copy(path, copy) ? copy : QString();
}

} // namespace bv
