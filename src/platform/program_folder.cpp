#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace bv {

QString ExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ExecutableFolder()
{
    return QFileInfo(ExecutablePath()).absolutePath();
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("BRENVAULT_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return ExecutableFolder();
}

QString ProgramFile(const QString& name)
{
    return ProgramFolder() + QLatin1Char('/') + name;
}

QString ProgramBaseName()
{
    return QFileInfo(ExecutablePath()).completeBaseName();
}

} // namespace bv
