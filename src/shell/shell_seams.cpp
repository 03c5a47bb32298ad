#include "shell/shell_seams.h"

#include "core/activity_log.h"
#include "platform/service_registry.h"

namespace bv {

TShellSeams ShellSeamsOf(const TServiceRegistry& r)
{
    TShellSeams seams;
    seams.Links = r.Get<IShellLinks>();
    seams.ModuleLibraries = r.Get<IModuleLibraries>();
    seams.DataAccess = r.Get<IDataAccess>();
    seams.LocalStore = r.Get<ILocalStore>();
    seams.SiteRoutines = r.Get<ISiteRoutines>();
    seams.TillUpdates = r.Get<ITillUpdates>();
    seams.ClerkLogon = r.Get<IClerkLogon>();
    seams.SetupDialogs = r.Get<ISetupDialogs>();
    seams.CardLogon = r.Get<ICardLogon>();
    seams.BackOfficeForms = r.Get<IBackOfficeForms>();
    seams.UserInterface = r.Get<IUserInterface>();
    seams.SiteManager = r.Get<ISiteManager>();
    return seams;
}

void TSeamCheck::ReportMissing(const QString& name)
{
    if (reported_.contains(name))
        return;
    reported_.insert(name);
    LogActivity(QStringLiteral("No handler for ") + name, {.ReplaceLast = true, .Show = true});
}

} // namespace bv
