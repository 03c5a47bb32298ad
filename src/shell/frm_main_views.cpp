// The main window's menus and their commands, the toolbar built from its table, the four
// views, the saved layout, the floating activity panel, the tray icon and the split drag.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/program_folder.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/frm_toolbar_config.h"
#include "shell/language.h"
#include "shell/module_launcher.h"
#include "shell/toolbar_file.h"
#include "shell/utilities.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRubberBand>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QVBoxLayout>

namespace bv {

namespace {

const QString kLayoutKey = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\MainProperties\\");
constexpr int kDefaultHeight = 600;
constexpr int kDragThreshold = 100;

qint32 MachineInt(const QString& name, qint32 def = 0)
{
    return RegReadInteger(name, SystemSettingsKey(), RegistryHive::Machine, def);
}

void WriteMachineInt(const QString& name, qint32 value)
{
    RegWriteInteger(name, value, SystemSettingsKey(), RegistryHive::Machine);
}

QString Tr(const QString& text)
{
    return TranslateText(text);
}

bool TrayInterfaceDisabled()
{
    return MachineInt(QStringLiteral("SystemTrayUserInterfaceDisabled")) != 0;
}

// A caption's accelerator: Ctrl and the character after the first "&", upper-cased.
QKeySequence AcceleratorOf(const QString& caption)
{
    const int at = caption.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= caption.size())
        return {};
    return QKeySequence(QStringLiteral("Ctrl+") + caption.at(at + 1).toUpper());
}

QString WithoutFirstAmpersand(QString caption)
{
    const int at = caption.indexOf(QLatin1Char('&'));
    if (at >= 0)
        caption.remove(at, 1);
    return caption;
}

// The icon file of a button: as named, else under the program folder.
QString IconFile(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    QString name = icon;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).isFile())
        return name;
    const QString under = ProgramFolder() + (name.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
    return QFileInfo(under).isFile() ? under : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Menus

QAction* TfrmMain::Command(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& handler,
                           bool checkable)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setCheckable(checkable);
    a->setProperty("bvEnabled", true);
    if (handler)
        connect(a, &QAction::triggered, this, [this, name, handler] {
            // A command reached another way than an enabled item still needs the back office.
            if (!backOffice_) {
                LogActivity(QStringLiteral("No clerk logged on: %1 refused").arg(name), 0, 0, 1, 0);
                return;
            }
            handler();
        });
    return a;
}

QAction* TfrmMain::ViewItem(QMenu* menu, const QString& name, int view, bool selfChecking)
{
    static const char* const captions[] = {"Show Menu", "Show Activity", "Show StatusBar", "Show Toolbar"};
    QAction* a = menu->addAction(QLatin1String(captions[view]));
    a->setObjectName(name);
    a->setCheckable(true);
    a->setChecked(true);
    a->setProperty("bvView", true);
    viewItems_[view] << a;
    connect(a, &QAction::triggered, this, [this, a, view, selfChecking] { ViewClicked(a, view, selfChecking); });
    return a;
}

void TfrmMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mngFile"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit12"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    connect(exit, &QAction::triggered, this, [this] { Exit12Click(); });

    const bool database = IsDatabaseMode();
    mnuEdit_ = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit_->addSeparator()->setObjectName(QStringLiteral("N1")); // toolbar items go in above it
    Command(mnuEdit_, QStringLiteral("ToolBarConfiguration12"), QStringLiteral("Toolbar configuration"),
            [this] { ToolBarConfiguration12Click(); });
    mnuEdit_->addSeparator();
    QAction* audit = Command(mnuEdit_, QStringLiteral("mniAuditLog1"), QStringLiteral("Audit Log"), [this] {
        if (IsDatabaseMode())
            OpenModuleDialog(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Fendrake.dll"));
    });
    audit->setProperty("bvEnabled", database && SiteType() == 1);
    audit->setVisible(false);
    Command(mnuEdit_, QStringLiteral("mitCommunications2"), QStringLiteral("Communications"),
            [this] { OpenForm(QStringLiteral("TfrmCommunications")); });
    Command(mnuEdit_, QStringLiteral("CashUp12"), QStringLiteral("Credit card maintenance"), [this] { CashUp12Click(); });
    Command(mnuEdit_, QStringLiteral("CreditData2"), QStringLiteral("Credit cards"), [this] { CreditData2Click(); });
    Command(mnuEdit_, QStringLiteral("LoyaltyData12"), QStringLiteral("Member data"),
            [this] { OpenForm(QStringLiteral("TfrmOLoyalty")); });
    Command(mnuEdit_, QStringLiteral("Languagesetup12"), QStringLiteral("Language setup"), [this] {
        OpenModuleDialog(QStringLiteral("DialogInvokeHandleClerkModeDate"),
                         IsDatabaseMode() ? QStringLiteral("Sorvelline.dll") : QStringLiteral("Tindravel.dll"));
    });
    Command(mnuEdit_, QStringLiteral("PreparationInstructions12"), QStringLiteral("PLU notes"),
            [this] { OpenForm(QStringLiteral("TfrmPLUNotes")); })
        ->setProperty("bvEnabled", !database);
    Command(mnuEdit_, QStringLiteral("Reportperiods12"), QStringLiteral("Report periods"),
            [this] { OpenForm(QStringLiteral("TfrmReportPeriods")); })
        ->setVisible(false);
    Command(mnuEdit_, QStringLiteral("ResetTillReportData12"), QStringLiteral("Reset terminal report data"), [this] {
        if (ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to reset the terminal report data?")),
                           Tr(QStringLiteral("Confirm")), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        FlagTillsForSalesUpdate(Tables().Terminals);
        if (IsDatabaseMode())
            RequestPendingTillUpdates();
        if (ResetSaleStats)
            ResetSaleStats();
    });
    QMenu* sbOptions = mnuEdit_->addMenu(QStringLiteral("Statusbar options"));
    sbOptions->menuAction()->setProperty("bvEnabled", true);
    Command(sbOptions, QStringLiteral("ResetStatusbarTotals1"), QStringLiteral("Clear sale totals"),
            [this] { ResetStatusbarTotals1Click(); });
    Command(sbOptions, QStringLiteral("Autoreset1"), QStringLiteral("Auto reset"), [this] { Autoreset1Click(); });
    Command(mnuEdit_, QStringLiteral("DozuridoData12"), QStringLiteral("Dozurido Data"),
            [this] { OpenForm(QStringLiteral("TfrmODozurido")); });
    QAction* traffic = Command(mnuEdit_, QStringLiteral("TillTraffic12"), QStringLiteral("Terminal traffic"),
                               [this] { OpenForm(QStringLiteral("TfrmTraffic")); });
    traffic->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    traffic->setProperty("bvEnabled", false);
    traffic->setVisible(false);
    Command(mnuEdit_, QStringLiteral("TableManager12"), QStringLiteral("Table manager"),
            [this] { OpenForm(QStringLiteral("TfrmTableManager")); })
        ->setProperty("bvEnabled", false);
    Command(mnuEdit_, QStringLiteral("TableRestore12"), QStringLiteral("Table restore"),
            [this] { OpenForm(QStringLiteral("TfrmTableRestore")); });
    Command(mnuEdit_, QStringLiteral("TillTest12"), QStringLiteral("Terminal test"),
            [this] { OpenForm(QStringLiteral("TfrmTillTest")); });
    Command(mnuEdit_, QStringLiteral("UpdateManager12"), QStringLiteral("Terminal manager"),
            [this] { OpenForm(QStringLiteral("TfrmUpdate"), true); });

    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("Window1"));
    ViewItem(window, QStringLiteral("ShowMain12"), 0, true);
    ViewItem(window, QStringLiteral("ShowActivity12"), 1, true);
    ViewItem(window, QStringLiteral("ShowStatusBar1"), 2, true);
    ViewItem(window, QStringLiteral("ShowToolbar12"), 3, true);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction* contents = help->addAction(QStringLiteral("&Contents"));
    contents->setObjectName(QStringLiteral("Contents12"));
    connect(contents, &QAction::triggered, this, [this] { seam_.ReportMissing(QStringLiteral("the help file")); });
    help->addAction(QStringLiteral("&Search for help on..."))->setVisible(false);
    QAction* howTo = help->addAction(QStringLiteral("&How to use help"));
    howTo->setVisible(false);
    howTo->setEnabled(false);
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("About12"));
    connect(about, &QAction::triggered, this, [this] { OpenForm(QStringLiteral("TfrmAbout"), true); });

    // The activity window's popup.
    pmuZAD_ = new QMenu(this);
    pmuZAD_->setObjectName(QStringLiteral("pmuZAD"));
    QMenu* views = pmuZAD_->addMenu(QStringLiteral("Views"));
    views->setObjectName(QStringLiteral("Views1"));
    views->menuAction()->setProperty("bvView", true);
    ViewItem(views, QStringLiteral("ShowMain2"), 0, false);
    ViewItem(views, QStringLiteral("ShowActivity2"), 1, false);
    ViewItem(views, QStringLiteral("ShowStatusBar2"), 2, false);
    ViewItem(views, QStringLiteral("ShowToolbar2"), 3, false);
    auto updateMask = [this](int bit) {
        return [this, bit] {
            quint16& mask = SystemSettings().UpdateSwitch;
            const char* names[] = {nullptr, "smuKeypad", "smuPLU", "smuMember", "smuOther"};
            if (bit == 0)
                mask = MenuItem(QStringLiteral("Update1"))->isChecked() ? 0xFF : 0;
            else if (MenuItem(QLatin1String(names[bit]))->isChecked())
                mask |= quint16(1u << bit);
            else
                mask &= quint16(~(1u << bit));
            SyncSelectiveUpdateMenu();
            if (IsDatabaseMode())
                CallUpdateState(mask != 0, 0);
            WriteSettingsBack();
        };
    };
    Command(pmuZAD_, QStringLiteral("Update1"), QStringLiteral("&Update"), updateMask(0), true)->setVisible(false);
    Command(pmuZAD_, QStringLiteral("RequestUpdates1"), QStringLiteral("Request Updates"),
            [] { RequestPendingTillUpdates(); })
        ->setVisible(database);
    Command(pmuZAD_, QStringLiteral("NoResetTills1"), QStringLiteral("No Terminal Resets"), {}, true)->setVisible(false);
    Command(pmuZAD_, QStringLiteral("NoRAMUpdates1"), QStringLiteral("No RAM Updates"), {}, true)->setVisible(false);
    QMenu* selective = pmuZAD_->addMenu(QStringLiteral("Selective U&pdate"));
    selective->setObjectName(QStringLiteral("smuSelectiveUpdate"));
    selective->menuAction()->setProperty("bvEnabled", true);
    selective->menuAction()->setVisible(false);
    Command(selective, QStringLiteral("smuKeypad"), QStringLiteral("&Keypad"), updateMask(1), true);
    Command(selective, QStringLiteral("smuPLU"), QStringLiteral("&PLU"), updateMask(2), true);
    Command(selective, QStringLiteral("smuMember"), QStringLiteral("&Member"), updateMask(3), true);
    Command(selective, QStringLiteral("smuOther"), QStringLiteral("&Other"), updateMask(4), true);
    Command(pmuZAD_, QStringLiteral("Sales2"), QStringLiteral("&Sales"), [this] {
        const quint8 on = MenuItem(QStringLiteral("Sales2"))->isChecked() ? 1 : 0;
        if (on != SystemSettings().SalesIntake) {
            SystemSettings().SalesIntake = on;
            WriteSettingsBack();
        }
    }, true)->setVisible(false);
    Command(pmuZAD_, QStringLiteral("ForceUpdateToAll1"), QStringLiteral("Force Update"), [] {
        for (int kind : {2, 3, 5, 6, 7, 8, 21})
            CallSetTillUpdate(0, kind, QString());
        RequestPendingTillUpdates();
    })->setVisible(false);
    Command(pmuZAD_, QStringLiteral("RequestExchangeSales1"), QStringLiteral("Request Exchange Sales"), [] {
        if (auto f = GetDataAccessProcAs<void (*)()>(QStringLiteral("RequestVemraSQLExchangeSalesProcess")))
            f();
    })->setVisible(false);
    Command(pmuZAD_, QStringLiteral("CashSales1"), QStringLiteral("Cash Sales"), [this] {
        if (IShellLinks* links = seam_(seams_.Links, "the till links"))
            links->SendCashSales();
    })->setVisible(false);
    QMenu* zad = pmuZAD_->addMenu(QStringLiteral("ZAD Settings"));
    zad->menuAction()->setProperty("bvEnabled", true);
    Command(zad, QStringLiteral("Detail1"), QStringLiteral("&Detail"), [this] {
        const quint8 on = MenuItem(QStringLiteral("Detail1"))->isChecked() ? 1 : 0;
        if (on == SystemSettings().ActivityDetail)
            return;
        SystemSettings().ActivityDetail = on;
        if (IsDatabaseMode())
            CallSetReceiptDetailed(on != 0);
        WriteSettingsBack();
    }, true);
    QAction* split = Command(zad, QStringLiteral("SplitZAD1"), QStringLiteral("Split ZAD"), [this] {
        const bool on = MenuItem(QStringLiteral("SplitZAD1"))->isChecked();
        if (!on)
            SavePanelSettings();
        WriteMachineInt(QStringLiteral("SplitZAD"), on ? 1 : 0);
    }, true);
    connect(split, &QAction::toggled, this, [this] {
        if (pnlZADHost_->isVisibleTo(this))
            ArrangeActivityPanels();
    });
    Command(pmuZAD_, QStringLiteral("UpdateManager1"), QStringLiteral("Terminal Manager"),
            [this] { OpenForm(QStringLiteral("TfrmUpdate"), true); });
    Command(pmuZAD_, QStringLiteral("miForceDeviceOnline"), QStringLiteral("Force Device Online"), [this] {
        WriteMachineInt(QStringLiteral("ForceDeviceOnline"), MenuItem(QStringLiteral("miForceDeviceOnline"))->isChecked() ? 1 : 0);
    }, true)->setVisible(false);
    connect(pmuZAD_, &QMenu::aboutToShow, this, &TfrmMain::UpdateViewMenus);
    pnlZADHost_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlZADHost_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmuZAD_->popup(pnlZADHost_->mapToGlobal(p)); });

    // The status bar's popup.
    pmuViews_ = new QMenu(this);
    pmuViews_->setObjectName(QStringLiteral("pmuViews"));
    ViewItem(pmuViews_, QStringLiteral("ShowMain3"), 0, false);
    ViewItem(pmuViews_, QStringLiteral("ShowActivity3"), 1, false);
    ViewItem(pmuViews_, QStringLiteral("ShowStatusBar3"), 2, false);
    ViewItem(pmuViews_, QStringLiteral("ShowToolbar3"), 3, false);
    Command(pmuViews_, QStringLiteral("Displaytextbelow1"), QStringLiteral("Display text below"),
            [this] { Displaytextbelow1Click(); }, true)
        ->setChecked(true);
    QMenu* sbOptions2 = pmuViews_->addMenu(QStringLiteral("Statusbar Options"));
    sbOptions2->menuAction()->setProperty("bvEnabled", true);
    Command(sbOptions2, QStringLiteral("ResetStatusbarTotals2"), QStringLiteral("Clear sale totals"),
            [this] { ResetStatusbarTotals1Click(); });
    Command(sbOptions2, QStringLiteral("Autoreset2"), QStringLiteral("Auto reset"), [this] { Autoreset1Click(); });
    connect(pmuViews_, &QMenu::aboutToShow, this, &TfrmMain::UpdateViewMenus);
    pnlStatus_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlStatus_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmuViews_->popup(pnlStatus_->mapToGlobal(p)); });

    // The tray icon's menu: toolbar commands go in above the marker.
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    mySeparator_ = trayMenu_->addSeparator();
    mySeparator_->setObjectName(QStringLiteral("MySeperator"));
    mySeparator_->setVisible(false);
    QAction* trayExit = trayMenu_->addAction(QStringLiteral("Exit"));
    trayExit->setObjectName(QStringLiteral("Exit2"));
    connect(trayExit, &QAction::triggered, this, [this] { Exit2Click(); });
    tiVemra_ = new QSystemTrayIcon(this);
    tiVemra_->setObjectName(QStringLiteral("tiVemra"));
    tiVemra_->setContextMenu(trayMenu_);
    tiVemra_->setToolTip(DataFileStem() + QStringLiteral(" v") + ProgramVersionText());
    connect(tiVemra_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            tiVemraClick();
    });
}

