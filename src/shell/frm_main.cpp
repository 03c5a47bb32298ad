#include "shell/frm_main.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/registry_helpers.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "platform/program_folder.h"
#include "requests/edo_thread.h"
#include "shell/activity_lines.h"
#include "shell/language.h"
#include "shell/module_calls.h"
#include "shell/module_launcher.h"
#include "shell/toolbar_file.h"
#include "shell/sale_stats.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtEndian>

namespace bv {

namespace {

qint32 ReadInt(const QString& name, qint32 def)
{
    return RegReadInteger(name, SystemSettingsKey(), RegistryHive::Machine, def);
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

void CollectActions(const QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            CollectActions(a->menu(), out);
        out << a;
    }
}

} // namespace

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

TfrmMain::TfrmMain(const TShellSeams& seams, QWidget* parent)
    : QMainWindow(parent), seams_(seams)
{
    setObjectName(QStringLiteral("frmMain"));
    BuildWindow();
    MenuItem(QStringLiteral("NoResetTills1"))->setChecked(ReadInt(QStringLiteral("SystemNoTillResets"), 0) != 0);
    MenuItem(QStringLiteral("NoRAMUpdates1"))->setChecked(ReadInt(QStringLiteral("SystemNoRAMUpdates"), 0) != 0);
    SetBackOffice(false);
    InstallLanguageHooks(this);
}

TfrmMain::~TfrmMain()
{
    if (seams_.ClerkLogon)
        seams_.ClerkLogon->ClerkLoggedOff();
    RemoveLanguageHooks(this);
}

void TfrmMain::BuildWindow()
{
    resize(900, 600);
    launcher_ = std::make_unique<TModuleLauncher>();
    launcher_->LaunchDialogCommand = [this](int command, int flag) { LaunchDialogCommand(command, flag); };
    launcher_->SuiteRestore = [](const QString& orderIDs) { return SuiteRestoreRequest(orderIDs); };
    launcher_->SuiteRestore2 = [](int suite, int customer, int location, int clerk) {
        return SuiteCustomerOrderRequest(suite, customer, location, clerk);
    };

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

    pnlStatus_ = new QWidget;
    pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
    auto* status = new QHBoxLayout(pnlStatus_);
    status->setContentsMargins(2, 0, 2, 0);
    statusPanels_ = new QSplitter(Qt::Horizontal, pnlStatus_);
    statusPanels_->setChildrenCollapsible(false);
    connect(statusPanels_, &QSplitter::splitterMoved, this, [this] {
        for (auto it = panelWidths_.begin(); it != panelWidths_.end(); ++it)
            it.value() = it.key()->width();
    });
    status->addWidget(statusPanels_, 1);
    pnlLogoff_ = new QLabel(Tr(QStringLiteral("Logoff")), pnlStatus_);
    pnlLogoff_->setObjectName(QStringLiteral("pnlLogoff"));
    pnlLogoff_->hide();
    status->addWidget(pnlLogoff_);

    // The activity panel: the pages above, the status panel at its foot. It floats in a
    // site form of its own and docks back into its site.
    pnlActivity_ = new QWidget;
    pnlActivity_->setObjectName(QStringLiteral("pnlActivity"));
    auto* activity = new QVBoxLayout(pnlActivity_);
    activity->setContentsMargins(0, 0, 0, 0);
    activity->setSpacing(0);
    activity->addWidget(pcMain_, 1);
    activity->addWidget(pnlStatus_);
    pnlActivitySite_ = Panel(QStringLiteral("pnlActivitySite"), pnlActivity_);
    setCentralWidget(pnlActivitySite_);

    tbMain_ = new QToolBar(this);
    tbMain_->setObjectName(QStringLiteral("tbMain"));
    tbMain_->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, tbMain_);

    BuildMenus();
    for (QWidget* w : {static_cast<QWidget*>(lstZAD_), static_cast<QWidget*>(lstUpdateZAD_), pnlZAD_, pnlUpdateZAD_})
        (w == lstZAD_ || w == lstUpdateZAD_ ? static_cast<QAbstractItemView*>(w)->viewport() : w)->installEventFilter(this);
}

