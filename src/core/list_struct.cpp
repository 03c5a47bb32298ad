#include "core/list_struct.h"

#include "core/activity_log.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace bv {

// ---- HashStruct ----

HashStruct::HashStruct() : heads_(kBuckets, -1) {}

void HashStruct::Insert(quint32 key, quint16 value)
{
    int& head = heads_[key % kBuckets];
    for (int n = head; n >= 0; n = nodes_[n].Next) {
        if (nodes_[n].Key == key) {
            nodes_[n].Value = value;
            return;
        }
    }
    int node;
    if (free_ >= 0) {
        node = free_;
        free_ = nodes_[node].Next;
        nodes_[node] = {key, value, head};
    } else {
        node = int(nodes_.size());
        nodes_.push_back({key, value, head});
    }
    head = node;
    ++count_;
}

quint16 HashStruct::Lookup(quint32 key) const
{
    for (int n = heads_[key % kBuckets]; n >= 0; n = nodes_[n].Next) {
        if (nodes_[n].Key == key)
            return nodes_[n].Value;
    }
    return 0;
}

void HashStruct::Remove(quint32 key)
{
    int* link = &heads_[key % kBuckets];
    while (*link >= 0) {
        Node& node = nodes_[*link];
        if (node.Key == key) {
            const int removed = *link;
            *link = node.Next;
            node.Next = free_;
            free_ = removed;
            --count_;
            return;
        }
        link = &node.Next;
    }
}

void HashStruct::Clear()
{
    std::fill(heads_.begin(), heads_.end(), -1);
    nodes_.clear();
    free_ = -1;
    count_ = 0;
}

// ---- DiskStruct ----

qint64 DiskStruct::Offset(quint32 key) const
{
    const auto it = offsets_.find(key);
    return it == offsets_.end() ? -1 : it->second;
}

void DiskStruct::Set(quint32 key, qint64 offset)
{
    offsets_[key] = offset;
}

void DiskStruct::Clear()
{
    offsets_.clear();
    End = 0;
}

// ---- ListStruct ----

namespace {

quint32 KeyAt(const char* record, ListKey key)
{
    if (key.Width == 4) {
        quint32 value;
        std::memcpy(&value, record + key.Offset, 4);
        return value;
    }
    quint16 value;
    std::memcpy(&value, record + key.Offset, 2);
    return value;
}

void SetKeyAt(char* record, ListKey key, quint32 value)
{
    if (key.Width == 4) {
        std::memcpy(record + key.Offset, &value, 4);
    } else {
        const auto word = quint16(value);
        std::memcpy(record + key.Offset, &word, 2);
    }
}

} // namespace

ListStruct::ListStruct(const QString& tempName, quint32 capacity, quint32 recordSize, quint16 tableId,
                       const QString& dataFile, bool keyed, ListKey key, quint32 tailSize)
    : ListStruct(capacity, recordSize, tableId, keyed, key, tailSize)
{
    tempName_ = tempName;
    dataFile_ = dataFile;
    if (!dataFile_.isEmpty())
        Load();
}

ListStruct::ListStruct(quint32 capacity, quint32 recordSize, quint16 tableId, bool keyed, ListKey key,
                       quint32 tailSize)
    : capacity_(keyed ? std::min(capacity, kBankSize * kMaxBanks) : capacity),
      recordSize_(recordSize), tailSize_(tailSize), tableId_(tableId), keyed_(keyed), key_(key)
{
    if (key_.Width != 4)
        key_.Width = 2;
}

