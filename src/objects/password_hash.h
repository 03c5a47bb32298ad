#pragma once
// Passwords that are only ever checked, never read back: salted PBKDF2-SHA256, stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).

#include <QString>

namespace bv {

// Empty when the random source or the derivation fails.
QString HashSecurityPassword(const QString& password);
// Compares in constant time; false for a stored text of another form.
bool VerifySecurityPassword(const QString& password, const QString& stored);

} // namespace bv
