// Brenvault: the site server and back-office workstation.

#include "app/site_manager_seam.h"
#include "app/ui_seams.h"
#include "core/program_entry.h"
#include "dialogs/dialogs_module.h"
#include "keypad/keypad_module.h"
#include "keypad/menuboard/menuboard_module.h"
#include "forms/forms_module.h"
#include "setup/setup_module.h"
#include "shell/program_services.h"

int main(int argc, char** argv)
{
    // Outlives the program entry's unloading of the module libraries, which may still
    // call into the links until they are gone.
    std::vector<std::unique_ptr<bv::TModule>> joining;
    joining.push_back(bv::UserInterfaceModule());
    joining.push_back(bv::KeypadModule());
    joining.push_back(bv::FormsModule());
    joining.push_back(bv::SetupModule());
    joining.push_back(bv::DialogsModule());
    joining.push_back(bv::MenuboardModule());
    joining.push_back(bv::SiteManagerModule());
    bv::TProgram program(std::move(joining));
    return bv::ProgramMain(argc, argv, [&program](bool headless) {
        bv::TUserInterfaceModule::Headless = headless;
        return program.Run(headless);
    });
}
