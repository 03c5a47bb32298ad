#include "intake/sale_journal.h"

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "intake/intake_services.h"
#include "intake/journal_make.h"
#include "intake/whole_append.h"

#include <mutex>
#include <unistd.h>

namespace bv {

TSaleIntakeServices& IntakeServices()
{
    static TSaleIntakeServices services;
    return services;
}

namespace {

std::mutex g_journalLock; // the journal set and "account.chg" take one sale at a time

SaleEntry DateEntry(const TimeRecord& t, const DateRecord& d)
{
    SaleEntry e{};
    e.Code = SaleCode::DateTime;
    e.Word = quint16(t.Second | (t.Minute << 8));
    const quint32 year = d.Year >= 2000 ? d.Year - 2000 : d.Year - 1900;
    e.Value = t.Hour | (quint32(d.Day) << 8) | (quint32(d.Month) << 16) | (year << 24);
    return e;
}

// The member's balance change, as the day sale file closes the sale with it.
SaleEntry MemberBalanceEntry(const TSaleDecode& decode)
{
    SaleEntry e{};
    if (decode.MemberNumber == 0)
        return e;
    const auto* member = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(decode.MemberNumber));
    if (member && member->ID != 0 && member->MemberActive == 0)
        return e;
    const double base = decode.StoredValueBase != 0 ? decode.StoredValueBase : decode.LoyaltyBase;
    const qint32 hundredths = RoundHalfUp(-base);
    e.Code = SaleCode::MemberAmount;
    e.Word = hundredths >= 0 ? 1 : 0xFFFF;
    e.Value = quint32(hundredths >= 0 ? hundredths : -hundredths);
    return e;
}

QByteArray WithCrLf(const QByteArray& text)
{
    QByteArray out = text;
    out.replace("\n", "\r\n");
    return out;
}

} // namespace

QByteArray SaleJournalText(const TStoredSale& decoded, const TSaleDecode& decode,
                           std::vector<TAccountChange>& accountChanges)
{
    TStoredSale sale = decoded;
    QByteArray text;
    TJournalState state;
    TJournalRange range;
    range.EndDate = decode.Date;
    range.EndTime.Hour = 24;
    const int blocks = int(sale.Blocks.size());
    const SaleEntry memberEntry = MemberBalanceEntry(decode);
    for (int k = 0; k < blocks; ++k) {
        SaleBufferBlock& block = sale.Blocks[std::size_t(k)];
        SaleEntry start{}, date{}, end{};
        if (k == 0) {
            start = {SaleCode::Table, block.SaleID,
                     quint32(block.TerminalID == 0xFFFF ? 0 : block.TerminalID) | (quint32(decode.LocationID) << 16)};
            if (EntryCount(block) == 0 || block.Entries[0].Code != SaleCode::DateTime) {
                TimeRecord t = decode.Time;
                t.Second = 0;
                date = DateEntry(t, decode.Date);
            }
        }
        if (k == blocks - 1)
            end = memberEntry;
        const SaleEntry* following =
            k + 1 < blocks && EntryCount(sale.Blocks[std::size_t(k + 1)]) > 0 ? &sale.Blocks[std::size_t(k + 1)].Entries[0]
                                                                              : nullptr;
        JournalMake(decode.PriceLevels, start, date, end, block.Entries, EntryCount(block), following, text, range,
                    state);
    }
    CloseJournal(text, state);
    accountChanges = std::move(state.AccountChanges);
    return text;
}

TSaleJournalResult TSaleJournalWriter::Write(const TStoredSale& stored, const TDecoderOptions& options)
{
    TSaleJournalResult result;
    TStoredSale sale = stored;
    std::lock_guard lock(g_journalLock);
    result.Decode = ScanSaleInfo(sale, options);
    for (const QString& line : result.Decode.JournalLines)
        LogActivity(line, 0, 1, 1, 1);
    result.JournalText = WithCrLf(SaleJournalText(sale, result.Decode, result.AccountChanges));

    const TSaleDecode& d = result.Decode;
    AJLHandles journals;
    const QTime time(d.Time.Hour % 24, d.Time.Minute, d.Time.Second);
    const QDate date(d.Date.Year, d.Date.Month, d.Date.Day);
    bool written = OpenAJLFiles(time, date, journals, sale.LocationName, Tables().AJLs);
    for (int handle : journals) {
        if (handle >= 0 && !AppendWhole(handle, result.JournalText))
            written = false;
    }
    CloseAll12(journals);
    if (!written)
        LogActivity(QStringLiteral("Sale#%1 journal not written, terminal %2")
                        .arg(stored.Blocks.empty() ? 0 : stored.Blocks.front().SaleID)
                        .arg(stored.Blocks.empty() ? 0 : stored.Blocks.front().TerminalID));
    if (!AppendAccountChanges(result.AccountChanges)) {
        LogActivity(QStringLiteral("account.chg not written"));
        written = false;
    }
    result.Written = written;
    return result;
}

ISaleJournal& SaleJournal()
{
    static TSaleJournalWriter writer;
    return writer;
}

} // namespace bv
