#pragma once
// Fixed-width text fields: cut, or filled with blanks on the right, to exactly the width.

#include <QString>

namespace bv {

inline QString PadRight(const QString& text, int width)
{
    if (width <= 0)
        return {};
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace bv
