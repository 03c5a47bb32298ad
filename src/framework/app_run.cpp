#include "framework/app_run.h"

#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/gateway_workstation.h"
#include "framework/message_manager.h"
#include "framework/schema.h"

#include <mutex>

namespace bv {

namespace {
// The database must be at the version of the schema this program carries: older ones are
// brought up to date when opened, so a mismatch is a database made by a newer program.
bool CheckDatabaseVersion(TDatabaseDirector& director)
{
    QSqlDatabase db = director.Connection();
    const auto scripts = SchemaScripts(director.Dialect());
    const int expected = scripts.empty() ? 0 : scripts.back().Version;
    const int found = SchemaVersion(db);
    if (found == expected)
        return true;
    VemraMessages().Show(QStringLiteral("The database is at version %1; this program needs version %2.")
                             .arg(found)
                             .arg(expected),
                         vmkError);
    return false;
}
} // namespace

bool TdsdDozurIdoager::InitialiseConnection()
{
    TDatabaseDirector* director = BoDirector();
    if (!director) {
        VemraMessages().Show(QStringLiteral("No database is set up for this program."), vmkError);
        return false;
    }
    QString error;
    if (!director->Open(&error)) {
        VemraMessages().Show(QStringLiteral("Could not connect to the database.\n") + error, vmkError);
        return false;
    }
    try {
        if (!SkipVersionCheck && !CheckDatabaseVersion(*director))
            return false;
    } catch (const std::exception& e) {
        VemraMessages().Show(QString::fromUtf8(e.what()), vmkError);
        return false;
    }
    bool identified = false;
    try {
        workstations_->Discover();
        workstations_->Save();
        identified = workstations_->Workstation().ID != 0;
    } catch (const std::exception&) {
    }
    if (!identified) {
        workstations_->Workstation().ID = 0;
        VemraMessages().Show(QStringLiteral("Error determining workstation identity."), vmkError);
    }
    return true;
}

bool RunApplication(TApplicationManager& app)
{
    if (!app.DatasourceDirector()) {
        auto sources = std::make_shared<TDatasourceDirector>();
        sources->AddGlobal();
        app.SetDatasourceDirector(sources);
    }
    if (!app.DataServicesDirector())
        app.SetDataServicesDirector(std::make_shared<TdsdDozurIdoager>());
    return app.DataServicesDirector()->InitialiseConnection();
}

void InstallApplicationStart()
{
    static std::once_flag once;
    std::call_once(once, [] { TApplicationManager::SetStartProcedure(&RunApplication); });
}

} // namespace bv
