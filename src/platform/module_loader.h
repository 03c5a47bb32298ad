#pragma once
// Module libraries loaded by name at run time. A name given as "X.dll" is the file
// "X.so"; it is looked for in the program folder first, then beside the executable.
// Each library is loaded once and unloaded at exit, last loaded first.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QLibrary;

namespace bv {

enum class ModuleStatus { Ok, LibraryMissing, FunctionMissing };

struct ModuleResult {
    void* function = nullptr;
    ModuleStatus status = ModuleStatus::LibraryMissing;
    QString error; // why, when not Ok
    bool ok() const { return status == ModuleStatus::Ok; }
};

class ModuleLoader {
public:
    ModuleLoader();
    ~ModuleLoader(); // unloads whatever is still loaded

    // "Sarnveld.dll" -> "Sarnveld.so"; a name without extension gets ".so".
    static QString LibraryFileName(const QString& name);
    // Full path of the library, or empty when neither folder has it.
    static QString FindLibrary(const QString& name);

    // Loads the library (once) and resolves a function in it.
    ModuleResult Resolve(const QString& library, const QString& function);
    // Loads the library (once) without resolving anything.
    ModuleResult Load(const QString& library);

    bool IsLoaded(const QString& library) const;
    QStringList LoadedNames() const; // in load order

    // Unloads every library, last loaded first; `before` runs for each just before it goes.
    using BeforeUnload = std::function<void(const QString& name, ModuleLoader& loader)>;
    void UnloadAll(const BeforeUnload& before = {});

    // Resolves in an already loaded library only (used while unloading).
    void* ResolveLoaded(const QString& library, const QString& function) const;

private:
    struct Entry;
    Entry* FindEntry(const QString& library) const;

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Entry>> loaded_;
};

// The program's one loader.
ModuleLoader& Modules();

} // namespace bv
