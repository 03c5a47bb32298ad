#pragma once
// The location module's interface (the library `Morlaith.so`): a host opens the "Location
// Manager" window modeless under its own window for a clerk, asks whether the module may be
// unloaded, closes it, and reads the result of the last call. The window itself is made by a
// factory the back-office dialogs fill; without one an invoke answers 1004 and says why.

#include "framework/module_interface.h"

#include <functional>
#include <memory>

namespace bv {

class TddBASEModuleDevEx;

// The "Location Manager" window: its module window director and how it takes the clerk.
struct TLocationManagerWindow {
    std::unique_ptr<TddBASEModuleDevEx> Director;
    std::function<void(int clerk)> InitializeSystemClerk;
};
using TLocationManagerFactory = std::function<TLocationManagerWindow()>;
void SetLocationManagerFactory(TLocationManagerFactory factory);

class TMorlaithInterface : public TBaseCaderwynModuleInterface {
public:
    TMorlaithInterface();
    ~TMorlaithInterface() override;

    // Opens the window for the clerk (or brings it to the front): type 2 to 6 choose the
    // editions; the two values are kept as given. A clerk number that names no clerk is refused
    // (1004); clerk 0 only where the site needs no clerk logon.
    void InvokeClerkModeDate(quintptr parent, int clerk, int type, quint32 first, quint32 second);
    bool UnloadReady() const;
    // Closes the window unless a sub-dialog of it is open.
    bool Close();
    // The unit's last step: closes what it can; false when a window stays open (the interface
    // is then kept).
    bool ShutDown();

    TddBASEModuleDevEx* Director() const { return window_.Director.get(); }
    int ClerkNumber = 0;
    quint32 FirstValue = 0, SecondValue = 0;
    // Whether this site has its clerks log on (clerk 0 is refused then).
    std::function<bool()> ClerkLogonRequired;

protected:
    bool DialogReadyToClose() override;
    void DialogCreate() override;
    void DialogDirect() override;
    void DialogFree() override;
    void DialogToFront() override;

private:
    TLocationManagerWindow window_;
};

} // namespace bv
