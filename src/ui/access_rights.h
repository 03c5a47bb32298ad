#pragma once
// The access rights of the older layer's dialogs and menus: one byte per access area, read
// from the logged-on clerk. Deny by default: where the site asks for a clerk logon and
// nobody has logged on, no tagged area is open.

#include <QtGlobal>
#include <array>
#include <optional>

namespace bv {

// One byte per access area: 0 full access, 1 no access, 2 view only.
using TAccessRights = std::array<quint8, 50>;
enum TAreaAccess : quint8 { aaFull = 0, aaNone = 1, aaViewOnly = 2 };

// The rights of a logon put in force (nullopt: those of nobody logged on). Tests and the
// logon forms use it; ResetLogonClerk takes them out of force again.
void SetLogonRights(std::optional<TAccessRights> rights);

// Index into the rights array of an older access-area code: the database-mode table for
// codes 1-12, else the code itself.
int MapAccessArea(int code);

// The access to an older access-area code (1-12) and to the area behind a dialog's tag
// (tags of no area are always open).
TAreaAccess AreaAccess(int code);
TAreaAccess ControlTagAccess(int tag);

// True when the area behind `tag` is not fully open: OK and Apply are disabled.
bool IsControlTagRestricted(int tag);

} // namespace bv