void TfrmMain::OpenForm(const QString& form, bool modeless)
{
    if (auto* existing = findChild<QDialog*>(form, Qt::FindDirectChildrenOnly)) {
        BringWindowToFront(existing);
        return;
    }
    IBackOfficeForms* forms = seam_(seams_.BackOfficeForms, QStringLiteral("the maintenance forms"));
    QDialog* dialog = forms ? forms->CreateForm(form, this) : nullptr;
    if (!dialog) {
        if (forms)
            seam_.ReportMissing(form);
        ShowMessageBox(Tr(QStringLiteral("This dialog is not available yet.")), Tr(QStringLiteral("Information")), MB_OK);
        return;
    }
    dialog->setObjectName(form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    BringWindowToFront(dialog);
    if (modeless)
        dialog->show();
    else
        dialog->exec();
}

void TfrmMain::OpenModuleDialog(const QString& entry, const QString& library)
{
    const QString path = ProgramFolderPath(library, true);
    if (path.isEmpty())
        return;
    launcher_->Context.Owner = quintptr(winId());
    launcher_->LaunchDialogModule(entry, path);
}

void TfrmMain::ToolBarConfiguration12Click()
{
    TfrmToolbarConfig dialog(this);
    dialog.exec();
    if (dialog.Stored())
        BuildToolbarButtons();
}

bool TfrmMain::CardLogonGranted(const QString& caption)
{
    // Card data needs a logon that reaches card rights, in both modes.
    ICardLogon* logon = seam_(seams_.CardLogon, QStringLiteral("the card-data logon"));
    const int level = logon ? logon->RequestCardLogon(caption, QStringLiteral("Cancel")) : 0;
    if (level == 3 || level == 4)
        return true;
    ShowMessageBox(Tr(QStringLiteral("Administrator rights required!")), Tr(QStringLiteral("Error")), MB_OK | MB_ICONERROR);
    return false;
}

void TfrmMain::CreditData2Click()
{
    if (CardLogonGranted(QStringLiteral("Credit cards")))
        OpenForm(QStringLiteral("TfrmCredit"));
}

void TfrmMain::CashUp12Click()
{
    if (!CardLogonGranted(QStringLiteral("Credit card maintenance")))
        return;
    if (IsDatabaseMode()) {
        launcher_->Context.Owner = quintptr(winId());
        launcher_->CallCCMInvokeDialog();
    } else {
        OpenForm(QStringLiteral("TfrmCashUp"));
    }
}

void TfrmMain::ResetStatusbarTotals1Click()
{
    if (ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to clear the sales totals from the statusbar ?")),
                       Tr(QStringLiteral("Warning")), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (ResetSaleStats)
        ResetSaleStats();
    else
        seam_.ReportMissing(QStringLiteral("the sale statistics"));
}

void TfrmMain::Autoreset1Click()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        BringWindowToFront(modal);
        return;
    }
    if (ConfigureAutoReset)
        ConfigureAutoReset();
    else
        seam_.ReportMissing(QStringLiteral("the automatic reset"));
}

