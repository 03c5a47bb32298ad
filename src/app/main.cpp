// Brenvault: the site server and back-office workstation.

#include "core/program_entry.h"

int main(int argc, char** argv)
{
    return bv::ProgramMain(argc, argv);
}
