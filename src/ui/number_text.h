#pragma once
// Amount texts typed into the record grid's cells, read into whole cents.

#include <QString>

namespace bv {

// Keeps the digits, the first "-" met before any digit and the first ".".
void CleanNumberText(QString& text);

// The cleaned text as cents, read with a point under every locale and rounded half away
// from zero at the cent in decimal; `def` when no number is left or it does not fit 32 bits.
qint32 CurrencyTextToCents(const QString& text, qint32 def);

// The text as it stands (a plain number: sign, digits, one point) as cents, decimally
// rounded; 0 when it is no such number.
qint64 DoubleTextToCents(const QString& text);

} // namespace bv
