// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/active_tills.h"
#include "core/database_startup.h"
#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "downloads/file_mode_driver.h"
#include "downloads/sql_update.h"
#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/crypto_key.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "intake/clerk_clock_store.h"
#include "intake/clock_records.h"
#include "intake/clerk_clocking.h"
#include "intake/priority_routing.h"
#include "intake/sale_copy.h"
#include "intake/sale_intake.h"
#include "intake/sale_store_worker.h"
#include "intake/till_printing.h"
#include "links/core_terminal_table.h"
#include "links/ecm_record.h"
#include "links/ecm_settings.h"
#include "links/ethernet_links.h"
#include "links/links_host.h"
#include "links/local_tables.h"
#include "links/mirror_connect.h"
#include "links/mirror_link.h"
#include "links/pinpad_link.h"
#include "links/serial_links.h"
#include "links/terminal_requests.h"
#include "links/update_step.h"
#include "objects/sales/clerk_clock.h"
#include "objects/sales/clerk_security.h"
#include "objects/sales/sale.h"
#include "objects/stock/stand_sheet_units.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_quantity_family.h"
#include "objects/stock/stock_tax_levels.h"
#include "objects/support/external_order.h"
#include "objects/support/suite_order_payment.h"
#include "objects/support/stock_take_queries.h"
#include "objects/support/stock_transfer_queries.h"
#include "objects/venue/event.h"
#include "objects/stock/supplier_submission.h"
#include "objects/venue/loyalty_password.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till_messages.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "shell/database_till_requests.h"
#include "shell/frm_main.h"
#include "shell/local_store.h"
#include "shell/sale_stats.h"
#include "shell/shell_runner.h"
#include "shell/sale_import_objects.h"
#include "shell/sale_import_tag_bands.h"
#include "shell/till_services.h"
#include "shell/utilities.h"
#include "updatefiles/rpl_reader.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace bv {

