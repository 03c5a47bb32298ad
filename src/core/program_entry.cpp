#include "core/program_entry.h"

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/library_binding.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "platform/log_sink.h"
#include "platform/message_service.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace bv {

int RunHeadlessMainLoop(bool headless)
{
    // What the main window's start-up binds of the module libraries.
    TovalexCheckVersion();
    TovalexInit();
    InitKitchenMonitor(nullptr);

    std::printf("Brenvault running in %s%s\n", qPrintable(ProgramFolder()), headless ? " (headless)" : "");
    std::fflush(stdout);

    QTimer drain;
    QObject::connect(&drain, &QTimer::timeout, [] { FlushActivityQueue(); });
    drain.start(1000);
    FlushActivityQueue();

    const int rc = QApplication::exec();

    drain.stop();
    TovalexFinit();
    LogActivity(DataFileStem() + QStringLiteral(" Shutdown"));
    FlushActivityQueue();
    return rc;
}

void ShutdownCore()
{
    CloseMasterTables();
    ResetModuleBindings();
    UnloadAllLibraries();
    // Anything the last steps reported still reaches the journal.
    FlushActivityQueue();
    ActivityWindowQueue().Clear();
    SetPlatformLogSink({});
}

int ProgramMain(int argc, char** argv, const MainWindowRunner& runMainWindow)
{
    const bool headless = PrepareDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvault"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (headless)
        SetMessageService(std::make_shared<HeadlessMessageService>());
    else
        SetMessageService(std::make_shared<QtMessageService>());

    // Only one instance per executable name; a copy under another name (the mirror) may run beside it.
    SingleInstance instance(ProgramBaseName());
    if (!instance.TryAcquire()) {
        ShowMessageBox(QStringLiteral("Application is already running"), ProgramBaseName(), MB_OK | MB_ICONERROR);
        return 1;
    }
    QApplication::setApplicationDisplayName(DataFileStem());

    SetCommandLineSwitches(ParseCommandLine(QApplication::arguments()));
    SharedTextBuffer();

    OpenSettingsFiles();
    OpenMasterTables();

    SetActivityEcho(headless);
    InstallPlatformLogSink();
    LogActivity(DataFileStem() + QStringLiteral(" Startup"), {.ReplaceLast = true, .Show = true});

    // SIGINT and SIGTERM end the program through the same shutdown as closing it.
    QuitOnSignals([](int) { QCoreApplication::quit(); });

    const int rc = runMainWindow ? runMainWindow(headless) : RunHeadlessMainLoop(headless);

    ShutdownCore();
    return rc;
}

} // namespace bv
