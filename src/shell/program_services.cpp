#include "shell/program_services.h"

#include "core/activity_log.h"
#include "core/active_tills.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "intake/clock_records.h"
#include "links/ecm_record.h"
#include "links/ecm_settings.h"
#include "links/ethernet_links.h"
#include "links/links_host.h"
#include "shell/frm_main.h"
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

// The till links: the host (process queue, send queue, site link, Timer2, tills on line)
// and the opening of the port slots and the Ethernet and discovery listeners.
struct Links {
    std::unique_ptr<TLinksHost> Host;
    std::unique_ptr<TEthernetModuleTable> Modules;
    std::unique_ptr<TEthernetLinks> Opening;
};

TLinkPortBlocks PortBlocks()
{
    TLinkPortBlocks blocks{};
    for (int i = 0; i < 12; ++i) {
        const CommPortStruct& p = SystemSettings().Ports[i];
        TLinkPortBlock& b = blocks[i];
        b.Type = p.PortType;
        b.AutoAnswer = p.AutoAnswer != 0;
        b.TimeoutFactor = p.TimeoutFactor & 0xFF;
        b.Retries = p.Retries & 0xFFFF;
        b.StatusPollRate = p.StatusPollRate;
        b.AckResponseTimeout = p.AckTimeout;
        b.MessagePollRate = p.MessagePollRate;
    }
    return blocks;
}

// Tills still on line at shutdown lose their screen-mirror flag.
void ClearMirrorFlags(const TActiveTills& online)
{
    int index = 0;
    KDMStruct entry;
    while (online.GetNext(index, entry)) {
        if (IsDatabaseMode()) {
            CallTillInformationSet(entry.TillNum, {QString(), QString(), QString(), QString(), QStringLiteral("N"),
                                                   QString(), QString(), QString()});
        } else {
            TillStruct* record = nullptr;
            if (FindTerminalRecord(record, entry.TillNum, Tables().Terminals))
                record->Snoop = 0;
        }
    }
}

// The tills on line the module libraries' send callback looks in (the links host's list).
const TActiveTills* g_modulesTillsOnline = nullptr;

// Send callback of the kitchen-monitor and banquet libraries: a till on line gets the
// payload as a message of type 22; otherwise nothing is sent.
int32_t ModuleSend(int32_t till, const uint8_t* payload, uint16_t length, int32_t count, int32_t tag)
{
    KDMStruct entry;
    if (!g_modulesTillsOnline || till <= 0 || till > 0xFFFF || !g_modulesTillsOnline->Find(quint16(till), entry))
        return 0;
    return PushMsgToQueue(22, count, tag, quint16(till), length, payload, &entry, 1, 12) ? 1 : 0;
}

void AddLinks(TShellServices& s)
{
    auto links = std::make_shared<Links>();
    s.StartProcessThread = [links] {
        links->Host = std::make_unique<TLinksHost>();
        links->Host->Services.DatabaseMode = [] { return IsDatabaseMode(); };
        links->Host->Services.SalesIntakeOn = [] { return SystemSettings().SalesIntake != 0; };
        links->Host->Services.UpdatesOn = [] { return SystemSettings().UpdateSwitch != 0; };
        if (!links->Host->Start(TLinksHost::ReadOptions()))
            LogActivity(QStringLiteral("Unable to open the site link"), 0, 1, 1, 0);
        g_modulesTillsOnline = &links->Host->TillsOnline;
        // Sale intake answers clock events to the tills on line.
        SetTillsOnlineLookup([host = links->Host.get()](quint16 till, KDMStruct& entry) {
            return host->TillsOnline.Find(till, entry);
        });
    };
    s.InitBanquetModule = [](quint16 value) { InitBanquetModule(&ModuleSend, value); };
    s.InitKitchenMonitor = [] { InitKitchenMonitor(&ModuleSend, GetLanguageName()); };
    s.OpenCommunications = [links](TfrmMain&) {
        if (!links->Host)
            return;
        links->Modules = std::make_unique<TEthernetModuleTable>();
        links->Opening = std::make_unique<TEthernetLinks>(*links->Host, *links->Modules);
        links->Opening->SetEthernetSlotNumber = [](int n) { SystemSettings().EthernetSlot = n; };
        links->Opening->SetPortSlotIndex = [](int port, int slot) {
            if (port >= 1 && port <= 12)
                SystemSettings().Ports[port - 1].SlotIndex = slot;
        };
        links->Opening->FtpSwitch = [] { return SystemSettings().FTPSwitch != 0; };
        links->Opening->OpenCommunications(PortBlocks(), EcmSettings::Read());
    };
    s.TillsOnlineCount = [links] { return links->Host ? links->Host->TillsOnline.Count() : 0; };
    s.CloseListeners = [links] {
        if (links->Opening)
            links->Opening->CloseCommunications();
    };
    s.StopProcessThread = [links] {
        if (links->Host)
            links->Host->Stop(); // the thread is joined before anything it uses goes
    };
    s.ClosePortSlots = [links] {
        links->Opening.reset();
        links->Modules.reset();
    };
    s.ClearTillsOnline = [links] {
        if (links->Host)
            ClearMirrorFlags(links->Host->TillsOnline);
        g_modulesTillsOnline = nullptr;
        SetTillsOnlineLookup({});
        links->Host.reset();
    };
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
    AddLinks(s);
    return s;
}

} // namespace bv
