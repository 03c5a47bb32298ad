#include "shell/frm_main.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/registry_helpers.h"
#include "core/program_context.h"
#include "platform/program_folder.h"
#include "shell/activity_lines.h"
#include "shell/language.h"
#include "shell/module_calls.h"
#include "shell/sale_stats.h"
#include "shell/shell_clock.h"
#include "shell/till_runtime.h"
#include "shell/utilities.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStyle>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

#include <exception>

namespace bv {

namespace {

qint32 ReadInt(const QString& key, const QString& name, qint32 def, RegistryHive hive = RegistryHive::Machine)
{
    return RegReadInteger(name, key, hive, def);
}

void WriteInt(const QString& name, qint32 value, const QString& key = SystemSettingsKey(),
              RegistryHive hive = RegistryHive::Machine)
{
    RegWriteInteger(name, value, key, hive);
}

QString Tr(const QString& text)
{
    return TranslateText(text);
}

std::unique_ptr<TProgramLocks> g_locks;

QWidget* Panel(const QString& name, QWidget* child)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return panel;
}

QListView* ActivityView(const QString& name, TActivityLines* lines)
{
    auto* view = new QListView;
    view->setObjectName(name);
    view->setModel(lines);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

} // namespace

TProgramLocks* ProgramLocks()
{
    return g_locks.get();
}

int ClampActivityPanelSize(int align, int size, int hostSize, bool* save)
{
    bool store = false;
    int result = size;
    switch (align) {
    case alLeft:
    case alRight:
    case alTop:
    case alBottom:
        if (size < 10) {
            result = 10;
            store = align != alLeft;
        } else if (size > hostSize - 10) {
            result = hostSize - 10;
            store = true;
        }
        break;
    default:
        break;
    }
    if (save)
        *save = store;
    return result;
}

TfrmMain::TfrmMain(TShellServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("frmMain"));
    BuildWindow();

    // Constructor body.
    LastReset = QDateTime();
    MenuItem(QStringLiteral("NoResetTills1"))->setChecked(ReadInt(SystemSettingsKey(), QStringLiteral("SystemNoTillResets"), 0) != 0);
    MenuItem(QStringLiteral("NoRAMUpdates1"))->setChecked(ReadInt(SystemSettingsKey(), QStringLiteral("SystemNoRAMUpdates"), 0) != 0);
    TimeAttendanceInterval = static_cast<qint32>(
        RegReadFloat(QStringLiteral("M_Interval"), QStringLiteral("TimeAttendance"), RegistryHive::Machine, 0));

    Language().MainWindow = this;
    Language().DatabaseMode = [this] { return DatabaseMode(); };
    SetTranslateHook(LanguageText);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
    if (Language().MainWindow == this) {
        Language().MainWindow = nullptr;
        Language().DatabaseMode = [] { return false; };
        SetTranslateHook({});
    }
}

