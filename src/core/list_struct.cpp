#include "core/list_struct.h"

#include "core/activity_log.h"
#include "core/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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

// Pushes what was written to `file` down to stable storage.
bool SyncFile(QFileDevice& file)
{
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

// Makes a rename or removal in the folder of `path` survive a power cut.
void SyncFolder(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// An in-place record write goes first to a redo file beside the table, so a write cut
// short (a kill, a power cut) is finished at the next load: the record is then either
// its old value (redo file incomplete) or its new one (redo replayed).
#pragma pack(push, 1)
struct RedoHeader {
    char Magic[8];
    quint64 Offset;  // where the record goes in the table file
    quint32 Length;  // the record's stored size
    quint32 Reserved;
    quint64 Check;   // over the fields above and the record
};
#pragma pack(pop)
static_assert(sizeof(RedoHeader) == 32);
constexpr char kRedoMagic[8] = {'B', 'V', 'R', 'E', 'D', 'O', '1', '\0'};

QString RedoPath(const QString& dataFile)
{
    return dataFile + QStringLiteral(".redo");
}

quint64 RedoCheck(const RedoHeader& header, const char* record)
{
    quint64 hash = 14695981039346656037ull; // FNV-1a
    auto add = [&](const void* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<const quint8*>(bytes)[i]) * 1099511628211ull;
    };
    add(header.Magic, sizeof header.Magic);
    add(&header.Offset, sizeof header.Offset);
    add(&header.Length, sizeof header.Length);
    add(record, header.Length);
    return hash;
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
    // Unbuffered: a replayed redo changes the body after the header is read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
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
    ReplayRedo(fileSize);

    // The body decides how many records there are: an append cut short leaves a torn
    // tail, or a whole record the header's count does not include yet.
    const qint64 body = fileSize - kHeaderSize;
    const quint32 whole = quint32(std::min<qint64>(body / size, std::numeric_limits<quint32>::max()));
    if (body % size != 0)
        LogActivity(QStringLiteral("Master table file %1 ends in a torn record (%2 bytes); dropped")
                        .arg(dataFile_).arg(body % size));
    if (whole != header.RecordCount)
        LogActivity(QStringLiteral("Master table file %1 holds %2 whole records, its header counts %3")
                        .arg(dataFile_).arg(whole).arg(header.RecordCount));
    if (whole > capacity_)
        return fail(QStringLiteral("holds %1 records, more than the table's %2").arg(whole).arg(capacity_));

    qint64 offset = kHeaderSize;
    for (quint32 n = 0; n < whole; ++n, offset += size) {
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

void ListStruct::ReplayRedo(qint64 fileSize)
{
    QFile redo(RedoPath(dataFile_));
    if (!redo.exists())
        return;
    const quint32 size = StoredSize();
    QByteArray bytes;
    if (redo.open(QIODevice::ReadOnly))
        bytes = redo.read(sizeof(RedoHeader) + size + 1);
    RedoHeader header{};
    if (bytes.size() == qint64(sizeof header + size))
        std::memcpy(&header, bytes.constData(), sizeof header);
    const char* record = bytes.constData() + sizeof header;
    const bool whole = std::memcmp(header.Magic, kRedoMagic, sizeof kRedoMagic) == 0 && header.Length == size
                       && header.Offset >= kHeaderSize && (header.Offset - kHeaderSize) % size == 0
                       && header.Offset + size <= quint64(fileSize) && header.Check == RedoCheck(header, record);
    if (whole) {
        QFile file(dataFile_);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file.seek(qint64(header.Offset))
            || file.write(record, size) != qint64(size) || !SyncFile(file)) {
            LogActivity(QStringLiteral("Error: unable to finish an interrupted write of master table file %1: %2")
                            .arg(dataFile_, file.errorString()));
            return; // the redo file stays for the next load
        }
        LogActivity(QStringLiteral("Master table file %1: an interrupted record write at byte %2 finished")
                        .arg(dataFile_).arg(header.Offset));
    } else {
        LogActivity(QStringLiteral("Master table file %1: an interrupted record write never began; the record keeps its old value")
                        .arg(dataFile_));
    }
    redo.remove();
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
    return !writeThrough || WriteThrough(id, record);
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
    if ((disk_.End < qint64(kHeaderSize) || QFileInfo(dataFile_).size() < qint64(kHeaderSize)) && !CreateEmptyFile())
        return false;
    QFile file(dataFile_);
    const quint32 size = StoredSize();
    const qint64 at = disk_.Offset(key);
    bool ok = file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (ok && at < 0) {
        // Appended and flushed before the header counts it: a kill in between leaves a
        // whole record the loader keeps, or a torn tail it drops.
        const qint64 offset = disk_.End;
        ok = file.seek(offset) && file.write(record, size) == qint64(size) && SyncFile(file);
        if (ok) {
            disk_.Set(key, offset);
            disk_.End = offset + size;
            const quint32 count = quint32((disk_.End - kHeaderSize) / size);
            ok = file.seek(offsetof(ListFileHeader, RecordCount))
                 && file.write(reinterpret_cast<const char*>(&count), 4) == 4;
        }
    } else if (ok) {
        ok = WriteRedo(at, record) && file.seek(at) && file.write(record, size) == qint64(size) && SyncFile(file);
        if (ok)
            QFile::remove(RedoPath(dataFile_));
    }
    if (!ok)
        LogActivity(QStringLiteral("Error: unable to write master table file %1: %2").arg(dataFile_, file.errorString()));
    return ok;
}

bool ListStruct::CreateEmptyFile()
{
    // No file yet, or it went: a header with no records, written whole or not at all.
    QSaveFile file(dataFile_);
    const ListFileHeader header = MakeHeader(0);
    if (!file.open(QIODevice::WriteOnly) || !NarrowIfPrivate(file, dataFile_) || file.write(reinterpret_cast<const char*>(&header), kHeaderSize) != kHeaderSize
        || !SyncFile(file) || !file.commit()) {
        LogActivity(QStringLiteral("Error: unable to write master table file %1: %2").arg(dataFile_, file.errorString()));
        return false;
    }
    SyncFolder(dataFile_);
    disk_.Clear();
    disk_.End = kHeaderSize;
    return true;
}

bool ListStruct::WriteRedo(qint64 offset, const char* record) const
{
    RedoHeader header{};
    std::memcpy(header.Magic, kRedoMagic, sizeof kRedoMagic);
    header.Offset = quint64(offset);
    header.Length = StoredSize();
    header.Check = RedoCheck(header, record);
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(record, header.Length);
    QFile redo(RedoPath(dataFile_));
    if (redo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        && NarrowIfPrivate(redo, dataFile_) && redo.write(bytes) == bytes.size()
        && SyncFile(redo))
        return true;
    LogActivity(QStringLiteral("Error: unable to write master table file %1: %2").arg(redo.fileName(), redo.errorString()));
    redo.close();
    redo.remove(); // never replay a half-written redo
    return false;
}

bool ListStruct::SaveToFile()
{
    if (MemoryOnly || Hold || dataFile_.isEmpty())
        return true;
    QSaveFile file(dataFile_);
    if (!file.open(QIODevice::WriteOnly) || !NarrowIfPrivate(file, dataFile_)) {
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
    // A redo left for the old file must never be replayed into the new one.
    ok = ok && SyncFile(file) && (!QFile::exists(RedoPath(dataFile_)) || QFile::remove(RedoPath(dataFile_)));
    ok = ok && file.commit();
    if (!ok) {
        LogActivity(QStringLiteral("Error: unable to save master table file %1: %2").arg(dataFile_, file.errorString()));
        return false;
    }
    SyncFolder(dataFile_);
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
