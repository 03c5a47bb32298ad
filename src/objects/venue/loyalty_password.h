#pragma once
// The loyalty link's password (organisation option 187), kept enciphered under the database
// key, sealed to its organisation's row once that has its ID, and read through one function.

#include <QString>

namespace bv {

// The one reader: a value not yet sealed to the organisation (in clear, or enciphered by an
// older version) is sealed in place when read. Empty when there is none, when the key does not
// open it, or when it was copied from another organisation's row.
QString OrganizationLoyaltyPassword(int organizationID);
// The value option 187 is stored as: sealed to the organisation when it has an ID
// (`organizationID` above 0), else enciphered under the option column until its organisation's
// save seals it; empty (nothing to store) when the key cannot be opened.
QString EncipherLoyaltyPassword(const QString& password, int organizationID = 0);
// What an option 187 row of the organisation is saved as: a value not yet sealed is sealed to
// it; a sealed one, an empty one or one of a row without an ID stays as it is.
QString SealLoyaltyPassword(int organizationID, const QString& stored);
// Every option 187 not yet sealed to its organisation sealed; the count changed.
int EncipherClearLoyaltyPasswords();

} // namespace bv
