#include "intake/day_sale_append.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "intake/group_sync.h"
#include "intake/sale_entries.h"
#include "intake/sale_file_io.h"
#include "platform/program_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

namespace {

constexpr char kMagic[4] = {'B', 'V', 'S', 'M'};
constexpr int kNameSize = 16;

#pragma pack(push, 1)
struct MarkHeader {
    char Magic[4];
    quint64 SaleHash;
    char DayFile[kNameSize];
    qint64 Offset;
    quint32 Length;
};
#pragma pack(pop)
static_assert(sizeof(MarkHeader) == 40);

qint64 FileSize(int handle)
{
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? qint64(st.st_size) : -1;
}

// The file was removed after the handle was opened.
bool Unlinked(int handle)
{
    struct stat st {};
    return ::fstat(handle, &st) == 0 && st.st_nlink == 0;
}

// Cuts the file back to `length` and flushes; false when it could not.
bool CutBack(int handle, qint64 length)
{
    return handle >= 0 && ::ftruncate(handle, length) == 0 && SaleSync(handle);
}

// The `n` bytes at `offset`; empty when the file is shorter.
QByteArray ReadAt(int handle, qint64 offset, qint64 n)
{
    QByteArray bytes(int(n), '\0');
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::pread(handle, bytes.data() + done, size_t(n - done), offset + done);
        if (got <= 0)
            return {};
        done += got;
    }
    return bytes;
}

} // namespace

