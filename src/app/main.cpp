// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"
#include "shell/program_services.h"

int main(int argc, char** argv)
{
    // Outlives the program entry's unloading of the module libraries, which may still
    // call into the links until they are gone.
    bv::TProgram program;
    return bv::ProgramMain(argc, argv, [&program](bool headless) { return program.Run(headless); });
}