void TfrmMain::Displaytextbelow1Click()
{
    const bool below = MenuItem(QStringLiteral("Displaytextbelow1"))->isChecked();
    SystemSettings().ToolbarTextBelow = below ? 1 : 0;
    tbMain_->setToolButtonStyle(below ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    WriteSettingsBack();
}

// ---------------------------------------------------------------------------------------
// Toolbar

bool TfrmMain::Granted(int id) const
{
    if (!ClerkLogonRequired())
        return true;
    return rightsActive_ && ToolbarButtonGranted(rights_, id, IsDatabaseMode());
}

void TfrmMain::ClearToolbarButtons()
{
    for (QAction* a : tbMain_->actions()) {
        tbMain_->removeAction(a);
        a->deleteLater();
    }
}

void TfrmMain::RemoveToolbarMenuItems()
{
    for (QMenu* menu : {mnuEdit_, trayMenu_})
        for (QAction* a : menu->actions())
            if (a->property("bvToolbarId").toInt() > 0) {
                menu->removeAction(a);
                a->deleteLater();
            }
}

void TfrmMain::HideMenuCommandItems()
{
    // The menu follows the right of the settings button (4); a mode without one leaves it to the logon.
    bool hide = false;
    if (rightsActive_ && ClerkLogonRequired()) {
        const int right = MapToolbarIdToRight(4, IsDatabaseMode());
        hide = right >= 0 && rights_[std::size_t(right)] == 1;
    }
    for (QAction* a : mnuEdit_->actions()) {
        if (a->isSeparator() || a->property("bvToolbarId").toInt() > 0)
            continue;
        if (!a->property("bvEnabled").toBool())
            continue;
        a->setVisible(!hide);
    }
}

void TfrmMain::AddToolbarMenuItem(const QString& caption, const QString& hint, int id, bool tray)
{
    QAction* separator = nullptr;
    for (QAction* a : mnuEdit_->actions())
        if (a->isSeparator()) {
            separator = a;
            break;
        }
    auto make = [&](QMenu* menu, QAction* before, bool shortcut) {
        auto* item = new QAction(caption, menu);
        item->setObjectName(QStringLiteral("mnuToolbar%1").arg(id));
        item->setStatusTip(hint);
        item->setProperty("bvToolbarId", id);
        item->setProperty("bvEnabled", true);
        item->setEnabled(backOffice_);
        if (shortcut)
            item->setShortcut(AcceleratorOf(caption));
        connect(item, &QAction::triggered, this, [this, id] { ToolbarButtonClick(id); });
        menu->insertAction(before, item);
    };
    make(mnuEdit_, separator, true);
    if (tray)
        make(trayMenu_, mySeparator_, false);
}

void TfrmMain::BuildToolbarButtons()
{
    {
        TToolbarTable table;
        if (!TToolbarTable::Exists()) {
            table.AddDefaultToolbarButtons(KitchenMonitorAvailable());
            table.SetupStandardToolbarButtons(CurrentToolbarMode());
        }
        table.ApplyOrganisationButton();
        table.Save();
    }
    ClearToolbarButtons();
    tbMain_->setWindowTitle(DataFileStem());
    RemoveToolbarMenuItems();
    HideMenuCommandItems();
    const bool below = SystemSettings().ToolbarTextBelow != 0;
    tbMain_->setToolButtonStyle(below ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    MenuItem(QStringLiteral("Displaytextbelow1"))->setChecked(below);
    const bool tray = !TrayInterfaceDisabled();
    for (const BTS& b : ShownToolbarButtons()) {
        if (!Granted(b.ID))
            continue;
        const QString text = WithoutFirstAmpersand(b.Caption);
        auto* button = new QAction(text, tbMain_);
        button->setObjectName(QStringLiteral("tbtn%1").arg(b.ID));
        button->setToolTip(text + QStringLiteral("..."));
        button->setProperty("bvToolbarId", b.ID);
        const QString icon = IconFile(b.Icon);
        if (!icon.isEmpty())
            button->setIcon(QIcon(icon));
        connect(button, &QAction::triggered, this, [this, id = b.ID] { ToolbarButtonClick(id); });
        tbMain_->addAction(button);
        AddToolbarMenuItem(b.Caption, text + QStringLiteral("..."), b.ID, tray);
    }
}

void TfrmMain::ToolbarButtonClick(int id)
{
    if (!backOffice_ || !Granted(id)) {
        LogActivity(QStringLiteral("Toolbar button %1 refused: no clerk with the right is logged on").arg(id), 0, 0, 1, 0);
        return;
    }
    launcher_->Context.Owner = quintptr(winId());
    if (id == kReportsButton)
        launcher_->LaunchReports();
    else if (id >= 100 && id < 200)
        LaunchDialogCommand(id % 100, 0);
    else
        launcher_->LaunchToolbarButton(id);
}

// ---------------------------------------------------------------------------------------
// Views

bool TfrmMain::ViewShown(int view) const
{
    switch (view) {
    case 0: return !menuBar()->isHidden();
    case 1: return !pnlActivity_->isHidden() && !(floatSite_ ? floatSite_->isHidden() : pnlActivitySite_->isHidden());
    case 2: return !pnlStatus_->isHidden();
    default: return !tbMain_->isHidden();
    }
}

void TfrmMain::SetViewShown(int view, bool shown)
{
    switch (view) {
    case 0: menuBar()->setVisible(shown); break;
    case 1:
        pnlActivity_->setVisible(shown);
        (floatSite_ ? floatSite_ : pnlActivitySite_)->setVisible(shown);
        break;
    case 2: pnlStatus_->setVisible(shown); break;
    default: tbMain_->setVisible(shown); break;
    }
    for (QAction* a : viewItems_[view])
        a->setChecked(ViewShown(view));
    UpdateViewMenus();
}

void TfrmMain::ViewClicked(QAction* item, int view, bool selfChecking)
{
    // Window menu items check themselves; a popup's copy says the state before the click.
    const bool shown = selfChecking ? item->isChecked() : !item->isChecked();
    SetViewShown(view, shown);
}

void TfrmMain::UpdateViewMenus()
{
    if (IsDatabaseMode())
        MenuItem(QStringLiteral("RequestUpdates1"))
            ->setText(SystemSettings().UpdateSwitch != 0 ? QStringLiteral("Request Updates")
                                                         : QStringLiteral("Request Priority Msgs"));
    int visible = 0, last = -1;
    for (int view = 0; view < 4; ++view) {
        const bool shown = ViewShown(view);
        for (QAction* a : viewItems_[view])
            a->setChecked(shown);
        if (shown) {
            ++visible;
            last = view;
        }
    }
    // The last view shown cannot be hidden.
    for (int view = 0; view < 4; ++view)
        for (QAction* a : viewItems_[view])
            a->setEnabled(!(visible == 1 && view == last));
}

// ---------------------------------------------------------------------------------------
// Layout

void TfrmMain::SaveMainLayout()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(kLayoutKey, true))
        return;
    auto saveDock = [&](QWidget* control, const QString& name) {
        const bool floating = control->isWindow();
        const QRect r = control->geometry();
        reg.WriteBool(name + QStringLiteral("_Floating"), floating);
        reg.WriteInteger(name + QStringLiteral("_Left"), r.left());
        reg.WriteInteger(name + QStringLiteral("_Top"), r.top());
        reg.WriteInteger(name + QStringLiteral("_Width"), r.width());
        reg.WriteInteger(name + QStringLiteral("_Height"), r.height());
    };
    if (!(tiVemra_->isVisible() && !TrayInterfaceDisabled())) {
        saveDock(floatSite_ ? floatSite_ : pnlActivity_, QStringLiteral("Activity"));
        saveDock(pnlStatus_, QStringLiteral("Status"));
    }
    saveDock(this, QStringLiteral("Main"));
    reg.WriteBool(QStringLiteral("Tool_Visible"), !tbMain_->isHidden());
    reg.WriteInteger(QStringLiteral("Docked_To"), int(toolBarArea(tbMain_)));
    reg.WriteBool(QStringLiteral("Main_Visible"), !menuBar()->isHidden());
    reg.WriteBool(QStringLiteral("Activity_Visible"),
                  floatSite_ ? !floatSite_->isHidden() : !pnlActivitySite_->isHidden());
    reg.WriteBool(QStringLiteral("Status_Visible"), !pnlStatus_->parentWidget()->isHidden());
    reg.CloseKey();
}

