#include "core/private_files.h"

#include "core/activity_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <mutex>
#include <sys/stat.h>

namespace bv {

namespace {

std::mutex g_lock;
QSet<QString>& Paths()
{
    static QSet<QString> paths;
    return paths;
}

QString Key(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void MarkPrivateFile(const QString& path)
{
    {
        std::lock_guard lock(g_lock);
        Paths().insert(Key(path));
    }
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool IsPrivateFile(const QString& path)
{
    std::lock_guard lock(g_lock);
    return Paths().contains(Key(path));
}

bool NarrowIfPrivate(QFileDevice& file, const QString& path)
{
    // The descriptor itself: a QSaveFile's temporary file is narrowed before it is renamed into place.
    if (!IsPrivateFile(path) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0)
        return true;
    LogActivity(QStringLiteral("Error: unable to restrict the permissions of %1").arg(path));
    return false;
}

} // namespace bv
