// The location module's interface: the module window director's life behind the invoke,
// unload and close calls. Nothing waits in a loop: the window runs in the host's event loop and
// the ready-to-close timer frees it once it is closed.

#include "dataaccess/morlaith_interface.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "platform/exception.h"
#include "ui/module_window.h"

#include <QApplication>
#include <mutex>

namespace bv {

namespace {

std::mutex g_factoryLock;
TLocationManagerFactory& Factory()
{
    static TLocationManagerFactory factory;
    return factory;
}

bool ClerkExists(int clerk)
{
    const QVariant n = BoScalar(QStringLiteral("TMorlaithInterface.Clerk"),
                                BoSql{QStringLiteral("select count(*) as n from tblClerk where LogicalID = ? and COALESCE(IsDeleted, 'N') <> 'Y'")}
                                    .Bind(clerk),
                                QStringLiteral("n"));
    return n.toInt() > 0;
}

} // namespace

void SetLocationManagerFactory(TLocationManagerFactory factory)
{
    std::lock_guard lock(g_factoryLock);
    Factory() = std::move(factory);
}

TMorlaithInterface::TMorlaithInterface()
{
    ModuleName = QStringLiteral("Location Manager");
    ClerkLogonRequired = [] { return bv::ClerkLogonRequired(); };
    // The application manager it makes connects to the site database.
    InstallApplicationStart();
}

TMorlaithInterface::~TMorlaithInterface() = default;

void TMorlaithInterface::InvokeClerkModeDate(quintptr parent, int clerk, int type, quint32 first, quint32 second)
{
    const auto refuse = [this](const QString& why) {
        SetResult(QStringLiteral("Error invoking Dialog."), 1004);
        LogActivity(QStringLiteral("Location Manager: ") + why);
    };
    if (AppMgr) {
        AppMgr->OwnerWindow = parent;
        AppMgr->ApplicationTypeSetFromInteger(type);
    }
    FirstValue = first;
    SecondValue = second;
    if (AppMgr) {
        if (clerk == 0 && ClerkLogonRequired && ClerkLogonRequired())
            return refuse(QStringLiteral("no clerk was given and this site has its clerks log on."));
        if (clerk != 0 && !ClerkExists(clerk))
            return refuse(QStringLiteral("clerk %1 is not a clerk of this site.").arg(clerk));
    }
    ClerkNumber = clerk;
    InvokeDialogModelessHandle(parent);
}

bool TMorlaithInterface::UnloadReady() const { return !window_.Director || !window_.Director->OpenFormNamesExist(); }

bool TMorlaithInterface::Close()
{
    // A sub-dialog still open keeps the window: its work is not thrown away under it.
    if (!window_.Director || window_.Director->OpenFormNamesExist())
        return false;
    const bool closed = window_.Director->CloseModeless();
    QApplication::processEvents();
    return closed;
}

bool TMorlaithInterface::ShutDown()
{
    if (OpenDialogs() > 0)
        Close();
    OnTimerReadyToClose();
    if (OpenDialogs() > 0)
        return false;
    try {
        Finalize();
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Error during Morlaith finalization"));
    }
    return true;
}

bool TMorlaithInterface::DialogReadyToClose() { return window_.Director && window_.Director->ModelessClosed; }

void TMorlaithInterface::DialogCreate()
{
    TBaseCaderwynModuleInterface::DialogCreate();
    if (window_.Director)
        return;
    TLocationManagerFactory factory;
    {
        std::lock_guard lock(g_factoryLock);
        factory = Factory();
    }
    if (factory)
        window_ = factory();
    if (!window_.Director) {
        // Counted back: a later invoke tries again instead of looking for a window that is not there.
        TBaseCaderwynModuleInterface::DialogFree();
        const QString why = factory ? QStringLiteral("the Location Manager window was not made.")
                                    : QStringLiteral("No handler for the Location Manager window.");
        LogActivity(QStringLiteral("Location Manager: ") + why);
        throw Exception(why);
    }
}

void TMorlaithInterface::DialogDirect()
{
    TBaseCaderwynModuleInterface::DialogDirect();
    if (!window_.Director)
        return;
    if (window_.InitializeSystemClerk)
        window_.InitializeSystemClerk(ClerkNumber);
    window_.Director->DirectModeless();
}

void TMorlaithInterface::DialogFree()
{
    if (!window_.Director)
        return;
    TBaseCaderwynModuleInterface::DialogFree();
    window_ = {};
}

void TMorlaithInterface::DialogToFront()
{
    TBaseCaderwynModuleInterface::DialogToFront();
    if (!window_.Director || !window_.Director->ModuleForm)
        return;
    QWidget* form = window_.Director->ModuleForm;
    form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace bv
