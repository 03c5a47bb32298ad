#include "shell/shell_runner.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/sale_figures.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "platform/program_folder.h"
#include "requests/ta_report.h"
#include "shell/frm_main.h"
#include "shell/frm_sb_config.h"
#include "shell/toolbar_file.h"
#include "shell/module_calls.h"
#include "shell/sale_stats.h"
#include "shell/shell_clock.h"
#include "shell/till_runtime.h"
#include "updatefiles/rpl_reader.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>
#include <exception>
#include <fcntl.h>

namespace bv {

namespace {

// The update files' window while the runner's window runs; update files are read in the main
// thread only.
class TUpdateFileWindow final : public IUpdateFileWindow {
public:
    bool SyncSelectiveUpdateMenu() override { return window && (window->SyncSelectiveUpdateMenu(), true); }
    bool ResetSaleStats() override { return window && (window->ResetSaleStats(), true); }
    TfrmMain* window = nullptr;
};

} // namespace

IUpdateFileWindow& UpdateFileWindow()
{
    static TUpdateFileWindow window;
    return window;
}

namespace {

qint32 ReadInt(const QString& name, qint32 def)
{
    return RegReadInteger(name, SystemSettingsKey(), RegistryHive::Machine, def);
}

void WriteInt(const QString& name, qint32 value)
{
    RegWriteInteger(name, value, SystemSettingsKey(), RegistryHive::Machine);
}

// The existing settings file only; one that does not open is skipped.
void WriteSettingsFile()
{
    int handle = OpenSettingsFile(O_WRONLY, ShareMode::DenyReadWrite);
    if (handle < 0)
        return;
    WriteSettingsRecord(SystemSettings(), handle);
    CloseFile(handle);
}

QString ErrorText(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

// What each seam is called in its "No handler for ..." line.
constexpr const char* kSiteRoutines = "the site's upgrade, schedules and minute routine";
constexpr const char* kDataAccess = "the data access";

} // namespace

TShellRunner::TShellRunner(TfrmMain& window, const TShellSeams& seams, QObject* parent)
    : QObject(parent), window_(window), seams_(seams)
{
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TShellRunner::Timer1Timer);
    // The status bar's options act on the statistics and the reset time kept here.
    window_.ResetSaleStats = [this] {
        if (!saleStats_)
            return;
        saleStats_->Reset();
        window_.ShowSaleStats(*saleStats_);
    };
    window_.ConfigureAutoReset = [this] {
        TfrmSBConfig dialog(resetTime_, &window_);
        dialog.exec();
    };
}

TShellRunner::~TShellRunner()
{
    FormDestroy();
}

// ---------------------------------------------------------------------------------------
// Start-up

void TShellRunner::FormCreate()
{
    if (created_)
        return;
    created_ = true;

    ApplyStartupSettings(SystemSettings());
    InitKitchenMonitor(nullptr); // binds the library only
    if (!IsDatabaseMode())
        OpenLocalStore();

    // From here an exception ends the sequence where it happens; it is logged, not shown,
    // and Timer1 stays off (the program stays up without its heartbeat).
    try {
        if (ISiteRoutines* routines = seam_(seams_.SiteRoutines, kSiteRoutines))
            routines->UpgradeOnNewVersion();
        WriteSettingsFile();
        EnsureToolbarMode();
        PrepareStartup();
        window_.RestoreMainLayout();
        window_.SetTrayIconActive(ReadInt(QStringLiteral("SystemTrayEnabled"), 0) != 0);
        window_.ShowActivityPanels();
        window_.OpenLaunchServer();
        timer1_->start();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Start-up stopped: ") + ErrorText(e), {.ReplaceLast = true, .Show = true});
    } catch (...) {
        LogActivity(QStringLiteral("Start-up stopped by an unknown error"), {.ReplaceLast = true, .Show = true});
    }
}

void TShellRunner::OpenLocalStore()
{
    // The local store of file mode: one SQLite file in its own folder.
    const QString folder = ProgramFile(LocalStoreFolderName());
    QDir().mkpath(folder);
    localStoreConnection_ = QStringLiteral("Kestrum32DB");
    QSqlDatabase db = QSqlDatabase::contains(localStoreConnection_)
                          ? QSqlDatabase::database(localStoreConnection_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), localStoreConnection_);
    db.setDatabaseName(folder + QStringLiteral("/KestrumDB.sqlite"));
    if (!db.open()) {
        LogActivity(QStringLiteral("Unable to open the local store: ") + db.lastError().text(),
                    {.ReplaceLast = true, .Show = true});
        return;
    }
    if (ILocalStore* store = seam_(seams_.LocalStore, "the local store's tables"))
        store->BuildLocalStore();
}

