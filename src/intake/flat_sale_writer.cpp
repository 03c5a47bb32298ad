#include "intake/flat_sale_writer.h"

#include "platform/threads.h"

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/sale_figures.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/day_sale_append.h"
#include "intake/intake_services.h"
#include "intake/journal_make.h"
#include "intake/room_charge.h"
#include "intake/sale_copy.h"
#include "intake/sale_file_io.h"
#include "intake/whole_append.h"
#include "platform/program_folder.h"
#include "platform/service_registry.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace bv {

namespace {

// The sale's database copy in one transaction, its postings applied once committed; false
// when the store refused it. A sale copied already adds nothing.
bool CopyIntoStore(TSaleStoreCopy& copy, const TSaleDecode& decode, quint16 terminal)
{
    switch (copy.Write(decode, terminal, decode.LocationID, decode.SaleClerk)) {
    case TSaleStoreCopy::Result::AlreadyCopied: return copy.Durable(); // its commit's flush may have failed
    case TSaleStoreCopy::Result::Failed: return false;
    case TSaleStoreCopy::Result::Copied: break;
    }
    if (!copy.Commit())
        return false;
    copy.ApplyPostings();
    // The writer is free again: the next store commits while this one waits for the
    // flush that covers both. Unflushed, the sale stays buffered and is found copied then.
    return copy.Durable();
}

std::mutex& JournalTurn()
{
    static std::mutex turn;
    return turn;
}

constexpr qint64 kFreeBytesPerBlock = 1275; // five times a block

void Append(QByteArray& stream, const SaleEntry& e)
{
    stream.append(reinterpret_cast<const char*>(&e), sizeof e);
}

quint32 Word(const SaleEntry& e, int which)
{
    quint32 w[2];
    std::memcpy(w, &e, sizeof w);
    return w[which];
}

SaleEntry BuiltDateEntry(const DateRecord& d, const TimeRecord& t)
{
    SaleEntry e;
    quint8* b = reinterpret_cast<quint8*>(&e);
    e.Code = SaleCode::DateTime;
    b[2] = 0; // second
    b[3] = quint8(t.Minute);
    b[4] = quint8(t.Hour);
    b[5] = quint8(d.Day);
    b[6] = quint8(d.Month);
    b[7] = quint8(d.Year - 1900);
    return e;
}

// A member whose record keeps no points gets no member-balance entry; one missing
// from the customer table does.
bool MemberTakesBalanceEntry(quint32 member)
{
    const char* raw = CustomerRecordByNumber(member);
    if (!raw)
        return true;
    const auto* c = reinterpret_cast<const CustomerStruct*>(raw);
    return c->ID == 0 || c->MemberActive != 0;
}

// Reads the sale's blocks and the bytes that name this buffered sale (the block count
// and the blocks); the texts name the read that failed.
// Reads `n` bytes at the handle's position; the handle stays open whatever happens (the
// store's caller owns it).
bool ReadKept(int handle, void* bytes, std::size_t n)
{
    return handle >= 0 && ::read(handle, bytes, n) == ssize_t(n);
}

bool ReadSale(quint32 blockCount, int buffer, TStoredSale& sale, QByteArray& image)
{
    const off_t start = ::lseek(buffer, 0, SEEK_CUR);
    if (blockCount > 0) {
        quint16 terminal = 0;
        if (!ReadKept(buffer, &terminal, 2)) {
            LogActivity(QStringLiteral("FW_Sale, Write fail 1"));
            return false;
        }
        ::lseek(buffer, start, SEEK_SET);
    }
    image = QByteArray(reinterpret_cast<const char*>(&blockCount), sizeof blockCount);
    sale.Blocks.resize(blockCount);
    for (SaleBufferBlock& block : sale.Blocks) {
        if (!ReadKept(buffer, &block.TerminalID, 2)) {
            LogActivity(QStringLiteral("FW_Sale, Read fail 1"));
            return false;
        }
        if (!ReadKept(buffer, BlockBody(block), kSaleBodySize)) {
            LogActivity(QStringLiteral("FW_Sale, Read fail 2"));
            return false;
        }
        image.append(reinterpret_cast<const char*>(&block), sizeof block);
    }
    return true;
}

// The journal files store each line end as CR LF.
QByteArray JournalFileText(const QByteArray& text)
{
    QByteArray out = text;
    out.replace("\n", "\r\n");
    return out;
}

} // namespace

SaleEntry MemberBalanceEntry(double a, double b)
{
    const long long hundredths = std::llround(-(b != 0 ? b : a));
    SaleEntry e;
    e.Code = SaleCode::MemberAmount;
    e.Word = hundredths >= 0 ? 1 : 0xFFFF;
    e.Value = quint32(hundredths >= 0 ? hundredths : -hundredths);
    return e;
}

