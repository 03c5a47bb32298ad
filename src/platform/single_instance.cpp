#include "platform/single_instance.h"

#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bv {

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : path_(QDir(folder.isEmpty() ? ProgramFolder() : folder).absoluteFilePath(name + QStringLiteral(".lock")))
{
}

SingleInstance::~SingleInstance()
{
    // Closing releases the lock; the file stays, so a starter never locks a file being removed.
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleInstance::TryAcquire()
{
    if (fd_ >= 0)
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    fd_ = fd;
    return true;
}

} // namespace bv
