#include "requests/report_requests.h"

#include "core/activity_log.h"
#include "core/clerk_cashup.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "core/record_layouts.h"
#include "core/sale_figures.h"
#include "core/terminal_records.h"
#include "framework/bo_sql.h"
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
#include "requests/sale_pullback.h"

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
        case 59: SalePullBack(); break;
        case 60: EventSales(); break;
        case 61: SiteStatus(); break;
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

// ---- 59: a sale pulled back without its lines going to the till

void TRanger_Thread::SalePullBack()
{
    TCreditSaleRequest request;
    request.ReplyRoute = r_.Route;
    request.TillNumber = r_.Till;
    request.RefTerminal = qint32(Long(8));
    request.RefSale = Word(12);
    const int clerk = Word(6);
    const TPullBack p = PullBackSale(request, clerk, QString(), true);
    if (!p.Log.isEmpty())
        LogActivity(p.Log, {.ReplaceLast = true, .Show = true});
    StartPullBackVoids(r_.Route, p.Voids, clerk);
    SendAck(p.Result == 0, p.Result == 0 ? QByteArray() : ToWin1252(p.Display));
}

// ---- report pages

void TRanger_Thread::ReportBegin()
{
    text_ = QByteArray("\x08\x32\x01\x00", 4);
    entries_ = QByteArray("\x08\x33\x01\x00", 4);
    entryCount_ = 0;
    ackSent_ = false;
    ok_ = true;
    failText_.clear();
}

void TRanger_Thread::AckOnce()
{
    if (ackSent_)
        return;
    ackSent_ = true;
    SendAck(ok_, ok_ ? QByteArray() : failText_);
}

void TRanger_Thread::SendTextPage()
{
    if (text_.size() > 4)
        replies_.Send(r_.Till, r_.Route, text_ + '\0');
    text_.truncate(4);
    text_[2] = 0;
    text_[3] = 0;
}

void TRanger_Thread::SendEntryPage()
{
    if (entryCount_ > 0)
        replies_.Send(r_.Till, r_.Route, entries_);
    entries_.truncate(4);
    entries_[2] = 0;
    entries_[3] = 0;
    entryCount_ = 0;
}

// Every line goes through the page check, so a page stays within 256 bytes whatever the line.
void TRanger_Thread::AddLine(const QString& line)
{
    if (text_.size() - 4 > 217) {
        AckOnce();
        SendTextPage();
    }
    text_ += ToWin1252(line).left(33);
}

void TRanger_Thread::AddEntry(const QString& line, quint32 id, quint8 kind)
{
    if (entryCount_ == 6) {
        AckOnce();
        SendEntryPage();
    }
    PutText(entries_, line.left(31), 32);
    PutU32(entries_, id);
    entries_ += char(kind);
    ++entryCount_;
}

void TRanger_Thread::ReportFail(const QByteArray& text)
{
    ok_ = false;
    failText_ = text;
}

void TRanger_Thread::ReportEnd()
{
    AckOnce();
    if (!ok_)
        return;
    SendTextPage();
    SendEntryPage();
}

// ---- 60: event sales

namespace {

const char* const kExcludedMedia = "(LogicalID BETWEEN 99 AND 100) OR (LogicalID BETWEEN 65025 AND 65279) OR "
                                   "(LogicalID BETWEEN 65529 AND 65534) OR (LogicalID BETWEEN 65496 AND 65503) OR "
                                   "(LogicalID BETWEEN 65488 AND 65495)";

BoQueryPtr RunReport(int kind, const BoSql& sql)
{
    return BoRun(QStringLiteral("TRanger_Thread::Execute") + QString::number(kind), sql);
}

bool Ran(const BoQueryPtr& q)
{
    return q && q->IsSuccessful();
}

QString TotalWord()
{
    return TranslateText(QStringLiteral("Total"));
}

// The row ID of a logical ID in `table`; 0 when none.
int RowIDOf(const QString& table, int logicalID)
{
    return BoScalar(QStringLiteral("TRanger_Thread::Execute"),
                    BoSql{QStringLiteral("select ID from %1 where LogicalID = ?").arg(table)}.Bind(logicalID), QStringLiteral("ID"))
        .toInt();
}

} // namespace

