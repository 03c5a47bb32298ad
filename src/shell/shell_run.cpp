#include "shell/shell_run.h"

#include "platform/program_folder.h"
#include "shell/frm_main.h"

#include <QApplication>
#include <cstdio>

namespace bv {

int RunMainWindow(TShellServices services, bool headless)
{
    TfrmMain form(std::move(services));
    form.FormCreate();
    std::printf("Brenvault running in %s%s\n", qPrintable(ProgramFolder()), headless ? " (headless)" : "");
    std::fflush(stdout);
    form.FlushActivityQueue(true);
    form.LogonClerk();
    const int rc = QApplication::exec();
    form.FormDestroy();
    return rc;
}

} // namespace bv
