#pragma once
// A stored sale as the sales buffer holds it: its blocks in order, each the terminal id
// and the 253-byte body of a sales message (sale id, count byte, location byte, block
// number, 31 entries of 8 bytes). Little-endian, packed.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace bv {

#pragma pack(push, 1)
// One 8-byte sale entry: a code (or a product's PLU), a word and a 32-bit value.
struct SaleEntry {
    quint16 Code;
    quint16 Word;
    quint32 Value;
};
static_assert(sizeof(SaleEntry) == 8);

struct SaleBufferBlock {
    quint16 TerminalID;
    quint16 SaleID;
    quint8 Count;    // entries in this block: the low 5 bits
    quint8 Location; // the sale's location; read from the last block, 0 = the terminal's
    quint8 BlockNumber;
    SaleEntry Entries[31];
};
static_assert(sizeof(SaleBufferBlock) == 255);
static_assert(offsetof(SaleBufferBlock, SaleID) == 2);
static_assert(offsetof(SaleBufferBlock, Count) == 4);
static_assert(offsetof(SaleBufferBlock, Location) == 5);
static_assert(offsetof(SaleBufferBlock, BlockNumber) == 6);
static_assert(offsetof(SaleBufferBlock, Entries) == 7);
#pragma pack(pop)

// A complete sale and the sender's names as the dispatcher found them.
struct TStoredSale {
    std::vector<SaleBufferBlock> Blocks; // in sale order, at least one
    QString TerminalName;
    quint16 LocationID = 0;
    QString LocationName;
};

// Entry codes of a sale.
namespace SaleCode {
constexpr quint16 MovementParameter = 0xFDFE;
constexpr quint16 MovementStart = 0xFDFF;
constexpr quint16 Loyalty = 0xFFEF;
constexpr quint16 Media = 0xFFF0;
constexpr quint16 TillAction = 0xFFF1;
constexpr quint16 Table = 0xFFF3; // also the sale start of the day sale file
constexpr quint16 PriceLevel = 0xFFF4;
constexpr quint16 DateTime = 0xFFF5;
constexpr quint16 ClerkMember = 0xFFF6;
constexpr quint16 TableDone = 0xFFF7;
constexpr quint16 LevyButton = 0xFFF8;
constexpr quint16 TextStart = 0xFFF9;
constexpr quint16 Rate = 0xFFFA;
constexpr quint16 MemberAmount = 0xFFFE;
} // namespace SaleCode

inline int EntryCount(const SaleBufferBlock& block)
{
    return block.Count & 0x1F;
}

} // namespace bv