void TfrmMain::BuildWindow()
{
    resize(900, 600);
    auto* menu = menuBar();
    auto addItem = [this](QMenu* m, const QString& name, const QString& text, bool checkable) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        a->setCheckable(checkable);
        return a;
    };
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mngFile"));
    connect(addItem(file, QStringLiteral("Exit12"), QStringLiteral("E&xit"), false), &QAction::triggered, this,
            [this] { Exit12Click(); });
    QMenu* edit = menu->addMenu(QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("Sales2"), QStringLiteral("Sales"), true);
    addItem(edit, QStringLiteral("Detail1"), QStringLiteral("Detail"), true);
    addItem(edit, QStringLiteral("NoResetTills1"), QStringLiteral("No Terminal Resets"), true);
    addItem(edit, QStringLiteral("NoRAMUpdates1"), QStringLiteral("No RAM Updates"), true);
    QMenu* update = edit->addMenu(QStringLiteral("Update"));
    addItem(update, QStringLiteral("Update1"), QStringLiteral("Update"), true);
    addItem(update, QStringLiteral("smuKeypad"), QStringLiteral("Keypad"), true);
    addItem(update, QStringLiteral("smuPLU"), QStringLiteral("PLU"), true);
    addItem(update, QStringLiteral("smuMember"), QStringLiteral("Member"), true);
    addItem(update, QStringLiteral("smuOther"), QStringLiteral("Other"), true);
    QMenu* views = menu->addMenu(QStringLiteral("&Views"));
    views->setObjectName(QStringLiteral("Views1"));
    QAction* split = addItem(views, QStringLiteral("SplitZAD1"), QStringLiteral("Split ZAD"), true);
    connect(split, &QAction::toggled, this, [this] {
        if (created_)
            ArrangeActivityPanels();
    });

    mainLines_ = new TActivityLines(this);
    mainLines_->setObjectName(QStringLiteral("MainActivityLines"));
    updateLines_ = new TActivityLines(this);
    updateLines_->setObjectName(QStringLiteral("UpdateActivityLines"));
    lstZAD_ = ActivityView(QStringLiteral("lstZAD"), mainLines_);
    lstUpdateZAD_ = ActivityView(QStringLiteral("lstUpdateZAD"), updateLines_);
    pnlZAD_ = Panel(QStringLiteral("pnlZAD"), lstZAD_);
    pnlUpdateZAD_ = Panel(QStringLiteral("pnlUpdateZAD"), lstUpdateZAD_);
    sptZAD_ = new QSplitter(Qt::Horizontal);
    sptZAD_->setObjectName(QStringLiteral("sptZAD"));
    sptZAD_->setChildrenCollapsible(false);
    sptZAD_->addWidget(pnlZAD_);
    sptZAD_->addWidget(pnlUpdateZAD_);
    pnlUpdateZAD_->hide();
    connect(sptZAD_, &QSplitter::splitterMoved, this, [this] {
        PlaceActivitySplitter(updateZadAlign_ == alClient ? pnlZAD_ : pnlUpdateZAD_);
    });
    pnlZADHost_ = Panel(QStringLiteral("pnlZADHost"), sptZAD_);
    pnlZADHost_->hide();

    pcMain_ = new QTabWidget;
    pcMain_->setObjectName(QStringLiteral("pcMain"));
    pcMain_->addTab(pnlZADHost_, QStringLiteral("ZAD"));
    setCentralWidget(pcMain_);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
}

QAction* TfrmMain::MenuItem(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

TShellSettings TfrmMain::Settings() const
{
    return services_.ReadSettings ? services_.ReadSettings() : TShellSettings{};
}

// ---------------------------------------------------------------------------------------
// Start-up

void TfrmMain::FormCreate()
{
    if (created_)
        return;
    created_ = true;
    const TShellSettings settings = Settings();

    CardRequestSequence = static_cast<quint16>(Clock().Ticks() & 0xFFFF);
    NoWaitMessageCodes.fill(0);
    for (int code : {4, 10, 57, 65, 66, 81, 129, 138})
        NoWaitMessageCodes[code / 8] |= static_cast<quint8>(1u << (code % 8));

    QString hint = DataFileStem() + QStringLiteral(" v") + ProgramVersionText();
    if (settings.DatabaseMode)
        hint += QStringLiteral(".150");
    TrayHint = hint;

    g_locks = std::make_unique<TProgramLocks>();

    if (services_.ApplyStartupSettings)
        services_.ApplyStartupSettings();
    if (services_.BindKitchenMonitor)
        services_.BindKitchenMonitor();
    if (!settings.DatabaseMode)
        OpenLocalStore();

    // From here an exception ends the sequence where it happens; it is logged, not shown,
    // and Timer1 stays off (the program stays up without its heartbeat).
    try {
        if (services_.UpgradeOnNewVersion)
            services_.UpgradeOnNewVersion();
        if (services_.WriteSettingsRecord)
            services_.WriteSettingsRecord();
        pnlZADHost_->show();
        PrepareStartup();
        MenuItem(QStringLiteral("SplitZAD1"))->setChecked(ReadInt(SystemSettingsKey(), QStringLiteral("SplitZAD"), 0) != 0);
        ArrangeActivityPanels();
        OpenLaunchServer();
        timer1_->start();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Start-up stopped: ") + QString::fromLocal8Bit(e.what()), 0, 1, 1, 0);
    } catch (...) {
        LogActivity(QStringLiteral("Start-up stopped by an unknown error"), 0, 1, 1, 0);
    }
}

void TfrmMain::OpenLocalStore()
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
        LogActivity(QStringLiteral("Unable to open the local store: ") + db.lastError().text(), 0, 1, 1, 0);
        return;
    }
    if (services_.BuildLocalStore)
        services_.BuildLocalStore();
}

void TfrmMain::CloseLocalStore()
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

