#include "links/byte_scrambler.h"

namespace bv {

// Each output byte is the input byte mixed with the high byte of a running key; the key
// then moves on from the scrambled byte, so the inverse can follow it from the wire.
void ScrambleBuffer(void* buffer, std::size_t length, quint16 key, quint16 c1, quint16 c2)
{
    auto* p = static_cast<quint8*>(buffer);
    for (std::size_t i = 0; i < length; ++i) {
        const quint8 out = p[i] ^ quint8(key >> 8);
        key = quint16((out + key) * c1 + c2);
        p[i] = out;
    }
}

void UnscrambleBuffer(void* buffer, std::size_t length, quint16 key, quint16 c1, quint16 c2)
{
    auto* p = static_cast<quint8*>(buffer);
    for (std::size_t i = 0; i < length; ++i) {
        const quint8 in = p[i];
        p[i] = in ^ quint8(key >> 8);
        key = quint16((in + key) * c1 + c2);
    }
}

} // namespace bv