namespace {

// Database mode: the newer layer's application manager and its start (the "GLOBAL"
// connection, the database version, the workstation, then the logon). The objects' procedures
// and the framework's start procedure were installed by their modules.
void StartNewerLayer()
{
    // The key that guards card numbers and clerk secrets is only as private as its password.
    const QString settingsKey = QLatin1String(DatabaseSettingsKey);
    if (PrepareKeyPassword() == TKeyPasswordSource::MadeNow)
        LogActivity(QStringLiteral("Database key: made with a new key password, kept as \"KeyPassword\" under \"%1\" "
                                   "of this machine; another workstation of this database needs the same setting")
                        .arg(settingsKey),
                    TLogFlags{.Show = true});
    else if (TDatabaseSettings::FromRegistry().KeyPassword == QLatin1String(DefaultKeyPassword))
        LogActivity(QStringLiteral("Database key: the built-in key password is in use; set \"KeyPassword\" under "
                                   "\"%1\" before the key is first made").arg(settingsKey),
                    TLogFlags{.Show = true});
    TApplicationManager& app = CreateAppMgr();
    // The edition follows the site type (1 + site type): a corporate site takes the corporate paths.
    app.ApplicationTypeSetFromInteger(1 + SystemSettings().SiteType);
    if (!app.Run()) {
        LogActivity(QStringLiteral("Unable to start the database layer"), {.ReplaceLast = true, .Show = true});
        return;
    }
    if (TDatabaseDirector* director = BoDirector()) {
        TSymmetricKey key;
        if (!key.Open(*director, QString::fromLatin1(ClerkKeyName), director->Settings().KeyPassword))
            LogActivity(QStringLiteral("Database key: the key password of this workstation does not open the database's key; "
                                       "no card data is stored until \"KeyPassword\" under \"%1\" is set as on the "
                                       "workstation that made the key").arg(settingsKey),
                        TLogFlags{.Show = true});
    }
    SealColumnValuesToRows(); // values older versions wrote in clear or for the column only
    BindSecurityHashesToClerks();
    if (const int count = EncipherClearLoyaltyPasswords())
        LogActivity(QStringLiteral("Loyalty passwords: %1 stored in clear are now enciphered").arg(count), {.Show = true});
    if (const int count = EncipherClearSupplierPasswords())
        LogActivity(QStringLiteral("Supplier passwords: %1 stored in clear are now enciphered").arg(count), {.Show = true});
}

// Database mode: a priority message's routing entry is the program's priority message of
// that logical id; the pager's port keeps the serial defaults (9600, no flow control).
std::optional<TPriorityEntry> PriorityEntryOfProgram(quint16 logicalId)
{
    const TTillPriorityMessage* m = TillPriorityMessageRef().ObjectByLogicalID(logicalId);
    if (!m)
        return std::nullopt;
    TPriorityEntry e;
    e.Name = m->Description;
    e.Kind = m->Action ? m->Action->ID : 0;
    e.PrinterTerminal = m->Till ? quint16(m->Till->LogicalID) : 0;
    e.Port = m->PortNumber;
    e.Text = ToWin1252(m->StringData);
    e.Message = ToWin1252(m->Message);
    return e;
}

class TProgramPriorityEntries final : public IPriorityEntries {
public:
    std::optional<TPriorityEntry> Entry(quint16 logicalId) override { return PriorityEntryOfProgram(logicalId); }
};

// Database mode: the start-up settings routine starts the newer layer and reads its language.
class TProgramDatabaseStart final : public IDatabaseStartup {
public:
    void StartDatabaseMode() override { StartNewerLayer(); }
    QString DatabaseLanguageName() override { return AppMgr ? SystemOptionValueByID(145) : QString(); }
};

// Database mode: each sale the data-access module submits, its lines in the log as sale lines
// and its amount counted in the sale statistics.
void SaleOutput(const char* const* lines, int32_t count, double value)
{
    for (int32_t i = 0; lines && i < count; ++i)
        if (lines[i])
            LogActivity(FromWin1252(QByteArray(lines[i])), {.ReplaceLast = true, .Show = true, .SaleLine = true});
    const qint32 cents = RoundHalfUp(value * 100);
    if (ISaleStatistics* statistics = Services().Get<ISaleStatistics>())
        RunInMainThreadNoWait([statistics, cents] { statistics->CountSale(0, cents); });
}

// Database mode: a tag's automatic top-up, charged to the tag's card through the program's card
// service (the card window); approved only with an authorisation. The card texts are wiped
// once the check is over.
bool TopUpCardCharge(double amount, const char* cardNumber, const char* cardExpiry)
{
    ICardCharge* service = CardCharge();
    if (!service) {
        LogActivity(QStringLiteral("Automatic top-up of %1 not handled: no card service is installed").arg(amount, 0, 'f', 2));
        return false;
    }
    TCardChargeRequest request;
    request.Code = 0;
    request.Cents = std::llround(amount * 100);
    request.CardNumber = FromWin1252(QByteArray(cardNumber ? cardNumber : ""));
    request.CardExpiry = FromWin1252(QByteArray(cardExpiry ? cardExpiry : ""));
    TCardChargeOutcome outcome;
    try {
        outcome = service->Charge(request);
    } catch (const std::exception& e) {
        outcome = {};
        LogActivity(QStringLiteral("Automatic top-up of %1 failed: %2").arg(amount, 0, 'f', 2).arg(QString::fromUtf8(e.what())));
    }
    request.CardNumber.fill(QLatin1Char('0'));
    request.CardExpiry.fill(QLatin1Char('0'));
    return outcome.Completed && outcome.Response.contains(QLatin1String("APPROVED")) && !outcome.AuthCode.isEmpty();
}

class TProgramDataAccess final : public IDataAccess {
public:
    void RegisterCallbacks() override
    {
        CallSetReceiptDetailed(SystemSettings().ActivityDetail != 0);
        CallSetSaleOutputProcedure(&SaleOutput);
        CallSetCardChargeProcedure(&TopUpCardCharge);
        CallSetOutputProcedure();
        CallInitializeVemraSQLExchange();
        if (SystemSettings().SiteType != 0)
            CallSarnveldMode(1);
        // The module offers its till-update rows to the downloads.
        CallSetUpdateProcedure3(reinterpret_cast<void*>(&StartSQLTillUpdate));
    }
    void DayChange() override { CallSetTillUpdate(0, 22, {}); }
    void Finalise() override { FreeAppMgr(); }
};

// Database mode: the clock events of the tills' sales run the people objects' clocking.
class TProgramClerkClocking final : public IClerkClocking {
public:
    int ClockOn(int clerk, int location, int till, int jobCode, const QDateTime& time, QString& text) override
    {
        return AddClerkClockOn(clerk, location, till, jobCode, time, text);
    }
    int ClockOff(int clerk, int location, int till, const QDateTime& time, QString& text, bool forced) override
    {
        return AddClerkClockOff(clerk, location, till, time, text, forced);
    }
    int BreakOn(int clerk, int location, int till, const QDateTime& time, QString& text) override
    {
        return AddClerkBreakOn(clerk, location, till, time, text);
    }
    int BreakOff(int clerk, int location, int till, const QDateTime& time, QString& text) override
    {
        return AddClerkBreakOff(clerk, location, till, time, text);
    }
};

// ---------------------------------------------------------------------------------------
// The till links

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

// The tills on line the module libraries' send callback looks in. Set once the links host
// exists; the host outlives the libraries, so the callback never reads a freed list.
std::atomic<TActiveTills*> g_modulesTillsOnline{nullptr};

// Send callback of the kitchen-monitor and banquet libraries: a till on line gets the
// payload as a message of type 22; otherwise nothing is sent.
int32_t ModuleSend(int32_t till, const uint8_t* payload, uint16_t length, int32_t count, int32_t tag)
{
    const TActiveTills* online = g_modulesTillsOnline.load();
    KDMStruct entry;
    if (!online || till <= 0 || till > 0xFFFF || !online->Find(quint16(till), entry))
        return 0;
    return PushMsgToQueue(22, count, tag, quint16(till), length, payload, &entry, 1, 12) ? 1 : 0;
}

// Print callback of the kitchen-monitor library: the text on the printer of a till on line;
// 0 when the till is not on line or nothing was printed.
int32_t ModulePrint(int32_t till, const char* text)
{
    constexpr int kPrinterPortType = 1; // the till's report printer
    const TActiveTills* online = g_modulesTillsOnline.load();
    KDMStruct entry;
    if (!online || !text || till <= 0 || till > 0xFFFF || !online->Find(quint16(till), entry))
        return 0;
    return PrintTextOnTerminal(quint16(till), QByteArray(text), kPrinterPortType) ? 1 : 0;
}

// The links host (process queue, send queue, site link, Timer2, tills on line), the opening
// of the port slots and listeners, and the module libraries started with their send callback.
class TProgramLinks final : public IShellLinks,
                            public IModuleLibraries,
                            public ITillUpdates,
                            public ITillsOnline,
                            public IUpdateSwitches {
public:
    // The update driver reads the window's "No RAM Updates" and "No Terminal Resets".
    bool NoRAMUpdates() const override { return Checked("NoRAMUpdates1"); }
    bool NoTerminalResets() const override { return Checked("NoResetTills1"); }

    ~TProgramLinks() override
    {
        if (storeWorker_)
            storeWorker_->Stop();
        g_modulesTillsOnline = nullptr;
        serial_.reset();
        opening_.reset();
        modules_.reset();
        host_.reset();
    }

    // The decoder answers a sale's clock events to the tills on line.
    bool FindOnline(quint16 till, KDMStruct& entry) override
    {
        const TActiveTills* online = g_modulesTillsOnline.load();
        return online && online->Find(till, entry);
    }
    bool ModifyOnline(quint16 till, const std::function<void(KDMStruct&)>& change) override
    {
        TActiveTills* online = g_modulesTillsOnline.load();
        return online && online->Modify(till, change);
    }

    TEthernetLinks* EthernetLinks() override { return opening_.get(); }
    TSerialLinks* SerialLinks() override { return serial_.get(); }
    TEthernetModuleTable* EthernetModules() override { return modules_.get(); }
    TLinksHost* LinksHost() override { return host_.get(); }

    void StartProcessThread() override
    {
        host_ = std::make_unique<TLinksHost>();
        UseCoreRecords(*host_, terminals_);
        UseRegisteredServices(Services());
        StartSaleIntake();
        StartTerminalRequests();
        TLinksOptions options = TLinksHost::ReadOptions();
        options.OpenSiteLink = false; // the opening of the links opens it, once
        host_->Start(options);
        g_modulesTillsOnline = &host_->TillsOnline();
    }

    // Timer1, file mode: the update step over the terminal table.
    void SendPendingUpdates() override
    {
        if (updateStep_)
            updateStep_->SendPendingUpdates(SystemSettings().UpdateSwitch, kTimer1Interval, Tables().Terminals);
    }
    void PollRPLDropFile() override { bv::PollRPLDropFile(); }

    void InitBanquetModule(quint16 banquetValue) override { bv::InitBanquetModule(&ModuleSend, banquetValue); }
    void InitKitchenMonitor() override
    {
        bv::InitKitchenMonitor(&ModuleSend, GetLanguageName());
        KMInitPrintFunc(&ModulePrint);
    }

    void OpenCommunications(TfrmMain& window) override
    {
        if (!host_)
            return;
        serial_.reset();
        modules_ = std::make_unique<TEthernetModuleTable>();
        opening_ = std::make_unique<TEthernetLinks>(*host_, *modules_);
        serial_ = std::make_unique<TSerialLinks>(*host_, *opening_); // local, RF and modem ports
        if (!pinpad_) {
            pinpad_ = std::make_unique<TPinpadLink>(*host_);
            pinpad_->DebugLog = [](const QString& line) { WriteSdcDebugLog(line); };
            SetPinpadLink(pinpad_.get());
        }
        opening_->OpenPinpadListener = [this](quint16 port) { pinpad_->Open(port); };
        opening_->ClosePinpadListener = [this] { pinpad_->Close(); };
        if (!mirror_) {
            mirror_ = std::make_unique<TMirrorLink>(*host_);
            mirror_->RecordSnoopSwitch = [](qint32 till) {
                TTill t;
                t.LogicalID = till;
                if (!FindOrLoadTill(t))
                    return false;
                t.Wexmoor = true;
                t.SetChanged();
                return t.Save();
            };
            SetMirrorLink(mirror_.get());
            mirrorClients_ = std::make_unique<TMirrorClients>(*host_);
            SetMirrorClients(mirrorClients_.get());
        }
        opening_->OpenMirrorListener = [this](quint16 port) { mirror_->Open(port); };
        opening_->CloseMirrorListener = [this] { mirror_->Close(); };
        ConnectStatusBar(window);
        window_ = &window;
        opening_->OpenCommunications(PortBlocks(), EcmSettings::Read());
    }

    void CloseListeners() override
    {
        if (opening_)
            opening_->CloseCommunications();
    }
    void StopProcessThread() override
    {
        if (host_)
            host_->Stop(); // the thread is joined before anything it uses goes
        if (storeWorker_)
            storeWorker_->Stop(); // the sale under way is finished; the rest stay buffered
    }
    void ClosePortSlots() override
    {
        serial_.reset();
        opening_.reset();
        modules_.reset();
        SetPinpadLink(nullptr);
        pinpad_.reset();
        SetMirrorLink(nullptr);
        mirror_.reset();
        SetMirrorClients(nullptr);
        mirrorClients_.reset();
    }
    void ClearTillsOnline() override
    {
        if (host_)
            ClearMirrorFlags(host_->TillsOnline());
    }
    int SendCashSales() override
    {
        if (!host_)
            return 0;
        static const quint8 payload[] = {0x69, 0x1B, 0x00};
        qint32 counter = 0;
        int index = 0, sent = 0;
        KDMStruct entry;
        while (host_->TillsOnline().GetNext(index, entry))
            if (SendToTill(19, &counter, 0, entry.TillNum, &entry, 3, payload, GetSendFlag(entry.TillNum), 1))
                ++sent;
        return sent;
    }

private:
    // What the links ask of the folders above them, as their modules provide it; a message
    // for one that none provides is logged "No handler for ..." by the links.
    void UseRegisteredServices(const TServiceRegistry& r)
    {
        host_->SetPayments(r.Get<IPayments>());
        host_->SetRequestServices(r.Get<IRequestServices>());
        host_->SetStockTillRequests(r.Get<IStockTillRequests>());
        host_->SetDownloads(r.Get<IDownloads>());
        terminals_.SetDatabase(r.Get<ITerminalDatabase>());
        host_->SetKitchenMonitor(r.Get<IKitchenMonitor>());
        host_->SetTerminalTests(r.Get<ITerminalTests>());
        host_->SetBootLog(r.Get<IBootLog>());
        host_->SetUpdateRequests(r.Get<IUpdateRequests>());
        host_->SetSnoopPanels(r.Get<ISnoopPanels>());
        host_->SetSnapshotWindows(r.Get<ISnapshotWindows>());
    }

    bool Checked(const char* item) const
    {
        const QAction* a = window_ ? window_->MenuItem(QLatin1String(item)) : nullptr;
        return a && a->isChecked();
    }

    // The window shows the panels of each opening and what the links report into them.
    void ConnectStatusBar(TfrmMain& window)
    {
        QObject::connect(opening_.get(), &TEthernetLinks::StatusBarRebuilt, &window,
                         [this, &window] { window.BuildStatusBar(opening_->StatusPanels); });
        TLinksHost* host = host_.get();
        QObject::connect(host, &TLinksHost::PortStatusChanged, &window, &TfrmMain::ShowPortStatus, Qt::UniqueConnection);
        QObject::connect(host, &TLinksHost::TerminalsOnlineChanged, &window, &TfrmMain::ShowTerminalsOnline,
                         Qt::UniqueConnection);
        QObject::connect(host, &TLinksHost::PortGridChanged, &window, &TfrmMain::RefreshPortGrid, Qt::UniqueConnection);
        QObject::connect(host, &TLinksHost::Beep, &window, &TfrmMain::Beep, Qt::UniqueConnection);
    }

    // Sale intake: sales left in the buffers are stored before the links open, so no sale
    // arrives meanwhile.
    void StartSaleIntake()
    {
        intake_ = std::make_unique<TSaleIntake>();
        // Complete sales are stored on threads of their own (each till always on the same
        // one), so the dispatcher answers the other tills meanwhile.
        storeWorker_ = std::make_unique<TSaleStoreWorker>(TSaleStoreWorker::ConfiguredLanes());
        storeWorker_->AtThreadEnd = [connection = intake_->Writer.LocalStore] { CloseThreadStoreConnection(connection); };
        intake_->RecoverAtStartup();
        intake_->Worker = storeWorker_.get();
        host_->SetSaleIntake(intake_.get());
    }

    // The links' own handlers of till requests (function requests, port messages, tips and
    // takings, type 0, table backups) and the file-mode update step.
    void StartTerminalRequests()
    {
        requests_ = std::make_unique<TTerminalRequests>(*host_);
        tipsTakings_ = std::make_unique<TLocalTipsTakings>(requests_->LocalStore);
        updateStep_ = std::make_unique<TUpdateStep>(*host_);
        host_->SetTerminalTraffic(requests_.get());
        if (!IsDatabaseMode()) {
            host_->SetTipsTakings(tipsTakings_.get());
        } else {
            host_->SetTipsTakings(&databaseTipsTakings_);
            host_->SetDatabaseTillRequests(&databaseRequests_);
        }
        databaseRequests_.PrintTillStatus = [this](quint16 till, const KDMStruct& entry) {
            requests_->PrintTillStatus(till, entry);
        };
    }

    static constexpr int kTimer1Interval = 1000;
    TCoreTerminalTable terminals_; // the core's ".trm" table, written through on each change
    std::unique_ptr<TSaleIntake> intake_; // outlives the host that calls it
    std::unique_ptr<TSaleStoreWorker> storeWorker_; // stopped before the host goes
    std::unique_ptr<TTerminalRequests> requests_;
    std::unique_ptr<TLocalTipsTakings> tipsTakings_;
    TDatabaseTillRequests databaseRequests_; // outlives the host that calls it
    TDatabaseTipsTakings databaseTipsTakings_; // likewise
    std::unique_ptr<TUpdateStep> updateStep_;
    std::unique_ptr<TLinksHost> host_;
    std::unique_ptr<TEthernetModuleTable> modules_;
    std::unique_ptr<TEthernetLinks> opening_;
    std::unique_ptr<TSerialLinks> serial_;
    std::unique_ptr<TPinpadLink> pinpad_; // before the host it relays through goes
    std::unique_ptr<TMirrorLink> mirror_; // likewise
    std::unique_ptr<TMirrorClients> mirrorClients_;
    QPointer<TfrmMain> window_;
};

// The program's own adapters between the folders it assembles: the shell's seams, the links
// host with sale intake, and in database mode the business objects behind sale intake.
class TShellModule final : public TModule {
public:
    const char* Name() const override { return "shell"; }