void TfrmMain::PrepareStartup()
{
    const TShellSettings settings = Settings();
    QApplication::setApplicationDisplayName(DataFileStem());

    if (services_.ForEachTerminalRecord)
        services_.ForEachTerminalRecord([](unsigned char* record, std::size_t size) {
            return ResetTillRunTimeFields(record, size);
        });

    SyncSelectiveUpdateMenu();
    MenuItem(QStringLiteral("Sales2"))->setChecked(settings.SalesIntakeEnabled);
    MenuItem(QStringLiteral("Detail1"))->setChecked(settings.ActivityDetail);

    displayLibrary_ = StartDisplayLibrary();

    StartServices();
}

void TfrmMain::SyncSelectiveUpdateMenu()
{
    const quint16 mask = Settings().SelectiveUpdateMask;
    auto bit = [mask](int n) { return (mask & (1u << n)) != 0; };
    MenuItem(QStringLiteral("Update1"))->setChecked(bit(1) && bit(2) && bit(3) && bit(4));
    MenuItem(QStringLiteral("smuKeypad"))->setChecked(bit(1));
    MenuItem(QStringLiteral("smuPLU"))->setChecked(bit(2));
    MenuItem(QStringLiteral("smuMember"))->setChecked(bit(3));
    MenuItem(QStringLiteral("smuOther"))->setChecked(bit(4));
}

void TfrmMain::StartServices()
{
    const TShellSettings settings = Settings();
    saleStats_ = std::make_unique<TSaleStats>();

    GlobalTillPort = static_cast<quint16>(ReadInt(SystemSettingsKey(), QStringLiteral("CC_GLOBAL_TILLPORT"), 2));
    ECMCount = ReadInt(SystemSettingsKey(), QStringLiteral("SystemECMCount"), 10);
    AllowNewECMs = ReadInt(SystemSettingsKey(), QStringLiteral("SystemAllowNewECMs"), 1) != 0;
    SupportECMs = ReadInt(SystemSettingsKey(), QStringLiteral("SystemSupportECMs"), 1);

    ResetTime = ReadInt(SystemSettingsKey(), QStringLiteral("SystemStatusbarResetTime"), 0);
    if (ResetTime != 0) {
        LastReset = RegReadDateTime(QStringLiteral("SystemStatusbarLastReset"), SystemSettingsKey(), RegistryHive::Machine, {});
        saleStats_->Restore(ReadInt(SystemSettingsKey(), QStringLiteral("SystemSaleStatsSales"), 0),
                            RegReadFloat(QStringLiteral("SystemSaleStatsSaleTotal"), SystemSettingsKey(), RegistryHive::Machine));
    }

    if (services_.ApplyDueSchedules)
        services_.ApplyDueSchedules();
    if (services_.StartProcessThread)
        services_.StartProcessThread();
    if (settings.DatabaseMode && services_.RegisterDataAccessCallbacks)
        services_.RegisterDataAccessCallbacks();
    if (services_.InitBanquetModule)
        services_.InitBanquetModule((settings.SiteSwitches & (1u << 10)) ? settings.BanquetValue : 0);
    if (services_.InitKitchenMonitor)
        services_.InitKitchenMonitor();

    BuildStatusBar();
    if (services_.OpenCommunications) {
        try {
            services_.OpenCommunications(*this);
        } catch (const std::exception& e) {
            // The program stays usable without its links; the failure is in the journal.
            LogActivity(QStringLiteral("Unable to open the till links: ") + QString::fromLocal8Bit(e.what()), 0, 1, 1, 0);
        }
    }
    ShowSaleStats();
}

void TfrmMain::LogonClerk()
{
    const TShellSettings settings = Settings();
    if (pnlLogoff_)
        pnlLogoff_->setVisible(settings.ClerkLogonRequired);
    if (!settings.ClerkLogonRequired || !services_.RequestClerkLogon) {
        ShowWindowForLogon();
        return;
    }
    if (!services_.RequestClerkLogon()) {
        QCoreApplication::quit();
        return;
    }
    ShowWindowForLogon();
}

