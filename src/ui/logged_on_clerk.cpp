#include "ui/logged_on_clerk.h"

#include "objects/sales/clerk.h"

namespace bv {

TLoggedOnClerk& LoggedOnClerk()
{
    // At start-up: the state of nobody logged on.
    static TLoggedOnClerk state = [] {
        TLoggedOnClerk s;
        s.Rights.fill(1);
        s.Rights[0] = 0;
        return s;
    }();
    return state;
}

void ResetLogonClerk()
{
    TLoggedOnClerk& s = LoggedOnClerk();
    s.Clerk.reset();
    s.ClerkID = 0;
    s.Name.clear();
    s.Rights.fill(1);
    s.Rights[0] = 0;
    s.RightsInForce = false;
}

void SetLogonClerk(std::unique_ptr<TClerk> clerk, int clerkID, const QString& name, const TAccessRights& rights)
{
    TLoggedOnClerk& s = LoggedOnClerk();
    s.Clerk = std::move(clerk);
    s.ClerkID = clerkID;
    s.Name = name;
    s.Rights = rights;
    s.RightsInForce = true;
}

} // namespace bv
