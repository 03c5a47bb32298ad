#include "setup/settings_file.h"

#include "core/program_context.h"

#include <QFileInfo>
#include <QSaveFile>

namespace bv {

bool WriteSettingsFile(const SystemSettingsStruct& record, QString& error)
{
    QSaveFile file(DataFilePath(QStringLiteral(".sys")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(&record), sizeof record) != qint64(sizeof record) || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString FirstUnwritableFile(const QStringList& files)
{
    for (const QString& f : files) {
        if (f.isEmpty())
            continue;
        const QFileInfo info(f);
        const QFileInfo folder(info.absolutePath());
        // A file marked read-only is kept as it is, whoever runs the program.
        const bool readOnly = info.exists() && (!info.isWritable() || !(info.permissions() & QFile::WriteOwner));
        if (readOnly || !folder.isWritable())
            return f;
    }
    return {};
}

} // namespace bv