ListStruct::ListStruct(const ListStruct& source)
    : ListStruct(source.capacity_, source.recordSize_, source.tableId_, source.keyed_, source.key_, source.tailSize_)
{
    tempName_ = source.tempName_;
    dataFile_ = source.dataFile_;
    MemoryOnly = 1;
    Changed = source.Changed;
    Hold = source.Hold;
    LastRebuild = source.LastRebuild;
    ChangeStamps[0] = source.ChangeStamps[0];
    ChangeStamps[1] = source.ChangeStamps[1];
    loadFailed_ = source.loadFailed_;
    disk_ = source.disk_;
    const quint32 size = StoredSize();
    if (keyed_) {
        for (quint32 id = 0; id < capacity_; ++id) {
            if (Record* from = source.Slot(id); from && *from) {
                Record& to = MakeSlot(id);
                to.reset(NewRecord());
                std::memcpy(to.get(), from->get(), size);
            }
        }
    } else {
        plain_.reserve(source.plain_.size());
        for (const Record& from : source.plain_) {
            Record copy(NewRecord());
            std::memcpy(copy.get(), from.get(), size);
            plain_.push_back(std::move(copy));
        }
    }
}

ListStruct::~ListStruct() = default;

char* ListStruct::NewRecord() const
{
    return new char[StoredSize()]();
}

quint32 ListStruct::KeyOf(const void* record) const
{
    return KeyAt(static_cast<const char*>(record), key_);
}

ListStruct::Record* ListStruct::Slot(quint32 id) const
{
    if (id >= capacity_)
        return nullptr;
    const auto& bank = banks_[id / kBankSize];
    return bank ? &bank[id % kBankSize] : nullptr;
}

ListStruct::Record& ListStruct::MakeSlot(quint32 id)
{
    auto& bank = banks_[id / kBankSize];
    if (!bank)
        bank = std::make_unique<Record[]>(kBankSize);
    return bank[id % kBankSize];
}

quint32 ListStruct::Count() const
{
    if (!keyed_)
        return quint32(plain_.size());
    quint32 count = 0;
    for (quint32 id = 0; id < capacity_; ++id) {
        if (Record* slot = Slot(id); slot && *slot)
            ++count;
    }
    return count;
}

ListFileHeader ListStruct::MakeHeader(quint32 count) const
{
    ListFileHeader header{};
    std::memcpy(header.Banner, kListFileBanner, sizeof kListFileBanner);
    header.HeaderSize = kHeaderSize;
    header.TableID = tableId_;
    header.RecordSize = StoredSize();
    header.Capacity = capacity_;
    header.Keyed = keyed_ ? 1 : 0;
    header.KeyWidth = key_.Width;
    header.KeyOffset = key_.Offset;
    header.RecordCount = count;
    header.ChangeStamps[0] = ChangeStamps[0];
    header.ChangeStamps[1] = ChangeStamps[1];
    header.TailSize = tailSize_;
    return header;
}

