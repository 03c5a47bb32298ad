#include "ui/access_rights.h"

#include "core/settings_record.h"
#include "ui/logged_on_clerk.h"

namespace bv {

void SetLogonRights(std::optional<TAccessRights> rights)
{
    TLoggedOnClerk& state = LoggedOnClerk();
    state.RightsInForce = rights.has_value();
    if (rights)
        state.Rights = *rights;
}

int MapAccessArea(int code)
{
    if (!IsDatabaseMode())
        return code;
    switch (code) {
    case 1: return 1;
    case 2: return 6;
    case 3: return 7;
    case 4: return 5;
    case 5: return 9;
    case 6: return 12;
    case 7: return 11;
    case 8: return 8;
    case 9: return 4;
    case 10: return 17;
    case 12: return 21;
    default: return code;
    }
}

TAreaAccess AreaAccess(int code)
{
    const TLoggedOnClerk& state = LoggedOnClerk();
    if (!state.RightsInForce)
        return ClerkLogonRequired() ? aaNone : aaFull;
    const int area = MapAccessArea(code);
    if (area < 0 || area >= int(state.Rights.size()))
        return aaNone;
    const quint8 value = state.Rights[std::size_t(area)];
    return value == aaFull ? aaFull : value == aaViewOnly ? aaViewOnly : aaNone;
}

TAreaAccess ControlTagAccess(int tag)
{
    int code = 0;
    switch (tag) {
    case 59: code = 2; break;
    case 62: code = 3; break;
    case 96: code = 4; break;
    case 140: code = 9; break;
    case 211: code = 6; break;
    case 216: code = 7; break;
    case 519: code = 5; break;
    case 579: code = 12; break;
    default: return aaFull;
    }
    return AreaAccess(code);
}

bool IsControlTagRestricted(int tag)
{
    return ControlTagAccess(tag) != aaFull;
}

} // namespace bv
