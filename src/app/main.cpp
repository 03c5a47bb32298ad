// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"
#include "shell/program_services.h"
#include "shell/shell_run.h"

int main(int argc, char** argv)
{
    return bv::ProgramMain(argc, argv, [](bool headless) { return bv::RunMainWindow(bv::ProgramShellServices(), headless); });
}