bool BuildSaleFiles(const TStoredSale& sale, const TSaleDecode& decode, const TillStruct& terminal, TSaleFiles& files,
                    const TCardTextPLUs& cardPLUs)
{
    // The day sale file keeps nothing of a card number or expiry; the journal lines are made
    // from the blocks as held (their own masking shows the first six and last four digits).
    TCardTextMasker cardMask(cardPLUs, CardMask::Whole);
    GetDateNow(files.Date);
    GetTimeNow(files.Time);
    if (sale.Blocks.empty()) {
        LogActivity(QStringLiteral("Not registering sales items, %1 %2").arg(0).arg(0));
        return true;
    }
    SaleEntry memberBalance;
    bool hasMemberBalance = false;
    TJournalState journal;
    TJournalRange range;
    qint64 index = -1; // sale-wide index of the last entry written
    const std::size_t blocks = sale.Blocks.size();
    for (std::size_t k = 0; k < blocks; ++k) {
        const SaleBufferBlock& block = sale.Blocks[k];
        const int count = EntryCount(block);
        int first = 0;
        SaleEntry header, builtDate; // code 0: none with this block
        if (k == 0) {
            header = {SaleCode::SaleStart, block.SaleID,
                      quint32(decode.LocationID) * 65536u + quint32(block.TerminalID % 65535)};
            Append(files.Entries, header);
            // The decode has already moved a date entry in second place first.
            if (count >= 1 && block.Entries[0].Code == SaleCode::DateTime) {
                UnpackTerminalDateTime(files.Time, files.Date, Word(block.Entries[0], 0), Word(block.Entries[0], 1));
                Append(files.Entries, block.Entries[0]);
                first = 1;
                index = 0;
            } else {
                files.Time.Second = 0;
                builtDate = BuiltDateEntry(files.Date, files.Time);
                Append(files.Entries, builtDate);
            }
            if (decode.AccountNumber != 0)
                Append(files.Entries, SaleEntry{SaleCode::Media, 0xFFFE, quint32(decode.AccountBalance)});
            if (terminal.Number != 0)
                Append(files.Entries, SaleEntry{SaleCode::PriceLevel, quint16(qMax<quint8>(terminal.PriceLevel, 1)), 0});
            range.EndDate = files.Date;
            range.EndTime.Hour = 24;
        }
        if (block.BlockNumber == 0 && decode.MemberNumber != 0) {
            const auto points = quint32(decode.MemberPoints[0]);
            Append(files.Entries, SaleEntry{SaleCode::Media, 0xFFFA, points});
            if (decode.MemberTenderTotal != 0)
                Append(files.Entries, SaleEntry{SaleCode::Media, 0xFFFE, points});
            hasMemberBalance = MemberTakesBalanceEntry(decode.MemberNumber);
            if (hasMemberBalance)
                memberBalance = MemberBalanceEntry(decode.LoyaltyBase, decode.StoredValueBase);
        }
        // The journal writer gets its own copy: the day sale file keeps the sale's entries.
        SaleEntry entries[kSaleEntriesPerBlock];
        std::memcpy(entries, block.Entries, sizeof entries);
        const SaleEntry end = k + 1 == blocks && hasMemberBalance ? memberBalance : SaleEntry{};
        const SaleEntry* following =
            k + 1 < blocks && EntryCount(sale.Blocks[k + 1]) > 0 ? &sale.Blocks[k + 1].Entries[0] : nullptr;
        if (!JournalMake(decode.PriceLevels, header, builtDate, end, entries, count, following, files.Journal, range,
                         journal)) {
            LogActivity(QStringLiteral("FW_Sale, Journal Make"));
            return false;
        }
        SaleEntry dayEntries[kSaleEntriesPerBlock];
        std::memcpy(dayEntries, block.Entries, sizeof dayEntries);
        cardMask.Mask(dayEntries, count);
        for (int i = first; i < count; ++i) {
            ++index;
            if (std::size_t(index) < decode.Adjustments.size() && decode.Adjustments[std::size_t(index)].Code == SaleCode::Rate)
                Append(files.Entries, decode.Adjustments[std::size_t(index)]);
            Append(files.Entries, dayEntries[i]);
        }
    }
    if (hasMemberBalance)
        Append(files.Entries, memberBalance);
    CloseJournal(files.Journal, journal);
    files.AccountChanges = std::move(journal.AccountChanges);
    return true;
}