QAction* TfrmMain::MenuItem(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QList<QAction*> TfrmMain::BackOfficeActions() const
{
    // Every command of the menus; the view items and the exits are not the back office.
    QList<QAction*> actions;
    for (const QMenu* menu : {mnuEdit_, pmuZAD_, pmuViews_, trayMenu_})
        CollectActions(menu, actions);
    actions.removeIf([](const QAction* a) { return a->property("bvView").toBool() || a->objectName() == QLatin1String("Exit2"); });
    return actions;
}

// ---------------------------------------------------------------------------------------
// Start-up

void TfrmMain::SyncSettingsMenus()
{
    SyncSelectiveUpdateMenu();
    MenuItem(QStringLiteral("Sales2"))->setChecked(SystemSettings().SalesIntake != 0);
    MenuItem(QStringLiteral("Detail1"))->setChecked(SystemSettings().ActivityDetail != 0);
}

void TfrmMain::SyncSelectiveUpdateMenu()
{
    const quint16 mask = SystemSettings().UpdateSwitch;
    auto bit = [mask](int n) { return (mask & (1u << n)) != 0; };
    MenuItem(QStringLiteral("Update1"))->setChecked(bit(1) && bit(2) && bit(3) && bit(4));
    MenuItem(QStringLiteral("smuKeypad"))->setChecked(bit(1));
    MenuItem(QStringLiteral("smuPLU"))->setChecked(bit(2));
    MenuItem(QStringLiteral("smuMember"))->setChecked(bit(3));
    MenuItem(QStringLiteral("smuOther"))->setChecked(bit(4));
}

void TfrmMain::ShowActivityPanels()
{
    pnlZADHost_->show();
    MenuItem(QStringLiteral("SplitZAD1"))->setChecked(ReadInt(QStringLiteral("SplitZAD"), 0) != 0);
    ArrangeActivityPanels();
}

void TfrmMain::FollowSalesSwitch(bool on)
{
    QAction* sales = MenuItem(QStringLiteral("Sales2"));
    if (sales->isChecked() == on)
        return;
    ++salesMismatch_;
    if (salesMismatch_ % 2 == 0)
        sales->setChecked(on);
}

// ---------------------------------------------------------------------------------------
// Clerk logon

void TfrmMain::LogonClerk()
{
    const bool required = ClerkLogonRequired();
    pnlLogoff_->setVisible(required);
    pnlLogoff_->setToolTip(Tr(QStringLiteral("Logoff")));
    clerkID_ = 0;
    rightsActive_ = false;
    rights_ = kFullRights;
    if (!required) {
        rightsActive_ = true;
        SetBackOffice(true);
        ShowWindowForLogon();
    } else if (IClerkLogon* logon = seam_(seams_.ClerkLogon,
                                          "the clerk logon: no logon service is available, back-office commands stay disabled")) {
        if (!logon->RequestClerkLogon()) {
            SetBackOffice(false);
            BuildToolbarButtons();
            // Queued: the logon at start-up runs before the event loop, which a direct quit would miss.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
        clerkID_ = logon->ClerkID();
        rights_ = logon->Rights();
        pnlLogoff_->setToolTip(logon->LogoffHint());
        rightsActive_ = true;
        SetBackOffice(true);
        ShowWindowForLogon();
    } else {
        // Until a logon form is registered nobody can log on, so nobody gets the back office.
        SetBackOffice(false);
        ShowWindowForLogon();
    }
    launcher_->Context.ClerkID = clerkID_;
    BuildToolbarButtons();
    const bool trayInterfaceOff = ReadInt(QStringLiteral("SystemTrayUserInterfaceDisabled"), 0) != 0;
    MenuItem(QStringLiteral("Exit2"))->setVisible(trayInterfaceOff);
    // The terminal manager needs the right of area 12 (its index in the mode) of a clerk who logged on.
    int managerRight = 12;
    if (IClerkLogon* logon = seams_.ClerkLogon)
        managerRight = logon->RightsIndex(12);
    const bool terminalManager = !(required && rightsActive_ && managerRight >= 0 && managerRight < int(rights_.size())
                                   && rights_[std::size_t(managerRight)] == 1);
    MenuItem(QStringLiteral("UpdateManager12"))->setVisible(terminalManager && backOffice_);
    MenuItem(QStringLiteral("UpdateManager1"))->setVisible(terminalManager && backOffice_);
    if (IUserInterface* ui = seam_(seams_.UserInterface, QStringLiteral("the interface after a logon")))
        ui->LogonChanged(*this);
    ShowSiteManager();
}

void TfrmMain::ShowSiteManager()
{
    if (SiteType() != 1 || !IsDatabaseMode() || !backOffice_)
        return;
    ISiteManager* manager = seam_(seams_.SiteManager, QStringLiteral("the site manager page"));
    if (!manager)
        return;
    if (!pgeCorp_) {
        pgeCorp_ = new QTabWidget;
        pgeCorp_->setObjectName(QStringLiteral("pgeCorp"));
        pgeCorp_->tabBar()->hide();
        pcMain_->addTab(pgeCorp_, Tr(QStringLiteral("Site Manager")));
        // The tree reloads whenever its page comes on top.
        connect(pcMain_, &QTabWidget::currentChanged, this, [this](int index) {
            if (pcMain_->widget(index) == pgeCorp_ && seams_.SiteManager)
                seams_.SiteManager->ReloadSiteTree();
        });
    }
    if (QWidget* page = manager->PlaceSiteTree(pgeCorp_, QStringLiteral("&Sites"), clerkID_))
        pgeCorp_->setCurrentWidget(page);
}

void TfrmMain::SetBackOffice(bool enabled)
{
    backOffice_ = enabled;
    mnuEdit_->setEnabled(enabled);
    for (QAction* a : BackOfficeActions())
        a->setEnabled(enabled && a->property("bvEnabled").toBool());
}

void TfrmMain::ShowWindowForLogon()
{
    // Headless there is no one to show the window to.
    if (isVisible() || ReadInt(QStringLiteral("SystemTrayEnabled"), 0) != 0 ||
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
    updateZadAlign_ = ReadInt(QStringLiteral("ZADUpdatePanelAlign"), alRight);
    const int zadWidth = ReadInt(QStringLiteral("ZADPanelWidth"), 250);
    const int zadHeight = ReadInt(QStringLiteral("ZADPanelHeight"), 250);
    const int updWidth = ReadInt(QStringLiteral("ZADUpdatePanelWidth"), 250);
    const int updHeight = ReadInt(QStringLiteral("ZADUpdatePanelHeight"), 250);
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
        zadAlign_ = ReadInt(QStringLiteral("ZADPanelAlign"), alLeft);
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
// Status bar

void TfrmMain::BuildStatusBar(const QList<TStatusPanelLayout>& panels)
{
    // Rebuilt whole on each opening of the links; the log-off panel stays.
    // By the splitter's own list: each handle goes with its widget, so the children are not walked.
    while (statusPanels_->count() > 0)
        delete statusPanels_->widget(0);
    imgStatus_ = nullptr;
    portLabels_.clear();
    panelWidths_.clear();
    QList<int> sizes;
    for (const TStatusPanelLayout& item : panels) {
        auto* panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(item.MinWidth);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(2, 0, 2, 0);
        auto* label = new QLabel(panel);
        layout->addWidget(label);
        if (item.Name.isEmpty()) { // the status picture
            imgStatus_ = label;
            panel->setFixedWidth(item.Width);
        } else {
            panel->setObjectName(item.Name);
            label->setObjectName(item.LabelName);
            label->setToolTip(Tr(item.Hint));
            if (item.Slot >= 0)
                portLabels_.insert(item.Slot, label);
            panelWidths_.insert(panel, item.Width);
        }
        statusPanels_->addWidget(panel);
        statusPanels_->setStretchFactor(statusPanels_->count() - 1, 0);
        sizes << item.Width;
    }
    // What is left of the bar stays empty rather than widening the last panel.
    statusPanels_->addWidget(new QWidget);
    statusPanels_->setStretchFactor(statusPanels_->count() - 1, 1);
    sizes << 1;
    statusPanels_->setSizes(sizes);
    SetStatusIcon(0);
}

QLabel* TfrmMain::StatusLabel(const QString& name) const
{
    return statusPanels_->findChild<QLabel*>(name);
}

void TfrmMain::ShowPortStatus(int slot, const QString& text)
{
    if (QLabel* label = portLabels_.value(slot))
        label->setText(text);
}

void TfrmMain::ShowTerminalsOnline(const QString& text)
{
    if (QLabel* label = StatusLabel(QStringLiteral("stxtTillsOnline")))
        label->setText(text);
}

void TfrmMain::ShowSaleStats(TSaleStats& stats)
{
    if (QLabel* sales = StatusLabel(QStringLiteral("stxtSales")))
        sales->setText(SaleTotalText(stats.SaleTotal()));
    if (QLabel* count = StatusLabel(QStringLiteral("stxtTransactions")))
        count->setText(QString::number(stats.Sales()));
    if (QLabel* rate = StatusLabel(QStringLiteral("stxtTransactionsPSec")))
        rate->setText(QString::number(stats.TransactionsPerSecond()));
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

void TfrmMain::RefreshPortGrid()
{
    // The terminals dialog (command 2) shows the ports' queues when it has a grid for them.
    auto* dialog = findChild<QDialog*>(QStringLiteral("LaunchedDialog2"), Qt::FindDirectChildrenOnly);
    if (dialog && dialog->metaObject()->indexOfMethod("RefreshPortGrid()") >= 0)
        QMetaObject::invokeMethod(dialog, "RefreshPortGrid", Qt::DirectConnection);
}

void TfrmMain::Beep()
{
    QApplication::beep();
}

void TfrmMain::SaveStatusBarWidths()
{
    for (auto it = panelWidths_.cbegin(); it != panelWidths_.cend(); ++it)
        WriteInt(it.key()->objectName(), it.value(), QStringLiteral("StatusBar"), RegistryHive::User);
}

void TfrmMain::SavePanelSettings()
{
    WriteInt(QStringLiteral("ZADPanelHeight"), pnlZAD_->height());
    WriteInt(QStringLiteral("ZADPanelWidth"), pnlZAD_->width());
    WriteInt(QStringLiteral("ZADPanelAlign"), zadAlign_);
    WriteInt(QStringLiteral("ZADUpdatePanelHeight"), pnlUpdateZAD_->height());
    WriteInt(QStringLiteral("ZADUpdatePanelWidth"), pnlUpdateZAD_->width());
    WriteInt(QStringLiteral("ZADUpdatePanelAlign"), updateZadAlign_);
    WriteInt(QStringLiteral("SystemNoTillResets"), MenuItem(QStringLiteral("NoResetTills1"))->isChecked() ? 1 : 0);
    WriteInt(QStringLiteral("SystemNoRAMUpdates"), MenuItem(QStringLiteral("NoRAMUpdates1"))->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Exit paths

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Only the window's own close button asks; a close that the program makes (an exit
    // already confirmed, or a signal ending the program) goes through as it is.
    if (!event->spontaneous() || closing_) {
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
        if (!backOffice_) {
            LogActivity(QStringLiteral("No clerk logged on: back-office command %1 refused").arg(command),
                        {.Show = true});
            return;
        }
        ISetupDialogs* dialogs = seam_(seams_.SetupDialogs, "the back-office dialogs");
        if (!dialogs)
            return;
        if (QDialog* dialog = dialogs->CreateDialog(command, this)) {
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
        SaveMainLayout();
        QCoreApplication::processEvents();
        QCoreApplication::quit();
        return;
    }
    if (command == 10)
        FloatActivity(flag != 0);
}

void TfrmMain::WMLaunchDialog(int wParam, int lParam)
{
    if (!IsDatabaseMode() && wParam >= 1 && wParam <= 10) {
        LaunchDialogCommand(wParam, lParam);
        return;
    }
    LogActivity(QStringLiteral("Invalid Launch Dialog Command, ") + QString::number(wParam) + QStringLiteral(" ,") +
                    QString::number(lParam), {.Show = true});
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

void TfrmMain::BeginShutdown()
{
    // From here a close is the program's own: it is not asked about again.
    closing_ = true;
    if (launchServer_)
        launchServer_->close();
}

} // namespace bv
