#include "setup/settings_file.h"

#include "core/program_context.h"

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

} // namespace bv
