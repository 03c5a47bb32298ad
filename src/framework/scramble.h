#pragma once
// The program's own reversible text scramblers (not encryption: they keep casual eyes off
// card digits and till passwords; the database layer does the real encryption).

#include <QString>

namespace bv {

// Card digits: each digit becomes one character of "0-9A-Z" that depends on the digit and
// its position; same length; other characters pass unchanged. Decrypt_CC gives one digit
// for every character ("0" for one it cannot read).
QString Encrypt_CC(const QString& text);
QString Decrypt_CC(const QString& text);

// Any text to printable ASCII without a quote character, keyed by an integer; and back.
// Printable ASCII other than "'" and "~" keeps its length; any other character becomes
// "~" and four hex digits.
QString Encrypt_WithKeyAsChars(const QString& text, int key);
QString Decrypt_WithKeyAsChars(const QString& text, int key);

} // namespace bv
