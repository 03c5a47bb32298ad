#pragma once
// The shell's non-visual side: the start-up chain, Timer1 with its minute and day-change
// work, and the ordered shutdown. It drives the main window, which only shows, and reaches
// the other subsystems through the seams registered at start-up.

#include "shell/shell_seams.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <memory>

class QTimer;

namespace bv {

class TfrmMain;
class TSaleStats;

class IUpdateFileWindow;
// The update files' IUpdateFileWindow (the shell's module provides it): the runner's window
// from its start to its shutdown.
IUpdateFileWindow& UpdateFileWindow();

class TShellRunner : public QObject {
    Q_OBJECT
public:
    TShellRunner(TfrmMain& window, const TShellSeams& seams, QObject* parent = nullptr);
    ~TShellRunner() override; // runs FormDestroy when it has not run

    // The window's creation work and the start-up chain, in this order; once.
    void FormCreate();
    void PrepareStartup();
    void StartServices();

    // Timer1 (once a second from the end of FormCreate) and its minute routine.
    void Timer1Timer();
    void MinuteRoutine();

    // The ordered shutdown; once, whichever way the program ends.
    void FormDestroy();

    TSaleStats* SaleStats() const { return saleStats_.get(); }
    QTimer* Timer1() const { return timer1_; }
    bool DisplayLibraryInUse() const { return displayLibrary_; }

private:
    void OpenLocalStore();
    void CloseLocalStore();
    void WriteStatisticsSettings();

    TfrmMain& window_;
    TShellSeams seams_;
    TSeamCheck seam_;
    bool created_ = false;
    bool destroyed_ = false;

    QTimer* timer1_ = nullptr;
    int lastMinute_ = 0;
    QDate minuteDate_; // the date the minute routine last saw

    std::unique_ptr<TSaleStats> saleStats_;
    qint32 resetTime_ = 0; // "SystemStatusbarResetTime": 0 off, else 1 + time of day in 24-second steps
    QDateTime lastReset_;
    bool displayLibrary_ = false;
    QString localStoreConnection_;
};

} // namespace bv