void TfrmMain::RestoreMainLayout()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(kLayoutKey)) {
        resize(width(), kDefaultHeight);
        return;
    }
    // A value missing ends the restore there, as a layout of an older version does.
    auto read = [&](const char* name, int& value) {
        if (!reg.ValueExists(QLatin1String(name)))
            return false;
        value = reg.ReadInteger(QLatin1String(name));
        return true;
    };
    int left = 0, top = 0, h = 0, w = 0, docked = 0;
    bool complete = false;
    do {
        if (!read("Main_Left", left) || !read("Main_Top", top))
            break;
        move(left, top);
        if (!read("Main_Height", h))
            break;
        resize(width(), h);
        if (!read("Main_Width", w))
            break;
        resize(w, h);
        if (!reg.ValueExists(QStringLiteral("Main_Visible")))
            break;
        if (!reg.ReadBool(QStringLiteral("Main_Visible"), true))
            SetViewShown(0, false);
        if (!read("Docked_To", docked))
            break;
        const auto area = Qt::ToolBarArea(docked);
        if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea || area == Qt::TopToolBarArea ||
            area == Qt::BottomToolBarArea)
            addToolBar(area, tbMain_);
        if (!reg.ValueExists(QStringLiteral("Tool_Visible")))
            break;
        SetViewShown(3, reg.ReadBool(QStringLiteral("Tool_Visible"), true));
        complete = true;
    } while (false);
    if (!complete)
        resize(width(), kDefaultHeight);
    reg.CloseKey();
}