void TRanger_Thread::EventSales()
{
    const quint8 kind = quint8(r_.Record[6]);
    const int requestingClerk = Word(7);
    const qint32 eventID = qint32(Long(9));
    const int logical = Word(13);
    const int group = quint8(r_.Record[15]);
    const int category = quint8(r_.Record[16]);
    ReportBegin();
    // The location of kinds 2, 4, 5 and 6: 0 asks for every location.
    int locationID = 0;
    bool locationAvailable = true;
    if (kind == 2 || kind == 4 || kind == 5 || kind == 6) {
        locationID = logical != 0 ? RowIDOf(QStringLiteral("tblLocation"), logical) : 0;
        locationAvailable = logical == 0 || locationID != 0;
        if (!locationAvailable) {
            ReportFail("Location not available!");
            ReportEnd();
            return;
        }
    }
    double total = 0;
    switch (kind) {
    case 1: {
        AddEntry(QStringLiteral("Clerk"), 0, 0);
        entries_[3] = 1;
        auto clerk = BoRun(QStringLiteral("TRanger_Thread::Execute1"),
                           BoSql{QStringLiteral("select ID, FullName from tblClerk where LogicalID = ?")}.Bind(logical));
        if (!Ran(clerk) || clerk->Eof()) {
            ReportFail("Clerk not available!");
            break;
        }
        BoSql sql;
        sql.Add(QStringLiteral("select sum(Amount) as TotalAmount from tblEventTillClerkMedia where EventID = ? and ClerkID = ?"),
                eventID)
            .Bind(clerk->FieldByName(QStringLiteral("ID")).AsInteger())
            .Add(QStringLiteral("and not MediaID in (select ID from tblMedia where ") + QLatin1String(kExcludedMedia) +
                 QStringLiteral(" OR LogicalID = 65523)"));
        auto q = RunReport(1, sql);
        if (!Ran(q)) {
            ReportFail("Clerk not available!");
            break;
        }
        const double amount = q->Eof() ? 0 : q->FieldByName(QStringLiteral("TotalAmount")).AsFloat();
        AddEntry(PadLine(clerk->FieldByName(QStringLiteral("FullName")).AsString(), CurrencyText(amount), false),
                 quint32(logical), 2);
        break;
    }
    case 2: {
        const QString cash =
            BoScalar(QStringLiteral("TRanger_Thread::Execute2"), BoSql{QStringLiteral("select Description from tblMedia where LogicalID = 1")},
                     QStringLiteral("Description"))
                .toString();
        BoSql first;
        first.Add(QStringLiteral("select sum(Amount) as TotalAmount from tblEventTillClerkMedia where EventID = ?"), eventID);
        if (locationID != 0)
            first.Add(QStringLiteral("and LocationID = ?"), locationID);
        first.Add(QStringLiteral("and MediaID in (select ID from tblMedia where LogicalID = 1 OR LogicalID = 9996)"));
        auto q = RunReport(2, first);
        AddLine(QStringLiteral("Media\r"));
        text_[3] = 1;
        if (Ran(q) && !q->Eof()) {
            total = q->FieldByName(QStringLiteral("TotalAmount")).AsFloat();
            AddLine(PadLine(cash, CurrencyText(total), true));
        }
        BoSql rest;
        rest.Add(QStringLiteral("select m.Description as MDescription, sum(etcm.Amount) as TotalAmount from tblEventTillClerkMedia etcm, "
                                "tblMedia m where etcm.MediaID = m.ID and etcm.EventID = ?"),
                 eventID);
        if (locationID != 0)
            rest.Add(QStringLiteral("and etcm.LocationID = ?"), locationID);
        rest.Add(QStringLiteral("and not etcm.MediaID in (select ID from tblMedia where ") + QLatin1String(kExcludedMedia) +
                 QStringLiteral(" OR LogicalID = 1 OR LogicalID = 9996)"));
        rest.Add(locationID != 0 ? QStringLiteral("group by m.Description, etcm.LocationID") : QStringLiteral("group by m.Description"));
        rest.Add(QStringLiteral("order by m.Description"));
        auto lines = RunReport(2, rest);
        if (Ran(lines))
            for (; !lines->Eof(); lines->Next()) {
                const double amount = lines->FieldByName(QStringLiteral("TotalAmount")).AsFloat();
                total += amount;
                AddLine(PadLine(lines->FieldByName(QStringLiteral("MDescription")).AsString(), CurrencyText(amount), true));
            }
        AddLine(PadLine(TotalWord(), CurrencyText(total), true));
        break;
    }
    case 3: {
        BoSql sql;
        sql.Add(QStringLiteral("select l.LogicalID as LID, l.Description as LDescription, sum(etcm.Amount) as TotalAmount "
                               "from tblEventTillClerkMedia etcm, tblLocation l where etcm.LocationID = l.ID and etcm.EventID = ?"),
                eventID)
            .Add(QStringLiteral("and not etcm.MediaID in (select ID from tblMedia where ") + QLatin1String(kExcludedMedia) +
                 QLatin1Char(')'))
            .Add(QStringLiteral("group by l.LogicalID, l.Description order by l.Description"));
        auto q = RunReport(3, sql);
        AddEntry(QStringLiteral("Location"), 0, 0);
        if (Ran(q))
            for (; !q->Eof(); q->Next()) {
                const double amount = q->FieldByName(QStringLiteral("TotalAmount")).AsFloat();
                total += amount;
                AddEntry(PadLine(q->FieldByName(QStringLiteral("LDescription")).AsString(), CurrencyText(amount), false),
                         quint32(q->FieldByName(QStringLiteral("LID")).AsInteger()), 1);
            }
        AddEntry(PadLine(TotalWord(), CurrencyText(total), false), 0, 0);
        break;
    }
    case 4:
    case 5:
    case 6: {
        const QString joins = QStringLiteral("left outer join tblStock s on (elts.StockID = s.ID) left outer join tblCategory c on "
                                             "(s.CategoryID = c.ID) left outer join tblGroup g on (c.GroupID = g.ID)");
        BoSql sql;
        if (kind == 4)
            sql.Add(QStringLiteral("select COALESCE(g.LogicalID, 0) as ID, COALESCE(g.Description, 'No Group') as GDescription,"));
        else if (kind == 5)
            sql.Add(QStringLiteral("select COALESCE(c.LogicalID, 0) as ID, COALESCE(c.Description, 'No Category') as GDescription,"));
        else
            sql.Add(QStringLiteral("select 0 as ID, s.Description as GDescription,"));
        sql.Add(QStringLiteral("sum(elts.SoldValue) as TotalAmount from tblEventLocationTillStock elts ") + joins);
        sql.Add(QStringLiteral("where elts.EventID = ?"), eventID);
        // Kind 4 too keeps to the location it names.
        if (locationID != 0)
            sql.Add(QStringLiteral("and elts.LocationID = ?"), locationID);
        if (kind == 6 && category != 0)
            sql.Add(QStringLiteral("and c.LogicalID = ?"), category);
        else if ((kind == 5 || kind == 6) && group != 0)
            sql.Add(QStringLiteral("and g.LogicalID = ?"), group);
        sql.Add(QStringLiteral("and elts.SoldValue <> 0"));
        if (kind == 4)
            sql.Add(QStringLiteral("group by g.LogicalID, g.Description"));
        else if (kind == 5)
            sql.Add(QStringLiteral("group by c.LogicalID, c.Description"));
        else
            sql.Add(QStringLiteral("group by s.Description"));
        // By the text sent, so "No Group" and "No Category" sort alike on both engines.
        sql.Add(QStringLiteral("order by GDescription"));
        auto q = RunReport(kind, sql);
        if (Ran(q) && !q->Eof()) {
            if (kind == 6) {
                AddLine(QStringLiteral("Stock\r"));
                text_[3] = 1;
            } else {
                AddEntry(kind == 4 ? QStringLiteral("Group") : QStringLiteral("Category"), 0, 0);
                entries_[3] = 1;
            }
            for (; !q->Eof(); q->Next()) {
                const double amount = q->FieldByName(QStringLiteral("TotalAmount")).AsFloat();
                total += amount;
                const QString line = PadLine(q->FieldByName(QStringLiteral("GDescription")).AsString(), CurrencyText(amount), kind == 6);
                if (kind == 6)
                    AddLine(line);
                else
                    AddEntry(line, quint32(q->FieldByName(QStringLiteral("ID")).AsInteger()), kind == 4 ? 3 : 4);
            }
        }
        if (kind == 6)
            AddLine(PadLine(TotalWord(), CurrencyText(total), true));
        else
            AddEntry(PadLine(TotalWord(), CurrencyText(total), false), 0, 0);
        break;
    }
    case 7: {
        IClerkCashupReport* cashup = Services().Get<IClerkCashupReport>();
        if (!cashup) {
            LogActivity(QStringLiteral("No handler for the clerk cash-up report (clerk %1 for clerk %2), Terminal %3")
                            .arg(requestingClerk)
                            .arg(logical)
                            .arg(r_.Till));
            return;
        }
        QStringList lines;
        if (!cashup->RunClerkCashupReport(requestingClerk, logical, r_.Till, QDateTime::currentDateTime(), lines)) {
            ReportFail("Unable to find sale!");
            break;
        }
        text_[3] = 1;
        // A till line is 32 characters: cut so that every line keeps its CR.
        for (const QString& line : lines)
            AddLine(line.left(32) + QLatin1Char('\r'));
        break;
    }
    default:
        break; // an acknowledgement and no page
    }
    ReportEnd();
}

