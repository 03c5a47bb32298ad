#include "core/program_context.h"

#include "platform/program_folder.h"

namespace bv {

QString DataFileStem()
{
    QString stem = ProgramBaseName();
    stem.remove(QStringLiteral("MIRROR"));
    return stem;
}

QString DataFilePath(const QString& extension)
{
    return ProgramFile(DataFileStem() + extension);
}

} // namespace bv