bool TfrmMain::ActivityFloating() const
{
    return floatSite_ != nullptr;
}

void TfrmMain::FloatActivity(bool alone)
{
    Registry reg(RegistryHive::User);
    const bool open = reg.OpenKey(kLayoutKey, true);
    if (alone && !floatSite_) {
        floatSite_ = new QWidget(this, Qt::Window);
        floatSite_->setObjectName(QStringLiteral("TfrmFloatSite"));
        floatSite_->installEventFilter(this);
        floatSite_->setWindowTitle(DataFileStem());
        auto* layout = new QVBoxLayout(floatSite_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pnlActivity_);
        const QRect r = open ? ReadFloatRect(reg, QStringLiteral("Activity")) : QRect();
        if (r.width() > 0 && r.height() > 0)
            floatSite_->setGeometry(r);
        pnlActivitySite_->hide();
        floatSite_->show();
        pnlActivity_->show();
        BringWindowToFront(floatSite_);
    } else if (!alone && floatSite_) {
        if (open) {
            const QRect r = floatSite_->geometry();
            reg.WriteBool(QStringLiteral("Activity_Floating"), true);
            reg.WriteInteger(QStringLiteral("Activity_Left"), r.left());
            reg.WriteInteger(QStringLiteral("Activity_Top"), r.top());
            reg.WriteInteger(QStringLiteral("Activity_Width"), r.width());
            reg.WriteInteger(QStringLiteral("Activity_Height"), r.height());
        }
        pnlActivitySite_->layout()->addWidget(pnlActivity_);
        delete floatSite_;
        floatSite_ = nullptr;
        pnlActivitySite_->setVisible(!isHidden());
        pnlActivity_->show();
    }
    reg.CloseKey();
}

