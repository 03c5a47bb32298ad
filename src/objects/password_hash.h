#pragma once
// Passwords that are only ever checked, never read back: salted PBKDF2-SHA256, stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).

#include <QString>

namespace bv {

// Empty when the random source or the derivation fails.
QString HashSecurityPassword(const QString& password);
// Compares in constant time; false for a stored text of another form.
bool VerifySecurityPassword(const QString& password, const QString& stored);
// The same, bound to what the hash belongs to (`binding`, e.g. its clerk), stored as
// "pbkdf2-sha256-bound$...": a hash copied to another owner never matches there.
QString HashSecurityPassword(const QString& password, const QString& binding);
bool VerifySecurityPassword(const QString& password, const QString& stored, const QString& binding);
// An unbound hash of an older version bound to `binding` (no password needed); empty for any other text.
QString BindSecurityHash(const QString& stored, const QString& binding);

// A clerk's till code as the logon compares it: a whole number (trimmed, leading zeros
// dropped, empty as 0); a code that is not a number stays its trimmed text.
QString ClerkCodeText(const QString& code);
QString HashClerkCode(const QString& code);
bool VerifyClerkCode(const QString& entry, const QString& stored);
// Keeps `hash` in step with `code`: a new hash when the stored one does not fit the code.
// True when it changed.
bool RefreshClerkCodeHash(const QString& code, QString& hash);

// File mode's one writer of a clerk's code: the code the tills read and its hash together,
// in the local store's "Clerks" row of `clerkID` (on the connection `localStore`).
bool WriteLocalClerkCode(const QString& localStore, int clerkID, const QString& code);

} // namespace bv