bool TFlatSaleWriter::FW_Sale(quint32 blockCount, int buffer, QString& nameBuffer, const TSaleSender& sender,
                              quint16& clerkId, const TStoreSwitches& switches, TWrittenSale* written)
{
    clerkId = 0;
    const qint64 free = SaleFreeBytes(ProgramFolder());
    if (free < 0) {
        LogActivity(QStringLiteral("FW_Sale, Unable to check drive size"));
        return false;
    }
    if (qint64(blockCount) * kFreeBytesPerBlock > free) {
        LogActivity(QStringLiteral("DISK FULL ERROR"), {.ReplaceLast = true, .Show = true});
        return false;
    }

    TStoredSale sale;
    sale.TerminalName = sender.TerminalName;
    sale.LocationID = sender.LocationID;
    sale.LocationName = sender.LocationName;
    QByteArray image;
    if (!ReadSale(blockCount, buffer, sale, image))
        return false;
    const quint16 terminalId = sale.Blocks.empty() ? 0 : sale.Blocks.front().TerminalID;
    const quint16 saleId = sale.Blocks.empty() ? 0 : sale.Blocks.front().SaleID;
    const quint64 hash = SaleImageHash(image);
    if (SaleAlreadyStored(terminalId, hash)) {
        // An earlier attempt stored it and then stopped before the buffer moved on; its
        // clock events and journal lines were acted on then.
        LogActivity(QStringLiteral("FW_Sale, Already stored %1 %2").arg(terminalId).arg(saleId));
        return CopyStoredSale(sale, switches);
    }
    TWrittenSale local;
    TWrittenSale& w = written ? *written : local;
    TSaleDecode& decode = w.Decode;
    TSaleFiles& files = w.Files;
    AJLHandles journals;
    // A journal is held open exclusively from the decode to its append: with journal
    // locations set, the stores of all tills take their turn here.
    std::unique_lock journalTurn(JournalTurn(), std::defer_lock);
    if (ResultInMainThread([] { return Tables().AJLs != nullptr; }))
        journalTurn.lock();
    // The decode reads the master tables and acts on the terminal records and the clock
    // file, which the main thread owns; the files and the copy are written from here.
    bool built = false;
    RunInMainThread([&] {
        TillStruct terminal{};
        terminal.Number = terminalId;
        LoadTerminalRecord(terminal);
        decode.LocationID = sale.LocationID;
        if (!sale.Blocks.empty()) {
            TDecoderOptions options = DecoderOptionsFromSettings();
            options.Print = switches.ActivityDetail;
            decode = ScanSaleInfo(sale, options);
            for (const QString& line : decode.JournalLines)
                LogActivity(line, {.ReplaceLast = true, .Show = true, .SaleLine = true});
            if (!decode.Complete) {
                LogActivity(QStringLiteral("FW_Sale, ScanSaleInfo"));
                return;
            }
        }
        if (!BuildSaleFiles(sale, decode, terminal, files, CardTextPLUs(switches)))
            return;
        const QTime time(files.Time.Hour % 24, files.Time.Minute, files.Time.Second);
        const QDate date(files.Date.Year, files.Date.Month, files.Date.Day);
        if (!OpenAJLFiles(time, date, journals, sale.LocationName, Tables().AJLs)) {
            CloseAll12(journals);
            return;
        }
        built = true;
    });
    clerkId = decode.SaleClerk;
    if (!built)
        return false;
    if (decode.SaleKind == 6 && switches.OutsideStock) {
        CloseAll12(journals);
        return HandToStockEngine(sale, decode, files, switches);
    }
    nameBuffer = DaySaleFileName(files.Date);

    if (!AppendSaleOnce(terminalId, hash, nameBuffer, files.Entries)) {
        CloseAll12(journals);
        LogActivity(QStringLiteral("FW_Sale, Day sale file write fail %1 %2 %3").arg(terminalId).arg(saleId).arg(nameBuffer));
        return false;
    }
    // The sale is stored; its journal text follows in one write per journal.
    const QByteArray text = JournalFileText(files.Journal);
    bool journaled = true;
    for (int handle : journals) {
        if (handle >= 0 && !AppendWhole(handle, text))
            journaled = false;
    }
    CloseAll12(journals);
    if (journalTurn.owns_lock())
        journalTurn.unlock();
    if (!journaled)
        LogActivity(QStringLiteral("FW_Sale, Journal write fail %1 %2").arg(terminalId).arg(saleId));
    if (switches.AccountChanges && !AppendAccountChanges(files.AccountChanges))
        LogActivity(QStringLiteral("FW_Sale, account.chg write fail %1 %2").arg(terminalId).arg(saleId));
    // The database copy follows in a transaction of its own, so the store's write lock is
    // never held across the files' flushes. A copy that fails fails the store: the sale stays
    // buffered, and the store tried again finds it in the files and copies it then.
    TSaleStoreCopy copy(LocalStore);
    copy.KeepsTagBands = !switches.DatabaseMode;
    const bool copying = copy.StoreOpen();
    if (!copying && !switches.DatabaseMode)
        LogActivity(QStringLiteral("FW_Sale, Local store not open, sale not copied %1 %2").arg(terminalId).arg(saleId));
    const bool stored = !copying || CopyIntoStore(copy, decode, terminalId);
    FinishStoredSale(sale, decode, files, switches, copying);
    return stored;
}