void TfrmMain::SetTrayIconActive(bool active)
{
    tiVemra_->setVisible(active);
}

void TfrmMain::tiVemraClick()
{
    if (TrayInterfaceDisabled() || isVisible())
        return;
    showNormal();
    QWidget* modal = QApplication::activeModalWidget();
    BringWindowToFront(modal ? modal : this);
}

// ---------------------------------------------------------------------------------------
// Split drag

QRect CalcDockRect(const QSize& host, const QRect& panel, const QPoint& mouse)
{
    const int h = host.height(), w = host.width();
    const bool fullHeight = panel.height() >= h - 2, fullWidth = panel.width() >= w - 2;
    const int panelBottom = panel.top() + panel.height(), panelRight = panel.left() + panel.width();
    if (mouse.y() < h / 4) {
        if (!fullHeight && panel.top() <= 2)
            return {};
        return QRect(0, 0, w, fullHeight ? h / 2 : panel.top());
    }
    if (mouse.y() > 3 * h / 4) {
        if (!fullHeight && panelBottom >= h - 2)
            return {};
        const int top = fullHeight ? h / 2 : panelBottom;
        return QRect(0, top, w, h - top);
    }
    if (mouse.x() < w / 4) {
        if (!fullWidth && panel.left() <= 2)
            return {};
        return QRect(0, 0, fullWidth ? w / 2 : panel.left(), h);
    }
    if (mouse.x() > 3 * w / 4) {
        if (!fullWidth && panelRight >= w - 2)
            return {};
        const int left = fullWidth ? w / 2 : panelRight;
        return QRect(left, 0, w - left, h);
    }
    return {};
}

