#include "intake/day_sale_append.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "intake/group_sync.h"
#include "intake/sale_file_io.h"
#include "platform/program_folder.h"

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
    if (size < qint64(sizeof h + 8) || !ReadExact(handle, &h, sizeof h) || std::memcmp(h.Magic, kMagic, 4) != 0 ||
        size != qint64(sizeof h) + h.Length + 8) {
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
    int handle = OpenDataFile(StoreMarkFileName(terminal), O_WRONLY | O_TRUNC);
    bool created = false;
    if (handle < 0 && errno == ENOENT) {
        handle = OpenDataFile(StoreMarkFileName(terminal), O_WRONLY | O_CREAT | O_TRUNC);
        created = true;
    }
    const bool ok = SaleWrite(handle, bytes.constData(), size_t(bytes.size())) && SaleSync(handle) &&
                    (!created || SaleSyncFolder());
    CloseFile(handle);
    return ok;
}

bool MarkedSaleInDayFile(const TStoreMark& mark)
{
    int handle = OpenDataFile(mark.DayFile, O_RDONLY);
    if (handle < 0)
        return false;
    const bool there = ReadAt(handle, mark.Offset, mark.Entries.size()) == mark.Entries;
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
    TStoreMark previous;
    const bool hadMark = ReadStoreMark(terminal, previous);
    const auto putMarkBack = [&] {
        if (hadMark)
            WriteStoreMark(terminal, previous);
        else
            RemoveDataFile(StoreMarkFileName(terminal));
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
    // Under the file's append lock the mark names the offset the entries really go to;
    // the flush is shared with the other stores' appends once the lock is let go.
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
    bool written = oldLength >= 0 && WriteStoreMark(terminal, {saleHash, dayFile, oldLength, entries});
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
    const qint64 size = FileSize(handle);
    const qint64 end = mark.Offset + mark.Entries.size();
    if (size > mark.Offset && size < end &&
        ReadAt(handle, mark.Offset, size - mark.Offset) == mark.Entries.left(int(size - mark.Offset))) {
        if (CutBack(handle, mark.Offset))
            LogActivity(QStringLiteral("FW_Sale, Cut back interrupted sale, Terminal %1, %2 to %3")
                            .arg(terminal)
                            .arg(mark.DayFile)
                            .arg(mark.Offset));
    }
    CloseFile(handle);
}

} // namespace bv
