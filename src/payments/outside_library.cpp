#include "payments/outside_library.h"

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "platform/module_loader.h"
#include "platform/program_folder.h"

#include <QFileInfo>

namespace bv {

void* BindOutsideFunction(const QString& function, const QString& library)
{
    const QFileInfo file(ProgramFile(ModuleLoader::LibraryFileName(library)));
    if (file.isFile() && (file.permissions() & (QFile::WriteGroup | QFile::WriteOther))) {
        LogActivity(QStringLiteral("Library %1 refused: writable by group or others").arg(file.absoluteFilePath()));
        LogActivity(QStringLiteral("Unable to load function ") + function + QStringLiteral(" from DLL ") + library);
        return nullptr;
    }
    if (!file.isFile()) {
        LogActivity(QStringLiteral("Unable to load function ") + function + QStringLiteral(" from DLL ") + library);
        return nullptr;
    }
    // The loader looks in the program folder first, where the file was just checked.
    return LoadDLLFunction(function, library, false);
}

} // namespace bv
