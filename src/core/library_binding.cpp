#include "core/library_binding.h"

#include "core/activity_log.h"
#include "core/program_context.h"
#include "platform/module_loader.h"
#include "platform/program_folder.h"

#include <QHash>
#include <chrono>
#include <mutex>
#include <thread>

namespace bv {

namespace {
std::recursive_mutex g_mutex;
bool g_localInitDone = false;
QHash<QString, void*> g_dataAccessProcs; // bound (or found missing) once per name

bool IsDataAccessModule(const QString& library)
{
    return ModuleLoader::LibraryFileName(library).compare(ModuleLoader::LibraryFileName(DataAccessModuleName()),
                                                          Qt::CaseInsensitive) == 0;
}
} // namespace

bool GetOrLoadDLL(const QString& library)
{
    std::lock_guard lock(g_mutex);
    if (Modules().IsLoaded(library))
        return true;
    if (!Modules().Load(library).ok())
        return false;
    if (IsDataAccessModule(library) && !g_localInitDone) {
        g_localInitDone = true;
        using LocalInitFn = int (*)(void* outputCallback);
        if (auto localInit = reinterpret_cast<LocalInitFn>(Modules().ResolveLoaded(library, QStringLiteral("LocalInit"))))
            localInit(nullptr);
    }
    return true;
}

void* LoadDLLFunction(const QString& function, const QString& library, bool quiet, int* resultCode)
{
    void* entry = nullptr;
    int code = DLL_LIBRARY_MISSING;
    {
        std::lock_guard lock(g_mutex);
        if (GetOrLoadDLL(library)) {
            entry = Modules().ResolveLoaded(library, function);
            code = entry ? DLL_FUNCTION_FOUND : DLL_FUNCTION_MISSING;
        }
    }
    if (resultCode)
        *resultCode = code;
    if (!entry && !quiet)
        LogActivity(QStringLiteral("Unable to load function ") + function + QStringLiteral(" from DLL ") + library);
    return entry;
}

QString DataAccessModulePath()
{
    return ProgramFile(DataAccessModuleName());
}

void* GetDataAccessProc(const QString& function)
{
    std::lock_guard lock(g_mutex);
    const auto it = g_dataAccessProcs.constFind(function);
    if (it != g_dataAccessProcs.constEnd())
        return it.value();
    void* entry = LoadDLLFunction(function, DataAccessModulePath(), false);
    g_dataAccessProcs.insert(function, entry);
    return entry;
}

QStringList LoadedLibraries()
{
    return Modules().LoadedNames();
}

void UnloadAllLibraries()
{
    std::lock_guard lock(g_mutex);
    Modules().UnloadAll([](const QString& name, ModuleLoader& loader) {
        // The data-access module, and the dialog modules (they answer "DialogUnloadReady"), which
        // take their windows and their application manager down before they go.
        const bool dataAccess = IsDataAccessModule(name);
        if (!dataAccess && !loader.ResolveLoaded(name, QStringLiteral("DialogUnloadReady")))
            return;
        using BeforeDestroyFn = void (*)();
        if (auto before = reinterpret_cast<BeforeDestroyFn>(loader.ResolveLoaded(name, QStringLiteral("PerformBeforeDLLDestroy"))))
            before();
        if (dataAccess)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    g_dataAccessProcs.clear();
    g_localInitDone = false;
}

} // namespace bv
