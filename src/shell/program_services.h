#pragma once
// The main window's services as the program fills them from the subsystems linked in.

#include "shell/shell_services.h"

namespace bv {

TShellServices ProgramShellServices();

} // namespace bv
