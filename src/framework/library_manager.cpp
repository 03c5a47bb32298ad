#include "framework/library_manager.h"

#include "framework/application_manager.h"
#include "platform/module_loader.h"

#include <QHash>
#include <exception>

namespace bv {

TDLL::TDLL(const QString& fileName) : fileName_(fileName), loader_(std::make_unique<ModuleLoader>()) {}

TDLL::~TDLL()
{
    Unload();
}

bool TDLL::Load()
{
    if (loaded_)
        return true;
    const ModuleResult result = loader_->Load(fileName_);
    loaded_ = result.ok();
    error_ = result.error;
    return loaded_;
}

void* TDLL::GetProcedureAddress(const QString& name) const
{
    return loaded_ ? loader_->ResolveLoaded(fileName_, name) : nullptr;
}

bool TDLL::Unload()
{
    if (!loaded_)
        return false;
    loader_->UnloadAll();
    loaded_ = false;
    return true;
}

TDynamicDLLManager::TDynamicDLLManager(const QString& fileName) : dll_(fileName)
{
    dll_.Load();
}

namespace {

std::mutex g_launchersMutex;
QHash<QString, std::shared_ptr<TDynamicDLLManager>> g_launchers;

// The kept manager of a library; a library that is missing is looked for again next time.
std::shared_ptr<TDynamicDLLManager> Launcher(const QString& library)
{
    std::lock_guard lock(g_launchersMutex);
    auto it = g_launchers.find(library);
    if (it != g_launchers.end())
        return *it;
    auto manager = std::make_shared<TDynamicDLLManager>(library);
    if (manager->IsValid())
        g_launchers.insert(library, manager);
    return manager;
}

int ApplicationTypeAsInteger()
{
    return AppMgr ? AppMgr->ApplicationTypeAsInteger() : 0;
}

void Fail(const QString& text, bool modal)
{
    if (modal)
        VemraMessages().ShowModal(text, vmkError);
    else
        VemraMessages().Show(text, vmkError);
}

// Loads `library`, finds `entry` and runs `call` with it; the failures as the launchers report them.
template <typename Fn, typename Call>
int Launch(const QString& library, const char* entry, bool modalMessages, Call call)
{
    const QString entryName = QString::fromLatin1(entry);
    const std::shared_ptr<TDynamicDLLManager> manager = Launcher(library);
    if (!manager->IsValid()) {
        Fail(QStringLiteral("Could not find ") + library, modalMessages);
        return 0;
    }
    auto fn = reinterpret_cast<Fn>(manager->GetProcedureAddress(entryName));
    if (!fn) {
        Fail(QStringLiteral("Error finding procedure ") + entryName, modalMessages);
        return 0;
    }
    try {
        return call(fn);
    } catch (...) {
        Fail(QStringLiteral("Error calling ") + entryName, modalMessages);
        return 0;
    }
}

using DialogHandleClerkMode = int (*)(unsigned long long parent, int id, int clerkLogicalID, int applicationType);
using KeypadDialogHandle = int (*)(unsigned long long parent, int keypadID, int value, int organisationID,
                                   int applicationType);

} // namespace

int InvokeModuleLocation(quintptr window, int locationID, int clerkLogicalID)
{
    return Launch<DialogHandleClerkMode>(QStringLiteral("Quorrel.dll"), "LocationInvokeDialogHandleClerkMode", false,
                                         [&](DialogHandleClerkMode fn) {
                                             return fn(window, locationID, clerkLogicalID, ApplicationTypeAsInteger());
                                         });
}

int InvokeModule(quintptr window, int tillID, int clerkLogicalID)
{
    return Launch<DialogHandleClerkMode>(QStringLiteral("Brackwen.dll"), "TillInvokeDialogHandleClerkMode", false,
                                         [&](DialogHandleClerkMode fn) {
                                             return fn(window, tillID, clerkLogicalID, ApplicationTypeAsInteger());
                                         });
}

int InvokeModuleKeypad(quintptr window, int keypadID, int value, int organisationID)
{
    return Launch<KeypadDialogHandle>(QStringLiteral("Pelbrisk.dll"), "KeypadInvokeDialogHandle", true,
                                      [&](KeypadDialogHandle fn) {
                                          return fn(window, keypadID, value, organisationID,
                                                    ApplicationTypeAsInteger());
                                      });
}

void ReleaseModuleLaunchers()
{
    std::lock_guard lock(g_launchersMutex);
    g_launchers.clear();
}

} // namespace bv
