#include "core/bits.h"

#include <algorithm>
#include <cstring>

namespace bv {

void SetFlagBit(int n, uint8_t* map)
{
    if (n >= 0 && n < 256)
        map[n / 8] |= uint8_t(128 >> (n % 8));
}

void ClearFlagBit(int n, uint8_t* map)
{
    if (n >= 0 && n < 256)
        map[n / 8] &= uint8_t(~(128 >> (n % 8)));
}

bool TestFlagBit(int n, const uint8_t* map)
{
    return n >= 0 && n < 256 && (map[n / 8] & (128 >> (n % 8))) != 0;
}

void InitFlagBlock32(uint8_t* block, bool flag)
{
    std::memset(block, 0, 32);
    if (flag)
        block[0] = 128;
}

void CopyNonZero32(uint8_t* dst, const uint8_t* src)
{
    for (int i = 0; i < 32; ++i)
        if (src[i])
            dst[i] = src[i];
}

void Copy32(uint8_t* dst, const uint8_t* src)
{
    std::memmove(dst, src, 32);
}

void FillBits(uint8_t* block, int bit, int n)
{
    if (bit && n > 0)
        std::memset(block, 0xFF, std::size_t(std::min(n, 32)));
}

void SetBit16(int n, uint16_t& mask)
{
    mask |= uint16_t(1u << (unsigned(n) % 16));
}

void ClearBit16(int n, uint16_t& mask)
{
    mask &= uint16_t(~(1u << (unsigned(n) % 16)));
}

bool TestBit16(int n, uint16_t mask)
{
    return (mask >> (unsigned(n) % 16)) & 1u;
}

void SetBit32(int n, uint32_t& mask)
{
    mask |= 1u << (unsigned(n) % 32);
}

bool TestBit32(int n, uint32_t mask)
{
    return (mask >> (unsigned(n) % 32)) & 1u;
}

void SetByteBit(int n, uint8_t& byte)
{
    byte |= uint8_t(128u >> (unsigned(n) % 8));
}

void ClearByteBit(int n, uint8_t& byte)
{
    byte &= uint8_t(~(128u >> (unsigned(n) % 8)));
}

bool TestByteBit(int n, uint8_t byte)
{
    return (byte & (128u >> (unsigned(n) % 8))) != 0;
}

void ClearList10(uint8_t* list)
{
    std::memset(list, 0, 10);
}

bool AddToList10(uint8_t* list, uint8_t value)
{
    if (ByteInList10(list, value))
        return true;
    for (int i = 0; i < 10; ++i) {
        if (list[i] == 0) {
            list[i] = value;
            return true;
        }
    }
    return false;
}

bool ByteInList10(const uint8_t* list, uint8_t value)
{
    return std::find(list, list + 10, value) != list + 10;
}

bool EqualList10(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, 10) == 0;
}

void CopyList10(uint8_t* dst, const uint8_t* src)
{
    std::memmove(dst, src, 10);
}

void SetAllFlags50(uint8_t* flags)
{
    flags[0] = 0;
    std::memset(flags + 1, 1, 49);
}

} // namespace bv
