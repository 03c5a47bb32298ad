// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"
#include "shell/program_services.h"
#include "shell/shell_run.h"

int main(int argc, char** argv)
{
    // Outlives the program entry's unloading of the module libraries, which may still
    // call into the links until they are gone.
    bv::TProgramParts parts;
    return bv::ProgramMain(argc, argv, [&parts](bool headless) { return bv::RunMainWindow(parts.Seams(), headless); });
}
