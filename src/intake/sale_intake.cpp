#include "intake/sale_intake.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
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

bool WriteHeader(int& handle, const SaleBufferHeader& header)
{
    return SaleWriteAt(handle, 0, &header, sizeof header);
}

bool WriteSlot(int& handle, quint32 slot, const SaleBufferBlock& block)
{
    return SaleWriteAt(handle, SaleSlotOffset(slot), &block, sizeof block);
}

bool ReadSlot(int& handle, quint32 slot, SaleBufferBlock& block)
{
    if (::lseek(handle, SaleSlotOffset(slot), SEEK_SET) != SaleSlotOffset(slot)) {
        CloseFile(handle);
        return false;
    }
    return ReadExact(handle, &block, sizeof block);
}

bool SameBlock(const SaleBufferBlock& a, const SaleBufferBlock& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The buffer starts over with `block` in slot 1. The old header is cleared and flushed
// first: slot 1 is about to change, and a header still naming the old sale must never
// cover the new block.
bool RestartBuffer(int& handle, const SaleBufferBlock& block, const SaleBufferHeader& header)
{
    const SaleBufferHeader empty;
    return WriteHeader(handle, empty) && SaleSync(handle) && WriteSlot(handle, 1, block) &&
           WriteHeader(handle, header) && SaleSync(handle);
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

bool WriteIncompleteSaleCopy(int buffer, const SaleBufferHeader& header, quint16 terminal, quint16 saleId)
{
    const QString name = QStringLiteral("%1_%2.cps").arg(terminal).arg(saleId);
    int copy = OpenDataFile(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (copy < 0)
        return false;
    bool ok = SaleWrite(copy, &header, sizeof header);
    SaleBufferBlock block;
    for (quint32 i = 1; ok && i <= header.BlockCount; ++i) {
        ok = ::pread(buffer, &block, sizeof block, SaleSlotOffset(i)) == sizeof block &&
             SaleWrite(copy, &block, sizeof block);
    }
    CloseFile(copy);
    return ok;
}

TSaleIntake::TSaleIntake()
{
    Reply = [](quint16 till, int length, const quint8* payload, const KDMStruct& route) {
        if (IsMainThread())
            return PushMsgToQueue(19, 0, 0, till, length, payload, &route, 1, 0);
        // The store worker's replies join the queue from the main thread, in the order made.
        PostToMainThread([till, route, bytes = QByteArray(reinterpret_cast<const char*>(payload), length)] {
            PushMsgToQueue(19, 0, 0, till, int(bytes.size()), reinterpret_cast<const quint8*>(bytes.constData()), &route,
                           1, 0);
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
    if (IsDatabaseMode() && !TerminalIsSetUp(t)) {
        // Terminals are made in setup; sale traffic never adds one.
        LogActivity(QStringLiteral("Sale refused: terminal %1 is not set up, Sale ID %2").arg(t).arg(message.Word(1)),
                    0, 1, 1);
        return false;
    }
    if (!IsDatabaseMode() && sender.LocationID == 0) {
        LogActivity(QStringLiteral("Sales not downloaded. %1, %2").arg(QStringLiteral("Location not assigned"),
                                                                        sender.TerminalName),
                    0, 1, 1);
        return true;
    }
    if (Worker) {
        const quint8 blockNumber = message.Msg[5];
        if (IsDatabaseMode() && blockNumber == 0)
            imported_.erase(t); // known again only once this last block's sale is imported
        // The dispatcher never stores: a block that would is handled on the worker, as are
        // the till's blocks that follow it there.
        const auto onWorker = [&] {
            RunOnWorker(t, [this, message, sender] { HandleBlockHere(message, sender, {}); });
            return true;
        };
        if (onWorker_.count(t) || (IsDatabaseMode() && blockNumber == 0))
            return onWorker();
        bool deferred = false;
        THeldSale held;
        held.Deferred = &deferred;
        if (const auto known = imported_.find(t); IsDatabaseMode() && known != imported_.end())
            held.Imported = known->second;
        const bool handled = HandleBlockHere(message, sender, held);
        return deferred ? onWorker() : handled;
    }
    return HandleBlockHere(message, sender, {});
}

bool TSaleIntake::HandleBlockHere(const Process_Struct& message, const TSaleSender& sender, const THeldSale& held)
{
    const quint16 t = message.Terminal();
    const quint16 saleId = message.Word(1);
    const quint8 blockNumber = message.Msg[5];
    if (!WriteSaleToFile(message, sender, held))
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
    if (IsDatabaseMode() && !StoreBufferedSale(t, sender))
        return false;
    return AcknowledgeSale(t, saleId, sender);
}

void TSaleIntake::RunOnWorker(quint16 terminal, std::function<void()> job)
{
    ++onWorker_[terminal];
    const auto done = [this, terminal] {
        if (--onWorker_[terminal] <= 0)
            onWorker_.erase(terminal);
    };
    const bool posted = Worker->Post([job = std::move(job), done] {
        try {
            job();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Sale store: ") + QString::fromLocal8Bit(e.what()), 0, 1, 1);
        }
        RunInMainThread(done);
    });
    if (!posted)
        done();
}

void TSaleIntake::RecoverLostSaleThen(const TSaleSender& sender, std::function<void(bool cleared)> done)
{
    if (!Worker) {
        done(RecoverLostSale(sender));
        return;
    }
    RunOnWorker(sender.TerminalID, [this, sender, done = std::move(done)] {
        const bool cleared = RecoverLostSale(sender);
        RunInMainThread([&] { done(cleared); });
    });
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

bool TSaleIntake::StoreBufferedSale(quint16 terminal, const TSaleSender& sender)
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
    const bool stored = StoreTerminalSale(terminal, first.SaleID, header.BlockCount, h, nameBuffer, sender);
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

bool TSaleIntake::WriteSaleToFile(const Process_Struct& message, const TSaleSender& sender, const THeldSale& held)
{
    const quint16 t = message.Terminal();
    SaleBufferBlock block;
    block.TerminalID = t;
    std::memcpy(BlockBody(block), message.Msg + 1, kSaleBodySize);
    const quint16 s = block.SaleID;
    const quint8 n = block.BlockNumber;

    int h = OpenBuffer(t, O_RDWR);
    bool existed = true;
    if (h < 0 && errno == ENOENT) {
        h = OpenBuffer(t, O_RDWR | O_CREAT | O_TRUNC);
        existed = false;
    }
    if (h < 0)
        return false;
    try {
        SaleBufferHeader before;
        // An empty file is an empty buffer (a buffer created just before a crash).
        if (existed && FileSize(h) != 0 && !ReadExact(h, &before, sizeof before))
            return false;
        const auto done = [&](bool result) {
            if (result && (!SaleSync(h) || (!existed && !SaleSyncFolder())))
                result = false;
            CloseFile(h);
            return result;
        };

        if (before.BlockCount == 0) {
            SaleBufferHeader after;
            after.Complete = n == 0 ? 1 : 0;
            after.BlockCount = (n == 0 || n == 1) ? 1 : 0;
            if (!WriteSlot(h, 1, block) || !WriteHeader(h, after))
                return done(false);
            LogStartLine(t, s, after.BlockCount, after.Complete);
            return done(after.BlockCount != 0);
        }

        SaleBufferBlock first;
        if (!ReadSlot(h, 1, first))
            return false;
        const quint16 t1 = first.TerminalID;
        const quint16 s1 = first.SaleID;
        const bool sameSale = s == s1;
        SaleBufferHeader after = before;

        if (!sameSale) {
            if (before.Complete == 0) { // cases a and h: the unfinished sale is copied aside
                LogActivity(QStringLiteral("Incomplete temp sales buffer, Terminal ID %1, Sale ID %2").arg(t1).arg(s1));
                if (!WriteIncompleteSaleCopy(h, before, t1, s1))
                    throw std::runtime_error("Unable to write the incomplete sale copy");
                after.BlockCount = (n == 0 || n == 1) ? 1 : 0;
                after.Complete = n == 0 ? 1 : 0;
                if (!RestartBuffer(h, block, after))
                    return done(false);
                LogStartLine(t, s, after.BlockCount, after.Complete);
                return done(after.BlockCount != 0);
            }
            // Cases b and g: the complete sale is stored first; the new block is written
            // only after that, so a failed store keeps it for the till's resend.
            ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
            QString nameBuffer;
            const bool storedAlready = held.Imported && *held.Imported == s1;
            if (!storedAlready && held.Deferred) {
                *held.Deferred = true; // the store goes elsewhere; the buffer is left as it was
                CloseFile(h);
                return false;
            }
            if (!storedAlready && !StoreTerminalSale(t1, s1, before.BlockCount, h, nameBuffer, sender)) {
                LogActivity(QStringLiteral("FW_Sale %1 %2 %3 %4").arg(t).arg(s1).arg(before.BlockCount).arg(n == 0 ? 1 : 0));
                CloseFile(h);
                return false;
            }
            if (h < 0) {
                h = OpenBuffer(t, O_RDWR);
                if (h < 0)
                    return false;
            }
            after.BlockCount = (n == 0 || n == 1) ? 1 : 0;
            after.Complete = n == 0 ? 1 : 0;
            if (!RestartBuffer(h, block, after))
                return done(false);
            LogChangeLine(t, s1, before, s, after);
            return done(after.BlockCount != 0);
        }

        if (n != 0) {
            if (before.Complete == 0) { // case c: the sale goes on
                if (n > before.BlockCount + 1) {
                    CloseFile(h);
                    return false;
                }
                if (!WriteSlot(h, n, block))
                    return done(false);
                if (n == before.BlockCount + 1) {
                    after.BlockCount = n;
                    if (!WriteHeader(h, after))
                        return done(false);
                }
                LogChangeLine(t, s1, before, s, after);
                return done(true);
            }
            // Case d: a block of the complete sale again. One it already holds is only
            // acknowledged again; the sale stays complete.
            SaleBufferBlock held;
            if (n <= before.BlockCount && ReadSlot(h, n, held) && SameBlock(held, block)) {
                LogChangeLine(t, s1, before, s, after);
                return done(true);
            }
            if (h < 0)
                return false;
            if (n > before.BlockCount + 1) { // slots between were never written for this sale
                CloseFile(h);
                return false;
            }
            after.BlockCount = n;
            after.Complete = 0;
            if (!WriteSlot(h, n, block) || !WriteHeader(h, after))
                return done(false);
            LogChangeLine(t, s1, before, s, after);
            return done(true);
        }

        if (before.Complete == 0) { // case f: the sale's last block
            after.BlockCount = before.BlockCount + 1;
            after.Complete = 1;
            if (!WriteSlot(h, after.BlockCount, block) || !WriteHeader(h, after))
                return done(false);
            LogChangeLine(t, s1, before, s, after);
            return done(true);
        }
        // Case e: the last block again (its acknowledgement was lost). The earlier blocks
        // stay; a changed last block takes the place of the held one.
        SaleBufferBlock held;
        if (!ReadSlot(h, before.BlockCount, held))
            return false;
        if (!SameBlock(held, block) && !WriteSlot(h, before.BlockCount, block))
            return done(false);
        LogChangeLine(t, s1, before, s, after);
        return done(true);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("WriteSaleToFile: ") + QString::fromLocal8Bit(e.what()), 0, 1, 1);
        CloseFile(h);
        return false;
    }
}

bool TSaleIntake::StoreTerminalSale(quint16 terminal, quint16 saleId, quint32 blockCount, int& buffer,
                                    QString& nameBuffer, const TSaleSender& sender)
{
    quint16 clerkId = 0;
    bool stored;
    {
        std::lock_guard lock(saleLock_);
        stored = StoreSale(blockCount, buffer, nameBuffer, sender, clerkId);
    }
    if (!stored)
        return false;
    // The terminal records are the main thread's; a terminal without one (the table ends
    // before it) is noted nowhere.
    DateRecord date;
    TimeRecord time;
    GetDateNow(date);
    GetTimeNow(time);
    RunInMainThreadNoWait([this, terminal, saleId, clerkId, date, time, name = sender.TerminalName] {
        if (IsDatabaseMode())
            imported_[terminal] = saleId;
        TillStruct* record = ExistingTerminalRecord(terminal);
        if (!record)
            return;
        const quint16 last = record->LastSaleID;
        if (!IsDatabaseMode() && last != 0 && saleId != last && int(saleId) != int(last) + 1 && saleId != 1) {
            LogActivity(QStringLiteral("Sale missing, %1, %2 - %3").arg(name).arg(last).arg(saleId), 0, 1, 1);
        }
        record->LastSaleID = saleId;
        record->LastClerk = clerkId;
        std::memcpy(record->LastSaleDate, &date, sizeof date);
        std::memcpy(record->LastSaleTime, &time, sizeof time);
    });
    return true;
}

bool TSaleIntake::StoreSale(quint32 blockCount, int& buffer, QString& nameBuffer, const TSaleSender& sender,
                            quint16& clerkId)
{
    try {
        if (!IsDatabaseMode())
            return Writer.FW_Sale(blockCount, buffer, nameBuffer, sender, clerkId, SystemSettings().ActivityDetail != 0);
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
        const bool written = Writer.FW_Sale(blockCount, buffer, nameBuffer, sender, clerkId, false);
        return imported && written;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSaleIntake::RecoverLostSale(const TSaleSender& sender)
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
        WriteIncompleteSaleCopy(h, header, t, s1);
        const SaleBufferHeader empty;
        const bool cleared = WriteHeader(h, empty) && SaleSync(h);
        CloseFile(h);
        return cleared;
    }
    ::lseek(h, kSaleBufferHeaderSize, SEEK_SET);
    QString nameBuffer;
    if (!StoreTerminalSale(t, s1, header.BlockCount, h, nameBuffer, sender)) {
        LogActivity(line.arg(QStringLiteral("FW_Sale")).arg(t).arg(s1).arg(header.BlockCount).arg(header.Complete));
        CloseFile(h);
        return false;
    }
    // The day sale file is flushed; the buffer may go.
    if (h < 0)
        h = OpenBuffer(t, O_RDWR);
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
        if (!StoreTerminalSale(t, first.SaleID, header.BlockCount, h, nameBuffer, sender))
            LogActivity(QStringLiteral("FW_Sale %1 %2 %3 %4").arg(t).arg(first.SaleID).arg(header.BlockCount).arg(1));
        CloseFile(h);
    }
}

} // namespace bv