    void Init(TServiceRegistry& r) override
    {
        r.Provide<IShellLinks>(links_.get());
        r.Provide<IModuleLibraries>(links_.get());
        r.Provide<ITillUpdates>(links_.get());
        r.Provide<ITillsOnline>(links_.get());
        r.Provide<IUpdateSwitches>(links_.get());
        r.Provide<IDatabaseStartup>(&databaseStart_);
        r.Provide<IDataAccess>(&dataAccess_);
        r.Provide<ILocalStore>(&localStore_);
        r.Provide<ISaleStatistics>(&WindowSaleStatistics());
        r.Provide<IUpdateFileWindow>(&UpdateFileWindow());
        if (!IsDatabaseMode()) {
            r.Provide<IClerkClockStore>(&clerkStore_);
            return;
        }
        r.Provide<IClerkClocking>(&clocking_);
        r.Provide<IPriorityEntries>(&priorityEntries_);
        r.Provide<ISaleImportObjects>(&saleImport_);
        r.Provide<ITagBandCommands>(&tagBands_);
        r.Provide<ICashDrops>(&tillActions_);
        r.Provide<IStockCountDowns>(&tillActions_);
        r.Provide<ILabelPrinting>(&tillActions_);
        r.Provide<IBarcodeLearning>(&tillActions_);
        r.Provide<IStockTillRequests>(&tillActions_);
    }

    // Runs after the core's shutdown: the links' threads end before the registry is cleared.
    void Stop() override
    {
        links_.reset();
    }

private:
    // The links outlive the module libraries' unloading: their send callback reads the
    // links' tills on line until then.
    std::unique_ptr<TProgramLinks> links_ = std::make_unique<TProgramLinks>();
    TProgramDataAccess dataAccess_;
    TProgramDatabaseStart databaseStart_;
    TLocalStore localStore_;
    TProgramClerkClocking clocking_;
    TLocalClerkClockStore clerkStore_; // file mode: the local store's clerk tables
    TSaleImportObjects saleImport_;
    TTagBandCommandRows tagBands_;
    TTillServiceActions tillActions_;
    TProgramPriorityEntries priorityEntries_;
};

} // namespace

std::unique_ptr<TModule> ShellModule()
{
    return std::make_unique<TShellModule>();
}

} // namespace bv
