#pragma once
// The main window: it shows. The activity lists, the status bar with the links' panels,
// the menus, the clerk logon and the dialogs and exit paths. The start-up chain, Timer1
// and the shutdown order run in TShellRunner; the same window runs headless on the
// offscreen platform.

#include "links/ethernet_links.h"
#include "shell/shell_seams.h"

#include <QHash>
#include <functional>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <deque>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QLocalServer;
class QMenu;
class QRubberBand;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class QWidget;

namespace bv {

class TActivityLines;
class TModuleLauncher;
class TSaleStats;
struct ZAD_Struct;

// Panel alignments as the registry stores them.
enum PanelAlign { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

// The size rule of a dragged activity panel: at least 10, at most host - 10. `save` tells
// whether the corrected size is stored (a left panel made wider than 10 again is not).
int ClampActivityPanelSize(int align, int size, int hostSize, bool* save);

// The drop zone of a dragged activity grid, in host coordinates: `panel` is the grid's
// panel, `mouse` the point in the host. Empty where there is none (the middle, or the
// panel already lies on that side).
QRect CalcDockRect(const QSize& host, const QRect& panel, const QPoint& mouse);

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(const TShellSeams& seams = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Start-up: the menus that follow the settings record, the activity panels as saved,
    // the launch socket.
    void SyncSettingsMenus();
    void SyncSelectiveUpdateMenu();
    void ShowActivityPanels();
    void OpenLaunchServer();
    // The shutdown has begun: the launch socket closes and a close is no longer asked about.
    void BeginShutdown();
    // The "Sales" check follows the settings record's switch after a second differing look.
    void FollowSalesSwitch(bool on);

    // Clerk logon: shows the window, and the back-office commands only to a clerk who may use them.
    void LogonClerk();
    bool BackOfficeEnabled() const { return backOffice_; }

    // Activity window.
    void FlushActivityQueue(bool show);
    void AddUpdateActivityLine(const QString& text, bool transient, bool replaceLast, bool show);
    void ArrangeActivityPanels();
    void PlaceActivitySplitter(QWidget* panel);

    // Status bar: the links' panels left to right, then what the links and statistics report.
    void BuildStatusBar(const QList<TStatusPanelLayout>& panels);
    void ShowPortStatus(int slot, const QString& text);
    void ShowTerminalsOnline(const QString& text);
    void ShowSaleStats(TSaleStats& stats);
    void SetStatusIcon(int index);
    void RefreshPortGrid(); // the terminals dialog's port grid, when it is open
    void Beep();

    // Shutdown: widths of the status panels (user hive), then the activity panels and menu checks.
    void SaveStatusBarWidths();
    void SavePanelSettings();

    // Exit paths; each returns whether the program is ending.
    bool FormCloseQuery();
    bool Exit12Click();
    void Exit2Click();
    void btnLogoffClick();
    void LaunchDialogCommand(int command, int flag);
    void WMLaunchDialog(int wParam, int lParam);
    // Where other programs of this user send (command, flag) as two 32-bit little-endian
    // integers: a socket in the program folder that only this user may open.
    QString LaunchSocketName() const;

    // Menus, toolbar and views.
    void BuildToolbarButtons();
    void ClearToolbarButtons();
    void ToolbarButtonClick(int id);
    void UpdateViewMenus();
    void SetViewShown(int view, bool shown); // 0 menu, 1 activity, 2 status bar, 3 toolbar
    bool ViewShown(int view) const;
    void ToolBarConfiguration12Click();
    void CreditData2Click();
    void CashUp12Click(); // opens credit card maintenance
    void ResetStatusbarTotals1Click();
    void Autoreset1Click();
    void Displaytextbelow1Click();
    // Opens the named form of another subsystem (modal), or logs that none is available.
    void OpenForm(const QString& form, bool modeless = false);
    // The Statusbar options: the runner hands over its statistics and the reset time.
    std::function<void()> ResetSaleStats;
    std::function<void()> ConfigureAutoReset;

    // Layout: the window, the toolbar and the menu as last left; the activity panel alone.
    void SaveMainLayout();
    void RestoreMainLayout();
    void FloatActivity(bool alone);
    bool ActivityFloating() const;
    void SetTrayIconActive(bool active);
    QSystemTrayIcon* TrayIcon() const { return tiVemra_; }
    void tiVemraClick();
    // The split drag of the two activity grids, as the mouse does it (host coordinates).
    void SplitDragPress(QWidget* panel, const QPoint& hostPoint);
    void SplitDragMove(QWidget* panel, const QPoint& hostPoint);
    void SplitDragRelease(QWidget* panel, const QPoint& hostPoint);

    TModuleLauncher& Launcher() const { return *launcher_; }
    QToolBar* MainToolBar() const { return tbMain_; }
    int LoggedOnClerkID() const { return clerkID_; }
    const TClerkRights* ActiveRights() const { return rightsActive_ ? &rights_ : nullptr; }

    TActivityLines* MainActivityLines() const { return mainLines_; }
    TActivityLines* UpdateActivityLines() const { return updateLines_; }
    QAction* MenuItem(const QString& objectName) const;
    QList<QAction*> BackOfficeActions() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // With the tray icon on, minimising hides the window; the icon's double click brings it back.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    struct MenuRow; // one row of the menus' table (frm_main_views.cpp)
    static const MenuRow kMenuRows[];
    void AddMenuRow(const MenuRow& row, std::map<QString, QMenu*>& menus);
    void UpdateSwitchClicked(int bit); // the popup's update switches: 0 all, else one selective bit
    QAction* Command(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& handler,
                     bool checkable = false);
    QAction* ViewItem(QMenu* menu, const QString& name, int view, bool selfChecking);
    void ViewClicked(QAction* item, int view, bool selfChecking);
    void HideMenuCommandItems();
    void AddToolbarMenuItem(const QString& caption, const QString& hint, int id, bool tray);
    void RemoveToolbarMenuItems();
    bool Granted(int id) const;
    void OpenModuleDialog(const QString& entry, const QString& library);
    bool CardLogonGranted(const QString& caption);
    void ShowQueuedActivity(const std::deque<ZAD_Struct>& lines);
    bool Split() const;
    bool Follows(QListView* view) const;
    void ScrollToEnd(QListView* view, bool follows);
    void ShowWindowForLogon();
    void SetBackOffice(bool enabled);
    // At a corporate site in database mode: the "Site Manager" page with the site tree.
    void ShowSiteManager();
    QLabel* StatusLabel(const QString& name) const;

    TShellSeams seams_;
    TSeamCheck seam_;
    bool backOffice_ = false; // nobody logged on until the logon says otherwise
    bool closing_ = false;

    QTabWidget* pcMain_ = nullptr;
    QTabWidget* pgeCorp_ = nullptr; // the "Site Manager" page's own page control
    QMenu* mnuEdit_ = nullptr;
    QWidget* pnlZADHost_ = nullptr;
    QSplitter* sptZAD_ = nullptr;
    QWidget* pnlZAD_ = nullptr;
    QWidget* pnlUpdateZAD_ = nullptr;
    QListView* lstZAD_ = nullptr;
    QListView* lstUpdateZAD_ = nullptr;
    TActivityLines* mainLines_ = nullptr;
    TActivityLines* updateLines_ = nullptr;
    int zadAlign_ = alClient;
    int updateZadAlign_ = alRight;

    QWidget* pnlStatus_ = nullptr;
    QSplitter* statusPanels_ = nullptr; // the links' panels; the user drags their widths
    QLabel* imgStatus_ = nullptr;
    QHash<int, QLabel*> portLabels_; // by port slot
    // Widths of the named panels as last laid out or dragged: a window never shown (headless)
    // keeps the widths it was given rather than a default geometry.
    QHash<QWidget*, int> panelWidths_;
    QWidget* pnlLogoff_ = nullptr;
    quint32 salesMismatch_ = 0;

    QLocalServer* launchServer_ = nullptr;

    QMenu* pmuZAD_ = nullptr;
    QMenu* pmuViews_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* mySeparator_ = nullptr;
    QSystemTrayIcon* tiVemra_ = nullptr;
    QToolBar* tbMain_ = nullptr;
    QWidget* pnlActivitySite_ = nullptr;
    QWidget* pnlActivity_ = nullptr;
    QWidget* floatSite_ = nullptr; // TfrmFloatSite while the activity panel floats
    std::unique_ptr<TModuleLauncher> launcher_;
    int clerkID_ = 0;
    TClerkRights rights_{};
    bool rightsActive_ = false;
    QList<QAction*> viewItems_[4];

    QPoint dragPress_;
    QRect dragZone_;
    QRubberBand* dockFrame_ = nullptr;
};

} // namespace bv
