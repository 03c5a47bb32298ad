#pragma once
// The rights in force for the older layer's dialogs: set after each clerk logon (none while
// nobody is logged on, or when the site asks for no logon), read by the access checks.

#include <QtGlobal>
#include <array>
#include <optional>

namespace bv {

// One byte per access area: 0 full access, 1 no access, 2 view only.
using TAccessRights = std::array<quint8, 50>;

// The rights of the logged-on clerk; nullopt: no restriction at all.
void SetLogonRights(std::optional<TAccessRights> rights);
const std::optional<TAccessRights>& LogonRights();

// Index into the rights array of an older access-area code: the database-mode table for
// codes 1-12, else the code itself.
int MapAccessArea(int code);

// True when a clerk is logged on and the area behind `tag` is view-only (2) for him.
bool IsControlTagRestricted(int tag);

} // namespace bv