void TfrmMain::ShowWindowForLogon()
{
    // Headless there is no one to show the window to.
    if (isVisible() || ReadInt(SystemSettingsKey(), QStringLiteral("SystemTrayEnabled"), 0) != 0 ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    show();
    BringWindowToFront(this);
}

// ---------------------------------------------------------------------------------------
// Activity window

bool TfrmMain::Split() const
{
    return pnlUpdateZAD_->isVisibleTo(pnlZADHost_) && lstUpdateZAD_->isVisibleTo(pnlZADHost_);
}

bool TfrmMain::Follows(QListView* view) const
{
    const int rows = view->model()->rowCount();
    if (rows < 2)
        return true;
    const QRect row = view->visualRect(view->model()->index(rows - 2, 0));
    return row.isValid() && row.intersects(view->viewport()->rect());
}

void TfrmMain::ScrollToEnd(QListView* view, bool follows)
{
    const int rows = view->model()->rowCount();
    if (follows && rows > 0)
        view->scrollTo(view->model()->index(rows - 1, 0), QAbstractItemView::PositionAtBottom);
}

void TfrmMain::FlushActivityQueue(bool show)
{
    if (show)
        bv::FlushActivityQueue([this](const std::deque<ZAD_Struct>& lines) { ShowQueuedActivity(lines); });
    else
        bv::FlushActivityQueue();
}

void TfrmMain::ShowQueuedActivity(const std::deque<ZAD_Struct>& lines)
{
    const bool split = Split();
    const bool mainFollows = Follows(lstZAD_);
    const bool updateFollows = Follows(lstUpdateZAD_);
    bool shown = false;
    for (const ZAD_Struct& line : lines) {
        if (!line.Show)
            continue;
        TActivityLines* target = (!split || line.SaleLine) ? mainLines_ : updateLines_;
        if (!(line.ReplaceLast && target->ReplaceLast(line.Text, line.Transient)))
            target->Append(line.Text, line.Transient);
        shown = true;
    }
    if (!shown)
        return;
    mainLines_->Trim();
    if (split)
        updateLines_->Trim();
    ScrollToEnd(lstZAD_, mainFollows);
    ScrollToEnd(lstUpdateZAD_, updateFollows);
}

void TfrmMain::AddUpdateActivityLine(const QString& text, bool transient, bool replaceLast, bool show)
{
    if (show) {
        QListView* view = Split() ? lstUpdateZAD_ : lstZAD_;
        auto* target = static_cast<TActivityLines*>(view->model());
        if (!(replaceLast && target->ReplaceLast(text, transient))) {
            const bool follows = Follows(view);
            target->Append(text, transient);
            target->Trim();
            ScrollToEnd(view, follows);
        }
    }
    if (transient)
        return;
    JournalActivityLine(text);
}

void TfrmMain::ArrangeActivityPanels()
{
    const bool split = MenuItem(QStringLiteral("SplitZAD1"))->isChecked();
    pnlUpdateZAD_->setVisible(split);
    pnlZAD_->setVisible(true);
    updateZadAlign_ = ReadInt(SystemSettingsKey(), QStringLiteral("ZADUpdatePanelAlign"), alRight);
    const int zadWidth = ReadInt(SystemSettingsKey(), QStringLiteral("ZADPanelWidth"), 250);
    const int zadHeight = ReadInt(SystemSettingsKey(), QStringLiteral("ZADPanelHeight"), 250);
    const int updWidth = ReadInt(SystemSettingsKey(), QStringLiteral("ZADUpdatePanelWidth"), 250);
    const int updHeight = ReadInt(SystemSettingsKey(), QStringLiteral("ZADUpdatePanelHeight"), 250);
    if (!split) {
        zadAlign_ = alClient;
        return;
    }
    if (updateZadAlign_ < alTop || updateZadAlign_ > alClient)
        updateZadAlign_ = alClient;

    // One panel fills the host, the other sits on the side its alignment names.
    QWidget* sized = pnlUpdateZAD_;
    int align = updateZadAlign_;
    int width = updWidth, height = updHeight;
    if (updateZadAlign_ == alClient) {
        zadAlign_ = ReadInt(SystemSettingsKey(), QStringLiteral("ZADPanelAlign"), alLeft);
        if (zadAlign_ == alClient || zadAlign_ < alTop || zadAlign_ > alRight)
            zadAlign_ = alLeft;
        sized = pnlZAD_;
        align = zadAlign_;
        width = zadWidth;
        height = zadHeight;
    } else {
        zadAlign_ = alClient;
    }
    const bool vertical = align == alTop || align == alBottom;
    sptZAD_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    QWidget* other = sized == pnlZAD_ ? pnlUpdateZAD_ : pnlZAD_;
    const bool sizedFirst = align == alLeft || align == alTop;
    sptZAD_->insertWidget(0, sizedFirst ? sized : other);
    sptZAD_->insertWidget(1, sizedFirst ? other : sized);
    sptZAD_->setStretchFactor(sptZAD_->indexOf(sized), 0);
    sptZAD_->setStretchFactor(sptZAD_->indexOf(other), 1);
    const int host = vertical ? pnlZADHost_->height() : pnlZADHost_->width();
    const int size = vertical ? height : width;
    QList<int> sizes{0, 0};
    sizes[sptZAD_->indexOf(sized)] = size;
    sizes[sptZAD_->indexOf(other)] = std::max(host - size, 1);
    sptZAD_->setSizes(sizes);
}

void TfrmMain::PlaceActivitySplitter(QWidget* panel)
{
    const int align = panel == pnlZAD_ ? zadAlign_ : updateZadAlign_;
    const bool vertical = align == alTop || align == alBottom;
    const int host = vertical ? pnlZADHost_->height() : pnlZADHost_->width();
    const int current = vertical ? panel->height() : panel->width();
    bool save = false;
    const int size = ClampActivityPanelSize(align, current, host, &save);
    if (size == current)
        return;
    QList<int> sizes = sptZAD_->sizes();
    const int index = sptZAD_->indexOf(panel);
    const int other = 1 - index;
    sizes[other] = std::max(sizes[index] + sizes[other] - size, 0);
    sizes[index] = size;
    sptZAD_->setSizes(sizes);
    if (save) {
        const bool zad = panel == pnlZAD_;
        WriteInt(vertical ? (zad ? QStringLiteral("ZADPanelHeight") : QStringLiteral("ZADUpdatePanelHeight"))
                          : (zad ? QStringLiteral("ZADPanelWidth") : QStringLiteral("ZADUpdatePanelWidth")),
                 size);
    }
}

// ---------------------------------------------------------------------------------------
// Timer1

void TfrmMain::Timer1Timer()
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

    const TShellSettings settings = Settings();
    QAction* sales = MenuItem(QStringLiteral("Sales2"));
    if (sales->isChecked() != settings.SalesIntakeEnabled) {
        ++salesMismatch_;
        if (salesMismatch_ % 2 == 0)
            sales->setChecked(settings.SalesIntakeEnabled);
    }

    if (!settings.DatabaseMode) {
        try {
            if (services_.SendPendingUpdates)
                services_.SendPendingUpdates();
            if (services_.PollRPLDropFile)
                services_.PollRPLDropFile();
        } catch (const std::exception&) {
            LogActivity(QStringLiteral("Exception while processing timer1 event"), 0, 1, 1, 0);
        }
    }

    const int minute = Clock().Now().time().minute();
    if (minute != lastMinute_) {
        lastMinute_ = minute;
        MinuteRoutine();
    }

    if (services_.TillsOnlineCount)
        ShowTillsOnline(services_.TillsOnlineCount());
    FlushActivityQueue(true);
}

