// Built into the location module library: its window is the location manager. With the first
// window the library's dialogs enter its own object-dialog factory and its messages show in
// message forms (the library is only loaded from the window program's toolbar). Nothing else
// runs while the library loads: the other units' globals may not be made yet.

#include "dialogs/dialog_pattern.h"
#include "dialogs/location_manager.h"
#include "platform/message_service.h"
#include "ui/progress.h"

#include <mutex>

namespace {

__attribute__((constructor)) void MorlaithWindowInstall()
{
    bv::SetLocationManagerFactory([] {
        static std::once_flag once;
        std::call_once(once, [] {
            bv::SetMessageService(std::make_shared<bv::QtMessageService>());
            bv::InstallUserInterfaceCompanions(true);
            bv::RegisterBackOfficeDialogs();
        });
        return bv::MakeLocationManager();
    });
}

} // namespace
