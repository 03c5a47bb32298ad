#pragma once
// The program entry: single instance, the core's start-up, the main window, and the
// core's shutdown in reverse order.

#include <functional>

namespace bv {

// The main window's part of the program, run between the core's start-up and shutdown:
// creates the window, runs the message loop until the program ends, and on the way out
// logs the shutdown line and flushes the activity queue a last time. Returns the exit code.
using MainWindowRunner = std::function<int(bool headless)>;

// Until the main window exists: runs the event loop headless, drains the activity queue
// once a second, binds the display and kitchen-monitor libraries as the window's start-up
// does, and at the end logs "<stem> Shutdown" and flushes.
int RunHeadlessMainLoop(bool headless);

// The whole program. Refuses a second instance under the same executable name with
// "Application is already running" (exit code 1). Then: switches, settings files,
// master tables, the activity queue and the start-up line, `runMainWindow`
// (RunHeadlessMainLoop when empty), and at exit the master tables freed and every
// library unloaded, last loaded first.
int ProgramMain(int argc, char** argv, const MainWindowRunner& runMainWindow = {});

// The core's shutdown after the main window is gone (called by ProgramMain).
void ShutdownCore();

} // namespace bv
