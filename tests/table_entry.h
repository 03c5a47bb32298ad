#pragma once
// One 8-byte entry of a till's table message: code, qualifier, value (little-endian).

#include <QByteArray>

namespace bv::test {

inline QByteArray TableEntry(int code, int qualifier, qint32 value)
{
    QByteArray e(8, '\0');
    e[0] = char(code & 0xFF);
    e[1] = char((code >> 8) & 0xFF);
    e[2] = char(qualifier & 0xFF);
    e[3] = char((qualifier >> 8) & 0xFF);
    for (int b = 0; b < 4; ++b)
        e[4 + b] = char((quint32(value) >> (8 * b)) & 0xFF);
    return e;
}

} // namespace bv::test
