#pragma once
// Calls into module libraries that the main window makes: the exit check of every
// loaded module, and the display library's start and end.

#include <QString>

namespace bv {

// "DialogUnloadReady" / "DialogClose" of a loaded module: the byte it returns, or 2 when
// the library or the function is missing (nothing is logged).
int CallDialogUnloadReady(const QString& library);
int CallDialogClose(const QString& library);

// Asks every loaded library, in load order, whether its dialogs may go; those that may
// are told to close their main dialog. False at the first library with a dialog open.
bool CloseModuleDialogs();

// The display library "Tovalex.dll". Check binds "version": a library without it or older
// than 1000004 is reported in the activity window and not used. A missing library is no
// error and logs nothing. Init and Finit do nothing when the library is not in use.
class TovalexLibrary {
public:
    static constexpr int RequiredVersion = 1000004;

    bool CheckVersion();
    void Init();
    void Finit();
    bool InUse() const { return inUse_; }

private:
    bool checked_ = false;
    bool inUse_ = false;
    bool initialised_ = false;
};

} // namespace bv
