#include "intake/sale_import_bindings.h"

#include "core/activity_log.h"
#include "core/data_access_abi.h"
#include "core/library_binding.h"
#include "core/module_libraries.h"
#include "intake/loyalty_lines.h"
#include "intake/sale_import_entries.h"

#include <QByteArray>
#include <vector>

namespace bv {

namespace {

// Bound on first use (GetDataAccessProc binds each name once and logs a missing one once).
template <typename F>
F Bound(const char* name)
{
    return GetDataAccessProcAs<F>(QLatin1String(name));
}

// Only the characters 0x20-0x7E of a line's text reach the module.
QByteArray Printable(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += char(c.unicode());
    return out;
}

} // namespace

bool CallResultMessage(qint32 result)
{
    if (result == 0)
        return true;
    const auto message = Bound<ResultMessageFn>("ResultMessage");
    if (!message) {
        // Without its text a refusal is still a refusal.
        LogActivity(QStringLiteral("Data-access result %1").arg(result), {.Show = true});
        return false;
    }
    unsigned char buffer[256] = {};
    message(buffer);
    // A length byte, then the text.
    LogActivity(QString::fromLatin1(reinterpret_cast<const char*>(buffer + 1), buffer[0]), {.Show = true});
    return false;
}

bool CallResultID()
{
    const auto id = Bound<ResultIDFn>("ResultID");
    return id && CallResultMessage(id());
}

bool CallMovementXMLAdd(const QString& packet)
{
    const auto add = Bound<MovementXMLAddFn>("MovementXMLAdd");
    return add && CallResultMessage(add(packet.toLatin1().constData()));
}

bool CallCashCountOpen(qint32 till, double dateTime, bool temporary)
{
    const auto open = Bound<CashCountOpenFn>("CashCountOpen");
    if (!open)
        return false;
    open(till, dateTime, temporary);
    return CallResultID();
}

bool CallCashCountAddMedia(qint32 media, double amount)
{
    const auto add = Bound<CashCountAddMediaFn>("CashCountAddMedia");
    if (!add)
        return false;
    add(media, amount);
    return CallResultID();
}

bool CallCashCountAddClerk(qint32 clerk)
{
    const auto add = Bound<CashCountAddClerkFn>("CashCountAddClerk");
    if (!add)
        return false;
    add(clerk);
    return CallResultID();
}

bool CallCashCountClose()
{
    const auto close = Bound<CashCountCloseFn>("CashCountClose");
    return close && CallResultMessage(close());
}

void CallPerformEODWastage(qint32 terminal, qint32 clerk, double dateTime)
{
    if (const auto wastage = Bound<PerformEODWastageFn>("PerformEODWastage"))
        wastage(terminal, clerk, dateTime);
}

bool CallSubmitSale_3(const SaleImportState& s)
{
    const auto submit = Bound<SubmitSale_3Fn>("SubmitSale_3");
    if (!submit)
        return false;
    // The line rules are the loyalty sale's (loyalty_lines.cpp); here they only take the
    // module's layout. Every text lives in `texts` until the call returns.
    bv::VLSSale2 lines;
    CopyIntoLoyaltySale(s, lines);
    std::vector<QByteArray> texts;
    texts.reserve(lines.SaleItems.size() + 2 * lines.Tenders.size() + 1);
    const auto keep = [&](const QString& text) {
        texts.push_back(Printable(text));
        return texts.back().constData();
    };
    std::vector<::VLSSaleItemFractional> items;
    for (const bv::VLSSaleItemFractional& l : lines.SaleItems) {
        ::VLSSaleItemFractional item{};
        item.ID = l.ID;
        item.Qty = l.Qty;
        item.LineTotal = l.LineTotal;
        item.StringData = keep(l.StringData);
        item.Misc2 = l.Misc2;
        items.push_back(item);
    }
    std::vector<::VLSTaxLine> taxes;
    for (const bv::VLSTaxLine& l : lines.TaxItems)
        taxes.push_back({l.ID, l.Amount});
    std::vector<::VLSTender2> tenders;
    for (const bv::VLSTender2& l : lines.Tenders) {
        ::VLSTender2 t{};
        t.ID = l.ID;
        t.Amount = l.Amount;
        t.CardNumber = keep(l.CardNumber);
        t.CardExpiry = ""; // never stored
        t.CardAuth = keep(l.CardAuth);
        t.TipAmount = l.TipAmount;
        t.DrawerIndex = l.DrawerIndex;
        tenders.push_back(t);
    }
    ::VLSSale2 sale{};
    sale.Day = s.SaleDate.Day;
    sale.Month = s.SaleDate.Month;
    sale.Year = s.SaleDate.Year;
    sale.Hour = s.SaleTime.Hour % 24;
    sale.Minute = s.SaleTime.Minute % 60;
    sale.Second = s.SaleTime.Second % 60;
    sale.SaleItems = items.data();
    sale.SaleItemCount = quint32(items.size());
    sale.TaxItems = taxes.data();
    sale.TaxItemCount = quint32(taxes.size());
    sale.Tenders = tenders.data();
    sale.TenderCount = quint32(tenders.size());
    sale.ID = s.SaleId;
    sale.LoyaltyID = quint32(s.SaleMember != 0 ? s.SaleMember : s.EntryMember);
    sale.TerminalID = s.TerminalId;
    sale.RevenueCenterID = s.LocationId;
    VemraSale3 record{};
    record.LoyaltySale = &sale;
    record.ClerkID = s.SaleClerk;
    record.TableNumber = qint32(s.TableNumber);
    record.MemberID = s.EntryMember;
    record.CreditCard = keep(LastFourDigits(s.TextFields[itfCardNumber]));
    record.Redemption = double(quint32(s.StoredValueTotal));
    std::vector<TagBandHistoryItem> history;
    for (const TTagBandChargeRow& r : s.TagBandCharges) {
        TagBandHistoryItem h{};
        h.TagBandListID = r.BlackListID;
        h.AmountAfter = r.AmountAfter;
        h.ChargeAmount = r.ChargeAmount;
        h.TagBandCount = qint32(r.TagBandCount);
        h.Code = r.Code.isEmpty() ? 0 : char(r.Code.at(0).toLatin1());
        h.DateAdded = DateTimeToDouble(r.DateAdded);
        history.push_back(h);
    }
    TagBandHistoryList list{history.data(), quint32(history.size())};
    // A refusal is logged with the module's own text, like every other call's.
    return CallResultMessage(submit(&record, history.empty() ? nullptr : &list));
}

void FinishUpdateRequest(qint32 requestId, quint8 done)
{
    CallUpdateClose2(requestId, done);
}

} // namespace bv
