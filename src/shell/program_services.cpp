#include "shell/program_services.h"

#include "core/module_libraries.h"

namespace bv {

TShellServices ProgramShellServices()
{
    TShellServices s;
    s.BindKitchenMonitor = [] { InitKitchenMonitor(nullptr); };
    return s;
}

} // namespace bv
