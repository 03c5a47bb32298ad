// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"
#include "shell/program_services.h"
#include "shell/shell_run.h"
#include "app/ui_seams.h"

int main(int argc, char** argv)
{
    // Outlives the program entry's unloading of the module libraries, which may still
    // call into the links until they are gone.
    bv::TProgramParts parts;
    bv::TUserInterfaceSeams forms;
    return bv::ProgramMain(argc, argv, [&parts, &forms](bool headless) {
        bv::TShellSeams seams = parts.Seams();
        forms.Install(seams);
        return bv::RunMainWindow(seams, headless);
    });
}