void TfrmMain::MinuteRoutine()
{
    try {
        const QDateTime now = Clock().Now();
        if (saleStats_ && AutoResetDue(ResetTime, now, LastReset)) {
            LastReset = now;
            saleStats_->Reset();
            ShowSaleStats();
        }
        if (services_.MinuteWork)
            services_.MinuteWork();
        if (!minuteDate_.isValid()) {
            minuteDate_ = now.date();
        } else if (now.date() != minuteDate_) {
            minuteDate_ = now.date();
            if (services_.DayChange)
                services_.DayChange();
        }
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Exception while processing timer2 event"));
    }
}

// ---------------------------------------------------------------------------------------
// Status bar

void TfrmMain::BuildStatusBar()
{
    if (pnlStatus_)
        return;
    pnlStatus_ = new QWidget;
    pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
    auto* layout = new QHBoxLayout(pnlStatus_);
    layout->setContentsMargins(2, 0, 2, 0);
    auto label = [&](const QString& name, const QString& hint, int width) {
        auto* l = new QLabel(pnlStatus_);
        l->setObjectName(name);
        l->setToolTip(Tr(hint));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(ReadInt(QStringLiteral("StatusBar"), name, width, RegistryHive::User));
        layout->addWidget(l);
        return l;
    };
    imgStatus_ = new QLabel(pnlStatus_);
    imgStatus_->setObjectName(QStringLiteral("imgStatus"));
    layout->addWidget(imgStatus_);
    stxtTillsOnline_ = label(QStringLiteral("stxtTillsOnline"), QStringLiteral("Terminal(s) online"), 120);
    stxtSales_ = label(QStringLiteral("stxtSales"), QStringLiteral("Sales total"), 120);
    stxtTransactions_ = label(QStringLiteral("stxtTransactions"), QStringLiteral("Transaction count"), 80);
    stxtTransactionsPSec_ = label(QStringLiteral("stxtTransactionsPSec"), QStringLiteral("Transaction per second"), 60);
    pnlLogoff_ = new QLabel(Tr(QStringLiteral("Logoff")), pnlStatus_);
    pnlLogoff_->setObjectName(QStringLiteral("pnlLogoff"));
    pnlLogoff_->hide();
    layout->addWidget(pnlLogoff_);
    layout->addStretch(1);
    statusBar()->addWidget(pnlStatus_, 1);
    SetStatusIcon(0);
    ShowTillsOnline(0);
}

