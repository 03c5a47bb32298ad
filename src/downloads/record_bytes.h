#pragma once
// Writing the numbers of a fixed record at byte positions, little-endian (texts: WriteField).

#include <QtGlobal>
#include <cmath>

namespace bv {

inline void PutU16(char* p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

inline void PutI32(char* p, qint32 v)
{
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i)
        p[i] = char((u >> (8 * i)) & 0xFF);
}

// An amount cut toward zero; out-of-range values stop at the 32-bit limits.
inline qint32 CutTowardZero(double v)
{
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return qint32(-2147483647 - 1);
    return qint32(t);
}

} // namespace bv
