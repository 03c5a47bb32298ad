#include "intake/sale_intake.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/card_masking.h"
#include "intake/day_sale_append.h"
#include "intake/sale_file_io.h"
#include "intake/sale_store_worker.h"
#include "intake/sale_import.h"
#include "intake/sale_import_services.h"
#include "links/send_queue.h"
#include "platform/program_folder.h"
#include "platform/threads.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

namespace {

constexpr quint8 kBlockAck = 'Q';
constexpr quint8 kSaleAck = 'A';

void LogStartLine(quint16 t, quint16 s, quint32 c, quint8 f)
{
    LogActivity(QStringLiteral("W_SBuffer %1 | 0 0 0 | %2 %3 %4").arg(t).arg(s).arg(c).arg(f));
}

void LogChangeLine(quint16 t, quint16 s1, const SaleBufferHeader& before, quint16 s, const SaleBufferHeader& after)
{
    LogActivity(QStringLiteral("W_SBuffer %1 | %2 %3 %4 | %5 %6 %7")
                    .arg(t)
                    .arg(s1)
                    .arg(before.BlockCount)
                    .arg(before.Complete)
                    .arg(s)
                    .arg(after.BlockCount)
                    .arg(after.Complete));
}

// The buffer helpers leave the handle open whatever happens: its opener closes it.
bool WriteHeader(int handle, const SaleBufferHeader& header)
{
    return SaleWriteKept(handle, 0, &header, sizeof header);
}

bool WriteSlot(int handle, quint32 slot, const SaleBufferBlock& block)
{
    return SaleWriteKept(handle, SaleSlotOffset(slot), &block, sizeof block);
}

bool ReadAt(int handle, qint64 offset, void* bytes, std::size_t n)
{
    return handle >= 0 && ::pread(handle, bytes, n, offset) == ssize_t(n);
}

bool ReadSlot(int handle, quint32 slot, SaleBufferBlock& block)
{
    return ReadAt(handle, SaleSlotOffset(slot), &block, sizeof block);
}

bool SameBlock(const SaleBufferBlock& a, const SaleBufferBlock& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The buffer starts over with `block` in slot 1; the caller flushes it. A header still naming
// the old sale must never cover the new block: the header and slot 1 lie together at the
// start of the file, in its first sector, and go down in one write, both or neither. A write
// that fails leaves the header cleared (the old sale is stored or set aside already; the
// till sends the block again).
bool RestartBuffer(int handle, const SaleBufferBlock& block, const SaleBufferHeader& header)
{
    static_assert(SaleSlotOffset(1) == kSaleBufferHeaderSize && kSaleBufferHeaderSize + kSaleBlockSize <= 512);
    char bytes[kSaleBufferHeaderSize + kSaleBlockSize];
    std::memcpy(bytes, &header, kSaleBufferHeaderSize);
    std::memcpy(bytes + kSaleBufferHeaderSize, &block, kSaleBlockSize);
    if (SaleWriteKept(handle, 0, bytes, sizeof bytes))
        return true;
    WriteHeader(handle, SaleBufferHeader{});
    return false;
}

// Opens the terminal's buffer for one operation, exclusively.
int OpenBuffer(quint16 terminal, int flags)
{
    return OpenDataFile(SaleFileName(terminal), flags, ShareMode::DenyReadWrite);
}

// How long a till found in the database's till table counts as set up without asking again.
constexpr qint64 kSetUpRecheckMs = 60000;

qint64 FileSize(int handle)
{
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? qint64(st.st_size) : -1;
}

// A terminal's buffer open for one operation, exclusively; closed when it goes. What it is
// handed to reads and writes it but never closes it.
class TBufferFile {
public:
    explicit TBufferFile(quint16 terminal, int flags = O_RDWR) : fd_(OpenBuffer(terminal, flags)) {}
    // Opens it for a block: created when missing (Created() says so).
    static TBufferFile ForBlock(quint16 terminal)
    {
        TBufferFile file(terminal);
        if (file.fd_ < 0 && errno == ENOENT) {
            file.fd_ = OpenBuffer(terminal, O_RDWR | O_CREAT | O_TRUNC);
            file.created_ = true;
        }
        return file;
    }
    TBufferFile(TBufferFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), created_(other.created_) {}
    TBufferFile(const TBufferFile&) = delete;
    TBufferFile& operator=(const TBufferFile&) = delete;
    ~TBufferFile() { CloseFile(fd_); }

    int Fd() const { return fd_; }
    bool Created() const { return created_; }

private:
    int fd_;
    bool created_ = false;
};

} // namespace

// One block on its way into its terminal's buffer, with what the buffer held before it.
struct TBlockWrite {
    int Buffer;               // open; its owner closes it
    const SaleBufferBlock& Block;
    quint16 Terminal, Sale;
    quint8 Number;            // the block number; 0 for a sale's last block
    SaleBufferHeader Before;
    SaleBufferBlock First;    // slot 1 when the buffer holds blocks
    TCardTextPLUs CardPLUs{};
    // The header of a buffer that starts over with this block.
    SaleBufferHeader Restarted() const
    {
        SaleBufferHeader after;
        after.BlockCount = (Number == 0 || Number == 1) ? 1 : 0;
        after.Complete = Number == 0 ? 1 : 0;
        return after;
    }
    void LogChange(const SaleBufferHeader& after) const { LogChangeLine(Terminal, First.SaleID, Before, Sale, after); }
    // Writes the block to `slot` and the header `after`, and logs the change.
    bool Put(quint32 slot, const SaleBufferHeader& after) const;
};

bool TBlockWrite::Put(quint32 slot, const SaleBufferHeader& after) const
{
    if (!WriteSlot(Buffer, slot, Block) || !WriteHeader(Buffer, after))
        return false;
    LogChange(after);
    return true;
}

namespace {

// An empty buffer takes the block in slot 1 (a sale's first or only block; another is
// not kept).
bool StartEmptyBuffer(const TBlockWrite& w)
{
    const SaleBufferHeader after = w.Restarted();
    if (!WriteSlot(w.Buffer, 1, w.Block) || !WriteHeader(w.Buffer, after))
        return false;
    LogStartLine(w.Terminal, w.Sale, after.BlockCount, after.Complete);
    return after.BlockCount != 0;
}

// Cases a and h: a new sale over an unfinished one, which is copied aside first.
bool SetAsideUnfinishedSale(const TBlockWrite& w)
{
    LogActivity(QStringLiteral("Incomplete temp sales buffer, Terminal ID %1, Sale ID %2")
                    .arg(w.First.TerminalID)
                    .arg(w.First.SaleID));
    if (!WriteIncompleteSaleCopy(w.Buffer, w.Before, w.First.TerminalID, w.First.SaleID, w.CardPLUs))
        throw std::runtime_error("Unable to write the incomplete sale copy");
    const SaleBufferHeader after = w.Restarted();
    if (!RestartBuffer(w.Buffer, w.Block, after))
        return false;
    LogStartLine(w.Terminal, w.Sale, after.BlockCount, after.Complete);
    return after.BlockCount != 0;
}

// Case c: the next block of the unfinished sale (or one it holds again).
bool ContinueSale(const TBlockWrite& w)
{
    if (w.Number > w.Before.BlockCount + 1)
        return false;
    SaleBufferHeader after = w.Before;
    if (!WriteSlot(w.Buffer, w.Number, w.Block))
        return false;
    if (w.Number == w.Before.BlockCount + 1) {
        after.BlockCount = w.Number;
        if (!WriteHeader(w.Buffer, after))
            return false;
    }
    w.LogChange(after);
    return true;
}

// Case d: a block of the complete sale again. One it already holds is only acknowledged
// again; the sale stays complete. A different one reopens the sale from that block.
bool RepeatBlockOfCompleteSale(const TBlockWrite& w)
{
    SaleBufferHeader after = w.Before;
    if (w.Number <= w.Before.BlockCount) {
        SaleBufferBlock kept;
        if (!ReadSlot(w.Buffer, w.Number, kept))
            return false;
        if (SameBlock(kept, w.Block)) {
            w.LogChange(after);
            return true;
        }
    }
    if (w.Number > w.Before.BlockCount + 1) // slots between were never written for this sale
        return false;
    after.BlockCount = w.Number;
    after.Complete = 0;
    return w.Put(w.Number, after);
}

// Case f: the sale's last block completes it.
bool CompleteSale(const TBlockWrite& w)
{
    SaleBufferHeader after = w.Before;
    after.BlockCount = w.Before.BlockCount + 1;
    after.Complete = 1;
    return w.Put(after.BlockCount, after);
}

// Case e: the last block again (its acknowledgement was lost). The earlier blocks stay; a
// changed last block takes the place of the held one.
bool RepeatLastBlock(const TBlockWrite& w)
{
    SaleBufferBlock kept;
    if (!ReadSlot(w.Buffer, w.Before.BlockCount, kept))
        return false;
    if (!SameBlock(kept, w.Block) && !WriteSlot(w.Buffer, w.Before.BlockCount, w.Block))
        return false;
    w.LogChange(w.Before);
    return true;
}

} // namespace

namespace {

// Masks the card texts of `block` where it will land in the buffer: a text begun in the
// sale's blocks before that slot goes on in it.
void MaskIncomingBlock(const TBlockWrite& w, SaleBufferBlock& block, const TCardTextPLUs& plus)
{
    TCardTextMasker masker(plus, CardMask::KeepEnds);
    quint32 slot = 1;
    if (w.Before.BlockCount != 0 && w.Sale == w.First.SaleID) {
        if (w.Number != 0)
            slot = w.Number;
        else
            slot = w.Before.Complete == 0 ? w.Before.BlockCount + 1 : w.Before.BlockCount;
    }
    SaleBufferBlock earlier;
    for (quint32 k = 1; k < slot && k <= w.Before.BlockCount && ReadSlot(w.Buffer, k, earlier); ++k)
        masker.Mask(earlier);
    masker.Mask(block);
}

} // namespace

bool AddSaleEntryCounts(quint32& total, quint16 saleId, int handle)
{
    quint32 count = 0;
    if (::lseek(handle, 0, SEEK_SET) != 0 || ::read(handle, &count, sizeof count) != sizeof count)
        return false;
    ::lseek(handle, 1, SEEK_CUR); // the complete flag
    SaleBufferBlock block;
    for (quint32 i = 0; i < count; ++i) {
        if (::read(handle, &block, sizeof block) != sizeof block || block.SaleID != saleId)
            break;
        total += block.Count;
    }
    return true;
}

bool WriteIncompleteSaleCopy(int buffer, const SaleBufferHeader& header, quint16 terminal, quint16 saleId,
                             const TCardTextPLUs& plus)
{
    const QString name = QStringLiteral("%1_%2.cps").arg(terminal).arg(saleId);
    int copy = OpenDataFile(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (copy < 0)
        return false;
    bool ok = SaleWrite(copy, &header, sizeof header);
    // The copy keeps nothing of a card number or expiry.
    TCardTextMasker masker(plus, CardMask::Whole);
    SaleBufferBlock block;
    for (quint32 i = 1; ok && i <= header.BlockCount; ++i) {
        ok = ::pread(buffer, &block, sizeof block, SaleSlotOffset(i)) == sizeof block;
        masker.Mask(block);
        ok = ok && SaleWrite(copy, &block, sizeof block);
    }
    CloseFile(copy);
    return ok;
}

TSaleIntake::TSaleIntake()
{
    Reply = [](quint16 till, int length, const quint8* payload, const KDMStruct& route) {
        if (IsMainThread())
            return PushMsgToQueue(SendType::Reply, 0, 0, till, length, payload, &route, 1, 0);
        // The store worker's replies join the queue from the main thread, in the order made.
        PostToMainThread([till, route, bytes = QByteArray(reinterpret_cast<const char*>(payload), length)] {
            PushMsgToQueue(SendType::Reply, 0, 0, till, int(bytes.size()),
                           reinterpret_cast<const quint8*>(bytes.constData()), &route, 1, 0);
        });
        return true;
    };
    ImportTillSale = [](quint32 blockCount, int& buffer, QString&) { return bv::ImportTillSale(blockCount, buffer); };
}

bool TSaleIntake::HandleSaleBlock(const Process_Struct& message, const TSaleSender& sender)
{
    const quint16 t = message.Terminal();
    if (t == 0 || t != sender.TerminalID) {
        // A till writes its own buffer only.
        LogActivity(QStringLiteral("Sale refused: terminal %1 sent on the connection of terminal %2, Sale ID %3")
                        .arg(t)
                        .arg(sender.TerminalID)
                        .arg(message.Word(1)));
        return false;
    }
    const TStoreSwitches switches = TStoreSwitches::Now(); // what a store of this block acts on
    if (switches.DatabaseMode && !TerminalIsSetUp(t)) {
        // Terminals are made in setup; sale traffic never adds one.
        LogActivity(QStringLiteral("Sale refused: terminal %1 is not set up, Sale ID %2").arg(t).arg(message.Word(1)),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    if (!switches.DatabaseMode && sender.LocationID == 0) {
        LogActivity(QStringLiteral("Sales not downloaded. %1, %2").arg(QStringLiteral("Location not assigned"),
                                                                        sender.TerminalName),
                    {.ReplaceLast = true, .Show = true});
        return true;
    }
    if (Worker) {
        const quint8 blockNumber = message.Msg[5];
        if (switches.DatabaseMode && blockNumber == 0)
            imported_.erase(t); // known again only once this last block's sale is imported
        // The dispatcher neither stores nor flushes: every block is written on the till's own
        // lane, in the order it came, and a store it needs is made there first.
        std::optional<quint16> imported;
        if (const auto known = imported_.find(t); switches.DatabaseMode && known != imported_.end())
            imported = known->second;
        RunOnWorker(t, [this, message, sender, switches, imported] {
            THeldSale held;
            held.Imported = imported;
            HandleBlockHere(message, sender, switches, held);
        });
        return true;
    }
    return HandleBlockHere(message, sender, switches, {});
}

bool TSaleIntake::HandleBlockHere(const Process_Struct& message, const TSaleSender& sender,
                                  const TStoreSwitches& switches, const THeldSale& held)
{
    const quint16 t = message.Terminal();
    const quint16 saleId = message.Word(1);
    const quint8 blockNumber = message.Msg[5];
    if (!WriteSaleToFile(message, sender, switches, held))
        return false;
    if (blockNumber != 0)
        return Reply(t, 1, &kBlockAck, sender.Route);

    // Sale traffic never adds a terminal record; terminals are made in setup.
    RunInMainThreadNoWait([t] {
        if (TillStruct* record = ExistingTerminalRecord(t))
            record->Flags[kWordSalesPending] = 1;
    });
    // Database mode: the sale is imported now and acknowledged only once it is committed; a
    // failed import leaves it buffered for the till's resend.
    if (switches.DatabaseMode && !StoreBufferedSale(t, sender, switches))
        return false;
    return AcknowledgeSale(t, saleId, sender);
}

void TSaleIntake::RunOnWorker(quint16 terminal, std::function<void()> job)
{
    // A job not posted (the program is stopping) leaves the block unanswered: the till sends it again.
    Worker->Post(terminal, [job = std::move(job)] {
        try {
            job();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Sale store: ") + QString::fromLocal8Bit(e.what()),
                        {.ReplaceLast = true, .Show = true});
        }
    });
}

void TSaleIntake::RecoverLostSaleThen(const TSaleSender& sender, std::function<void(bool cleared)> done)
{
    if (!Worker) {
        done(RecoverLostSale(sender));
        return;
    }
    RunOnWorker(sender.TerminalID, [this, sender, switches = TStoreSwitches::Now(), done = std::move(done)] {
        const bool cleared = RecoverLostSaleWith(sender, switches);
        RunInMainThread([&] { done(cleared); });
    });
}

std::mutex& TSaleIntake::TerminalLock(quint16 terminal)
{
    std::lock_guard lock(terminalLocksMutex_);
    std::unique_ptr<std::mutex>& m = terminalLocks_[terminal];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

bool TSaleIntake::TerminalIsSetUp(quint16 terminal)
{
    if (!ExistingTerminalRecord(terminal))
        return false;
    ISaleImportObjects* objects = SaleImportObjects();
    if (!objects)
        return true;
    // Asked once a minute, not for every block: the dispatcher does not wait on the database
    // for a till it has just seen.
    const auto seen = setUpSeen_.find(terminal);
    if (seen != setUpSeen_.end() && !seen->second.hasExpired())
        return true;
    if (!objects->LoadTill(terminal).Loaded) {
        setUpSeen_.erase(terminal);
        return false;
    }
    setUpSeen_[terminal] = QDeadlineTimer(kSetUpRecheckMs);
    return true;
}

bool TSaleIntake::AcknowledgeSale(quint16 t, quint16 saleId, const TSaleSender& sender)
{
    quint32 total = 0;
    if (!CountSaleEntries(total, t, saleId)) {
        // Without the total the till could take a wrong one for its sale: it resends instead.
        LogActivity(QStringLiteral("Sale acknowledgement withheld, buffer unreadable, Terminal %1, Sale ID %2")
                        .arg(t)
                        .arg(saleId));
        return false;
    }
    const quint8 ack[5] = {kSaleAck, quint8(saleId & 0xFF), quint8(saleId >> 8), quint8(total & 0xFF),
                           quint8((total >> 8) & 0xFF)};
    Reply(t, 5, ack, sender.Route);
    return true;
}

bool TSaleIntake::StoreBufferedSale(quint16 terminal, const TSaleSender& sender, const TStoreSwitches& switches)
{
    int h = OpenBuffer(terminal, O_RDWR);
    SaleBufferHeader header;
    SaleBufferBlock first;
    if (h < 0 || !ReadExact(h, &header, sizeof header) || header.Complete != 1 || !ReadSlot(h, 1, first)) {
        CloseFile(h);
        return false;
    }
    ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
    QString nameBuffer;
    const bool stored = StoreTerminalSale(terminal, first.SaleID, header.BlockCount, h, nameBuffer, sender, switches);
    CloseFile(h);
    return stored;
}

bool TSaleIntake::CountSaleEntries(quint32& total, quint16 terminal, quint16 saleId)
{
    int handle = OpenBuffer(terminal, O_RDONLY);
    if (handle < 0)
        return false;
    const bool ok = AddSaleEntryCounts(total, saleId, handle);
    CloseFile(handle);
    return ok;
}

bool TSaleIntake::WriteSaleToFile(const Process_Struct& message, const TSaleSender& sender,
                                  const TStoreSwitches& switches, const THeldSale& held)
{
    SaleBufferBlock block;
    block.TerminalID = message.Terminal();
    std::memcpy(BlockBody(block), message.Msg + 1, kSaleBodySize);
    TBlockWrite w{-1, block, block.TerminalID, block.SaleID, block.BlockNumber, {}, {}};

    const TBufferFile file = TBufferFile::ForBlock(w.Terminal);
    w.Buffer = file.Fd();
    if (w.Buffer < 0)
        return false;
    try {
        // An empty file is an empty buffer (a buffer created just before a crash).
        if (!file.Created() && FileSize(w.Buffer) != 0 && !ReadAt(w.Buffer, 0, &w.Before, sizeof w.Before))
            return false;
        if (w.Before.BlockCount != 0 && !ReadSlot(w.Buffer, 1, w.First))
            return false;
        // No file holds a card number as the till sent it; masked the same way, a block sent
        // again still matches the one held.
        w.CardPLUs = CardTextPLUs(switches);
        MaskIncomingBlock(w, block, w.CardPLUs);
        bool written;
        if (w.Before.BlockCount == 0)
            written = StartEmptyBuffer(w);
        else if (w.Sale != w.First.SaleID)
            written = w.Before.Complete == 0 ? SetAsideUnfinishedSale(w) : ReplaceCompleteSale(w, sender, switches, held);
        else if (w.Number != 0)
            written = w.Before.Complete == 0 ? ContinueSale(w) : RepeatBlockOfCompleteSale(w);
        else
            written = w.Before.Complete == 0 ? CompleteSale(w) : RepeatLastBlock(w);
        // Acknowledged only once on stable storage, with the folder entry of a new buffer.
        return written && SaleSync(w.Buffer) && (!file.Created() || SaleSyncFolder());
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("WriteSaleToFile: ") + QString::fromLocal8Bit(e.what()),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
}

bool TSaleIntake::ReplaceCompleteSale(const TBlockWrite& w, const TSaleSender& sender, const TStoreSwitches& switches,
                                      const THeldSale& held)
{
    // Cases b and g: the complete sale is stored first; the new block is written only after
    // that, so a failed store keeps it for the till's resend.
    const quint16 t1 = w.First.TerminalID;
    const quint16 s1 = w.First.SaleID;
    const bool storedAlready = held.Imported && *held.Imported == s1;
    ::lseek(w.Buffer, kSaleBufferHeaderSize, SEEK_SET);
    QString nameBuffer;
    if (!storedAlready && !StoreTerminalSale(t1, s1, w.Before.BlockCount, w.Buffer, nameBuffer, sender, switches)) {
        LogActivity(QStringLiteral("FW_Sale %1 %2 %3 %4").arg(w.Terminal).arg(s1).arg(w.Before.BlockCount).arg(w.Number == 0 ? 1 : 0));
        return false;
    }
    const SaleBufferHeader after = w.Restarted();
    if (!RestartBuffer(w.Buffer, w.Block, after))
        return false;
    w.LogChange(after);
    return after.BlockCount != 0;
}

bool TSaleIntake::StoreTerminalSale(quint16 terminal, quint16 saleId, quint32 blockCount, int buffer,
                                    QString& nameBuffer, const TSaleSender& sender, const TStoreSwitches& switches)
{
    if (Worker && IsMainThread()) [[unlikely]]
        ThreadFault("the main thread took the sale lock while the store worker is set");
    quint16 clerkId = 0;
    bool stored;
    {
        std::lock_guard lock(TerminalLock(terminal));
        stored = StoreSale(blockCount, buffer, nameBuffer, sender, clerkId, switches);
    }
    if (!stored)
        return false;
    // The terminal records are the main thread's; a terminal without one (the table ends
    // before it) is noted nowhere.
    DateRecord date;
    TimeRecord time;
    GetDateNow(date);
    GetTimeNow(time);
    RunInMainThreadNoWait([this, terminal, saleId, clerkId, date, time, name = sender.TerminalName,
                           database = switches.DatabaseMode] {
        if (database)
            imported_[terminal] = saleId;
        TillStruct* record = ExistingTerminalRecord(terminal);
        if (!record)
            return;
        const quint16 last = record->LastSaleID;
        if (!database && last != 0 && saleId != last && int(saleId) != int(last) + 1 && saleId != 1) {
            LogActivity(QStringLiteral("Sale missing, %1, %2 - %3").arg(name).arg(last).arg(saleId),
                        {.ReplaceLast = true, .Show = true});
        }
        record->LastSaleID = saleId;
        record->LastClerk = clerkId;
        std::memcpy(record->LastSaleDate, &date, sizeof date);
        std::memcpy(record->LastSaleTime, &time, sizeof time);
    });
    return true;
}

bool TSaleIntake::StoreSale(quint32 blockCount, int buffer, QString& nameBuffer, const TSaleSender& sender,
                            quint16& clerkId, const TStoreSwitches& switches)
{
    try {
        if (!switches.DatabaseMode)
            return Writer.FW_Sale(blockCount, buffer, nameBuffer, sender, clerkId, switches);
        if (!ImportTillSale) {
            LogActivity(QStringLiteral("Sale import not handled: sale kept in the buffer, Terminal %1")
                            .arg(sender.TerminalID));
            return false;
        }
        const off_t at = ::lseek(buffer, 0, SEEK_CUR);
        const bool imported = ImportTillSale(blockCount, buffer, nameBuffer);
        if (!ResultInMainThread([] { return Tables().AJLs != nullptr; }))
            return imported;
        if (buffer < 0 || ::lseek(buffer, at, SEEK_SET) != at)
            return false;
        TStoreSwitches quiet = switches; // the import has logged the sale
        quiet.ActivityDetail = false;
        const bool written = Writer.FW_Sale(blockCount, buffer, nameBuffer, sender, clerkId, quiet);
        return imported && written;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSaleIntake::RecoverLostSale(const TSaleSender& sender)
{
    return RecoverLostSaleWith(sender, TStoreSwitches::Now());
}

bool TSaleIntake::RecoverLostSaleWith(const TSaleSender& sender, const TStoreSwitches& switches)
{
    const quint16 t = sender.TerminalID;
    int h = OpenBuffer(t, O_RDWR);
    if (h < 0)
        return true;
    SaleBufferHeader header;
    SaleBufferBlock first;
    if (!ReadExact(h, &header, sizeof header) || header.BlockCount == 0 || !ReadSlot(h, 1, first)) {
        CloseFile(h);
        return true;
    }
    const quint16 s1 = first.SaleID;
    const QString line = QStringLiteral("%1 %2 %3 %4 %5");
    if (header.Complete == 0) {
        // The till has given the sale up; a copy is kept as for any abandoned sale.
        LogActivity(line.arg(QStringLiteral("FW_LostSale")).arg(t).arg(s1).arg(header.BlockCount).arg(header.Complete));
        WriteIncompleteSaleCopy(h, header, t, s1, CardTextPLUs(switches));
        const SaleBufferHeader empty;
        const bool cleared = WriteHeader(h, empty) && SaleSync(h);
        CloseFile(h);
        return cleared;
    }
    ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
    QString nameBuffer;
    if (!StoreTerminalSale(t, s1, header.BlockCount, h, nameBuffer, sender, switches)) {
        LogActivity(line.arg(QStringLiteral("FW_Sale")).arg(t).arg(s1).arg(header.BlockCount).arg(header.Complete));
        CloseFile(h);
        return false;
    }
    // The day sale file is flushed; the buffer may go.
    const SaleBufferHeader empty;
    WriteHeader(h, empty);
    CloseFile(h);
    RemoveDataFile(SaleFileName(t));
    return true;
}

void TSaleIntake::RecoverAtStartup()
{
    static const QRegularExpression kName(QStringLiteral("^(\\d{1,5})\\.(sls|ssm)$"));
    std::set<quint16> terminals;
    for (const QString& name : QDir(ProgramFolder()).entryList(QDir::Files)) {
        const auto m = kName.match(name);
        if (m.hasMatch() && m.captured(1).toUInt() > 0 && m.captured(1).toUInt() <= 0xFFFF)
            terminals.insert(quint16(m.captured(1).toUInt()));
    }
    const TStoreSwitches switches = TStoreSwitches::Now();
    // Every torn tail goes before any sale is appended.
    for (const quint16 t : terminals)
        CutBackInterruptedStore(t);
    for (const quint16 t : terminals) {
        int h = OpenBuffer(t, O_RDWR);
        SaleBufferHeader header;
        SaleBufferBlock first;
        if (h < 0 || !ReadExact(h, &header, sizeof header) || header.BlockCount == 0 || header.Complete != 1 ||
            !ReadSlot(h, 1, first)) {
            CloseFile(h);
            continue;
        }
        TSaleSender sender;
        sender.TerminalID = t;
        qint32 location = 0;
        CheckTerminal(t, sender.TerminalName, location, sender.LocationName);
        sender.LocationID = quint16(location);
        ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
        QString nameBuffer;
        if (!StoreTerminalSale(t, first.SaleID, header.BlockCount, h, nameBuffer, sender, switches))
            LogActivity(QStringLiteral("FW_Sale %1 %2 %3 %4").arg(t).arg(first.SaleID).arg(header.BlockCount).arg(1));
        CloseFile(h);
    }
}

} // namespace bv
