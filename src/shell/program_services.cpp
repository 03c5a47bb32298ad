#include "shell/program_services.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "shell/language.h"

#include <cstring>
#include <fcntl.h>

namespace bv {

namespace {

TShellSettings ReadSettingsRecord()
{
    const SystemSettingsStruct& s = SystemSettings();
    TShellSettings out;
    out.DatabaseMode = s.DataMode != 0;
    out.ClerkLogonRequired = s.ClerkLogon != 0;
    out.SiteType = s.SiteType;
    out.SiteSwitches = static_cast<quint32>(s.SiteSwitches);
    out.BanquetValue = s.BanquetValue;
    out.SalesIntakeEnabled = s.SalesIntake != 0;
    out.ActivityDetail = s.ActivityDetail != 0;
    out.SelectiveUpdateMask = s.UpdateSwitch;
    return out;
}

// Walks the terminal table from its first record to the first with number 0; a record
// that `fn` changed is stored back through the table, which writes it to its file.
void ForEachTerminal(const std::function<bool(unsigned char*, std::size_t)>& fn)
{
    ListStruct* table = Tables().Terminals;
    if (!table)
        return;
    quint32 cursor = 0;
    table->StartIteration(cursor);
    while (char* record = table->GetNextPtr(cursor)) {
        TillStruct copy;
        std::memcpy(&copy, record, sizeof copy);
        if (copy.Number == 0)
            break;
        if (fn(reinterpret_cast<unsigned char*>(&copy), sizeof copy))
            table->PutRecord(copy.Number, &copy, 0, sizeof copy, true);
    }
}

// Database mode: the newer layer's application manager and its start (the "GLOBAL"
// connection, the database version, the workstation, then the logon).
void StartNewerLayer()
{
    InstallApplicationStart();
    TApplicationManager& app = CreateAppMgr();
    if (!app.Run())
        LogActivity(QStringLiteral("Unable to start the database layer"), 0, 1, 1, 0);
}

} // namespace

TShellServices ProgramShellServices()
{
    Language().LanguageName = [] { return GetLanguageName(); };
    Language().NewerLayerUp = [] { return AppMgr != nullptr; };
    if (!StartupHooks().StartDatabaseMode)
        StartupHooks().StartDatabaseMode = StartNewerLayer;

    TShellServices s;
    s.ReadSettings = ReadSettingsRecord;
    s.ApplyStartupSettings = [] { ApplyStartupSettings(SystemSettings()); };
    s.BindKitchenMonitor = [] { InitKitchenMonitor(nullptr); };
    s.WriteSettingsRecord = [] {
        // The existing file only; one that does not open is skipped.
        int handle = OpenSettingsFile(O_WRONLY, ShareMode::DenyReadWrite);
        if (handle < 0)
            return;
        WriteSettingsRecord(SystemSettings(), handle);
        CloseFile(handle);
    };
    s.ForEachTerminalRecord = ForEachTerminal;
    s.RegisterDataAccessCallbacks = [] { CallSetReceiptDetailed(SystemSettings().ActivityDetail != 0); };
    s.DayChange = [] {
        if (IsDatabaseMode())
            CallSetTillUpdate(0, 22, {});
    };
    s.FinaliseDataAccess = [] { FreeAppMgr(); };
    return s;
}

} // namespace bv
