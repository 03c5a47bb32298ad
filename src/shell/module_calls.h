#pragma once
// Calls into module libraries that the main window makes: the exit check of every
// loaded module, and the display library's start.

#include <QString>

namespace bv {

// "DialogUnloadReady" / "DialogClose" of a loaded module: the byte it returns, or 2 when
// the library or the function is missing (nothing is logged).
int CallDialogUnloadReady(const QString& library);
int CallDialogClose(const QString& library);

// Asks every loaded library, in load order, whether its dialogs may go; those that may
// are told to close their main dialog. False at the first library with a dialog open.
bool CloseModuleDialogs();

// Checks the display library's version and starts it: a library without "version" or
// older than required is reported in the activity window and not started, so none of
// its entries is ever called. A missing library is no error. True when started.
bool StartDisplayLibrary();

} // namespace bv