void ListStruct::Load()
{
    QFile file(dataFile_);
    if (!file.exists())
        return;
    auto fail = [&](const QString& why) {
        for (auto& bank : banks_)
            bank.reset();
        plain_.clear();
        disk_.Clear();
        loadFailed_ = true;
        LogActivity(QStringLiteral("Error: master table file %1 %2; not loaded and left as it is until the next save")
                        .arg(dataFile_, why));
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const qint64 fileSize = file.size();
    ListFileHeader header;
    if (fileSize < qint64(kHeaderSize) || file.read(reinterpret_cast<char*>(&header), kHeaderSize) != kHeaderSize)
        return fail(QStringLiteral("is shorter than its header (%1 bytes)").arg(fileSize));
    if (std::memcmp(header.Banner, kListFileBanner, sizeof kListFileBanner) != 0)
        return fail(QStringLiteral("has no master-table banner"));
    const quint32 size = StoredSize();
    if (header.HeaderSize != kHeaderSize || header.RecordSize != size || header.Keyed != (keyed_ ? 1 : 0))
        return fail(QStringLiteral("does not match the table (record size %1, expected %2)").arg(header.RecordSize).arg(size));
    const qint64 body = fileSize - kHeaderSize;
    if (body % size != 0 || quint64(body / size) != header.RecordCount)
        return fail(QStringLiteral("is cut short or damaged (%1 bytes for %2 records)").arg(fileSize).arg(header.RecordCount));
    if (header.RecordCount > capacity_)
        return fail(QStringLiteral("holds %1 records, more than the table's %2").arg(header.RecordCount).arg(capacity_));

    qint64 offset = kHeaderSize;
    for (quint32 n = 0; n < header.RecordCount; ++n, offset += size) {
        Record record(NewRecord());
        if (file.read(record.get(), size) != qint64(size))
            return fail(QStringLiteral("could not be read at byte %1").arg(offset));
        const quint32 key = KeyOf(record.get());
        if (key == 0)
            continue;
        if (keyed_) {
            if (key >= capacity_)
                return fail(QStringLiteral("holds record id %1 beyond the table's %2 slots").arg(key).arg(capacity_));
            Record& slot = MakeSlot(key);
            if (slot)
                return fail(QStringLiteral("holds record id %1 twice").arg(key));
            slot = std::move(record);
        } else {
            plain_.push_back(std::move(record));
        }
        if (disk_.Offset(key) < 0)
            disk_.Set(key, offset);
    }
    disk_.End = offset;
    ChangeStamps[0] = header.ChangeStamps[0];
    ChangeStamps[1] = header.ChangeStamps[1];
}

char* ListStruct::GetNextPtr(quint32& cursor) const
{
    if (keyed_) {
        for (quint32 id = cursor + 1; id < capacity_; ++id) {
            const auto& bank = banks_[id / kBankSize];
            if (!bank) {
                id = (id / kBankSize + 1) * kBankSize - 1;
                continue;
            }
            if (const Record& slot = bank[id % kBankSize]) {
                cursor = id;
                return slot.get();
            }
        }
    } else if (cursor < plain_.size()) {
        return plain_[cursor++].get();
    }
    cursor = capacity_;
    return nullptr;
}

bool ListStruct::GetNext(quint32& cursor, void* buffer, quint32 n) const
{
    const quint32 length = n ? std::min(n, StoredSize()) : recordSize_;
    const char* record = nullptr;
    if (keyed_) {
        const quint32 id = cursor + 1;
        if (id >= capacity_) {
            cursor = capacity_;
            return false;
        }
        if (Record* slot = Slot(id); slot && *slot)
            record = slot->get();
        cursor = id;
    } else {
        if (cursor >= capacity_)
            return false;
        if (cursor < plain_.size())
            record = plain_[cursor].get();
        ++cursor;
    }
    if (record)
        std::memcpy(buffer, record, length);
    else
        std::memset(buffer, 0, length);
    return true;
}

char* ListStruct::FindRecord(quint32 id) const
{
    if (keyed_) {
        Record* slot = Slot(id);
        return slot ? slot->get() : nullptr;
    }
    if (id == 0)
        return nullptr;
    for (const Record& record : plain_) {
        if (KeyOf(record.get()) == id)
            return record.get();
    }
    return nullptr;
}

bool ListStruct::GetRecord(quint32 id, void* buffer, quint32 offset, quint32 length) const
{
    if (length == 0)
        length = offset < recordSize_ ? recordSize_ - offset : StoredSize() - std::min(offset, StoredSize());
    if (quint64(offset) + length > StoredSize())
        return false;
    if (keyed_ && id >= capacity_)
        return false;
    const char* record = FindRecord(id);
    if (!record) {
        if (!keyed_)
            return false;
        std::memset(buffer, 0, length);
        return true;
    }
    std::memcpy(buffer, record + offset, length);
    return true;
}

bool ListStruct::GetRecordPtr(quint32 id, char*& record) const
{
    record = nullptr;
    if (id >= capacity_ && keyed_)
        return false;
    record = FindRecord(id);
    return keyed_ || record;
}

bool ListStruct::PutRecord(quint32 id, const void* bytes, quint32 offset, quint32 length, bool writeThrough)
{
    if (length == 0)
        length = offset < recordSize_ ? recordSize_ - offset : 0;
    if (length == 0 || quint64(offset) + length > StoredSize())
        return false;
    char* record = nullptr;
    if (keyed_) {
        if (id >= capacity_)
            return false;
        Record& slot = MakeSlot(id);
        if (!slot)
            slot.reset(NewRecord());
        record = slot.get();
    } else {
        record = FindRecord(id);
        if (!record) {
            if (id == 0 || plain_.size() >= capacity_)
                return false;
            plain_.emplace_back(NewRecord());
            record = plain_.back().get();
            SetKeyAt(record, key_, id);
        }
    }
    std::memmove(record + offset, bytes, length);
    if (writeThrough)
        WriteThrough(id, record);
    return true;
}

bool ListStruct::AddRecord(const void* record, bool writeThrough, bool replace)
{
    const quint32 key = KeyOf(record);
    if (key == 0)
        return false;
    if (!replace && FindRecord(key))
        return true;
    if (keyed_ && key >= capacity_)
        return false;
    return PutRecord(key, record, 0, recordSize_, writeThrough);
}

bool ListStruct::DeleteRecord(quint32 id)
{
    if (keyed_) {
        Record* slot = Slot(id);
        if (!slot || !*slot)
            return false;
        slot->reset();
        return true;
    }
    const auto it = std::find_if(plain_.begin(), plain_.end(), [&](const Record& r) { return KeyOf(r.get()) == id; });
    if (id == 0 || it == plain_.end())
        return false;
    plain_.erase(it);
    return true;
}

bool ListStruct::DeleteRecord(const void* record)
{
    if (!record)
        return false;
    if (keyed_) {
        const quint32 key = KeyOf(record);
        if (Record* slot = Slot(key); slot && slot->get() == record) {
            slot->reset();
            return true;
        }
        for (quint32 id = 0; id < capacity_; ++id) {
            if (Record* slot = Slot(id); slot && slot->get() == record) {
                slot->reset();
                return true;
            }
        }
        return DeleteRecord(key);
    }
    const auto it = std::find_if(plain_.begin(), plain_.end(), [&](const Record& r) { return r.get() == record; });
    if (it != plain_.end()) {
        plain_.erase(it);
        return true;
    }
    return DeleteRecord(KeyOf(record));
}

void ListStruct::Clear()
{
    for (auto& bank : banks_)
        bank.reset();
    plain_.clear();
}

bool ListStruct::SwapRecords(quint32 idA, quint32 idB)
{
    if (idA >= capacity_ || idB >= capacity_)
        return false;
    if (keyed_) {
        std::swap(MakeSlot(idA), MakeSlot(idB));
        return true;
    }
    if (idA >= plain_.size() || idB >= plain_.size())
        return false;
    std::swap(plain_[idA], plain_[idB]);
    return true;
}

bool ListStruct::WriteThrough(quint32 key, const char* record)
{
    if (MemoryOnly || Hold || loadFailed_ || dataFile_.isEmpty())
        return true;
    QFile file(dataFile_);
    if (!file.open(QIODevice::ReadWrite)) {
        LogActivity(QStringLiteral("Error: unable to write master table file %1: %2").arg(dataFile_, file.errorString()));
        return false;
    }
    const quint32 size = StoredSize();
    if (disk_.End < qint64(kHeaderSize) || file.size() < qint64(kHeaderSize)) {
        const ListFileHeader header = MakeHeader(0);
        file.resize(0);
        if (file.write(reinterpret_cast<const char*>(&header), kHeaderSize) != kHeaderSize)
            return false;
        disk_.Clear();
        disk_.End = kHeaderSize;
    }
    qint64 offset = disk_.Offset(key);
    const bool append = offset < 0;
    if (append)
        offset = disk_.End;
    bool ok = file.seek(offset) && file.write(record, size) == qint64(size);
    if (ok && append) {
        disk_.Set(key, offset);
        disk_.End = offset + size;
        const quint32 count = quint32((disk_.End - kHeaderSize) / size);
        ok = file.seek(offsetof(ListFileHeader, RecordCount))
             && file.write(reinterpret_cast<const char*>(&count), 4) == 4;
    }
    if (!ok)
        LogActivity(QStringLiteral("Error: unable to write master table file %1: %2").arg(dataFile_, file.errorString()));
    return ok;
}

bool ListStruct::SaveToFile()
{
    if (MemoryOnly || Hold || dataFile_.isEmpty())
        return true;
    QSaveFile file(dataFile_);
    if (!file.open(QIODevice::WriteOnly)) {
        LogActivity(QStringLiteral("Error: unable to save master table file %1: %2").arg(dataFile_, file.errorString()));
        return false;
    }
    const quint32 size = StoredSize();
    std::vector<std::pair<quint32, const char*>> records; // file key, record
    for (quint32 cursor = 0; const char* record = GetNextPtr(cursor);) {
        if (const quint32 key = KeyOf(record))
            records.emplace_back(keyed_ ? cursor : key, record);
    }
    const ListFileHeader header = MakeHeader(quint32(records.size()));
    bool ok = file.write(reinterpret_cast<const char*>(&header), kHeaderSize) == kHeaderSize;
    DiskStruct disk;
    qint64 offset = kHeaderSize;
    for (const auto& [key, record] : records) {
        ok = ok && file.write(record, size) == qint64(size);
        if (disk.Offset(key) < 0)
            disk.Set(key, offset);
        offset += size;
    }
    disk.End = offset;
    ok = ok && file.commit();
    if (!ok) {
        LogActivity(QStringLiteral("Error: unable to save master table file %1: %2").arg(dataFile_, file.errorString()));
        return false;
    }
    disk_ = std::move(disk);
    loadFailed_ = false;
    return true;
}

bool ListStruct::SaveChangedRecords()
{
    if (MemoryOnly || Hold || dataFile_.isEmpty())
        return true;
    if (loadFailed_ || disk_.End < qint64(kHeaderSize))
        return SaveToFile();
    bool ok = true;
    for (quint32 cursor = 0; const char* record = GetNextPtr(cursor);) {
        if (record[2] != 0 && KeyOf(record) != 0)
            ok = WriteThrough(keyed_ ? cursor : KeyOf(record), record) && ok;
    }
    return ok;
}

void SwapListStructs(ListStruct*& a, ListStruct*& b)
{
    if (!a || !b)
        return;
    std::swap(a, b);
    std::swap(a->MemoryOnly, b->MemoryOnly);
    std::swap(a->Changed, b->Changed);
    std::swap(a->disk_, b->disk_);
    std::swap(a->loadFailed_, b->loadFailed_);
}

char* GetListRecord(quint32 id, const ListStruct* table)
{
    if (!table)
        return nullptr;
    char* record = table->FindRecord(id);
    return record && table->KeyOf(record) != 0 ? record : nullptr;
}

char* FindRecordById(const ListStruct* table, quint32 id)
{
    if (!table)
        return nullptr;
    for (quint32 cursor = 0; char* record = table->GetNextPtr(cursor);) {
        quint32 key;
        std::memcpy(&key, record, 4);
        if (key == id)
            return record;
    }
    return nullptr;
}

char* NextRecordPtr(quint32& cursor, const ListStruct* table)
{
    if (!table)
        return nullptr;
    while (char* record = table->GetNextPtr(cursor)) {
        if (table->KeyOf(record) != 0)
            return record;
    }
    return nullptr;
}

char* FirstRecordPtr(quint32& cursor, const ListStruct* table)
{
    cursor = 0;
    return NextRecordPtr(cursor, table);
}

bool NextKeyedRecord(quint32& cursor, void* record, const ListStruct* table)
{
    const char* found = NextRecordPtr(cursor, table);
    if (found)
        std::memcpy(record, found, table->RecordSize());
    return found != nullptr;
}

bool FirstKeyedRecord(quint32& cursor, void* record, const ListStruct* table)
{
    cursor = 0;
    return NextKeyedRecord(cursor, record, table);
}

quint32 FirstFreeId(const ListStruct* table)
{
    if (!table)
        return 0;
    for (quint32 id = 1; id < table->Capacity(); ++id) {
        const char* record = table->FindRecord(id);
        if (!record || table->KeyOf(record) == 0)
            return id;
    }
    return 0;
}

} // namespace bv
