#pragma once
// The clerk logged on at this server: his business object (database mode), his number and
// the rights of his clerk type. Filled by a logon, emptied by ResetLogonClerk at start-up,
// at log-off and when the main window goes.

#include "objects/sales/clerk.h"
#include "ui/access_rights.h"

#include <QString>
#include <memory>

namespace bv {

struct TLoggedOnClerk {
    std::unique_ptr<TClerk> Clerk; // none in file mode and after a master logon
    int ClerkID = 0;               // 0: nobody (or the master) logged on
    TAccessRights Rights{};
    bool RightsInForce = false;    // a logon (the master's too) set the rights above
    QString Name;                  // for the log-off button's hint
};

TLoggedOnClerk& LoggedOnClerk();

// Frees the clerk object, clerk id 0, rights 0 then 1 in every other area, none in force.
void ResetLogonClerk();

// A logon: the clerk (may be none), his number, name and rights, in force from now.
void SetLogonClerk(std::unique_ptr<TClerk> clerk, int clerkID, const QString& name, const TAccessRights& rights);

// Full access everywhere: the master logon, and shutdown while the program closes.
inline constexpr TAccessRights MasterRights{};

} // namespace bv
