#include "intake/flat_sale_writer.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "intake/day_sale_append.h"
#include "intake/sale_file_io.h"
#include "platform/program_folder.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

namespace bv {

namespace {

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
    e.Kind = kEntryDate;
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
bool MemberTakesBalanceEntry(qint32 member)
{
    const char* raw = CustomerRecordByNumber(quint32(member));
    if (!raw)
        return true;
    const auto* c = reinterpret_cast<const CustomerStruct*>(raw);
    return c->ID == 0 || c->MemberActive != 0;
}

// Reads the sale's blocks; the texts name the read that failed.
bool ReadSale(quint32 blockCount, int& buffer, TBufferedSale& sale)
{
    const off_t start = ::lseek(buffer, 0, SEEK_CUR);
    if (blockCount > 0) {
        if (!ReadExact(buffer, &sale.TerminalID, 2)) {
            LogActivity(QStringLiteral("FW_Sale, Write fail 1"));
            return false;
        }
        ::lseek(buffer, start, SEEK_SET);
    }
    sale.Image = QByteArray(reinterpret_cast<const char*>(&blockCount), sizeof blockCount);
    sale.Blocks.resize(blockCount);
    for (SaleBufferBlock& block : sale.Blocks) {
        if (!ReadExact(buffer, &block.TerminalID, 2)) {
            LogActivity(QStringLiteral("FW_Sale, Read fail 1"));
            return false;
        }
        if (!ReadExact(buffer, &block.Body, kSaleBodySize)) {
            LogActivity(QStringLiteral("FW_Sale, Read fail 2"));
            return false;
        }
        sale.Image.append(reinterpret_cast<const char*>(&block), sizeof block);
    }
    if (!sale.Blocks.empty())
        sale.SaleID = sale.Blocks.front().Body.SaleID;
    return true;
}

} // namespace

SaleEntry MemberBalanceEntry(double a, double b)
{
    const long long hundredths = std::llround(-(b != 0 ? b : a));
    SaleEntry e;
    e.Kind = kEntryMemberBalance;
    e.Second = hundredths >= 0 ? 1 : 0xFFFF;
    e.Value = quint32(hundredths >= 0 ? hundredths : -hundredths);
    return e;
}

bool BuildDaySaleEntries(TBufferedSale& sale, TSaleContext& context, const TSaleScan& scan, ISaleDecoder* decoder,
                         QByteArray& entries, QByteArray& journal)
{
    GetDateNow(context.SaleDate);
    GetTimeNow(context.SaleTime);
    if (sale.Blocks.empty()) {
        LogActivity(QStringLiteral("Not registering sales items, %1 %2").arg(0).arg(0));
        return true;
    }
    SaleEntry header;
    SaleEntry date;
    SaleEntry memberBalance;
    bool hasMemberBalance = false;
    qint64 index = -1; // sale-wide index of the last entry written
    for (std::size_t k = 0; k < sale.Blocks.size(); ++k) {
        SaleBufferBlock& block = sale.Blocks[k];
        SaleBody& body = block.Body;
        const int count = qMin<int>(body.EntryCount, kSaleEntriesPerBlock);
        int first = 0;
        if (k == 0) {
            header.Kind = kEntryHeader;
            header.Second = body.SaleID;
            header.Value = quint32(context.LocationID) * 65536u + quint32(block.TerminalID % 65535);
            Append(entries, header);
            if (count >= 2 && body.Entries[0].Kind != kEntryDate && body.Entries[1].Kind == kEntryDate)
                std::swap(body.Entries[0], body.Entries[1]);
            if (count >= 1 && body.Entries[0].Kind == kEntryDate) {
                date = body.Entries[0];
                UnpackTerminalDateTime(context.SaleTime, context.SaleDate, Word(date, 0), Word(date, 1));
                first = 1;
                index = 0;
            } else {
                date = BuiltDateEntry(context.SaleDate, context.SaleTime);
                context.SaleTime.Second = 0;
            }
            Append(entries, date);
            if (scan.AccountNumber != 0)
                Append(entries, SaleEntry{kEntryMedia, 0xFFFE, quint32(scan.AccountBalance)});
            if (context.Terminal.Number != 0)
                Append(entries, SaleEntry{kEntryPriceLevel, quint16(qMax<quint8>(context.Terminal.PriceLevel, 1)), 0});
        }
        if (body.BlockNumber == 0 && scan.MemberNumber != 0) {
            const auto points = quint32(qint32(std::trunc(scan.MemberPoints)));
            Append(entries, SaleEntry{kEntryMedia, 0xFFFA, points});
            if (scan.MemberAmount != 0)
                Append(entries, SaleEntry{kEntryMedia, 0xFFFE, points});
            hasMemberBalance = MemberTakesBalanceEntry(scan.MemberNumber);
            if (hasMemberBalance)
                memberBalance = MemberBalanceEntry(scan.PointsValue1, scan.PointsValue2);
        }
        if (decoder) {
            TJournalBlock j{&block, first, header, date, hasMemberBalance ? &memberBalance : nullptr};
            if (!decoder->JournalMake(j, context, scan, journal))
                return false;
        }
        for (int i = first; i < count; ++i) {
            ++index;
            const auto m = scan.Multipliers.find(quint32(index));
            if (m != scan.Multipliers.end() && m->second.Kind == kEntryMultiplier)
                Append(entries, m->second);
            Append(entries, body.Entries[i]);
        }
    }
    if (hasMemberBalance)
        Append(entries, memberBalance);
    return !decoder || decoder->JournalFinish(context, journal);
}

bool TFlatSaleWriter::FW_Sale(quint32 blockCount, int& buffer, QString& nameBuffer, const TSaleSender& sender,
                              quint16& clerkId, bool detail)
{
    clerkId = 0;
    const qint64 free = SaleFreeBytes(ProgramFolder());
    if (free < 0) {
        LogActivity(QStringLiteral("FW_Sale, Unable to check drive size"));
        return false;
    }
    if (qint64(blockCount) * kFreeBytesPerBlock > free) {
        LogActivity(QStringLiteral("DISK FULL ERROR"), 0, 1, 1);
        return false;
    }

    TBufferedSale sale;
    if (!ReadSale(blockCount, buffer, sale))
        return false;
    TSaleContext context;
    context.TerminalName = sender.TerminalName;
    context.LocationID = sender.LocationID;
    context.LocationName = sender.LocationName;
    context.Detail = detail;
    context.Terminal.Number = sale.TerminalID;
    LoadTerminalRecord(context.Terminal);

    TSaleScan scan;
    if (Decoder && !Decoder->ScanSaleInfo(sale, context, scan)) {
        LogActivity(QStringLiteral("FW_Sale, ScanSaleInfo"));
        return false;
    }
    clerkId = scan.ClerkID;

    QByteArray entries, journal;
    if (!BuildDaySaleEntries(sale, context, scan, Decoder, entries, journal))
        return false;
    nameBuffer = DaySaleFileName(context.SaleDate);

    switch (AppendSaleOnce(sale.TerminalID, SaleImageHash(sale.Image), nameBuffer, entries)) {
    case TAppendResult::Failed:
        LogActivity(QStringLiteral("FW_Sale, Day sale file write fail %1 %2 %3")
                        .arg(sale.TerminalID)
                        .arg(sale.SaleID)
                        .arg(nameBuffer));
        return false;
    case TAppendResult::AlreadyStored:
        // An earlier attempt stored it and then stopped before the buffer moved on.
        LogActivity(QStringLiteral("FW_Sale, Already stored %1 %2 %3").arg(sale.TerminalID).arg(sale.SaleID).arg(nameBuffer));
        return true;
    case TAppendResult::Appended: break;
    }
    if (!Decoder)
        LogActivity(QStringLiteral("FW_Sale, No sale decoder: journal text not written, Terminal %1 Sale %2")
                        .arg(sale.TerminalID)
                        .arg(sale.SaleID));
    else if (!Decoder->WriteJournals(journal, context))
        LogActivity(QStringLiteral("FW_Sale, Journal write fail %1 %2").arg(sale.TerminalID).arg(sale.SaleID));
    FinishStoredSale(sale, context, scan);
    return true;
}

void TFlatSaleWriter::FinishStoredSale(const TBufferedSale& sale, const TSaleContext& context, const TSaleScan& scan)
{
    LogActivity(QStringLiteral("W_Sales %1 %2 | %3 %4")
                    .arg(sale.TerminalID)
                    .arg(sale.SaleID)
                    .arg(context.LocationID)
                    .arg(context.LocationName));
    // The account and member postings belong to the customer records' owner; until it is
    // registered a sale that asks for one says so.
    if (scan.AccountNumber != 0 && scan.SaleAmount + scan.ExtraAmount != 0)
        LogActivity(QStringLiteral("FW_Sale, Account posting not handled, Account %1").arg(scan.AccountNumber));
    if (scan.MemberNumber != 0)
        LogActivity(QStringLiteral("FW_Sale, Member posting not handled, Member %1").arg(scan.MemberNumber));

    const double amount = scan.SaleAmount == 0 ? 0.0 : -scan.SaleAmount;
    if (!context.Detail) {
        LogActivity(QString::asprintf("%s%d, %.2hu:%.2hu, %.2hu-%.2hu-%.4hu %s %s (%s%.2lf)", "Sale#",
                                      int(sale.SaleID), context.SaleTime.Hour, context.SaleTime.Minute,
                                      context.SaleDate.Day, context.SaleDate.Month, context.SaleDate.Year,
                                      context.TerminalName.toLocal8Bit().constData(),
                                      context.LocationName.toLocal8Bit().constData(),
                                      CurrencySymbol.toLocal8Bit().constData(), amount * 0.01),
                    0, 1, 1);
    } else {
        LogActivity(QString(), 0, 1, 1);
    }
    if (CountSale)
        CountSale(sale.TerminalID, qint32(std::trunc(scan.SaleAmount)));
}

} // namespace bv