// ---- 61: site status

void TRanger_Thread::SiteStatus()
{
    const quint8 flags = quint8(r_.Record[6]);
    const bool byAmount = quint8(r_.Record[9]) != 0;
    const int count = Word(12);
    // The tip threshold: four bytes at 14 (hundredths against the tip, ten-thousandths against
    // the tip's share of the payment).
    const quint32 threshold = Long(14);
    ReportBegin();
    auto offline = [] {
        auto tills = std::make_unique<TmgrTill>();
        tills->IncludeOnlineStatus();
        tills->Flt()->Clear();
        tills->Flt()->LogicalID2 = bfUnfiltered;
        tills->Flt()->Online = bfFilterNo;
        tills->Load();
        return tills;
    };
    if (flags & 1) {
        TSaleFigures figures;
        if (CurrentSaleFigures(figures)) {
            AddLine(PadLineInt(TranslateText(QStringLiteral("Transactions")), figures.Sales, true));
            AddLine(PadLine(TranslateText(QStringLiteral("Sales")), CurrencyText(figures.Total), true));
        } else {
            LogActivity(QStringLiteral("No handler for the sale statistics of the site status, Terminal %1").arg(r_.Till));
        }
    }
    if (flags & 2)
        AddLine(PadLineInt(TranslateText(QStringLiteral("Offline tills")), offline()->GetCount(), true));
    if (flags & 4) {
        auto tills = offline();
        tills->SortByDescription();
        for (int i = 0; i < tills->GetCount(); ++i)
            AddLine(PadLine(tills->GetItem(i)->Description, TranslateText(QStringLiteral("Offline")), true));
    }
    if (flags & 8) {
        TmgrTill tills;
        tills.IncludeOnlineStatus();
        tills.Flt()->Clear();
        tills.Flt()->LogicalID2 = bfUnfiltered;
        tills.Flt()->Online = bfFilterYes;
        tills.Load();
        tills.SortByDescription();
        for (int i = 0; i < tills.GetCount(); ++i) {
            TTill& t = *tills.GetItem(i);
            TillStruct record{};
            record.Type = quint8(t.GetTerminalType() ? t.GetTerminalType()->ID : 0);
            record.Version = quint16(t.Version & 0xFFFF);
            record.Revision = quint16((t.Version >> 16) & 0xFFFF);
            record.RamVersion = quint16(t.RAMVersion & 0xFFFF);
            record.RamVersionHigh = quint16((t.RAMVersion >> 16) & 0xFFFF);
            if (TillNeedsCodeUpgrade(record))
                AddLine(PadLine(t.Description, FormatFirmwareVersion(record.Version, record.Revision), true));
        }
    }
    if (flags & 16)
        ReportFail("This feature is not yet supported!");
    if (flags & 128) {
        // A fresh page: the earlier sections' lines not yet sent are dropped.
        text_ = QByteArray("\x08\x32\x01\x00", 4);
        BoSql sql;
        sql.Add(QStringLiteral("select l.Description as LDescription, count(s.ID) as zCount from tblSale s "
                               "join tblSaleTransaction st on (st.SaleID = s.ID) join tblLocation l on (l.ID = s.LocationID) "
                               "join tblMedia m on (m.ID = st.MediaID) where m.IsCreditCard = 'Y'"));
        if (byAmount)
            sql.Add(QStringLiteral("and COALESCE(st.TipAmount, 0) > ?"), threshold * 0.01);
        else
            sql.Add(QStringLiteral("and (COALESCE(st.TipAmount, 0) / (case COALESCE(st.Amount, 1) when 0 then 1 else "
                                   "COALESCE(st.Amount, 1) end)) > ?"),
                    threshold * 0.0001);
        sql.Add(QStringLiteral("group by l.Description order by l.Description"));
        auto q = BoRun(QStringLiteral("TRanger_Thread::Execute") + QString::number(qint32(Long(6))), sql);
        AddLine(QStringLiteral("Location\r"));
        text_[3] = 1;
        if (Ran(q))
            for (; !q->Eof(); q->Next())
                AddLine(PadLine(q->FieldByName(QStringLiteral("LDescription")).AsString(),
                                QString::number(q->FieldByName(QStringLiteral("zCount")).AsInteger()), true));
    }
    if (flags & (32 | 64)) {
        TmgrCapturedSaleNew failed;
        failed.Flt()->ConvertFailed = bfFilterYes;
        if (flags & 32) {
            failed.Load();
            AddLine(PadLineInt(TranslateText(QStringLiteral("Failed sale(s)")), failed.GetCount(), true));
        }
        if (flags & 64) {
            TmgrCapturedSaleNew listed;
            listed.Flt()->ConvertFailed = bfFilterYes;
            listed.Flt()->DBQueryLimit = count;
            listed.Load();
            for (int i = 0; i < listed.GetCount(); ++i) {
                const TCapturedSaleNew& s = *listed.GetItem(i);
                AddLine(QString::asprintf("%-5i", s.TillLogicalID) + s.ValidateReason.left(27).rightJustified(27, QLatin1Char(' ')) +
                        QLatin1Char('\r'));
            }
        }
    }
    ReportEnd();
}

} // namespace bv
