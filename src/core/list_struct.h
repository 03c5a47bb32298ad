#pragma once
// Master tables: fixed-size records held in memory behind a master-table file.
//
// File: a 150-byte header (ListFileHeader), then every record with a non-zero key, each
// of the table's stored size (record plus tail). The header's record count is a hint: the
// loader keeps every whole record of the body and drops a torn tail with a log line. A
// record rewritten in place goes through "<file>.redo" first (see WriteThrough). Keyed tables keep record n in slot n
// (ids 0 to capacity - 1, in banks of 10000 slots, at most six); plain tables keep
// their records packed in insertion order. Every record is its own allocation, so a
// pointer to one stays valid while others are added or deleted.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bv {

#pragma pack(push, 1)
// Header of a master-table file.
struct ListFileHeader {
    char Banner[32];      // kListFileBanner, NUL-padded
    quint16 HeaderSize;   // 150
    quint16 TableID;
    quint32 RecordSize;   // stored size of one record, tail included
    quint32 Capacity;
    quint8 Keyed;
    quint8 KeyWidth;      // 2 or 4
    quint16 KeyOffset;
    quint32 RecordCount;
    double ChangeStamps[2]; // database change stamps; -1 forces a rebuild at next use
    quint32 TailSize;
    quint8 Reserved[78];
};
#pragma pack(pop)
static_assert(sizeof(ListFileHeader) == 150);
static_assert(offsetof(ListFileHeader, ChangeStamps) == 52);

inline constexpr char kListFileBanner[] = "Brenvault master table\r\n\x1a";

// Where a table's key sits in each record.
struct ListKey {
    quint16 Offset = 0;
    quint8 Width = 2; // 2 or 4 bytes
};

// Integer-keyed hash with 23001 buckets: member number -> customer record id.
class HashStruct {
public:
    static constexpr int kBuckets = 23001;
    HashStruct();
    void Insert(quint32 key, quint16 value); // replaces the value of a present key
    quint16 Lookup(quint32 key) const;       // 0 when absent
    void Remove(quint32 key);
    void Clear();
    std::size_t Count() const { return count_; }

private:
    struct Node {
        quint32 Key;
        quint16 Value;
        int Next;
    };
    std::vector<int> heads_;
    std::vector<Node> nodes_;
    int free_ = -1;
    std::size_t count_ = 0;
};

// Record key -> byte offset of the record in the table's file: where a write-through
// goes, and where a new record is appended.
class DiskStruct {
public:
    qint64 Offset(quint32 key) const; // -1 when the file does not hold the key
    void Set(quint32 key, qint64 offset);
    void Clear();
    qint64 End = 0; // where the next new record is appended; 0 when no file yet

private:
    std::unordered_map<quint32, qint64> offsets_;
};

class ListStruct {
public:
    static constexpr quint32 kHeaderSize = 150;
    static constexpr quint32 kBankSize = 10000;
    static constexpr quint32 kMaxBanks = 6;

    // A table behind the data file `dataFile`, loaded at once. A missing file gives an
    // empty table; a damaged one is logged and left as it is until the next SaveToFile.
    ListStruct(const QString& tempName, quint32 capacity, quint32 recordSize, quint16 tableId,
               const QString& dataFile, bool keyed, ListKey key = {}, quint32 tailSize = 0);
    // A memory-only table with no file.
    ListStruct(quint32 capacity, quint32 recordSize, quint16 tableId, bool keyed, ListKey key = {},
               quint32 tailSize = 0);
    // A memory-only working copy of `source`: its layout, names and a copy of every record.
    ListStruct(const ListStruct& source);
    ListStruct& operator=(const ListStruct&) = delete;
    ~ListStruct();

    quint32 Capacity() const { return capacity_; }
    quint32 RecordSize() const { return recordSize_; } // the record without its tail
    quint32 StoredSize() const { return recordSize_ + tailSize_; }
    quint16 TableID() const { return tableId_; }
    bool Keyed() const { return keyed_; }
    const QString& DataFile() const { return dataFile_; }
    const QString& TempName() const { return tempName_; }
    quint32 Count() const;
    // True when the file could not be loaded: write-through stays off until SaveToFile.
    bool LoadFailed() const { return loadFailed_; }
    quint32 KeyOf(const void* record) const;

    quint8 MemoryOnly = 0; // while set nothing reaches the file
    quint8 Changed = 0;
    quint8 Hold = 0;       // like MemoryOnly, set while the newer layer holds the data
    double LastRebuild = -1.0;
    double ChangeStamps[2] = {-1.0, -1.0};

