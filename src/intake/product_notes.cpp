#include "intake/product_notes.h"

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "platform/module_loader.h"
#include "platform/program_folder.h"

#include <QFileInfo>
#include <cstring>
#include <mutex>

namespace bv {

namespace {

const QString kLibrary = QStringLiteral("Ardlent.dll");
constexpr int kWalkBufferSize = 300;

using RetrieveFn = const char* (*)(qint32);
using SetFn = qint32 (*)(qint32, const char*);
using WalkFn = qint32 (*)(char*, qint32);

struct TBinding {
    void* Address = nullptr;
    bool Bound = false;
};

std::mutex g_lock;
TBinding g_retrieve, g_set, g_first, g_next;

// The export, bound on first use from the library in the program folder only.
void* Bind(TBinding& binding, const char* name)
{
    std::lock_guard lock(g_lock);
    if (binding.Bound)
        return binding.Address;
    binding.Bound = true;
    const QString path = ProgramFile(ModuleLoader::LibraryFileName(kLibrary));
    if (QFileInfo(path).isFile())
        binding.Address = LoadDLLFunction(QString::fromLatin1(name), path, true);
    if (!binding.Address)
        LogActivity(QStringLiteral("Unable to load function ") + QString::fromLatin1(name) + QStringLiteral(" from DLL ") +
                    kLibrary);
    return binding.Address;
}

qint32 Walk(TBinding& binding, const char* name, QByteArray& text)
{
    text.clear();
    auto fn = reinterpret_cast<WalkFn>(Bind(binding, name));
    if (!fn)
        return 0;
    char buffer[kWalkBufferSize + 1] = {};
    const qint32 plu = fn(buffer, kWalkBufferSize);
    text = QByteArray(buffer, qsizetype(strnlen(buffer, kWalkBufferSize)));
    return plu;
}

} // namespace

QByteArray RetrieveMethod(qint32 plu)
{
    auto fn = reinterpret_cast<RetrieveFn>(Bind(g_retrieve, "RetrieveMethod"));
    const char* notes = fn ? fn(plu) : nullptr;
    return notes ? QByteArray(notes) : QByteArray();
}

qint32 SetMethod(qint32 plu, const QByteArray& text)
{
    auto fn = reinterpret_cast<SetFn>(Bind(g_set, "SetMethod"));
    return fn ? fn(plu, text.constData()) : 0;
}

qint32 FindFirstMethod(QByteArray& text)
{
    return Walk(g_first, "FindFirstMethod", text);
}

qint32 FindNextMethod(QByteArray& text)
{
    return Walk(g_next, "FindNextMethod", text);
}

void ResetProductNotesBindings()
{
    std::lock_guard lock(g_lock);
    g_retrieve = g_set = g_first = g_next = TBinding{};
}

} // namespace bv
