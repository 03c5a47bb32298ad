#pragma once
// The main window's part of the program run: create it (start-up chain), show it or
// not, log the clerk on, run the event loop, and shut down in order when it ends.

#include "shell/shell_services.h"

namespace bv {

// Returns the event loop's exit code; the program entry echoes the journal when headless.
int RunMainWindow(TShellServices services, bool headless);

} // namespace bv
