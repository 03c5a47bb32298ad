// Brenvault: the site server and back-office workstation.

#include "platform/message_service.h"
#include "platform/module_loader.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/single_instance.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const bool headless = bv::PrepareDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvault"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (headless)
        bv::SetMessageService(std::make_shared<bv::HeadlessMessageService>());
    else
        bv::SetMessageService(std::make_shared<bv::QtMessageService>());

    // Only one instance per executable name.
    bv::SingleInstance instance(bv::ProgramBaseName());
    if (!instance.TryAcquire()) {
        bv::ShowMessage(QStringLiteral("Application is already running"), bv::ProgramBaseName(),
                        bv::MB_OK | bv::MB_ICONERROR);
        return 1;
    }

    // SIGINT and SIGTERM end the program through the same shutdown as closing it.
    bv::QuitOnSignals([](int) { QCoreApplication::quit(); });

    std::printf("Brenvault running in %s%s\n", qPrintable(bv::ProgramFolder()), headless ? " (headless)" : "");
    std::fflush(stdout);

    const int rc = QApplication::exec();

    // Libraries loaded by name go last, the last loaded first.
    bv::Modules().UnloadAll();
    return rc;
}
