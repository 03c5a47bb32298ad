#include "shell/shell_run.h"

#include "shell/frm_main.h"

#include <QApplication>

namespace bv {

int RunMainWindow(TShellServices services, bool headless)
{
    TfrmMain::SetEchoToStdout(headless);
    TfrmMain form(std::move(services));
    form.FormCreate();
    form.FlushActivityQueue(true);
    form.LogonClerk();
    const int rc = QApplication::exec();
    form.FormDestroy();
    return rc;
}

} // namespace bv
