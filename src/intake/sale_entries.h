#pragma once
// A till's sale as bytes: the 8-byte entry, the 255-byte block of a sales buffer
// ("<T>.sls": the terminal id, then the 253-byte body of the sales message), the buffer's
// header, and a stored sale as the writer hands it to the decoder. Little-endian, packed.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace bv {

constexpr int kSaleEntriesPerBlock = 31;
constexpr int kSaleBodySize = 253;
constexpr int kSaleBlockSize = 255;
constexpr int kSaleBufferHeaderSize = 5;

#pragma pack(push, 1)
// One 8-byte sale entry: a code (or a product's PLU), a word and a 32-bit value.
struct SaleEntry {
    quint16 Code = 0;
    quint16 Word = 0;
    quint32 Value = 0;
};
static_assert(sizeof(SaleEntry) == 8);

struct SaleBufferBlock {
    quint16 TerminalID;
    // The body of the sales message, as received.
    quint16 SaleID;
    quint8 Count;       // entries in this block: the low 5 bits
    quint8 Location;    // the sale's location; read from the last block, 0 = the terminal's
    quint8 BlockNumber; // 1, 2, ... more follow; 0 the last (or only) block
    SaleEntry Entries[kSaleEntriesPerBlock];
};
static_assert(sizeof(SaleBufferBlock) == kSaleBlockSize);
static_assert(offsetof(SaleBufferBlock, SaleID) == 2);
static_assert(offsetof(SaleBufferBlock, Count) == 4);
static_assert(offsetof(SaleBufferBlock, Location) == 5);
static_assert(offsetof(SaleBufferBlock, BlockNumber) == 6);
static_assert(offsetof(SaleBufferBlock, Entries) == 7);
static_assert(kSaleBlockSize - offsetof(SaleBufferBlock, SaleID) == kSaleBodySize);

struct SaleBufferHeader {
    quint32 BlockCount = 0; // blocks of the buffered sale; 0 is an empty buffer
    quint8 Complete = 0;    // 1 once the sale's last block is held
};
static_assert(sizeof(SaleBufferHeader) == kSaleBufferHeaderSize);
#pragma pack(pop)

// The 253-byte body of a block (the sales message after its type byte).
inline char* BlockBody(SaleBufferBlock& block)
{
    return reinterpret_cast<char*>(&block) + offsetof(SaleBufferBlock, SaleID);
}

// Offset of slot k (1-based) in a sales buffer.
constexpr qint64 SaleSlotOffset(quint32 k)
{
    return kSaleBufferHeaderSize + qint64(k - 1) * kSaleBlockSize;
}

// A complete sale and the sender's names as the dispatcher found them.
struct TStoredSale {
    std::vector<SaleBufferBlock> Blocks; // in sale order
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
constexpr quint16 Table = 0xFFF3; // from a till: a table number
constexpr quint16 SaleStart = 0xFFF3; // in a day sale file: the sale's first entry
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
