#pragma once
// The write sequence of the master-table kill test, shared by the writer program and
// the test that kills it: op n stores value n + 1 in record CrashId(n) through the
// table's write-through, and every 16th op then rewrites the table whole.

#include <QtGlobal>
#include <cstring>

namespace bv::test {

#pragma pack(push, 1)
// Larger than a memory page, so an in-place write can be cut between two pages.
struct CrashRecord {
    quint16 ID;
    quint8 Changed;
    quint8 Spare;
    quint32 Value;
    quint8 Fill[4600];
};
#pragma pack(pop)

inline constexpr quint32 kCrashCapacity = 40;
inline constexpr quint16 kCrashTableId = 3;

inline quint16 CrashId(quint32 op)
{
    return quint16(1 + ((op * 2654435761u) >> 8) % (kCrashCapacity - 1));
}

inline bool CrashSavesAfter(quint32 op)
{
    return op % 16 == 15;
}

// Every byte depends on the value, so a record mixed from two writes shows.
inline void FillCrashRecord(CrashRecord& record, quint16 id, quint32 value)
{
    record = {};
    record.ID = id;
    record.Value = value;
    for (std::size_t i = 0; i < sizeof record.Fill; ++i)
        record.Fill[i] = quint8(value * 31 + i * 7);
}

inline bool CrashRecordIsWhole(const CrashRecord& record)
{
    CrashRecord expected;
    FillCrashRecord(expected, record.ID, record.Value);
    return std::memcmp(&expected, &record, sizeof record) == 0;
}

} // namespace bv::test
