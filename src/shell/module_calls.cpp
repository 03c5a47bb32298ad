#include "shell/module_calls.h"

#include "core/library_binding.h"
#include "core/module_libraries.h"
#include "platform/program_folder.h"

namespace bv {

namespace {

using ByteFn = unsigned char (*)();

int CallByteFunction(const QString& library, const char* function)
{
    auto fn = LoadDLLFunctionAs<ByteFn>(QString::fromLatin1(function), library, true);
    return fn ? fn() : 2;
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
    for (int i = 0; i < LoadedLibraries().size(); ++i) {
        const QString name = LoadedLibraries().value(i);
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

bool StartDisplayLibrary()
{
    const QString path = ProgramFile(QStringLiteral("Tovalex.dll"));
    int code = DLL_LIBRARY_MISSING;
    auto version = LoadDLLFunctionAs<int32_t (*)()>(QStringLiteral("version"), path, true, &code);
    TovalexCheckVersion(); // reports an old library
    if (code == DLL_LIBRARY_MISSING || !version || version() < TovalexRequiredVersion)
        return false;
    TovalexInit();
    return true;
}

} // namespace bv
