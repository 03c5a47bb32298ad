#pragma once
// Module libraries and programs started from the main window's menus and toolbar. A
// library is bound through the dialog-entry chain (most arguments first); a program is
// started with an argument list, never through a shell, and never waited for. Both come
// only from the program folder: a path that leads outside it is refused and logged.

#include "shell/utilities.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace bv {

// Who launches: the owner window, the logged-on clerk and the date the modules get.
struct TLaunchContext {
    quintptr Owner = 0;
    int ClerkID = 0; // 0: nobody logged on
    double Date = 0; // computed once per run
};

// The mode number the modules and programs get: the site type + 1 in database mode or at
// a site type other than 0, else 5 (modules) or 0 (programs).
int ModuleMode();

// The path of a button's library or program inside the program folder, or empty when it
// leads outside. Relative names are taken from the program folder; a library must lie in
// the program folder itself.
QString ProgramFolderPath(const QString& path, bool library);

// The start of the current reporting week: today at midnight, back to Sunday, forward by
// the week-start offset, plus the day-start hour and minute.
QDateTime ReportWeekStart(const QDate& today, int weekStartOffset, int dayStartHour, int dayStartMinute);

class TModuleLauncher {
public:
    TModuleLauncher();
    ~TModuleLauncher();

    TLaunchContext Context;
    // The two event-day order callbacks handed to the suite and event libraries.
    std::function<int(const QString&)> SuiteRestore;
    std::function<int(int, int, int, int)> SuiteRestore2;
    // Built-in toolbar commands (kind 0): the main window's numbered command.
    std::function<void(int command, int flag)> LaunchDialogCommand;

    // The entry chain; true when an entry was called.
    bool LaunchDialogModule(const QString& entry, const QString& library);
    void AfterModuleLaunch(const QString& library);
    void LaunchToolbarButton(int id);
    // Starts the program, or finds it already running (then nothing is started). False
    // when it is refused or cannot start.
    bool StartToolbarProgram(const QString& path);
    void CallCCMInvokeDialog();
    void CallLaunchReportModule(quint8 option, const QDateTime& start, const QString& text);
    // The toolbar's Reports: the report module from the start of this reporting week.
    void LaunchReports();

    TLaunchedPrograms& Programs() { return programs_; }

private:
    TLaunchedPrograms programs_;
    bool ccmBound_ = false;
    void* ccm_ = nullptr;
    bool reportsBound_ = false;
    void* reports_ = nullptr;
};

} // namespace bv