void TShellRunner::CloseLocalStore()
{
    if (localStoreConnection_.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(localStoreConnection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(localStoreConnection_);
    localStoreConnection_.clear();
}

void TShellRunner::PrepareStartup()
{
    QApplication::setApplicationDisplayName(DataFileStem());
    ResetTerminalRunTimeFields();
    window_.SyncSettingsMenus();
    displayLibrary_ = StartDisplayLibrary();
    StartServices();
}

void TShellRunner::StartServices()
{
    const SystemSettingsStruct& settings = SystemSettings();
    saleStats_ = std::make_unique<TSaleStats>();
    WindowSaleStatistics().Keep(saleStats_.get(), &window_);

    resetTime_ = ReadInt(QStringLiteral("SystemStatusbarResetTime"), 0);
    if (resetTime_ != 0) {
        lastReset_ = RegReadDateTime(QStringLiteral("SystemStatusbarLastReset"), SystemSettingsKey(), RegistryHive::Machine, {});
        saleStats_->Restore(ReadInt(QStringLiteral("SystemSaleStatsSales"), 0),
                            RegReadFloat(QStringLiteral("SystemSaleStatsSaleTotal"), SystemSettingsKey(), RegistryHive::Machine));
    }

    // An update file read from the drop file or imported refreshes the window's Update
    // menu and, on "#ResetTotals", the statistics kept here.
    static_cast<TUpdateFileWindow&>(UpdateFileWindow()).window = &window_;

    if (ISiteRoutines* routines = seam_(seams_.SiteRoutines, kSiteRoutines))
        routines->ApplyDueSchedules();
    IShellLinks* links = seam_(seams_.Links, "the till links");
    if (links) {
        links->StartProcessThread();
    }
    if (IsDatabaseMode())
        if (IDataAccess* data = seam_(seams_.DataAccess, kDataAccess))
            data->RegisterCallbacks();
    if (IModuleLibraries* modules = seam_(seams_.ModuleLibraries, "the kitchen-monitor and banquet libraries")) {
        modules->InitBanquetModule((static_cast<quint32>(settings.SiteSwitches) & (1u << 10)) ? settings.BanquetValue : 0);
        modules->InitKitchenMonitor();
    }

    if (links) {
        try {
            links->OpenCommunications(window_);
        } catch (const std::exception& e) {
            // The program stays usable without its links; the failure is in the journal.
            LogActivity(QStringLiteral("Unable to open the till links: ") + ErrorText(e),
                        {.ReplaceLast = true, .Show = true});
        }
    }
    window_.ShowSaleStats(*saleStats_);
}

// ---------------------------------------------------------------------------------------
// Timer1

void TShellRunner::Timer1Timer()
{
    timer1_->stop();
    struct Restart {
        QTimer* timer;
        bool* destroyed;
        ~Restart()
        {
            if (!*destroyed)
                timer->start();
        }
    } restart{timer1_, &destroyed_};

    window_.FollowSalesSwitch(SystemSettings().SalesIntake != 0);

    if (!IsDatabaseMode()) {
        try {
            if (ITillUpdates* updates = seam_(seams_.TillUpdates, "the file-mode till updates")) {
                updates->SendPendingUpdates();
                updates->PollRPLDropFile();
            }
        } catch (const std::exception&) {
            LogActivity(QStringLiteral("Exception while processing timer1 event"), {.ReplaceLast = true, .Show = true});
        }
    }

    const int minute = Clock().Now().time().minute();
    if (minute != lastMinute_) {
        lastMinute_ = minute;
        MinuteRoutine();
    }
    window_.FlushActivityQueue(true);
}

void TShellRunner::MinuteRoutine()
{
    try {
        const QDateTime now = Clock().Now();
        if (saleStats_ && AutoResetDue(resetTime_, now, lastReset_)) {
            lastReset_ = now;
            saleStats_->Reset();
            window_.ShowSaleStats(*saleStats_);
        }
        if (ISiteRoutines* routines = seam_(seams_.SiteRoutines, kSiteRoutines))
            routines->MinuteWork();
        TimeAttendanceMinute();
        if (!minuteDate_.isValid()) {
            minuteDate_ = now.date();
        } else if (now.date() != minuteDate_) {
            minuteDate_ = now.date();
            if (IsDatabaseMode())
                if (IDataAccess* data = seam_(seams_.DataAccess, kDataAccess))
                    data->DayChange();
        }
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Exception while processing timer2 event"));
    }
}

// ---------------------------------------------------------------------------------------
// Shutdown

void TShellRunner::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;

    timer1_->stop();
    if (seams_.StopWorkers)
        seams_.StopWorkers();
    static_cast<TUpdateFileWindow&>(UpdateFileWindow()).window = nullptr;
    window_.SaveMainLayout();
    window_.ClearToolbarButtons();
    window_.BeginShutdown();
    IShellLinks* links = seams_.Links; // a missing one was reported at start-up
    if (links)
        links->CloseListeners();
    // The process-queue thread uses the queues and the port slots: it has ended before
    // any of them goes.
    if (links) {
        links->StopProcessThread();
        links->ClosePortSlots();
    }

    window_.SaveStatusBarWidths();
    WriteStatisticsSettings();
    TovalexFinit();
    LogActivity(DataFileStem() + QStringLiteral(" Shutdown"));
    window_.FlushActivityQueue(false);
    window_.SavePanelSettings();

    WindowSaleStatistics().Keep(nullptr, nullptr);
    saleStats_.reset();
    if (links)
        links->ClearTillsOnline();
    CloseLocalStore();
    if (IDataAccess* data = seams_.DataAccess)
        data->Finalise();
}

void TShellRunner::WriteStatisticsSettings()
{
    WriteInt(QStringLiteral("SystemStatusbarResetTime"), resetTime_);
    if (resetTime_ == 0 || !saleStats_)
        return;
    RegWriteDateTime(QStringLiteral("SystemStatusbarLastReset"), lastReset_, SystemSettingsKey(), RegistryHive::Machine);
    RegWriteFloat(QStringLiteral("SystemSaleStatsSaleTotal"), saleStats_->SaleTotal(), SystemSettingsKey(),
                  RegistryHive::Machine);
    WriteInt(QStringLiteral("SystemSaleStatsSales"), saleStats_->Sales());
}

} // namespace bv
