#pragma once
// Byte layouts of a till's sale: the 8-byte entry, the 253-byte body of a sales
// message, the 255-byte block of a sales buffer ("<T>.sls") and the buffer's header.
// Little-endian, packed.

#include <QtGlobal>
#include <cstddef>

namespace bv {

constexpr int kSaleEntriesPerBlock = 31;
constexpr int kSaleBodySize = 253;
constexpr int kSaleBlockSize = 255;
constexpr int kSaleBufferHeaderSize = 5;

// Entry kinds that the writer itself reads or adds.
constexpr quint16 kEntryHeader = 0xFFF3;
constexpr quint16 kEntryPriceLevel = 0xFFF4;
constexpr quint16 kEntryDate = 0xFFF5;
constexpr quint16 kEntryMedia = 0xFFF0;
constexpr quint16 kEntryMultiplier = 0xFFFA;
constexpr quint16 kEntryMemberBalance = 0xFFFE;

#pragma pack(push, 1)
struct SaleEntry {
    quint16 Kind = 0;
    quint16 Second = 0;
    quint32 Value = 0;
};

struct SaleBody {
    quint16 SaleID;
    quint8 EntryCount;
    quint8 SaleByte; // read by the sale import from the last block; carried as it stands
    quint8 BlockNumber; // 1, 2, ... more follow; 0 the last (or only) block
    SaleEntry Entries[kSaleEntriesPerBlock];
};

struct SaleBufferBlock {
    quint16 TerminalID;
    SaleBody Body;
};

struct SaleBufferHeader {
    quint32 BlockCount = 0; // blocks of the buffered sale; 0 is an empty buffer
    quint8 Complete = 0;    // 1 once the sale's last block is held
};
#pragma pack(pop)

static_assert(sizeof(SaleEntry) == 8);
static_assert(sizeof(SaleBody) == kSaleBodySize);
static_assert(offsetof(SaleBody, EntryCount) == 2);
static_assert(offsetof(SaleBody, BlockNumber) == 4);
static_assert(offsetof(SaleBody, Entries) == 5);
static_assert(sizeof(SaleBufferBlock) == kSaleBlockSize);
static_assert(sizeof(SaleBufferHeader) == kSaleBufferHeaderSize);

// Offset of slot k (1-based) in a sales buffer.
constexpr qint64 SaleSlotOffset(quint32 k)
{
    return kSaleBufferHeaderSize + qint64(k - 1) * kSaleBlockSize;
}

} // namespace bv
