#include "shell/shell_run.h"

#include "platform/program_folder.h"
#include "shell/frm_main.h"
#include "shell/shell_runner.h"

#include <QApplication>
#include <cstdio>

namespace bv {

int RunMainWindow(const TShellSeams& seams, bool headless)
{
    TfrmMain window(seams);
    TShellRunner runner(window, seams);
    runner.FormCreate();
    std::printf("Brenvault running in %s%s\n", qPrintable(ProgramFolder()), headless ? " (headless)" : "");
    std::fflush(stdout);
    window.FlushActivityQueue(true);
    window.LogonClerk();
    const int rc = QApplication::exec();
    runner.FormDestroy();
    return rc;
}

} // namespace bv
