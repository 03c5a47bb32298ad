#pragma once
// The main window: the activity lists and status bar, the start-up chain, Timer1 and
// the ordered shutdown. Non-visual owners (links, threads, data access) are reached
// through TShellServices, so the same window runs headless on the offscreen platform.

#include "shell/shell_services.h"

#include <QDateTime>
#include <QMainWindow>
#include <array>
#include <deque>
#include <memory>
#include <mutex>

class QAction;
class QLabel;
class QListView;
class QLocalServer;
class QSplitter;
class QTabWidget;
class QTimer;
class QWidget;

namespace bv {

class TActivityLines;
class TSaleStats;
struct ZAD_Struct;

// The program-wide locks, created by the main window before any worker thread starts and
// freed by its shutdown after every thread that takes them has ended.
struct TProgramLocks {
    std::mutex Spare; // created first, never entered
    std::mutex SaleLock;
    std::mutex ClerkTableLock;
    std::mutex EventOrderLock;
    std::mutex SendQueueLock;
    std::mutex ProductTableLock;
};
TProgramLocks* ProgramLocks(); // none before start-up and after shutdown

// Panel alignments as the registry stores them.
enum PanelAlign { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

// The size rule of a dragged activity panel: at least 10, at most host - 10. `save` tells
// whether the corrected size is stored (a left panel made wider than 10 again is not).
int ClampActivityPanelSize(int align, int size, int hostSize, bool* save);

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TShellServices services = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Creation handler and start-up chain; FormDestroy is the ordered shutdown (runs once).
    void FormCreate();
    void PrepareStartup();
    void StartServices();
    void LogonClerk();
    void FormDestroy();

    // Activity window.
    void FlushActivityQueue(bool show);
    void AddUpdateActivityLine(const QString& text, bool transient, bool replaceLast, bool show);
    void ArrangeActivityPanels();
    void PlaceActivitySplitter(QWidget* panel);

    // Timer1 and its minute work.
    void Timer1Timer();
    void MinuteRoutine();

    // Status bar.
    void BuildStatusBar();
    void ShowSaleStats();
    void ShowTillsOnline(int count);
    void SetStatusIcon(int index);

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
    void SyncSelectiveUpdateMenu();

    TShellSettings Settings() const;
    const TShellServices& Services() const { return services_; }
    TSaleStats* SaleStats() const { return saleStats_.get(); }
    TActivityLines* MainActivityLines() const { return mainLines_; }
    TActivityLines* UpdateActivityLines() const { return updateLines_; }
    bool DisplayLibraryInUse() const { return displayLibrary_; }
    QTimer* Timer1() const { return timer1_; }
    QAction* MenuItem(const QString& objectName) const;
    bool DatabaseMode() const { return Settings().DatabaseMode; }

    // Status-bar statistics' auto reset: 0 off, else 1 + time of day in 1/3600 day steps.
    qint32 ResetTime = 0;
    QDateTime LastReset;
    quint16 CardRequestSequence = 0;
    std::array<quint8, 32> NoWaitMessageCodes{}; // 256-bit set of first payload bytes
    // Link settings read at start-up for the till links.
    quint16 GlobalTillPort = 2;
    qint32 ECMCount = 10;
    bool AllowNewECMs = true;
    qint32 SupportECMs = 1;
    qint32 TimeAttendanceInterval = 0;
    QString TrayHint; // stem, " v" and the version; ".150" in database mode

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void ShowQueuedActivity(const std::deque<ZAD_Struct>& lines);
    bool Split() const;
    bool Follows(QListView* view) const;
    void ScrollToEnd(QListView* view, bool follows);
    void ShowWindowForLogon();
    void OpenLocalStore();
    void CloseLocalStore();
    void WriteShutdownSettings();

    TShellServices services_;
    bool created_ = false;
    bool destroyed_ = false;

    QTabWidget* pcMain_ = nullptr;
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
    QLabel* imgStatus_ = nullptr;
    QLabel* stxtTillsOnline_ = nullptr;
    QLabel* stxtSales_ = nullptr;
    QLabel* stxtTransactions_ = nullptr;
    QLabel* stxtTransactionsPSec_ = nullptr;
    QWidget* pnlLogoff_ = nullptr;

    QTimer* timer1_ = nullptr;
    quint32 salesMismatch_ = 0;
    int lastMinute_ = 0;
    QDate minuteDate_; // the date the minute routine last saw

    std::unique_ptr<TSaleStats> saleStats_;
    bool displayLibrary_ = false;
    QString localStoreConnection_;
    QLocalServer* launchServer_ = nullptr;

    void OpenLaunchServer();
};

} // namespace bv
