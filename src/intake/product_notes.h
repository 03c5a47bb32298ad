#pragma once
// The product-notes library "Ardlent.dll" (free texts kept per PLU), which is not part of
// this system. It is loaded only from the program folder (the file "Ardlent.so" there, by
// its absolute path); each of its four exports is looked up once, on first use, and a
// missing library or export is logged once and never looked for again. Without the
// library, which is the normal case, notes read as empty, writes fail and a walk finds
// nothing.

#include <QByteArray>

namespace bv {

// The PLU's notes; empty when it has none or the library is missing.
QByteArray RetrieveMethod(qint32 plu);
// Sets (an empty text clears) the PLU's notes; the library's result, 0 when it is missing.
qint32 SetMethod(qint32 plu, const QByteArray& text);
// The walk over every PLU with notes: the PLU number and its text (at most 300 bytes);
// 0 when there is none left or the library is missing.
qint32 FindFirstMethod(QByteArray& text);
qint32 FindNextMethod(QByteArray& text);

// Forgets what was bound, so the next call looks again (the program does not; tests do).
void ResetProductNotesBindings();

} // namespace bv
