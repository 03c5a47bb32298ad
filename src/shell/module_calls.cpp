#include "shell/module_calls.h"

#include "core/activity_log.h"
#include "platform/module_loader.h"

namespace bv {

namespace {

using ByteFn = unsigned char (*)();
using VoidFn = void (*)();
using VersionFn = int (*)();

const QString TovalexName = QStringLiteral("Tovalex.dll");

int CallByteFunction(const QString& library, const char* function)
{
    const ModuleResult r = Modules().Resolve(library, QString::fromLatin1(function));
    if (!r.ok())
        return 2;
    return reinterpret_cast<ByteFn>(r.function)();
}

} // namespace

int CallDialogUnloadReady(const QString& library)
{
    return CallByteFunction(library, "DialogUnloadReady");
}

int CallDialogClose(const QString& library)
{
    return CallByteFunction(library, "DialogClose");
}

bool CloseModuleDialogs()
{
    // The list is read again on each pass: a module may load another while asked.
    for (int i = 0; i < Modules().LoadedNames().size(); ++i) {
        const QString name = Modules().LoadedNames().value(i);
        try {
            const int ready = CallDialogUnloadReady(name);
            if (ready == 0)
                return false;
            if (ready != 2)
                CallDialogClose(name);
        } catch (...) {
            // A module that fails while asked does not hold up the exit.
        }
    }
    return true;
}

bool TovalexLibrary::CheckVersion()
{
    if (checked_)
        return inUse_;
    checked_ = true;
    if (ModuleLoader::FindLibrary(TovalexName).isEmpty())
        return false;
    const ModuleResult r = Modules().Resolve(TovalexName, QStringLiteral("version"));
    const int version = r.ok() ? reinterpret_cast<VersionFn>(r.function)() : 0;
    if (version < RequiredVersion) {
        LogActivity(QStringLiteral("Tovalex version ") + QStringLiteral("4.0.0.1") + QStringLiteral("+ required."), 0, 1, 1, 0);
        return false;
    }
    inUse_ = true;
    return true;
}

void TovalexLibrary::Init()
{
    if (!inUse_ || initialised_)
        return;
    const ModuleResult r = Modules().Resolve(TovalexName, QStringLiteral("init"));
    if (!r.ok()) {
        LogActivity(QStringLiteral("Unable to load function init from DLL ") + TovalexName);
        inUse_ = false;
        return;
    }
    reinterpret_cast<VoidFn>(r.function)();
    initialised_ = true;
}

void TovalexLibrary::Finit()
{
    if (!initialised_)
        return;
    initialised_ = false;
    if (void* fn = Modules().ResolveLoaded(TovalexName, QStringLiteral("finit")))
        reinterpret_cast<VoidFn>(fn)();
}

} // namespace bv