void TfrmMain::ShowSaleStats()
{
    if (!saleStats_ || !stxtSales_)
        return;
    stxtSales_->setText(SaleTotalText(saleStats_->SaleTotal()));
    stxtTransactions_->setText(QString::number(saleStats_->Sales()));
    stxtTransactionsPSec_->setText(QString::number(saleStats_->TransactionsPerSecond()));
}

void TfrmMain::ShowTillsOnline(int count)
{
    if (stxtTillsOnline_)
        stxtTillsOnline_->setText(Tr(QStringLiteral("Online: ")) + QString::number(count));
}

void TfrmMain::SetStatusIcon(int index)
{
    if (!imgStatus_)
        return;
    imgStatus_->clear();
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning,
                                                   QStyle::SP_MessageBoxCritical, QStyle::SP_BrowserReload};
    if (index >= 0 && index < static_cast<int>(std::size(icons)))
        imgStatus_->setPixmap(style()->standardIcon(icons[index]).pixmap(16, 16));
}

// ---------------------------------------------------------------------------------------
// Exit paths

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Only the window's own close button asks; a close that the program makes (an exit
    // already confirmed, or a signal ending the program) goes through as it is.
    if (!event->spontaneous() || destroyed_) {
        event->accept();
        return;
    }
    if (FormCloseQuery()) {
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

bool TfrmMain::FormCloseQuery()
{
    if (!CloseModuleDialogs()) {
        ShowMessageBox(Tr(QStringLiteral("Close all Modify dialods before exiting!")), Tr(QStringLiteral("Warning")), MB_OK);
        return false;
    }
    if (ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to exit?")), Tr(QStringLiteral("Confirm")),
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        return true;
    LogonClerk();
    return false;
}

bool TfrmMain::Exit12Click()
{
    if (!CloseModuleDialogs()) {
        ShowMessageBox(Tr(QStringLiteral("Close all Modify dialods before exiting!")), Tr(QStringLiteral("Warning")), MB_OK);
        return false;
    }
    if (ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to exit?")), Tr(QStringLiteral("Confirm")),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    QCoreApplication::quit();
    return true;
}

void TfrmMain::Exit2Click()
{
    LogActivity(QStringLiteral("Exit from the tray menu without the module check"));
    QCoreApplication::processEvents();
    QCoreApplication::quit();
}

void TfrmMain::btnLogoffClick()
{
    if (!CloseModuleDialogs()) {
        ShowMessageBox(Tr(QStringLiteral("Close all Modify dialods before logging off!")), Tr(QStringLiteral("Warning")), MB_OK);
        return;
    }
    LogonClerk();
}

void TfrmMain::LaunchDialogCommand(int command, int flag)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (command >= 1 && command <= 7) {
        const QString name = QStringLiteral("LaunchedDialog%1").arg(command);
        if (auto* existing = findChild<QDialog*>(name, Qt::FindDirectChildrenOnly)) {
            BringWindowToFront(modal ? modal : existing);
            return;
        }
        if (modal) {
            BringWindowToFront(modal);
            return;
        }
        if (!services_.CreateDialog)
            return;
        if (QDialog* dialog = services_.CreateDialog(command, this)) {
            dialog->setObjectName(name);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            BringWindowToFront(dialog);
            dialog->exec();
        }
        return;
    }
    if (command == 9) {
        if (!CloseModuleDialogs() || modal) {
            ShowMessageBox(Tr(QStringLiteral("Close all dialogs before exiting!")), Tr(QStringLiteral("Warning")), MB_OK);
            return;
        }
        if (flag == 0 && ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to exit?")), Tr(QStringLiteral("Confirm")),
                                     MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        QCoreApplication::processEvents();
        QCoreApplication::quit();
    }
}

void TfrmMain::WMLaunchDialog(int wParam, int lParam)
{
    if (!DatabaseMode() && wParam >= 1 && wParam <= 10) {
        LaunchDialogCommand(wParam, lParam);
        return;
    }
    LogActivity(QStringLiteral("Invalid Launch Dialog Command, ") + QString::number(wParam) + QStringLiteral(" ,") +
                    QString::number(lParam),
                0, 0, 1, 0);
}

QString TfrmMain::LaunchSocketName() const
{
    return ProgramFile(DataFileStem() + QStringLiteral(".launch"));
}

void TfrmMain::OpenLaunchServer()
{
    launchServer_ = new QLocalServer(this);
    launchServer_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(LaunchSocketName()); // left behind by a program that crashed
    if (!launchServer_->listen(LaunchSocketName())) {
        LogActivity(QStringLiteral("Unable to open the launch socket: ") + launchServer_->errorString());
        return;
    }
    connect(launchServer_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = launchServer_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->bytesAvailable() >= 8) {
                    const QByteArray bytes = socket->read(8);
                    const qint32 command = qFromLittleEndian<qint32>(bytes.constData());
                    const qint32 flag = qFromLittleEndian<qint32>(bytes.constData() + 4);
                    // Another program may ask to exit, but the exit is always confirmed here.
                    WMLaunchDialog(command, command == 9 ? 0 : flag);
                }
            });
        }
    });
}

