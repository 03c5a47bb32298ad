#pragma once
// Bit blocks and small lists of the records. 32-byte blocks and single bytes count
// bits from the most significant; 16- and 32-bit masks from the lowest.

#include <cstdint>

namespace bv {

// 32-byte blocks: bit n (0-255) is byte n / 8, mask 128 >> (n mod 8).
void SetFlagBit(int n, uint8_t* map);
void ClearFlagBit(int n, uint8_t* map);
bool TestFlagBit(int n, const uint8_t* map);
// All 0; the first byte 128 when `flag` is set.
void InitFlagBlock32(uint8_t* block, bool flag);
// Copies the bytes of `src` that are not 0.
void CopyNonZero32(uint8_t* dst, const uint8_t* src);
void Copy32(uint8_t* dst, const uint8_t* src);
// bit 1: the first n bytes become 0xFF; bit 0: the block stays as it is.
void FillBits(uint8_t* block, int bit, int n);

// 16- and 32-bit masks, bit 0 the lowest; n is taken modulo the width.
void SetBit16(int n, uint16_t& mask);
void ClearBit16(int n, uint16_t& mask);
bool TestBit16(int n, uint16_t mask);
void SetBit32(int n, uint32_t& mask);
bool TestBit32(int n, uint32_t mask);

// One byte, most significant first; n modulo 8.
void SetByteBit(int n, uint8_t& byte);
void ClearByteBit(int n, uint8_t& byte);
bool TestByteBit(int n, uint8_t byte);

// Lists of up to ten byte values, 0 marking a free place.
void ClearList10(uint8_t* list);
// Stores `value` in the first free place unless present; false when full.
bool AddToList10(uint8_t* list, uint8_t value);
bool ByteInList10(const uint8_t* list, uint8_t value);
bool EqualList10(const uint8_t* a, const uint8_t* b);
void CopyList10(uint8_t* dst, const uint8_t* src);

// 50-byte arrays: byte 0 becomes 0, bytes 1-49 become 1.
void SetAllFlags50(uint8_t* flags);

} // namespace bv