    // Walks: StartIteration, then GetNextPtr / GetNext until null / false. Keyed walks
    // skip empty slots from id 1 and leave the cursor at the record's id; the end leaves
    // it at the capacity.
    void StartIteration(quint32& cursor) const { cursor = 0; }
    char* GetNextPtr(quint32& cursor) const;
    // The next slot's record (cleared for an empty keyed slot), or its first `n` bytes.
    bool GetNext(quint32& cursor, void* buffer, quint32 n = 0) const;

    // The stored record of `id` (keyed: its slot; plain: the first with that key), or null.
    char* FindRecord(quint32 id) const;
    // Copies a record or a slice of it (offset past the record reads the tail). A
    // missing keyed id below the capacity gives a cleared record and true.
    bool GetRecord(quint32 id, void* buffer, quint32 offset = 0, quint32 length = 0) const;
    bool GetRecordPtr(quint32 id, char*& record) const;
    // Stores `length` bytes (0: the whole stored size) at `offset` of the record of `id`,
    // making the record when there is none. With `writeThrough` also writes it to the file
    // and flushes it; false (logged) when that fails, the memory keeping the new bytes.
    bool PutRecord(quint32 id, const void* bytes, quint32 offset = 0, quint32 length = 0, bool writeThrough = false);
    // Stores a whole record at its own key. `replace` false keeps a present record (true).
    bool AddRecord(const void* record, bool writeThrough = false, bool replace = true);
    // Keyed: frees the slot. Plain: removes the record and closes the gap.
    bool DeleteRecord(quint32 id);
    bool DeleteRecord(const void* record);
    void Clear();
    bool SwapRecords(quint32 idA, quint32 idB);
    // Rewrites the file whole (header and every record with a non-zero key) through a
    // temporary file and a rename, flushed; on failure the old file stays.
    bool SaveToFile();
    // Writes through only the records whose changed byte (offset 2) is set.
    bool SaveChangedRecords();
    quint32 ClampIndex(quint32 index) const { return index < capacity_ ? index : 0; }

private:
    friend void SwapListStructs(ListStruct*& a, ListStruct*& b);
    using Record = std::unique_ptr<char[]>;

    Record* Slot(quint32 id) const;      // keyed only; null when out of range or bank absent
    Record& MakeSlot(quint32 id);        // keyed only
    char* NewRecord() const;
    void Load();
    void ReplayRedo(qint64 fileSize);
    bool WriteRedo(qint64 offset, const char* record) const;
    bool CreateEmptyFile();
    // Writes a record at the file place of `key` (its slot id, or a plain record's key),
    // appending when the file does not hold it yet.
    bool WriteThrough(quint32 key, const char* record);
    ListFileHeader MakeHeader(quint32 count) const;

    QString tempName_;
    QString dataFile_;
    quint32 capacity_ = 0;
    quint32 recordSize_ = 0;
    quint32 tailSize_ = 0;
    quint16 tableId_ = 0;
    bool keyed_ = false;
    ListKey key_;
    bool loadFailed_ = false;
    mutable std::unique_ptr<Record[]> banks_[kMaxBanks];
    std::vector<Record> plain_;
    DiskStruct disk_;
};

// Exchanges two table references. What belongs to the reference stays with it: the
// memory-only mark, the changed marker and the file position map, so the table that
// becomes live writes through and the copy stays memory-only. Nothing when either is null.
void SwapListStructs(ListStruct*& a, ListStruct*& b);

// `FindRecord` with the arguments the other way round; a record whose key is 0 counts
// as missing.
char* GetListRecord(quint32 id, const ListStruct* table);
// The first record whose leading 32-bit field equals `id`.
char* FindRecordById(const ListStruct* table, quint32 id);
// Table-order walks over records with a non-zero key: a pointer, or a copy into `record`.
char* FirstRecordPtr(quint32& cursor, const ListStruct* table);
char* NextRecordPtr(quint32& cursor, const ListStruct* table);
bool FirstKeyedRecord(quint32& cursor, void* record, const ListStruct* table);
bool NextKeyedRecord(quint32& cursor, void* record, const ListStruct* table);
// The lowest id from 1 whose slot holds no record with a non-zero key; 0 when full.
quint32 FirstFreeId(const ListStruct* table);

} // namespace bv