// ---------------------------------------------------------------------------------------
// Shutdown

void TfrmMain::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;

    timer1_->stop();
    if (launchServer_)
        launchServer_->close();
    if (services_.CloseListeners)
        services_.CloseListeners();
    // The process-queue thread uses the locks, the queues and the port slots: it has
    // ended before any of them goes.
    if (services_.StopProcessThread)
        services_.StopProcessThread();
    if (services_.ClosePortSlots)
        services_.ClosePortSlots();

    WriteShutdownSettings();
    TovalexFinit();
    LogActivity(DataFileStem() + QStringLiteral(" Shutdown"));
    FlushActivityQueue(false);

    WriteInt(QStringLiteral("ZADPanelHeight"), pnlZAD_->height());
    WriteInt(QStringLiteral("ZADPanelWidth"), pnlZAD_->width());
    WriteInt(QStringLiteral("ZADPanelAlign"), zadAlign_);
    WriteInt(QStringLiteral("ZADUpdatePanelHeight"), pnlUpdateZAD_->height());
    WriteInt(QStringLiteral("ZADUpdatePanelWidth"), pnlUpdateZAD_->width());
    WriteInt(QStringLiteral("ZADUpdatePanelAlign"), updateZadAlign_);
    WriteInt(QStringLiteral("SystemNoTillResets"), MenuItem(QStringLiteral("NoResetTills1"))->isChecked() ? 1 : 0);
    WriteInt(QStringLiteral("SystemNoRAMUpdates"), MenuItem(QStringLiteral("NoRAMUpdates1"))->isChecked() ? 1 : 0);

    g_locks.reset();
    saleStats_.reset();
    if (services_.ClearTillsOnline)
        services_.ClearTillsOnline();
    CloseLocalStore();
    if (services_.FinaliseDataAccess)
        services_.FinaliseDataAccess();
}

void TfrmMain::WriteShutdownSettings()
{
    if (pnlStatus_)
        for (QWidget* child : pnlStatus_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->objectName().isEmpty())
                WriteInt(child->objectName(), child->width(), QStringLiteral("StatusBar"), RegistryHive::User);
    WriteInt(QStringLiteral("SystemStatusbarResetTime"), ResetTime);
    if (ResetTime != 0 && saleStats_) {
        RegWriteDateTime(QStringLiteral("SystemStatusbarLastReset"), LastReset, SystemSettingsKey(), RegistryHive::Machine);
        RegWriteFloat(QStringLiteral("SystemSaleStatsSaleTotal"), saleStats_->SaleTotal(), SystemSettingsKey(),
                      RegistryHive::Machine);
        WriteInt(QStringLiteral("SystemSaleStatsSales"), saleStats_->Sales());
    }
}

} // namespace bv
