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
#include <map>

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
                LogActivity(QStringLiteral("No clerk logged on: %1 refused").arg(name), {.Show = true});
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

// One row of the menus, built in order like the toolbar's table. `in` names the menu the row
// goes in; a Menu row makes one (in the bar, a popup of the window when `in` is empty, or a
// submenu) that later rows name by `name` (its object name unless kUnnamed).
struct TfrmMain::MenuRow {
    enum Kind : quint8 {
        Menu,
        Command,   // a back-office command: refused while nobody is logged on
        Plain,     // runs whoever is logged on (exit, help)
        View,      // one of the four view switches; `view` says which
        Separator,
    };
    Kind kind;
    const char* in;
    const char* name;
    const char* caption;
    void (*run)(TfrmMain&) = nullptr;
    quint8 flags = 0;
    const char* shortcut = nullptr;
    int view = 0;
};

namespace {
enum : quint8 {
    kCheckable = 1,
    kChecked = 2,
    kHidden = 4,
    kOff = 8,           // a command that stays disabled (its "bvEnabled" is false)
    kDisabled = 16,     // a plain item that stays disabled
    kSelfChecking = 32, // a view switch that checks itself
    kUnnamed = 64,      // a menu without an object name; `name` is only its key here
    kInBar = 128,       // a menu of the menu bar
};
} // namespace

void TfrmMain::UpdateSwitchClicked(int bit)
{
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
}