void TfrmMain::SplitDragPress(QWidget*, const QPoint& hostPoint)
{
    if (!MenuItem(QStringLiteral("SplitZAD1"))->isChecked())
        return;
    dragPress_ = hostPoint;
}

void TfrmMain::SplitDragMove(QWidget* panel, const QPoint& hostPoint)
{
    if (!MenuItem(QStringLiteral("SplitZAD1"))->isChecked())
        return;
    if (dragPress_.x() == 0 || dragPress_.y() == 0)
        dragPress_ = hostPoint;
    const QPoint moved = hostPoint - dragPress_;
    if (qAbs(moved.x()) <= kDragThreshold && qAbs(moved.y()) <= kDragThreshold)
        return;
    const QRect zone = CalcDockRect(pnlZADHost_->size(), panel->geometry(), hostPoint);
    if (zone == dragZone_)
        return;
    dragZone_ = zone;
    if (!dockFrame_)
        dockFrame_ = new QRubberBand(QRubberBand::Rectangle, pnlZADHost_);
    dockFrame_->setGeometry(zone);
    dockFrame_->setVisible(!zone.isEmpty());
}

void TfrmMain::SplitDragRelease(QWidget* panel, const QPoint& hostPoint)
{
    const QPoint moved = hostPoint - dragPress_;
    const int threshold = panel == pnlUpdateZAD_ ? 10 : kDragThreshold;
    const bool dragged = qAbs(moved.x()) > threshold || qAbs(moved.y()) > threshold;
    const QRect zone = dragZone_;
    dragZone_ = QRect();
    if (dockFrame_)
        dockFrame_->hide();
    if (panel != pnlUpdateZAD_)
        dragPress_ = QPoint();
    if (!dragged || zone.isEmpty() || !MenuItem(QStringLiteral("SplitZAD1"))->isChecked())
        return;
    const int hostWidth = pnlZADHost_->width();
    int align, size;
    if (zone.width() < hostWidth - 2) {
        align = zone.left() > 2 ? alRight : alLeft;
        size = zone.width();
    } else {
        align = zone.top() > 2 ? alBottom : alTop;
        size = zone.height();
    }
    const bool vertical = align == alTop || align == alBottom;
    // The moving panel takes the side; the other fills the rest.
    if (panel == pnlUpdateZAD_) {
        WriteMachineInt(QStringLiteral("ZADUpdatePanelAlign"), align);
        WriteMachineInt(vertical ? QStringLiteral("ZADUpdatePanelHeight") : QStringLiteral("ZADUpdatePanelWidth"), size);
    } else {
        WriteMachineInt(QStringLiteral("ZADUpdatePanelAlign"), alClient);
        WriteMachineInt(QStringLiteral("ZADPanelAlign"), align);
        WriteMachineInt(vertical ? QStringLiteral("ZADPanelHeight") : QStringLiteral("ZADPanelWidth"), size);
    }
    ArrangeActivityPanels();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (floatSite_ && watched == floatSite_) {
        // Closing the floating activity window keeps its layout and docks the panel back.
        if (type == QEvent::Close)
            QMetaObject::invokeMethod(this, [this] { FloatActivity(false); }, Qt::QueuedConnection);
        return QMainWindow::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* panel = (widget == pnlUpdateZAD_ || widget == lstUpdateZAD_->viewport()) ? pnlUpdateZAD_ : pnlZAD_;
        const QPoint hostPoint = widget->mapTo(pnlZADHost_, mouse->position().toPoint());
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            SplitDragPress(panel, hostPoint);
        else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
            SplitDragMove(panel, hostPoint);
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            SplitDragRelease(panel, hostPoint);
    } else if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        seam_.ReportMissing(QStringLiteral("the help file"));
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace bv