bool TFlatSaleWriter::HandToStockEngine(const TStoredSale& sale, const TSaleDecode& decode, const TSaleFiles& files,
                                        const TStoreSwitches& switches)
{
    const quint16 terminalId = sale.Blocks.front().TerminalID;
    bool taken = false;
    RunInMainThread([&] {
        if (IStockNodeEngine* engine = Services().Get<IStockNodeEngine>())
            taken = engine->StartStockNodeRequest(terminalId, decode.StockText);
    });
    if (!taken) {
        // Kept in the till's buffer (the till sends it again), never filed as an ordinary sale.
        LogActivity(QStringLiteral("Stock movement not taken by the outside stock engine, kept: Terminal %1, Sale ID %2")
                        .arg(terminalId)
                        .arg(sale.Blocks.front().SaleID));
        return false;
    }
    // The engine keeps the movement: the day's files get nothing of it.
    FinishStoredSale(sale, decode, files, switches, false);
    return true;
}

bool TFlatSaleWriter::CopyStoredSale(TStoredSale& sale, const TStoreSwitches& switches)
{
    TSaleStoreCopy copy(LocalStore);
    copy.KeepsTagBands = !switches.DatabaseMode;
    if (sale.Blocks.empty() || !copy.StoreOpen())
        return true;
    // Decoded again only for its rows: its clock events and journal lines were acted on
    // when its files were written.
    TDecoderOptions options;
    options.Print = false;
    options.FileMode = false;
    TSaleDecode decode;
    RunInMainThread([&] { decode = ScanSaleInfo(sale, options); });
    if (!decode.Complete)
        return false;
    return CopyIntoStore(copy, decode, sale.Blocks.front().TerminalID);
}

void TFlatSaleWriter::FinishStoredSale(const TStoredSale& sale, const TSaleDecode& decode, const TSaleFiles& files,
                                       const TStoreSwitches& switches, bool copied)
{
    const bool detail = switches.ActivityDetail;
    const quint16 terminalId = sale.Blocks.empty() ? 0 : sale.Blocks.front().TerminalID;
    const quint16 saleId = sale.Blocks.empty() ? 0 : sale.Blocks.front().SaleID;
    LogActivity(QStringLiteral("W_Sales %1 %2 | %3 %4")
                    .arg(terminalId)
                    .arg(saleId)
                    .arg(decode.LocationID)
                    .arg(sale.LocationName));
    // The postings go with the database copy, in its transaction; without the local store
    // a sale that asks for one says so.
    if (!copied && decode.AccountNumber != 0 && decode.SaleBalance + decode.TenderTotal != 0)
        LogActivity(QStringLiteral("FW_Sale, Account posting not handled, Account %1").arg(decode.AccountNumber));
    if (!copied && decode.MemberNumber != 0)
        LogActivity(QStringLiteral("FW_Sale, Member posting not handled, Member %1").arg(decode.MemberNumber));
    // The room interface, when the site has one, takes the account's charge.
    if (decode.AccountNumber != 0 && decode.SaleBalance + decode.TenderTotal != 0)
        if (IRoomCharges* room = Services().Get<IRoomCharges>())
            room->Charge(terminalId, RoundHalfUp(-double(decode.SaleBalance + decode.TenderTotal)), decode.AccountNumber);

    const double amount = decode.SaleBalance == 0 ? 0.0 : -double(decode.SaleBalance);
    if (!detail) {
        LogActivity(QString::asprintf("%s%d, %.2hu:%.2hu, %.2hu-%.2hu-%.4hu %s %s (%s%.2lf)", "Sale#", int(saleId),
                                      files.Time.Hour, files.Time.Minute, files.Date.Day, files.Date.Month,
                                      files.Date.Year, sale.TerminalName.toLocal8Bit().constData(),
                                      sale.LocationName.toLocal8Bit().constData(),
                                      CurrencySymbol().toLocal8Bit().constData(), amount * 0.01),
                    {.ReplaceLast = true, .Show = true});
    } else {
        LogActivity(QString(), {.ReplaceLast = true, .Show = true});
    }
    // The status bar counts the sales of file mode.
    if (!switches.DatabaseMode)
        if (ISaleStatistics* statistics = Services().Get<ISaleStatistics>())
            RunInMainThreadNoWait([statistics, terminalId, amount] { statistics->CountSale(terminalId, qint32(std::trunc(amount))); });
}

} // namespace bv
