#include "platform/module_loader.h"

#include "platform/program_folder.h"

#include <QFileInfo>
#include <QLibrary>

namespace bv {

struct ModuleLoader::Entry {
    QString key;  // the .so file name, folded
    QString name; // as first asked for
    std::unique_ptr<QLibrary> library;
};

ModuleLoader::ModuleLoader() = default;

ModuleLoader::~ModuleLoader()
{
    UnloadAll();
}

QString ModuleLoader::LibraryFileName(const QString& name)
{
    QString file = QFileInfo(name).fileName();
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file.chop(4);
    else if (file.endsWith(QLatin1String(".so")))
        file.chop(3);
    return file + QStringLiteral(".so");
}

QString ModuleLoader::FindLibrary(const QString& name)
{
    const QString file = LibraryFileName(name);
    for (const QString& folder : {ProgramFolder(), ExecutableFolder()}) {
        const QFileInfo info(folder + QLatin1Char('/') + file);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

ModuleLoader::Entry* ModuleLoader::FindEntry(const QString& library) const
{
    const QString key = LibraryFileName(library).toCaseFolded();
    for (const auto& e : loaded_)
        if (e->key == key)
            return e.get();
    return nullptr;
}

ModuleResult ModuleLoader::Load(const QString& library)
{
    std::lock_guard lock(mutex_);
    if (FindEntry(library))
        return {nullptr, ModuleStatus::Ok, {}};
    const QString path = FindLibrary(library);
    if (path.isEmpty())
        return {nullptr, ModuleStatus::LibraryMissing, QStringLiteral("%1 not found").arg(LibraryFileName(library))};
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load())
        return {nullptr, ModuleStatus::LibraryMissing, lib->errorString()};
    auto entry = std::make_unique<Entry>();
    entry->key = LibraryFileName(library).toCaseFolded();
    entry->name = library;
    entry->library = std::move(lib);
    loaded_.push_back(std::move(entry));
    return {nullptr, ModuleStatus::Ok, {}};
}

ModuleResult ModuleLoader::Resolve(const QString& library, const QString& function)
{
    std::lock_guard lock(mutex_);
    ModuleResult result = Load(library);
    if (!result.ok())
        return result;
    Entry* entry = FindEntry(library);
    result.function = reinterpret_cast<void*>(entry->library->resolve(function.toLatin1().constData()));
    if (!result.function) {
        result.status = ModuleStatus::FunctionMissing;
        result.error = QStringLiteral("%1 not found in %2").arg(function, LibraryFileName(library));
    }
    return result;
}

void* ModuleLoader::ResolveLoaded(const QString& library, const QString& function) const
{
    std::lock_guard lock(mutex_);
    const Entry* entry = FindEntry(library);
    return entry ? reinterpret_cast<void*>(entry->library->resolve(function.toLatin1().constData())) : nullptr;
}

bool ModuleLoader::IsLoaded(const QString& library) const
{
    std::lock_guard lock(mutex_);
    return FindEntry(library) != nullptr;
}

QStringList ModuleLoader::LoadedNames() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& e : loaded_)
        names << e->name;
    return names;
}

void ModuleLoader::UnloadAll(const BeforeUnload& before)
{
    std::lock_guard lock(mutex_);
    while (!loaded_.empty()) {
        Entry& last = *loaded_.back();
        if (before)
            before(last.name, *this);
        last.library->unload();
        loaded_.pop_back();
    }
}

ModuleLoader& Modules()
{
    static ModuleLoader loader;
    return loader;
}

} // namespace bv
