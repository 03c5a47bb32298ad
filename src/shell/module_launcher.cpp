#include "shell/module_launcher.h"

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/library_binding.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/dates.h"
#include "core/small_files.h"
#include "platform/program_folder.h"
#include "platform/text8.h"
#include "shell/shell_clock.h"
#include "shell/toolbar_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstring>

namespace bv {

namespace {

using InvokeClerkModeDate = void (*)(void*, int32_t, int32_t, uint32_t, uint32_t);
using InvokeClerkMode = void (*)(void*, int32_t, int32_t);
using InvokeClerk = void (*)(void*, int32_t);
using InvokePath = void (*)(void*, const char*);
using InvokeHandle = void (*)(void*);
using Invoke = void (*)();
using SuiteRestoreFn = int32_t (*)(const char*);
using SuiteRestore2Fn = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
using InitSuiteRestore = void (*)(SuiteRestoreFn);
using InitSuiteRestore2 = void (*)(SuiteRestore2Fn);
using LaunchReportModuleFn = void (*)(void*, uint8_t, double, const char*);

// The launcher whose callbacks the suite libraries reach; the window owns one per run.
TModuleLauncher* g_launcher = nullptr;

int32_t SuiteRestoreCallback(const char* text)
{
    if (g_launcher && g_launcher->SuiteRestore)
        return g_launcher->SuiteRestore(FromWin1252(text, std::strlen(text)));
    LogActivity(QStringLiteral("No handler for the event-day order job of a module"));
    return 0;
}

int32_t SuiteRestore2Callback(int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (g_launcher && g_launcher->SuiteRestore2)
        return g_launcher->SuiteRestore2(a, b, c, d);
    LogActivity(QStringLiteral("No handler for the event-day order job of a module"));
    return 0;
}

template <class F>
F Bind(const QString& entry, const QString& library)
{
    return LoadDLLFunctionAs<F>(entry, library, false);
}

QString Normalised(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace

int ModuleMode()
{
    return IsDatabaseMode() || SiteType() != 0 ? SiteType() + 1 : 5;
}

QString ProgramFolderPath(const QString& path, bool library)
{
    const QString given = Normalised(path).trimmed();
    if (given.isEmpty())
        return {};
    const QFileInfo folderInfo(ProgramFolder());
    const QString folder =
        folderInfo.canonicalFilePath().isEmpty() ? QDir::cleanPath(folderInfo.absoluteFilePath()) : folderInfo.canonicalFilePath();
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(given) ? given : folder + QLatin1Char('/') + given);
    // Links are followed: what runs is what the folder holds.
    const QFileInfo info(full);
    const QString real = info.exists() ? info.canonicalFilePath() : full;
    const bool inside = library ? QFileInfo(real).absolutePath() == folder : real.startsWith(folder + QLatin1Char('/'));
    return inside ? real : QString();
}

QDateTime ReportWeekStart(const QDate& today, int weekStartOffset, int dayStartHour, int dayStartMinute)
{
    // Sunday = 1 ... Saturday = 7.
    const int dayOfWeek = today.dayOfWeek() % 7 + 1;
    const QDate date = today.addDays(-(dayOfWeek - 1) + weekStartOffset);
    return QDateTime(date, QTime(0, 0)).addSecs(qint64(dayStartHour) * 3600 + qint64(dayStartMinute) * 60);
}

TModuleLauncher::TModuleLauncher()
{
    g_launcher = this;
}

TModuleLauncher::~TModuleLauncher()
{
    if (g_launcher == this)
        g_launcher = nullptr;
}

bool TModuleLauncher::LaunchDialogModule(const QString& entryName, const QString& library)
{
    void* owner = reinterpret_cast<void*>(Context.Owner);
    const int32_t clerk = Context.ClerkID;
    QString entry = entryName;
    bool called = false;
    auto done = [&] {
        AfterModuleLaunch(library);
        return called;
    };
    if (entry.contains(QLatin1String("DialogInvokeHandleClerkModeDate"))) {
        if (auto f = Bind<InvokeClerkModeDate>(entry, library)) {
            quint64 bits = 0;
            std::memcpy(&bits, &Context.Date, sizeof bits);
            f(owner, clerk, ModuleMode(), uint32_t(bits), uint32_t(bits >> 32));
            called = true;
            return done();
        }
        entry = QStringLiteral("DialogInvokeHandleClerkMode");
    }
    if (entry.contains(QLatin1String("DialogInvokeHandleClerkMode"))) {
        if (auto f = Bind<InvokeClerkMode>(entry, library)) {
            f(owner, clerk, ModuleMode());
            called = true;
            return done();
        }
        entry = QStringLiteral("DialogInvokeHandleClerk");
    }
    if (entry.contains(QLatin1String("DialogInvokeHandleClerk"))) {
        if (SiteType() != 0)
            entry = QStringLiteral("DialogInvokeHandleClerkFNCorporate");
        if (auto f = Bind<InvokeClerk>(entry, library)) {
            f(owner, clerk);
            called = true;
            return done();
        }
        entry = QStringLiteral("DialogInvokeHandle");
    }
    if (entry.contains(QLatin1String("DialogInvokeHandlePath"))) {
        if (auto f = Bind<InvokePath>(entry, library)) {
            const QByteArray path = ToWin1252(DataFilePath(QStringLiteral(".prd")));
            f(owner, path.constData());
            called = true;
            return done();
        }
        entry = QStringLiteral("DialogInvokeHandle");
    }
    if (entry.contains(QLatin1String("DialogInvokeHandle"))) {
        if (auto f = Bind<InvokeHandle>(entry, library)) {
            f(owner);
            called = true;
            return done();
        }
        entry = QStringLiteral("DialogInvoke");
    }
    if (auto f = Bind<Invoke>(entry, library)) {
        f();
        called = true;
    }
    return done();
}

void TModuleLauncher::AfterModuleLaunch(const QString& library)
{
    if (library.contains(QLatin1String("Istrovel"))) {
        if (auto f = Bind<InitSuiteRestore>(QStringLiteral("InitializeSuiteRestoreFunction"), library))
            f(&SuiteRestoreCallback);
        if (auto f = Bind<InitSuiteRestore2>(QStringLiteral("InitializeSuiteRestoreFunction2"), library))
            f(&SuiteRestore2Callback);
    }
    if (library.contains(QLatin1String("Corvanth"))) {
        if (auto f = Bind<InitSuiteRestore2>(QStringLiteral("InitializeSuiteRestoreFunction2"), library))
            f(&SuiteRestore2Callback);
    }
}

void TModuleLauncher::LaunchToolbarButton(int id)
{
    BTS b;
    b.ID = id;
    b.Path.clear();
    FindToolbarButton(id, b);
    switch (b.Kind) {
    case tkModule: {
        const QString library = ProgramFolderPath(b.Path, true);
        if (library.isEmpty()) {
            LogActivity(QStringLiteral("Toolbar button %1: the library \"%2\" is not in the program folder; not loaded")
                            .arg(id)
                            .arg(b.Path),
                        TLogFlags{.Show = true});
            return;
        }
        LaunchDialogModule(b.Function, library);
        return;
    }
    case tkProgram:
        StartToolbarProgram(b.Path);
        return;
    case tkBuiltIn:
        if (!LaunchDialogCommand)
            return;
        if (id == 4 || id == 40)
            LaunchDialogCommand(7, 0);
        else if (id == 17 || id == 49)
            LaunchDialogCommand(9, 0);
        return;
    default:
        return;
    }
}

bool TModuleLauncher::StartToolbarProgram(const QString& given)
{
    const QString path = ProgramFolderPath(given, false);
    if (path.isEmpty()) {
        LogActivity(QStringLiteral("The program \"%1\" is not in the program folder; not started").arg(given),
                    TLogFlags{.Show = true});
        return false;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (QProcess* running = programs_.FindStartedProgram(fileName)) {
        Q_UNUSED(running); // its window is the program's own to raise
        LogActivity(QStringLiteral("%1 is already running").arg(fileName));
        return true;
    }
    QStringList arguments;
    if (Context.ClerkID != 0)
        arguments << QStringLiteral("\\ClerkID=%1").arg(Context.ClerkID);
    const int mode = ModuleMode();
    arguments << QStringLiteral("Mode=%1").arg(mode == 5 ? 0 : mode);
    if (!programs_.Start(path, arguments)) {
        LogActivity(QStringLiteral("Unable to start the program %1").arg(path), TLogFlags{.Show = true});
        return false;
    }
    return true;
}

void TModuleLauncher::CallCCMInvokeDialog()
{
    if (!ccmBound_) {
        ccmBound_ = true;
        ccm_ = LoadDLLFunction(QStringLiteral("CCMInvokeDialogHandleClerkMode"), QStringLiteral("Plimvor.dll"), false);
    }
    if (ccm_)
        reinterpret_cast<InvokeClerkMode>(ccm_)(reinterpret_cast<void*>(Context.Owner), Context.ClerkID, SiteType() + 1);
}

void TModuleLauncher::CallLaunchReportModule(quint8 option, const QDateTime& start, const QString& text)
{
    if (!reportsBound_) {
        reportsBound_ = true;
        reports_ = LoadDLLFunction(QStringLiteral("LaunchReportModule"), QStringLiteral("Ulbrand.dll"), false);
    }
    if (reports_) {
        const QByteArray bytes = ToWin1252(text);
        reinterpret_cast<LaunchReportModuleFn>(reports_)(reinterpret_cast<void*>(Context.Owner), option,
                                                         DateTimeToDouble(start), bytes.constData());
    }
}

void TModuleLauncher::LaunchReports()
{
    const TradingTimesStruct& times = TradingTimes();
    CallLaunchReportModule(0, ReportWeekStart(Clock().Now().date(), times.WeekStartDay, times.DayStartHour,
                                              times.DayStartMinute),
                           QString());
}

} // namespace bv
