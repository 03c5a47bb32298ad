// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"
#include "shell/program_services.h"
#include "shell/shell_run.h"
#include "ui/forms_registry.h"

int main(int argc, char** argv)
{
    // Outlives the program entry's unloading of the module libraries, which may still
    // call into the links until they are gone.
    bv::TProgramParts parts;
    return bv::ProgramMain(argc, argv, [&parts](bool headless) {
        bv::TShellSeams seams = parts.Seams();
        bv::InstallUserInterface(seams); // the older layer's forms and its logon hook
        return bv::RunMainWindow(seams, headless);
    });
}
