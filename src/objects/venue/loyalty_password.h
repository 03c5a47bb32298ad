#pragma once
// The loyalty link's password (organisation option 187), kept enciphered under the database
// key and read through one function.

#include <QString>

namespace bv {

// The one reader: a value still stored in clear is enciphered in place when read. Empty when
// there is none or the key does not open it.
QString OrganizationLoyaltyPassword(int organizationID);
// The value option 187 is stored as; empty (nothing to store) when the key cannot be opened.
QString EncipherLoyaltyPassword(const QString& password);
// Every option 187 still in clear enciphered; the count changed.
int EncipherClearLoyaltyPasswords();

} // namespace bv
