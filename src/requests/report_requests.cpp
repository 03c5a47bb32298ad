#include "requests/report_requests.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "objects/sales/captured_sale.h"
#include "objects/sales/clerk.h"
#include "objects/sales/sale.h"
#include "objects/stock/stock.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <cmath>
#include <memory>

namespace bv {

namespace {

constexpr int kReceiptPageText = 249;

void PutU16(QByteArray& b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void PutU32(QByteArray& b, quint32 v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A text field of `width` bytes, cut or padded with zero bytes (no terminator when full).
void PutText(QByteArray& b, const QString& text, int width)
{
    b += ToWin1252(text).left(width).leftJustified(width, '\0');
}

void PutDate(QByteArray& b, const QDate& d)
{
    b += char(d.isValid() ? d.day() : 0);
    b += char(d.isValid() ? d.month() : 0);
    PutU16(b, d.isValid() ? quint32(d.year()) : 0);
}

// Wraps at 32 characters: a CR resets the count, the 32nd character gets a CR after it.
QByteArray WrapReceipt(const QByteArray& text)
{
    QByteArray out;
    int count = 0;
    for (char c : text) {
        out += c;
        if (c == '\r') {
            count = 0;
        } else if (++count == 32) {
            out += '\r';
            count = 0;
        }
    }
    return out;
}

} // namespace

QList<QByteArray> ReceiptTextPages(const QStringList& lines)
{
    QByteArray joined;
    for (const QString& line : lines)
        joined += ToWin1252(line) + '\r';
    const QByteArray text = WrapReceipt(joined);
    QList<QByteArray> pages;
    qsizetype at = 0;
    while (text.size() - at > kReceiptPageText) {
        const QByteArray chunk = text.mid(at, kReceiptPageText);
        const qsizetype cr = chunk.lastIndexOf('\r');
        const qsizetype take = cr >= 0 ? cr + 1 : kReceiptPageText;
        pages << chunk.left(take);
        at += take;
    }
    if (at < text.size())
        pages << text.mid(at);
    return pages;
}

QString PadLine(const QString& label, const QString& value, bool addCR)
{
    QString line;
    if (value.size() > 31)
        line = value;
    else
        line = label.left(31 - value.size()).leftJustified(31 - value.size(), QLatin1Char(' ')) + value;
    if (addCR)
        line += QLatin1Char('\r');
    return line;
}

QString PadLineInt(const QString& label, qint32 value, bool addCR)
{
    return PadLine(label, QString::number(value), addCR);
}

TRanger_Thread::TRanger_Thread(TStockRequest request, IStockReplies& replies)
    : r_(std::move(request)), replies_(replies)
{
    r_.Record = r_.Record.leftJustified(kStockRecordSize, '\0', true);
}

quint16 TRanger_Thread::Word(int at) const
{
    return quint16(quint8(r_.Record[at]) | (quint8(r_.Record[at + 1]) << 8));
}

quint32 TRanger_Thread::Long(int at) const
{
    return quint32(Word(at)) | (quint32(Word(at + 2)) << 16);
}

void TRanger_Thread::Execute()
{
    listCount_ = 0;
    if (!IsDatabaseMode())
        return;
    const quint8 code = quint8(r_.Record[5]);
    try {
        switch (code) {
        case 2: EventList(); break;
        case 4: TillList(); break;
        case 9: StockOnHand(); break;
        case 10: ClerkList(); break;
        case 58: SaleReceipt(); break;
        case 57: SnoopSwitch(); break;
        case 59: LogActivity(QStringLiteral("No handler for sale pull back, Terminal %1").arg(r_.Till)); break;
        case 60: LogActivity(QStringLiteral("No handler for event sales report, Terminal %1").arg(r_.Till)); break;
        case 61: LogActivity(QStringLiteral("No handler for site status report, Terminal %1").arg(r_.Till)); break;
        default: break; // unknown codes get no reply
        }
    } catch (const std::exception& e) {
        // What was sent stays sent; the till asks again.
        LogActivity(QStringLiteral("Report request %1 from Till %2 failed: %3").arg(code).arg(r_.Till).arg(
            QString::fromLocal8Bit(e.what())));
    }
}

void TRanger_Thread::SendAck(bool ok, const QByteArray& text)
{
    QByteArray b;
    b += char(8);
    b += char(1);
    b += r_.Record[5];
    b += char(ok ? 1 : 0);
    b += text.left(250);
    b += '\0';
    replies_.Send(r_.Till, r_.Route, b);
}

void TRanger_Thread::ListBegin(const QByteArray& head, int pageSize)
{
    list_ = head;
    list_[2] = 1;
    headSize_ = int(head.size());
    listCount_ = 0;
    pageSize_ = pageSize;
}

void TRanger_Thread::ListAdd(const QByteArray& entry)
{
    list_ += entry;
    if (++listCount_ < pageSize_)
        return;
    replies_.Send(r_.Till, r_.Route, list_);
    list_.truncate(headSize_);
    list_[2] = 0;
    listCount_ = 0;
}

void TRanger_Thread::ListClose()
{
    if (list_[2] == 1) {
        replies_.Send(r_.Till, r_.Route, list_);
        list_.truncate(headSize_);
        listCount_ = 0;
    }
    list_[2] = 2;
    replies_.Send(r_.Till, r_.Route, list_);
}

void TRanger_Thread::EventList()
{
    QByteArray head;
    head += char(8);
    head += char(3);
    head += char(1);
    TmgrEvent events;
    if (quint8(r_.Record[6]) != 0) {
        events.Flt()->StateProgress = bfFilterYes;
    } else {
        QDate from(Word(9), quint8(r_.Record[8]), quint8(r_.Record[7]));
        QDate to(Word(13), quint8(r_.Record[12]), quint8(r_.Record[11]));
        if (!from.isValid() || !to.isValid()) {
            from = QDate::currentDate();
            to = from.addDays(1);
        }
        events.Flt()->StartDateFrom = QDateTime(from, QTime(0, 0));
        events.Flt()->StartDateTo = QDateTime(to, QTime(0, 0));
    }
    ListBegin(head, 5);
    events.Load();
    for (int i = 0; i < events.GetCount(); ++i) {
        const TEvent& e = *events.GetItem(i);
        QByteArray entry;
        PutU32(entry, quint32(e.ID));
        PutText(entry, e.Description, 32);
        PutDate(entry, e.TimeStart.date());
        PutDate(entry, e.TimeEnd.date());
        ListAdd(entry);
    }
    ListClose();
}

void TRanger_Thread::TillList()
{
    const quint16 locationLogicalID = Word(6);
    QByteArray head;
    head += char(8);
    head += char(5);
    head += char(1);
    head += char(locationLogicalID == 0 ? 1 : 0);
    TmgrTill tills;
    if (locationLogicalID != 0) {
        TLocation asked;
        asked.LogicalID = locationLogicalID;
        asked.LoadByKey = true;
        asked.Reload();
        // A location that does not load lists no till rather than every till.
        tills.Flt()->LocationID = asked.DB()->IsLoaded() && asked.ID != 0 ? asked.ID : -1;
    }
    ListBegin(head, 11);
    tills.Load();
    std::unique_ptr<TLocation> location;
    for (int i = 0; i < tills.GetCount(); ++i) {
        const TTill& t = *tills.GetItem(i);
        if (!location || location->ID != t.LocationID) {
            location = std::make_unique<TLocation>();
            location->ID = t.LocationID;
            if (t.LocationID != 0)
                location->Load();
        }
        QByteArray entry;
        PutU32(entry, quint32(t.LogicalID));
        PutText(entry, t.Description, 16);
        PutU16(entry, location->DB()->IsLoaded() ? quint32(location->LogicalID) : 0);
        ListAdd(entry);
    }
    ListClose();
}

void TRanger_Thread::StockOnHand()
{
    const qint32 eventID = qint32(Long(8));
    const qint32 stockID = qint32(Long(14));
    QByteArray head;
    head += char(8);
    head += char(8);
    head += char(1);
    TStock stock;
    if (stockID != 0) {
        stock.ID = stockID;
        stock.Load();
    }
    PutU32(head, stockID != 0 && stock.DB()->IsLoaded() ? quint32(stock.ID) : 0);
    ListBegin(head, 41);
    if (eventID != 0 && stockID != 0 && stock.DB()->IsLoaded()) {
        TEvent event;
        event.ID = eventID;
        event.Load();
        if (event.DB()->IsLoaded()) {
            TmgrLocation locations;
            event.GetLocations(&locations);
            for (int i = 0; i < locations.GetCount(); ++i) {
                const TLocation& l = *locations.GetItem(i);
                const qint32 onHand = qint32(std::trunc(stock.CalculatedQuantityOnHandAtLocation(l.ID)));
                if (onHand == 0)
                    continue;
                QByteArray entry;
                PutU32(entry, quint32(onHand));
                PutU16(entry, quint32(l.LogicalID));
                ListAdd(entry);
            }
        }
    }
    ListClose();
}

void TRanger_Thread::ClerkList()
{
    QByteArray head;
    head += char(8);
    head += char(97);
    head += char(1);
    const QByteArray field = r_.Record.mid(8);
    const qsizetype end = field.indexOf('\0');
    TmgrClerk clerks;
    clerks.Flt()->NameLike = FromWin1252(end < 0 ? field : field.left(end));
    ListBegin(head, 11);
    clerks.Load();
    for (int i = 0; i < clerks.GetCount(); ++i) {
        const TClerk& c = *clerks.GetItem(i);
        if (c.LogicalID == 0)
            continue;
        QByteArray entry;
        // Passwords are kept only as hashes: the field goes out as 0.
        PutU32(entry, 0);
        PutU16(entry, quint32(c.LogicalID));
        PutText(entry, c.FullName, 16);
        ListAdd(entry);
    }
    ListClose();
}

void TRanger_Thread::SnoopSwitch()
{
    const quint32 number = Long(8);
    const quint16 target = quint16(number & 0xFFFF);
    const bool on = quint8(r_.Record[12]) != 0;
    // The entry is read and changed under the map's lock: the target may go off line meanwhile.
    KDMStruct route{};
    ITillsOnline* online = Services().Get<ITillsOnline>();
    const bool found = target != 0 && online && online->ModifyOnline(target, [&](KDMStruct& e) {
        e.SnoopMode = on ? r_.Till : 0;
        route = e;
    });
    if (!found) {
        SendAck(false, "Till not online!");
        return;
    }
    route.TillNum = target;
    LogActivity(QStringLiteral("%1 snoop feature, Till %2").arg(on ? QStringLiteral("Enabled") : QStringLiteral("Disabled")).arg(number),
                {.ReplaceLast = true, .Show = true});
    QByteArray command;
    command += char(112);
    command += char(86);
    command += char(on ? 10 : 99);
    replies_.Send(target, route, command);
    SendAck(true, {});
}

void TRanger_Thread::SaleReceipt()
{
    QStringList lines;
    if (!FindSaleReceipt(qint32(Long(8)), Word(12), lines)) {
        SendAck(false, "Unable to find sale!");
        return;
    }
    SendAck(true, {});
    QByteArray page;
    page += char(8);
    page += char(50);
    page += char(1);
    page += char(0);
    for (const QByteArray& text : ReceiptTextPages(lines)) {
        replies_.Send(r_.Till, r_.Route, page + text + '\0');
        page[2] = 0;
    }
}

bool TRanger_Thread::FindSaleReceipt(qint32 tillLogicalID, quint16 saleNumber, QStringList& lines)
{
    TmgrCapturedSaleNew captured;
    captured.Flt()->TillLogicalID = tillLogicalID;
    captured.Flt()->ConvertFailed = bfFilterNo;
    captured.Load();
    captured.SortByID();
    for (int i = captured.GetCount() - 1; i >= 0; --i) {
        TCapturedSaleNew& s = *captured.GetItem(i);
        if (saleNumber != 0 && s.SaleNumber != saleNumber)
            continue;
        TSaleReceipt receipt;
        s.WriteReceipt(receipt);
        lines = receipt;
        return true;
    }

    TTill till;
    till.LogicalID = tillLogicalID;
    FindOrLoadTill(till);
    // A till that does not load has no stored sales to look in (no till filter would mean all).
    if (!till.DB()->IsLoaded() || till.ID == 0)
        return false;
    TmgrSale sales;
    sales.Flt()->TillID = till.ID;
    sales.Flt()->DateFrom = QDateTime::currentDateTime().addDays(-5);
    if (saleNumber != 0)
        sales.Flt()->SaleNumberList = QString::number(saleNumber);
    sales.Load();
    sales.SortBySaleDate();
    for (int i = sales.GetCount() - 1; i >= 0; --i) {
        TSale& s = *sales.GetItem(i);
        if (saleNumber != 0 && s.SaleNumber != saleNumber)
            continue;
        s.ActivateSubjects(true, false);
        s.DetailedReceipt = true;
        s.WriteReceipt(lines);
        break;
    }
    return sales.GetCount() > 0;
}

} // namespace bv