quint64 SaleImageHash(const QByteArray& bytes)
{
    quint64 h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

QString StoreMarkFileName(quint16 terminal)
{
    return QString::number(terminal) + QStringLiteral(".ssm");
}

bool ReadStoreMark(quint16 terminal, TStoreMark& mark)
{
    int handle = OpenDataFile(StoreMarkFileName(terminal), O_RDONLY);
    if (handle < 0)
        return false;
    const qint64 size = FileSize(handle);
    MarkHeader h{};
    // A mark is written over the one before: what a longer one left behind it is no part of it.
    if (size < qint64(sizeof h + 8) || !ReadExact(handle, &h, sizeof h) || std::memcmp(h.Magic, kMagic, 4) != 0 ||
        size < qint64(sizeof h) + h.Length + 8) {
        CloseFile(handle);
        return false;
    }
    QByteArray entries(int(h.Length), '\0');
    quint64 check = 0;
    const bool read = ReadExact(handle, entries.data(), h.Length) && ReadExact(handle, &check, sizeof check);
    CloseFile(handle);
    if (!read || check != SaleImageHash(QByteArray(reinterpret_cast<const char*>(&h), sizeof h) + entries))
        return false;
    mark.SaleHash = h.SaleHash;
    mark.DayFile = QString::fromLatin1(h.DayFile, int(qstrnlen(h.DayFile, kNameSize)));
    mark.Offset = h.Offset;
    mark.Entries = entries;
    return true;
}

bool WriteStoreMark(quint16 terminal, const TStoreMark& mark)
{
    MarkHeader h{};
    std::memcpy(h.Magic, kMagic, 4);
    h.SaleHash = mark.SaleHash;
    const QByteArray name = mark.DayFile.toLatin1().left(kNameSize);
    std::memcpy(h.DayFile, name.constData(), size_t(name.size()));
    h.Offset = mark.Offset;
    h.Length = quint32(mark.Entries.size());
    QByteArray bytes = QByteArray(reinterpret_cast<const char*>(&h), sizeof h) + mark.Entries;
    const quint64 check = SaleImageHash(bytes);
    bytes.append(reinterpret_cast<const char*>(&check), sizeof check);
    // Written in place: within the file's length the flush has only data to put down.
    int handle = OpenDataFile(StoreMarkFileName(terminal), O_WRONLY);
    bool created = false;
    if (handle < 0 && errno == ENOENT) {
        handle = OpenDataFile(StoreMarkFileName(terminal), O_WRONLY | O_CREAT | O_TRUNC);
        created = true;
    }
    const bool ok = SaleWriteKept(handle, 0, bytes.constData(), size_t(bytes.size())) && SaleSync(handle) &&
                    (!created || SaleSyncFolder());
    CloseFile(handle);
    return ok;
}

namespace {

// Where the mark's entries begin in the day sale file (an entry boundary at or after the
// mark's offset); -1 when they are not there. The rest of the file is read once.
qint64 FindMarkedEntries(int handle, const TStoreMark& mark, QByteArray* rest = nullptr)
{
    const qint64 size = FileSize(handle);
    if (size < 0 || mark.Offset < 0 || size < mark.Offset)
        return -1;
    const QByteArray bytes = ReadAt(handle, mark.Offset, size - mark.Offset);
    if (rest)
        *rest = bytes;
    for (qsizetype at = bytes.indexOf(mark.Entries); at >= 0; at = bytes.indexOf(mark.Entries, at + 1))
        if ((mark.Offset + at) % qint64(sizeof(SaleEntry)) == 0)
            return mark.Offset + at;
    return -1;
}

} // namespace

bool MarkedSaleInDayFile(const TStoreMark& mark)
{
    int handle = OpenDataFile(mark.DayFile, O_RDONLY);
    if (handle < 0)
        return false;
    const bool there = !mark.Entries.isEmpty() && FindMarkedEntries(handle, mark) >= 0;
    CloseFile(handle);
    return there;
}

bool SaleAlreadyStored(quint16 terminal, quint64 saleHash)
{
    TStoreMark mark;
    return ReadStoreMark(terminal, mark) && mark.SaleHash == saleHash && MarkedSaleInDayFile(mark);
}

bool AppendSaleOnce(quint16 terminal, quint64 saleHash, const QString& dayFile, const QByteArray& entries)
{
    // The mark file as it was, byte for byte: a failed store leaves it so.
    QByteArray previous;
    bool hadMark = false;
    if (int h = OpenDataFile(StoreMarkFileName(terminal), O_RDONLY); h >= 0) {
        const qint64 size = FileSize(h);
        previous = size >= 0 ? ReadAt(h, 0, size) : QByteArray();
        hadMark = size >= 0 && previous.size() == size;
        CloseFile(h);
    }
    const auto putMarkBack = [&] {
        if (!hadMark) {
            RemoveDataFile(StoreMarkFileName(terminal));
            return;
        }
        int h = OpenDataFile(StoreMarkFileName(terminal), O_WRONLY | O_TRUNC);
        if (!SaleWrite(h, previous.constData(), size_t(previous.size())) || !SaleSync(h))
            LogActivity(QStringLiteral("FW_Sale, Unable to put the store mark back, Terminal %1").arg(terminal));
        CloseFile(h);
    };

    // Others may read the file while it is written; no one else may write it.
    bool created = false;
    int handle = OpenDataFile(dayFile, O_WRONLY | O_APPEND, ShareMode::DenyWrite);
    if (handle < 0 && errno == ENOENT) {
        // The day's first sale: its mark goes first, so a store that cannot write leaves no
        // day file behind. Another till's store may make the file meanwhile: it is never
        // truncated.
        if (!WriteStoreMark(terminal, {saleHash, dayFile, 0, entries})) {
            putMarkBack();
            return false;
        }
        handle = OpenDataFile(dayFile, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, ShareMode::DenyWrite);
        created = handle >= 0;
        if (created && !SaleSyncFolder())
            CloseFile(handle);
        else if (handle < 0 && errno == EEXIST)
            handle = OpenDataFile(dayFile, O_WRONLY | O_APPEND, ShareMode::DenyWrite);
    }
    const std::shared_ptr<TSyncedFile> synced = SyncedFileOf(handle);
    if (!synced) {
        CloseFile(handle);
        putMarkBack();
        return false;
    }
    // The mark is flushed before the entries are written, beside the other stores' marks
    // (not under the append lock). It names the file's flushed length, below which no store
    // cuts the file back: the entries go there or after. The append itself shares its
    // flush with the other stores' appends once the lock is let go.
    if (!created && !WriteStoreMark(terminal, {saleHash, dayFile, synced->FlushedLength(), entries})) {
        CloseFile(handle);
        putMarkBack();
        return false;
    }
    std::unique_lock appending(synced->AppendLock());
    if (Unlinked(handle)) {
        // The store that made it failed and took it away again: tried again, it is made anew.
        CloseFile(handle);
        putMarkBack();
        return false;
    }
    const qint64 oldLength = FileSize(handle);
    if (oldLength >= 0)
        synced->Settle(oldLength);
    bool written = oldLength >= 0;
    if (written) {
        int writer = ::dup(handle); // SaleWrite closes its handle on a short write; the cut-back needs one
        written = SaleWrite(writer, entries.constData(), size_t(entries.size()));
        CloseFile(writer);
    }
    if (written) {
        const quint64 ticket = synced->Appended(oldLength + entries.size());
        appending.unlock();
        written = synced->WaitFlushed(handle, ticket);
        CloseFile(handle);
        if (written)
            return true;
        // The failed flush has cut the file back already; the mark goes back as it was.
        LogActivity(QStringLiteral("FW_Sale, Day sale file flush failed %1").arg(dayFile));
        putMarkBack();
        return false;
    }
    if (oldLength < 0 || !CutBack(handle, oldLength)) {
        // The mark stays: start-up cuts the torn tail off.
        LogActivity(QStringLiteral("FW_Sale, Unable to cut back %1 to %2").arg(dayFile).arg(oldLength));
        CloseFile(handle);
        return false;
    }
    // Everything as it was before the attempt; a day file this store made goes while the
    // append lock is held (a store that opened it meanwhile finds it gone).
    if (created)
        RemoveDataFile(dayFile);
    CloseFile(handle);
    putMarkBack();
    return false;
}

void CutBackInterruptedStore(quint16 terminal)
{
    TStoreMark mark;
    if (!ReadStoreMark(terminal, mark))
        return;
    int handle = OpenDataFile(mark.DayFile, O_RDWR, ShareMode::DenyWrite);
    if (handle < 0)
        return;
    // The torn entries are the file's last bytes, from an entry boundary at or after the
    // mark's offset, and begin as the marked entries do.
    const qint64 size = FileSize(handle);
    QByteArray rest;
    if (size > mark.Offset && !mark.Entries.isEmpty() && FindMarkedEntries(handle, mark, &rest) < 0) {
        const qint64 entry = qint64(sizeof(SaleEntry));
        qint64 from = std::max(mark.Offset, size - mark.Entries.size() + 1);
        from += (entry - from % entry) % entry;
        for (qint64 at = from; at < size; at += entry) {
            const QByteArray tail = rest.mid(at - mark.Offset);
            if (tail != mark.Entries.left(tail.size()))
                continue;
            if (CutBack(handle, at))
                LogActivity(QStringLiteral("FW_Sale, Cut back interrupted sale, Terminal %1, %2 to %3")
                                .arg(terminal)
                                .arg(mark.DayFile)
                                .arg(at));
            break;
        }
    }
    CloseFile(handle);
}

} // namespace bv