const TfrmMain::MenuRow TfrmMain::kMenuRows[] = {
    {MenuRow::Menu, "", "mngFile", "&File", nullptr, kInBar},
    {MenuRow::Plain, "mngFile", "Exit12", "E&xit", [](TfrmMain& f) { f.Exit12Click(); }, 0, "Alt+X"},

    {MenuRow::Menu, "", "mnuEdit", "&Edit", nullptr, kInBar},
    {MenuRow::Separator, "mnuEdit", "N1", nullptr}, // toolbar items go in above it
    {MenuRow::Command, "mnuEdit", "ToolBarConfiguration12", "Toolbar configuration",
     [](TfrmMain& f) { f.ToolBarConfiguration12Click(); }},
    {MenuRow::Separator, "mnuEdit", "", nullptr},
    {MenuRow::Command, "mnuEdit", "mniAuditLog1", "Audit Log",
     [](TfrmMain& f) {
         if (IsDatabaseMode())
             f.OpenModuleDialog(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Fendrake.dll"));
     },
     kHidden},
    {MenuRow::Command, "mnuEdit", "mitCommunications2", "Communications",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmCommunications")); }},
    {MenuRow::Command, "mnuEdit", "CashUp12", "Credit card maintenance", [](TfrmMain& f) { f.CashUp12Click(); }},
    {MenuRow::Command, "mnuEdit", "CreditData2", "Credit cards", [](TfrmMain& f) { f.CreditData2Click(); }},
    {MenuRow::Command, "mnuEdit", "LoyaltyData12", "Member data", [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmOLoyalty")); }},
    {MenuRow::Command, "mnuEdit", "Languagesetup12", "Language setup",
     [](TfrmMain& f) {
         f.OpenModuleDialog(QStringLiteral("DialogInvokeHandleClerkModeDate"),
                            IsDatabaseMode() ? QStringLiteral("Sorvelline.dll") : QStringLiteral("Tindravel.dll"));
     }},
    {MenuRow::Command, "mnuEdit", "PreparationInstructions12", "PLU notes",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmPLUNotes")); }},
    {MenuRow::Command, "mnuEdit", "Reportperiods12", "Report periods",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmReportPeriods")); }, kHidden},
    {MenuRow::Command, "mnuEdit", "ResetTillReportData12", "Reset terminal report data",
     [](TfrmMain& f) {
         if (ShowMessageBox(Tr(QStringLiteral("Are you sure you wish to reset the terminal report data?")),
                            Tr(QStringLiteral("Confirm")), MB_YESNO | MB_ICONQUESTION) != IDYES)
             return;
         FlagTillsForSalesUpdate(Tables().Terminals);
         if (IsDatabaseMode())
             RequestPendingTillUpdates();
         if (f.ResetSaleStats)
             f.ResetSaleStats();
     }},
    {MenuRow::Menu, "mnuEdit", "sbOptions", "Statusbar options", nullptr, kUnnamed},
    {MenuRow::Command, "sbOptions", "ResetStatusbarTotals1", "Clear sale totals",
     [](TfrmMain& f) { f.ResetStatusbarTotals1Click(); }},
    {MenuRow::Command, "sbOptions", "Autoreset1", "Auto reset", [](TfrmMain& f) { f.Autoreset1Click(); }},
    {MenuRow::Command, "mnuEdit", "DozuridoData12", "Dozurido Data", [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmODozurido")); }},
    {MenuRow::Command, "mnuEdit", "TillTraffic12", "Terminal traffic", [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmTraffic")); },
     kOff | kHidden, "Ctrl+Z"},
    {MenuRow::Command, "mnuEdit", "TableManager12", "Table manager",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmTableManager")); }, kOff},
    {MenuRow::Command, "mnuEdit", "TableRestore12", "Table restore",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmTableRestore")); }},
    {MenuRow::Command, "mnuEdit", "TillTest12", "Terminal test", [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmTillTest")); }},
    {MenuRow::Command, "mnuEdit", "UpdateManager12", "Terminal manager",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmUpdate"), true); }},

    {MenuRow::Menu, "", "Window1", "&Window", nullptr, kInBar},
    {MenuRow::View, "Window1", "ShowMain12", nullptr, nullptr, kSelfChecking, nullptr, 0},
    {MenuRow::View, "Window1", "ShowActivity12", nullptr, nullptr, kSelfChecking, nullptr, 1},
    {MenuRow::View, "Window1", "ShowStatusBar1", nullptr, nullptr, kSelfChecking, nullptr, 2},
    {MenuRow::View, "Window1", "ShowToolbar12", nullptr, nullptr, kSelfChecking, nullptr, 3},

    {MenuRow::Menu, "", "Help1", "&Help", nullptr, kInBar},
    {MenuRow::Plain, "Help1", "Contents12", "&Contents",
     [](TfrmMain& f) { f.seam_.ReportMissing(QStringLiteral("the help file")); }},
    {MenuRow::Plain, "Help1", "", "&Search for help on...", nullptr, kHidden},
    {MenuRow::Plain, "Help1", "", "&How to use help", nullptr, kHidden | kDisabled},
    {MenuRow::Plain, "Help1", "About12", "&About...", [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmAbout"), true); }},

    // The activity window's popup.
    {MenuRow::Menu, "", "pmuZAD", nullptr},
    {MenuRow::Menu, "pmuZAD", "Views1", "Views"},
    {MenuRow::View, "Views1", "ShowMain2", nullptr, nullptr, 0, nullptr, 0},
    {MenuRow::View, "Views1", "ShowActivity2", nullptr, nullptr, 0, nullptr, 1},
    {MenuRow::View, "Views1", "ShowStatusBar2", nullptr, nullptr, 0, nullptr, 2},
    {MenuRow::View, "Views1", "ShowToolbar2", nullptr, nullptr, 0, nullptr, 3},
    {MenuRow::Command, "pmuZAD", "Update1", "&Update", [](TfrmMain& f) { f.UpdateSwitchClicked(0); }, kCheckable | kHidden},
    {MenuRow::Command, "pmuZAD", "RequestUpdates1", "Request Updates", [](TfrmMain&) { RequestPendingTillUpdates(); }},
    {MenuRow::Command, "pmuZAD", "NoResetTills1", "No Terminal Resets", nullptr, kCheckable | kHidden},
    {MenuRow::Command, "pmuZAD", "NoRAMUpdates1", "No RAM Updates", nullptr, kCheckable | kHidden},
    {MenuRow::Menu, "pmuZAD", "smuSelectiveUpdate", "Selective U&pdate", nullptr, kHidden},
    {MenuRow::Command, "smuSelectiveUpdate", "smuKeypad", "&Keypad", [](TfrmMain& f) { f.UpdateSwitchClicked(1); }, kCheckable},
    {MenuRow::Command, "smuSelectiveUpdate", "smuPLU", "&PLU", [](TfrmMain& f) { f.UpdateSwitchClicked(2); }, kCheckable},
    {MenuRow::Command, "smuSelectiveUpdate", "smuMember", "&Member", [](TfrmMain& f) { f.UpdateSwitchClicked(3); }, kCheckable},
    {MenuRow::Command, "smuSelectiveUpdate", "smuOther", "&Other", [](TfrmMain& f) { f.UpdateSwitchClicked(4); }, kCheckable},
    {MenuRow::Command, "pmuZAD", "Sales2", "&Sales",
     [](TfrmMain& f) {
         const quint8 on = f.MenuItem(QStringLiteral("Sales2"))->isChecked() ? 1 : 0;
         if (on != SystemSettings().SalesIntake) {
             SystemSettings().SalesIntake = on;
             WriteSettingsBack();
         }
     },
     kCheckable | kHidden},
    {MenuRow::Command, "pmuZAD", "ForceUpdateToAll1", "Force Update",
     [](TfrmMain&) {
         for (int kind : {2, 3, 5, 6, 7, 8, 21})
             CallSetTillUpdate(0, kind, QString());
         RequestPendingTillUpdates();
     },
     kHidden},
    {MenuRow::Command, "pmuZAD", "RequestExchangeSales1", "Request Exchange Sales",
     [](TfrmMain&) {
         if (auto run = GetDataAccessProcAs<void (*)()>(QStringLiteral("RequestVemraSQLExchangeSalesProcess")))
             run();
     },
     kHidden},
    {MenuRow::Command, "pmuZAD", "CashSales1", "Cash Sales",
     [](TfrmMain& f) {
         if (IShellLinks* links = f.seam_(f.seams_.Links, "the till links"))
             links->SendCashSales();
     },
     kHidden},
    {MenuRow::Menu, "pmuZAD", "zadSettings", "ZAD Settings", nullptr, kUnnamed},
    {MenuRow::Command, "zadSettings", "Detail1", "&Detail",
     [](TfrmMain& f) {
         const quint8 on = f.MenuItem(QStringLiteral("Detail1"))->isChecked() ? 1 : 0;
         if (on == SystemSettings().ActivityDetail)
             return;
         SystemSettings().ActivityDetail = on;
         if (IsDatabaseMode())
             CallSetReceiptDetailed(on != 0);
         WriteSettingsBack();
     },
     kCheckable},
    {MenuRow::Command, "zadSettings", "SplitZAD1", "Split ZAD",
     [](TfrmMain& f) {
         const bool on = f.MenuItem(QStringLiteral("SplitZAD1"))->isChecked();
         if (!on)
             f.SavePanelSettings();
         WriteMachineInt(QStringLiteral("SplitZAD"), on ? 1 : 0);
     },
     kCheckable},
    {MenuRow::Command, "pmuZAD", "UpdateManager1", "Terminal Manager",
     [](TfrmMain& f) { f.OpenForm(QStringLiteral("TfrmUpdate"), true); }},
    {MenuRow::Command, "pmuZAD", "miForceDeviceOnline", "Force Device Online",
     [](TfrmMain& f) {
         WriteMachineInt(QStringLiteral("ForceDeviceOnline"),
                         f.MenuItem(QStringLiteral("miForceDeviceOnline"))->isChecked() ? 1 : 0);
     },
     kCheckable | kHidden},

    // The status bar's popup.
    {MenuRow::Menu, "", "pmuViews", nullptr},
    {MenuRow::View, "pmuViews", "ShowMain3", nullptr, nullptr, 0, nullptr, 0},
    {MenuRow::View, "pmuViews", "ShowActivity3", nullptr, nullptr, 0, nullptr, 1},
    {MenuRow::View, "pmuViews", "ShowStatusBar3", nullptr, nullptr, 0, nullptr, 2},
    {MenuRow::View, "pmuViews", "ShowToolbar3", nullptr, nullptr, 0, nullptr, 3},
    {MenuRow::Command, "pmuViews", "Displaytextbelow1", "Display text below", [](TfrmMain& f) { f.Displaytextbelow1Click(); },
     kCheckable | kChecked},
    {MenuRow::Menu, "pmuViews", "sbOptions2", "Statusbar Options", nullptr, kUnnamed},
    {MenuRow::Command, "sbOptions2", "ResetStatusbarTotals2", "Clear sale totals",
     [](TfrmMain& f) { f.ResetStatusbarTotals1Click(); }},
    {MenuRow::Command, "sbOptions2", "Autoreset2", "Auto reset", [](TfrmMain& f) { f.Autoreset1Click(); }},

    // The tray icon's menu: toolbar commands go in above the marker.
    {MenuRow::Menu, "", "PopupMenu2", nullptr},
    {MenuRow::Separator, "PopupMenu2", "MySeperator", nullptr, nullptr, kHidden},
    {MenuRow::Plain, "PopupMenu2", "Exit2", "Exit", [](TfrmMain& f) { f.Exit2Click(); }},
};

void TfrmMain::BuildMenus()
{
    std::map<QString, QMenu*> menus;
    for (const MenuRow& row : kMenuRows)
        AddMenuRow(row, menus);
    menuBar()->setObjectName(QStringLiteral("mnuMain"));
    mnuEdit_ = menus.at(QStringLiteral("mnuEdit"));
    pmuZAD_ = menus.at(QStringLiteral("pmuZAD"));
    pmuViews_ = menus.at(QStringLiteral("pmuViews"));
    trayMenu_ = menus.at(QStringLiteral("PopupMenu2"));
    mySeparator_ = MenuItem(QStringLiteral("MySeperator"));

    // What depends on the data mode and the site.
    const bool database = IsDatabaseMode();
    MenuItem(QStringLiteral("mniAuditLog1"))->setProperty("bvEnabled", database && SiteType() == 1);
    MenuItem(QStringLiteral("PreparationInstructions12"))->setProperty("bvEnabled", !database);
    MenuItem(QStringLiteral("RequestUpdates1"))->setVisible(database);

    connect(MenuItem(QStringLiteral("SplitZAD1")), &QAction::toggled, this, [this] {
        if (pnlZADHost_->isVisibleTo(this))
            ArrangeActivityPanels();
    });
    for (auto [popup, panel] : {std::pair{pmuZAD_, pnlZADHost_}, std::pair{pmuViews_, static_cast<QWidget*>(pnlStatus_)}}) {
        connect(popup, &QMenu::aboutToShow, this, &TfrmMain::UpdateViewMenus);
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(panel, &QWidget::customContextMenuRequested, this,
                [popup, panel](const QPoint& p) { popup->popup(panel->mapToGlobal(p)); });
    }

    tiVemra_ = new QSystemTrayIcon(this);
    tiVemra_->setObjectName(QStringLiteral("tiVemra"));
    tiVemra_->setContextMenu(trayMenu_);
    // Database mode names the database layer's build too.
    tiVemra_->setToolTip(DataFileStem() + QStringLiteral(" v") + ProgramVersionText() +
                         (IsDatabaseMode() ? QStringLiteral(".150") : QString()));
    connect(tiVemra_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            tiVemraClick();
    });
}

void TfrmMain::AddMenuRow(const MenuRow& row, std::map<QString, QMenu*>& menus)
{
    const QString name = QLatin1String(row.name);
    QMenu* in = *row.in ? menus.at(QLatin1String(row.in)) : nullptr;
    QAction* a = nullptr;
    switch (row.kind) {
    case MenuRow::Menu: {
        QMenu* menu = row.flags & kInBar ? menuBar()->addMenu(QLatin1String(row.caption))
                      : in             ? in->addMenu(QLatin1String(row.caption))
                                       : new QMenu(this);
        if (!(row.flags & kUnnamed))
            menu->setObjectName(name);
        if (in) {
            // "Views" is a view switch; the other submenus follow the back office.
            a = menu->menuAction();
            a->setProperty(name == QLatin1String("Views1") ? "bvView" : "bvEnabled", true);
        }
        menus[name] = menu;
        break;
    }
    case MenuRow::Command: {
        std::function<void()> handler;
        if (const auto run = row.run)
            handler = [this, run] { run(*this); };
        a = Command(in, name, QLatin1String(row.caption), handler, row.flags & kCheckable);
        break;
    }
    case MenuRow::Plain:
        a = in->addAction(QLatin1String(row.caption));
        a->setObjectName(name);
        if (const auto run = row.run)
            connect(a, &QAction::triggered, this, [this, run] { run(*this); });
        break;
    case MenuRow::View:
        a = ViewItem(in, name, row.view, row.flags & kSelfChecking);
        break;
    case MenuRow::Separator:
        a = in->addSeparator();
        a->setObjectName(name);
        break;
    }
    if (!a)
        return; // a menu of the bar or a popup
    if (row.shortcut)
        a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    if (row.flags & kOff)
        a->setProperty("bvEnabled", false);
    if (row.flags & kChecked)
        a->setChecked(true);
    if (row.flags & kDisabled)
        a->setEnabled(false);
    if (row.flags & kHidden)
        a->setVisible(false);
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
        LogActivity(QStringLiteral("Toolbar button %1 refused: no clerk with the right is logged on").arg(id),
                    {.Show = true});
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

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && tiVemra_ && tiVemra_->isVisible())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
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
