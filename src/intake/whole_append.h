#pragma once
// Appending one sale's text to a file as a whole: written at the end, and cut back to
// the old length when the write falls short, so a reader never finds half a sale.

#include <QByteArray>

namespace bv {

// The file stays open either way; false when the text is not all there.
bool AppendWhole(int handle, const QByteArray& text);

} // namespace bv
