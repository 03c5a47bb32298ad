#pragma once
// Functions of module libraries bound by name at run time. Each library is loaded
// once, recorded in load order and unloaded at exit, last loaded first.

#include <QString>
#include <QStringList>

namespace bv {

// Result codes of LoadDLLFunction.
enum : int { DLL_FUNCTION_FOUND = 0, DLL_LIBRARY_MISSING = 1, DLL_FUNCTION_MISSING = 2 };

// True when the library is loaded (before or now). A library loaded now is recorded
// for unloading. The first time the data-access module library is loaded its
// "LocalInit" is called once, with no output callback. A missing library logs nothing.
bool GetOrLoadDLL(const QString& library);

// The named function of a library (the library loaded through GetOrLoadDLL), or null.
// Unless quiet, a missing library or function logs
// "Unable to load function <function> from DLL <library>".
void* LoadDLLFunction(const QString& function, const QString& library, bool quiet, int* resultCode = nullptr);

template <typename F>
F LoadDLLFunctionAs(const QString& function, const QString& library, bool quiet, int* resultCode = nullptr)
{
    return reinterpret_cast<F>(LoadDLLFunction(function, library, quiet, resultCode));
}

// The data-access module library's path: program folder + "Sarnveld.dll".
QString DataAccessModulePath();

// A function of the data-access module, bound once per name (logged when missing).
void* GetDataAccessProc(const QString& function);
template <typename F>
F GetDataAccessProcAs(const QString& function)
{
    return reinterpret_cast<F>(GetDataAccessProc(function));
}

// The libraries loaded so far, in load order.
QStringList LoadedLibraries();

// At exit: unloads every library, last loaded first. Before the data-access module
// library goes, its "PerformBeforeDLLDestroy" is called and the program waits 100 ms.
// Everything bound before is forgotten.
void UnloadAllLibraries();

} // namespace bv
