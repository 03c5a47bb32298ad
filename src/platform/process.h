#pragma once
// Process-level services of the program: display or headless, and ending on a signal.

#include <functional>

namespace bv {

// Chooses Qt's offscreen platform when no display is present (and QT_QPA_PLATFORM is not set).
// Call before the application object is created. Returns true when running headless.
bool PrepareDisplay();

// SIGINT and SIGTERM call `onSignal` in the main thread's event loop (the normal shutdown).
// Needs the application object.
void QuitOnSignals(std::function<void(int signal)> onSignal);

} // namespace bv
