#include "downloads/system_download.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/terminal_records.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/system_messages.h"

#include <cmath>
#include <cstring>

namespace bv {

namespace {

constexpr qint32 kSystem = 7;

template <class Record>
std::vector<Record> TableRecords(const ListStruct* table)
{
    std::vector<Record> out;
    if (!table)
        return out;
    for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
        Record record;
        std::memcpy(&record, r, sizeof record);
        if (record.ID != 0)
            out.push_back(record);
    }
    return out;
}

QByteArray P(int parameter, int value)
{
    return QByteArray("p") + char(parameter) + char(value);
}

QByteArray P16(int parameter, quint32 value)
{
    QByteArray r = QByteArray("p") + char(parameter);
    AppendU16(r, value);
    return r;
}

QByteArray Glyph(quint32 code, const quint8* rows)
{
    QByteArray r("6");
    AppendU16(r, (code - 32) * 11);
    r.append(reinterpret_cast<const char*>(rows), 11);
    return r;
}

} // namespace

QByteArray DiscountRecord(const std::vector<TDiscountEntry>& discounts, const PriceLevelList& levels)
{
    quint8 index[20];
    quint16 factor[20];
    std::fill(std::begin(index), std::end(index), 1);
    std::fill(std::begin(factor), std::end(factor), 0);
    for (const TDiscountEntry& d : discounts) {
        if (d.Number < 1 || d.Number > 20)
            continue;
        index[d.Number - 1] = quint8(KeyCodeToIndex(d.PriceLevel, levels));
        factor[d.Number - 1] = quint16(10000 - qint64(std::floor(d.Percentage * 100)));
    }
    QByteArray r(";");
    for (int k = 0; k < 20; ++k) {
        r += char(index[k]);
        AppendU16(r, factor[k]);
    }
    return r;
}

bool SendApprovalDelay(TRecordSender& out, qint32& counter, quint32 approvalDelay, quint16 explicitValue)
{
    if (explicitValue != 0)
        return out.Counted(19, counter, P16(102, explicitValue), 0);
    return out.Counted(kSystem, counter, P16(102, quint32(quint64(approvalDelay) * 1000 / 3) & 0xFFFF), 0);
}

bool SendSystemUpdate(TRecordSender& out, const TSystemInput& in)
{
    const TSiteOptions& o = in.Options;
    const bool suite = in.Location.StockFamily == -1;
    qint32 counter = 0;
    auto send = [&](const QByteArray& record) { return out.Counted(kSystem, counter, record, 0); };

    SendSystemPreamble(out, in.Now, in.Location.TimeOffset);
    if (in.Version >= 580) {
        if (!send(P(60, suite ? 0 : o.GetAutoSortCode())) || !send(P(62, o.IsAutoInsert())) ||
            !send(DiscountRecord(in.Discounts, in.PriceLevels)))
            return false;
    }
    static constexpr int kFontTypes[] = {1, 3, 4, 5, 6, 10};
    if (!o.Database && in.Version >= 584 &&
        std::find(std::begin(kFontTypes), std::end(kFontTypes), in.TerminalType) != std::end(kFontTypes)) {
        static constexpr quint8 euro[11] = {6, 9, 8, 30, 8, 28, 8, 9, 6, 0, 0};
        if (o.IsEuroFont() && !send(Glyph(128, euro)))
            return false;
        for (const TerminalFontStruct& f : in.Fonts)
            if (f.ID != 0 && !send(Glyph(f.Code, f.Rows)))
                return false;
    }
    SendApprovalDelay(out, counter, quint32(o.Settings.ApprovalDelay), 0);
    const quint16 loyalty = o.Database ? 0 : o.Settings.LoyaltyPointValue;
    QByteArray p79 = QByteArray("p") + char(79);
    if (IsPrinterTillType(in.TerminalType)) {
        AppendU16(p79, loyalty);
        AppendU16(p79, quint32(qint64(o.Settings.MemberTimingCharge * 100)) & 0xFFFF);
    } else {
        p79 += char(loyalty & 0xFF);
    }
    if (!send(P(74, o.IsSplitPayment())) || !send(p79) || !send(P16(103, suite ? 50000 : o.GetMaxTableNumber())) ||
        !send(P16(104, o.GetDollarEntryMaximum())) || !send(P(36, o.IsDateOrderDMY() ? 0 : 1)) ||
        !send(P(93, o.Is24HourClock())) || !send(P(63, o.IsTableIndexing(in.Location))))
        return false;
    if (!o.Database && !send(P(58, o.IsLocationLogon())))
        return false;
    if (!send(P(11, o.IsDollarEntry())))
        return false;
    SendParameter25(out);
    for (const DataNameStruct& m : in.ExtraMessages)
        if (m.ID != 0 && !send(P16(m.Parameter, m.Data)))
            return false;
    // The closing record is checked: a refused 'R' leaves the download to be sent again.
    return out.Closing(kSystem, 0, QByteArray("R"), 0);
}

std::vector<TDiscountEntry> FileDiscounts()
{
    std::vector<TDiscountEntry> out;
    for (const DiscountTypeStruct& d : TableRecords<DiscountTypeStruct>(Tables().DiscountTypes))
        out.push_back({d.ID, d.PriceLevel, d.Percentage});
    return out;
}

std::vector<TerminalFontStruct> FileTerminalFonts()
{
    return TableRecords<TerminalFontStruct>(Tables().TerminalFonts);
}

std::vector<DataNameStruct> FileExtraMessages()
{
    return TableRecords<DataNameStruct>(Tables().DataNames);
}

} // namespace bv
