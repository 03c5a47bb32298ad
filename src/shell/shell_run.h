#pragma once
// The shell's part of the program run: the window and its runner (start-up chain), the
// clerk logon, the event loop, and the ordered shutdown when it ends.

#include "shell/shell_seams.h"

namespace bv {

// Returns the event loop's exit code; the program entry echoes the journal when headless.
int RunMainWindow(const TShellSeams& seams, bool headless);

} // namespace bv
