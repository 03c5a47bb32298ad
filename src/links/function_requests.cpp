// Function requests ('F'): the code table, the common end and the default acknowledgement,
// the location and keypad changes, and the set-up requests a till makes at the till.

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/bits.h"
#include "core/dates.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/rpl_files.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "core/till_update_kinds.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/terminal_requests.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QDate>
#include <QTime>
#include <cstddef>
#include <cstring>

namespace bv {

namespace {

QByteArray Field(const char* field, std::size_t size)
{
    return QByteArray(field, int(qstrnlen(field, size)));
}
template <std::size_t N>
QByteArray Field(const char (&field)[N])
{
    return Field(field, N);
}

// "%lu.%lu": a missing number is 0.
std::pair<quint32, quint32> Pair(const QByteArray& text)
{
    const int dot = text.indexOf('.');
    auto leading = [](const QByteArray& t) {
        quint32 v = 0;
        for (char c : t) {
            if (c < '0' || c > '9')
                break;
            v = v * 10 + quint32(c - '0');
        }
        return v;
    };
    return {leading(text.left(dot < 0 ? text.size() : dot)), dot < 0 ? 0u : leading(text.mid(dot + 1))};
}

void WriteRequestJournalLine(quint16 till, char tag, int value, const QByteArray& text)
{
    WriteAJLRequestLine(till, tag, value, text);
}

} // namespace

quint8 ExpectedKeypadKind(quint8 type)
{
    if (type == 9 || type == 15)
        return 9;
    if (type == 21 || type == 24)
        return 21;
    if (IsPrinterTillType(type))
        return 7;
    return 1;
}

QByteArray NumberedListText(const QByteArray& title, const std::vector<std::pair<int, QByteArray>>& rows)
{
    QByteArray text = title + "\r\n" + QByteArray(title.size(), '=') + "\r\n";
    for (const auto& [number, name] : rows)
        text += QByteArray::number(number).leftJustified(6, ' ') + name + "\r\n";
    return text + QByteArray(6, '\n') + "\x1b" "m";
}

int TrailingNumber(const QByteArray& name)
{
    QByteArray t = name.trimmed();
    int i = t.size();
    while (i > 0 && t[i - 1] >= '0' && t[i - 1] <= '9')
        --i;
    return i == t.size() ? -1 : t.mid(i).toInt();
}

void WriteRequestLine(quint16 till, char tag, int value, const QByteArray& text)
{
    WriteRequestJournalLine(till, tag, value, text);
}

qint32 RequestNumber(const QByteArray& text)
{
    bool ok = false;
    const qint32 n = text.toInt(&ok);
    return ok ? n : 0;
}

QByteArray TerminalIndexName(const QByteArray& locationName, int index)
{
    return (locationName.size() >= 15 ? locationName.left(14) : locationName) + "-" + QByteArray::number(index);
}

bool TTerminalRequests::Tell(const TRequest& r, const QByteArray& text)
{
    return SendPrinterLine(r.Till, r.Ctx.Sender, text);
}

bool TTerminalRequests::Ack(const TDispatchContext& ctx, int priority)
{
    const quint8 ack = ReplyByte::Ack;
    return PushMsgToQueue(SendType::Reply, 0, 0, ctx.Record.Terminal(), 1, &ack, &ctx.Sender, priority, 1);
}

void TTerminalRequests::StoreTerminal(TillStruct* record)
{
    if (ListStruct* table = Tables().Terminals)
        table->AddRecord(record, true);
}

void TTerminalRequests::StartRequest(TTillRequest request)
{
    if (host_.Services().Requests)
        host_.Services().Requests->StartRequest(request);
    else
        LogNoHandler(TillRequestName(request.What), request.Till);
}

// A product or stock request whose service no module provides is answered as an unknown
// request ('Q' and a journal line), so the till is never left waiting.
void TTerminalRequests::StartProductRequest(const TRequest& r, const TTillRequest& request)
{
    if (host_.Services().Requests) {
        host_.Services().Requests->StartRequest(request);
        return;
    }
    LogNoHandler(TillRequestName(request.What), request.Till);
    if (Ack(r.Ctx, 0))
        WriteRequestJournalLine(r.Till, 'F', r.Code, r.Text);
}

void TTerminalRequests::QueueUpdate(quint16 till, int kind, const QString& data)
{
    CallSetTillUpdate2(till, kind, data, true);
    RequestPendingTillUpdates();
}

// A set-up request: through the business objects in database mode, else on the core's records.
template <void (TTerminalRequests::*FileMode)(TTerminalRequests::TRequest&)>
TTerminalRequests::TEnd TTerminalRequests::SetUpRequest(TRequest& r)
{
    if (IsDatabaseMode())
        ObjectsSetUpRequest(r);
    else
        (this->*FileMode)(r);
    return TEnd::Common;
}

void TTerminalRequests::ObjectsSetUpRequest(TRequest& r)
{
    if (IDatabaseTillRequests* objects = host_.Services().DatabaseRequests)
        objects->SetUpRequest(r.Code, r.Text, r.Ctx);
    else
        LogNoHandler("database-mode set-up request", r.Ctx.Record);
}

// The function-code table: the first row whose codes hold the request's code handles it;
// a code that matches no row, or a request shorter than its row reads, takes the default
// row. A database-only row does nothing in file mode but the common end.
std::span<const TTerminalRequests::TFunctionRow> TTerminalRequests::FunctionTable()
{
    namespace F = FunctionCode;
    using T = TTerminalRequests;
    constexpr bool Both = false;
    constexpr bool Database = true;
    constexpr int Code = 3; // 'F' and the code word; every row reads at least that much
    static const TFunctionRow rows[] = {
        // codes First            to Last                   mode      length handler
        {F::ProductNotesOrStock,   F::ProductNotesOrStock,   Both,     Code, &T::ProductNotesOrStock},
        {F::CategoryDisable,       F::CategoryDisable,       Both,     Code, &T::ProductEnabling},
        {F::CategoryEnable,        F::CategoryEnable,        Both,     Code, &T::ProductEnabling},
        {F::ProductDisable,        F::ProductDisable,        Both,     Code, &T::ProductEnabling},
        {F::ProductEnable,         F::ProductEnable,         Both,     Code, &T::ProductEnabling},
        {F::StockCountDownShow,    F::StockCountDownShow,    Database, Code, &T::StockCountDown},
        {F::StockCountDownCancel,  F::StockCountDownCancel,  Database, Code, &T::StockCountDown},
        {F::StockReportAll,        F::StockReportAll,        Database, Code, &T::StockReport},
        {F::StockReportOwn,        F::StockReportOwn,        Database, Code, &T::StockReport},
        {F::StockFamilyRemove,     F::StockFamilyRemove,     Database, Code, &T::StockFamilyRemove},
        {F::LocationChange,        F::LocationChangeLast,    Both,     Code, &T::LocationChange},
        {F::KeypadChange,          F::KeypadChangeLast,      Both,     Code, &T::KeypadChange},
        {F::ClerkJobCode,          F::ClerkJobCode,          Both,     Code, &T::ClerkPrompt},
        {F::KeypadResend,          F::KeypadResend,          Both,     Code, &T::KeypadResend},
        {F::ReceiptModeOff,        F::ReceiptModeOff,        Both,     Code, &T::ReceiptMode},
        {F::ReceiptModeAuto,       F::ReceiptModeAuto,       Both,     Code, &T::ReceiptMode},
        {F::JournalModeOff,        F::JournalModeOff,        Both,     Code, &T::JournalMode},
        {F::JournalModeAuto,       F::JournalModeAuto,       Both,     Code, &T::JournalMode},
        {F::CreditSale,            F::CreditSale,            Both,     Code, &T::SaleThread},
        {F::CreditSaleOld,         F::CreditSaleOld,         Both,     Code, &T::SaleThread},
        {F::CreditSale1,           F::CreditSale1,           Both,     Code, &T::SaleThread},
        {F::CreditSale1Old,        F::CreditSale1Old,        Both,     Code, &T::SaleThread},
        {F::RestoreSale,           F::RestoreSale,           Both,     Code, &T::SaleThread},
        {F::RestoreSaleOld,        F::RestoreSaleOld,        Both,     Code, &T::SaleThread},
        {F::RestoreSaleByAuth,     F::RestoreSaleByAuth,     Both,     Code, &T::SaleThread},
        {F::PullSale,              F::PullSale,              Both,     Code, &T::SaleThread},
        {F::CreditSaleByText,      F::CreditSaleByText,      Both,     Code, &T::SaleThread},
        {F::CommonEndOnly,         F::CommonEndOnlyLast,     Both,     Code, &T::CommonEndOnly},
        {F::Swap,                  F::Swap,                  Both,     Code, &T::SwapRequest},
        {F::FullUpdate,            F::FullUpdate,            Both,     Code, &T::FullUpdateRequest},
        {F::PrinterAssignment,     F::PrinterAssignment,     Both,     Code, &T::SetUpRequest<&T::PrinterAssignment>},
        {F::StockCountDownList,    F::StockCountDownList,    Database, Code, &T::StockCountDownList},
        {F::KeypadAssignment,      F::KeypadAssignment,      Both,     Code, &T::SetUpRequest<&T::KeypadAssignment>},
        {F::LocationAssignment,    F::LocationAssignment,    Both,     Code, &T::SetUpRequest<&T::LocationAssignment>},
        {F::TerminalIndex,         F::TerminalIndex,         Both,     Code, &T::SetUpRequest<&T::TerminalIndex>},
        {F::SuiteOrderSummary,     F::SuiteOrderSummary,     Database, Code, &T::EventDayOrder},
        {F::SuiteNoReceipt,        F::SuiteNoReceipt,        Database, Code, &T::EventDayOrder},
        {F::TableNames,            F::TableNames,            Database, Code, &T::TableNames},
        {F::ReceiptReprint,        F::ReceiptReprint,        Database, Code, &T::SaleThread},
        {F::ReceiptReprintOld,     F::ReceiptReprintOld,     Database, Code, &T::SaleThread},
        {F::ReceiptReprintByAuth,  F::ReceiptReprintByAuth,  Database, Code, &T::SaleThread},
        {F::LocationPrinters,      F::LocationPrinters,      Database, Code, &T::LocationPrinters},
        {F::KeySequence,           F::KeySequence,           Database, Code, &T::KeySequence},
        {F::BalanceEnquiry,        F::BalanceEnquiry,        Both,     Code, &T::BalanceEnquiry},
    };
    return rows;
}

bool TTerminalRequests::FunctionRequest(TDispatchContext& ctx)
{
    Process_Struct& m = ctx.Record;
    TRequest r{ctx};
    r.Till = m.Terminal();
    if (m.Length < 3) {
        // No code to read: answered as an unknown request.
        LogActivity(QStringLiteral("Function request too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        r.Code = 0;
        return DefaultRow(r);
    }
    // A working copy one byte longer than the record, so the text ends at the last byte received.
    char text[kProcessMsgSize + 1] = {};
    const int length = std::min<int>(m.Length, kProcessMsgSize);
    std::memcpy(text, m.Msg, length);
    text[length] = 0;
    r.Code = m.Word(1);
    r.Text = QByteArray(text + 3);
    r.Number = RequestNumber(r.Text);
    return Dispatch(r);
}

bool TTerminalRequests::Dispatch(TRequest& r)
{
    for (const TFunctionRow& row : FunctionTable()) {
        if (r.Code < row.First || r.Code > row.Last)
            continue;
        if (r.Ctx.Record.Length < row.MinLength)
            break;
        const TEnd end = row.DatabaseOnly && !IsDatabaseMode() ? TEnd::Common : (this->*row.Handler)(r);
        if (end == TEnd::Failed)
            return false;
        if (end == TEnd::Common)
            CommonEnd(r);
        return true;
    }
    return DefaultRow(r);
}

void TTerminalRequests::CommonEnd(const TRequest& r)
{
    if (ISaleIntake* intake = host_.Services().SaleIntake)
        intake->RoutePriorityMessage(r.Code, r.Till, r.Ctx.LocationID, r.Text);
    else
        LogNoHandler("priority message", r.Till);
}

bool TTerminalRequests::DefaultRow(TRequest& r)
{
    if (!Ack(r.Ctx, 0))
        return false;
    WriteRequestJournalLine(r.Till, 'F', r.Code, r.Text);
    CommonEnd(r);
    return true;
}

void TTerminalRequests::DatabaseRequest(TRequest& r, const char* what)
{
    CallService(host_.Services().Downloads, what, r.Ctx.Record, [&](IDownloads& d) { d.DatabaseRequest(r.Code, r.Ctx); });
}

// ---- Single-step rows ----

TTerminalRequests::TEnd TTerminalRequests::CommonEndOnly(TRequest&)
{
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::ClerkPrompt(TRequest& r)
{
    if (r.Number >= 1 && r.Number <= 60000)
        SendTerminalTextLine(host_.TillsOnline(), r.Till, 2, quint32(r.Number), "Enter Job Code?", GetSendFlag(r.Till));
    else
        Tell(r, "Invalid clerk id: " + r.Text);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::KeypadResend(TRequest& r)
{
    if (!IsDatabaseMode()) {
        TillStruct* record = nullptr;
        if (FindTerminalRecord(record, r.Till, Tables().Terminals))
            CallService(host_.Services().Downloads, "keypad update", r.Ctx.Record,
                        [&](IDownloads& d) { d.SendKeypadUpdate(r.Till, record->KeypadID, false, r.Ctx.Sender); });
        return TEnd::Common;
    }
    CallRemoveTillUpdate(r.Till, TillUpdateKind::All);
    CallSetTillUpdate2(r.Till, TillUpdateKind::Keypad, QStringLiteral("-1"), true);
    RequestPendingTillUpdates();
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::ReceiptMode(TRequest& r)
{
    SendReceiptMode(r.Till, r.Ctx.Sender, r.Code == FunctionCode::ReceiptModeOff ? 0 : 2);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::JournalMode(TRequest& r)
{
    SendJournalMode(r.Till, r.Ctx.Sender, r.Code == FunctionCode::JournalModeOff ? 0 : 2);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::EventDayOrder(TRequest& r)
{
    // The summary's two numbers are binary words after the code.
    const bool summary = r.Code == FunctionCode::SuiteOrderSummary;
    StartRequest({.What = TTillRequest::EventDayOrder, .Till = r.Till, .A = summary ? r.Ctx.Record.Word(3) : 0,
                  .B = summary ? r.Ctx.Record.Word(5) : 0, .Mode = summary ? 4 : 5, .Entry = r.Ctx.Sender});
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::TableNames(TRequest& r)
{
    QueueUpdate(r.Till, TillUpdateKind::TableNames);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::KeySequence(TRequest& r)
{
    StartRequest({.What = TTillRequest::KeySequence, .Till = r.Till, .A = r.Number, .Entry = r.Ctx.Sender});
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::BalanceEnquiry(TRequest& r)
{
    CallService(host_.Services().Payments, "balance enquiry", r.Ctx.Record, [&](IPayments& p) { p.BalanceEnquiry(r.Ctx); });
    return TEnd::Own; // no common end
}

// ---- Sale recall, restore and receipt requests ----

namespace {

// What a sale request starts: the request, its mode, whether the text is "a.b" (else it is
// passed whole with the requesting till), and the journal line's debug text.
struct TSaleRequestRow {
    quint16 Code;
    TTillRequest::Kind What;
    int Mode;
    bool Pair;
    const char* Debug;
};

const TSaleRequestRow* SaleRequestRow(quint16 code)
{
    using namespace FunctionCode;
    static const TSaleRequestRow rows[] = {
        {CreditSale, TTillRequest::CreditSale, 0, true, " Credit sale debug: InString: "},
        {CreditSaleOld, TTillRequest::CreditSale, 0, true, " Credit sale debug: InString: "},
        {CreditSale1, TTillRequest::CreditSale, 1, true, " Credit sale debug: InString: "},
        {CreditSale1Old, TTillRequest::CreditSale, 1, true, " Credit sale debug: InString: "},
        {PullSale, TTillRequest::CreditSale, 0, false, " Pull sale debug: InString: "},
        {CreditSaleByText, TTillRequest::CreditSale, 1, false, " Credit sale debug: InString: "},
        {RestoreSale, TTillRequest::RestoreSale, 0, true, " Restore sale debug: InString: "},
        {RestoreSaleOld, TTillRequest::RestoreSale, 0, true, " Restore sale debug: InString: "},
        {RestoreSaleByAuth, TTillRequest::RestoreSale, 0, false, " Restore sale by Auth debug: InString: "},
        {ReceiptReprint, TTillRequest::SaleReceipt, 0, true, " Print receipt debug: InString: "},
        {ReceiptReprintOld, TTillRequest::SaleReceipt, 0, true, " Print receipt debug: InString: "},
        {ReceiptReprintByAuth, TTillRequest::SaleReceipt, 0, false, " Print receipt by Auth debug: InString: "},
    };
    for (const TSaleRequestRow& row : rows)
        if (row.Code == code)
            return &row;
    return nullptr;
}

} // namespace

TTerminalRequests::TEnd TTerminalRequests::SaleThread(TRequest& r)
{
    const TSaleRequestRow* row = SaleRequestRow(r.Code);
    if (!row)
        return TEnd::Common;
    const auto [a, b] = Pair(r.Text);
    TTillRequest q{.What = row->What, .Till = r.Till, .Mode = row->Mode, .Entry = r.Ctx.Sender};
    if (row->Pair) {
        q.A = a;
        q.B = b;
    } else {
        q.A = r.Till;
        q.Text = r.Text;
    }
    QString line = QString::number(TickCount()) + QLatin1String(row->Debug) + QString::fromLatin1(EscapeForLog(r.Text, 255));
    if (row->Pair)
        line += QStringLiteral(", Terminal: %1, Sale: %2").arg(a).arg(b);
    LogActivity(line);
    StartRequest(q);
    return TEnd::Common;
}

// ---- Product and stock requests ----

TTerminalRequests::TEnd TTerminalRequests::ProductNotesOrStock(TRequest& r)
{
    const int comma = r.Text.indexOf(',');
    const qint32 a = RequestNumber(comma < 0 ? r.Text : r.Text.left(comma));
    const qint32 b = comma < 0 ? 0 : RequestNumber(r.Text.mid(comma + 1));
    if (b == 15 || b == 14) {
        StartProductRequest(r, {.What = TTillRequest::StockReport, .Till = r.Till, .A = a % 20000,
                                .Mode = b == 14 ? 1 : 0, .Entry = r.Ctx.Sender});
    } else if (b == 1) {
        const SystemSettingsStruct& settings = SystemSettings();
        if (settings.PLUNotesEnable)
            StartProductRequest(r, {.What = TTillRequest::ProductNotes, .Till = r.Till, .A = a, .B = b, .Mode = 1,
                                    .Text = Field(settings.PLUNotesApprovalSW), .Entry = r.Ctx.Sender});
        else if (!PrintProductNotes(r, a))
            return TEnd::Own; // the remote printer is off line: no common end
    }
    return TEnd::Common;
}

bool TTerminalRequests::PrintProductNotes(TRequest& r, qint32 plu)
{
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals) || record->Number == 0)
        return true;
    // The till's own printer on ports 1 to 3, else the first port routed to a printer.
    quint16 printerTill = 0;
    qint32 printerPort = 0;
    for (const TillPortEntry& e : record->Ports)
        if (e.PortNumber >= 1 && e.PortNumber <= 3 && e.Kind == 1) {
            printerTill = record->Number;
            printerPort = e.PortNumber;
            break;
        }
    if (printerTill == 0)
        for (const TillPortEntry& e : record->Ports)
            if (e.PortNumber > 3 && ((quint32(e.Kind) >> 16) & 0xFF) == 1) {
                printerTill = quint16(quint32(e.Kind) & 0xFFFF);
                printerPort = qint32(quint32(e.Kind) >> 24);
                break;
            }
    KDMStruct printer = r.Ctx.Sender;
    if (printerTill != 0 && printerTill != record->Number && !host_.TillsOnline().Find(printerTill, printer)) {
        Tell(r, "Remote printer not online," + QByteArray::number(printerTill));
        return false;
    }
    if (printerPort == 0 || printerTill == 0 || printer.TillNum == 0) {
        Tell(r, "No printers defined");
        return true;
    }
    Tell(r, "Printing PLU Notes...");
    QByteArray text;
    if (IsDatabaseMode()) {
        if (IDatabaseTillRequests* objects = host_.Services().DatabaseRequests)
            text = objects->ProductNotesText(r.Till, plu);
        else
            LogNoHandler("database-mode product notes", r.Ctx.Record);
    } else {
        const char* stored = plu > 0 ? GetListRecord(quint32(plu), Tables().Products) : nullptr;
        const auto* product = reinterpret_cast<const ProdStruct*>(stored);
        text = (product && product->ID != 0 ? Field(product->Name) : "PLU # " + QByteArray::number(plu)) + ": \r\n";
        if (IProductNotes* notes = Services().Get<IProductNotes>())
            text += notes->RetrieveMethod(plu) + "\r\n";
        text += CoreNow().toString(QStringLiteral("dd/MM/yyyy hh:mm")).toLatin1();
    }
    SendTillPrintJob(printer, printerPort, text);
    SendPrinterLine(r.Till, r.Ctx.Sender, QByteArray(21, ' '));
    return true;
}

TTerminalRequests::TEnd TTerminalRequests::ProductEnabling(TRequest& r)
{
    using namespace FunctionCode;
    const quint16 c = r.Code;
    const bool enable = c == CategoryEnable || c == ProductEnable;
    const bool category = c == CategoryDisable || c == CategoryEnable;
    if (IsDatabaseMode()) {
        const int kind = c == CategoryDisable  ? TillUpdateKind::CategoryDisable
                         : c == CategoryEnable ? TillUpdateKind::CategoryEnable
                         : c == ProductDisable ? TillUpdateKind::ProductDisable
                                               : TillUpdateKind::ProductEnable;
        CallAddTillUpdate(r.Till, kind, true, QStringLiteral("%1,%2").arg(r.Ctx.Record.TillID).arg(r.Number), true);
        RequestPendingTillUpdates();
        return TEnd::Common;
    }
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals))
        return TEnd::Common;
    CallService(host_.Services().Downloads, category ? "category enabling" : "product enabling", r.Ctx.Record,
                [&](IDownloads& d) { d.SetPLUEnabled(enable, category, r.Till, r.Number, r.Ctx.Sender); });
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::StockCountDown(TRequest& r)
{
    const TTillRequest request{.What = TTillRequest::StockCountDown, .Till = r.Till,
                               .A = qint64(quint32(r.Number) % 20000),
                               .Mode = r.Code == FunctionCode::StockCountDownShow ? 1 : 0, .Entry = r.Ctx.Sender};
    if (IStockTillRequests* stock = host_.Services().StockRequests)
        stock->StockCountDown(request);
    else
        StartProductRequest(r, request);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::StockReport(TRequest& r)
{
    const TTillRequest request{.What = TTillRequest::StockReport, .Till = r.Till, .A = qint64(quint32(r.Number) % 20000),
                               .Mode = r.Code == FunctionCode::StockReportOwn ? 1 : 0, .Entry = r.Ctx.Sender};
    if (IStockTillRequests* stock = host_.Services().StockRequests)
        stock->StockReport(request);
    else
        StartProductRequest(r, request);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::StockFamilyRemove(TRequest& r)
{
    CallAddTillUpdate(r.Till, TillUpdateKind::ProductDisable, true,
                      QStringLiteral("%1,%2").arg(r.Ctx.Record.TillID).arg(r.Number), true);
    RequestPendingTillUpdates();
    if (IDatabaseTillRequests* objects = host_.Services().DatabaseRequests)
        objects->RemoveFromStockFamily(r.Ctx.Record.TillID, r.Number);
    else
        LogNoHandler("stock family removal", r.Ctx.Record);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::StockCountDownList(TRequest& r)
{
    StartRequest({.What = TTillRequest::StockCountDownList, .Till = r.Till, .Entry = r.Ctx.Sender});
    return TEnd::Common;
}

// ---- Location and keypad changes ----

TTerminalRequests::TEnd TTerminalRequests::LocationChange(TRequest& r)
{
    if (!Ack(r.Ctx, 1))
        return TEnd::Failed;
    int number = r.Code & 0xFF;
    if (number == 0)
        number = RequestNumber(r.Text.left(3));
    if (IsDatabaseMode()) {
        DatabaseRequest(r, "database-mode location change");
        return TEnd::Common;
    }
    AreaStruct location{};
    InitLocationRecord(location);
    const char* stored = number > 0 ? GetListRecord(quint32(number), Tables().Areas) : nullptr;
    if (stored)
        std::memcpy(&location, stored, sizeof location);
    if (!stored || location.ID == 0)
        return TEnd::Common;
    const QByteArray name = Field(location.Name).leftJustified(16, ' ', true);
    const QByteArray nameMessage = QByteArray("p\"") + name;
    const quint8 numberMessage[3] = {'p', '[', quint8(location.ID & 0xFF)};
    const KDMStruct& to = r.Ctx.Sender;
    if (!PushMsgToQueue(SendType::Reply, 0, 0, r.Till, int(nameMessage.size()),
                        reinterpret_cast<const quint8*>(nameMessage.constData()), &to, 1, 1))
        return TEnd::Failed;
    if (!PushMsgToQueue(SendType::Reply, 0, 0, r.Till, 3, numberMessage, &to, 1, 1))
        return TEnd::Failed;
    SendTextMessage(r.Till, to, 1, 1, kTextMessageLine, Field(location.Name).leftJustified(kMessageLineWidth, ' '));
    SendTextMessage(r.Till, to, 1, 1, kTextDisplay, "1234567890123456789012345678901234567890");
    CallService(host_.Services().Downloads, "location records", r.Ctx.Record,
                [&](IDownloads& d) { d.SendSeatConfig(r.Till, location.ID, to); });
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::KeypadChange(TRequest& r)
{
    if (!Ack(r.Ctx, 1))
        return TEnd::Failed;
    const qint32 keypad = r.Code & 0xFF;
    if (IsDatabaseMode()) {
        DatabaseRequest(r, "database-mode keypad change");
    } else {
        TillStruct* record = nullptr;
        if (FindTerminalRecord(record, r.Till, Tables().Terminals) && record->Number != 0)
            CallService(host_.Services().Downloads, "keypad update", r.Ctx.Record,
                        [&](IDownloads& d) { d.SendKeypadUpdate(r.Till, keypad, true, r.Ctx.Sender); });
    }
    return TEnd::Common;
}

// ---- Set-up requests: through the business objects in database mode ----

TTerminalRequests::TEnd TTerminalRequests::SwapRequest(TRequest& r)
{
    IsDatabaseMode() ? ObjectsSetUpRequest(r) : Swap(r);
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::FullUpdateRequest(TRequest& r)
{
    if (!IsDatabaseMode()) {
        FullUpdate(r);
        return TEnd::Common;
    }
    QueueUpdate(r.Till, TillUpdateKind::FullUpdate);
    Tell(r, "Update Flagged! Please wait...");
    return TEnd::Common;
}

TTerminalRequests::TEnd TTerminalRequests::LocationPrinters(TRequest& r)
{
    DatabaseRequest(r, "database-mode set-up request");
    return TEnd::Common;
}

// ---- Set-up requests (file mode) ----

void TTerminalRequests::Swap(TRequest& r)
{
    const qint32 other = r.Number;
    if (other == 0)
        Tell(r, "Swap: Invalid terminal id: " + r.Text);
    TillStruct* mine = nullptr;
    if (!FindTerminalRecord(mine, r.Till, Tables().Terminals))
        return;
    TillStruct* theirs = nullptr;
    if (other <= 0 || other > 0xFFFF || !FindTerminalRecord(theirs, quint16(other), Tables().Terminals) ||
        theirs->Number == 0) {
        Tell(r, "Swap: Terminal doesn't exist");
        return;
    }
    if (mine->Number == theirs->Number) {
        Tell(r, "Swap: Same terminal");
        return;
    }
    if (mine->Type != theirs->Type) {
        Tell(r, "Swap: Invalid terminal type");
        return;
    }
    const bool mismatch = mine->Version != theirs->Version || mine->Revision != theirs->Revision;
    Tell(r, mismatch ? "Swap: Firmware mismatch" : "Swap: Successful");
    std::swap(mine->Version, theirs->Version);
    std::swap(mine->Revision, theirs->Revision);
    std::swap(mine->Number, theirs->Number);
    StoreTerminal(mine);
    StoreTerminal(theirs);
    PrintTillStatus(*mine, r.Ctx.Sender);
    SwapTillReferences(mine->Number, theirs->Number);
    LogActivity(QStringLiteral("Terminal %1 swapped with %2").arg(theirs->Number).arg(mine->Number));
}

namespace {
QByteArray PrinterStatusText(const TillStruct& mine, const QByteArray& locationName, const QByteArray& printerName);
} // namespace

// Every remote-printer route of the terminal records and every location's master terminal
// that names `a` names `b` afterwards, and the other way round.
void TTerminalRequests::SwapTillReferences(quint16 a, quint16 b)
{
    auto other = [&](quint16 n) { return n == a ? b : n == b ? a : n; };
    ListStruct* terminals = Tables().Terminals;
    quint32 cursor = 0;
    terminals->StartIteration(cursor);
    while (char* p = terminals->GetNextPtr(cursor)) {
        auto* t = reinterpret_cast<TillStruct*>(p);
        if (t->Number == 0)
            continue;
        const int route = PrinterKindOfTillType(t->Type) + 1; // the port number a route entry has
        bool changed = false;
        for (TillPortEntry& e : t->Ports) {
            const quint16 target = quint16(quint32(e.Kind) & 0xFFFF);
            if (e.Slot == 0 || e.PortNumber != route || other(target) == target)
                continue;
            e.Kind = qint32((quint32(e.Kind) & 0xFFFF0000u) | other(target));
            changed = true;
        }
        if (changed)
            StoreTerminal(t);
    }
    ListStruct* areas = Tables().Areas;
    if (!areas)
        return;
    areas->StartIteration(cursor);
    while (char* p = areas->GetNextPtr(cursor)) {
        auto* area = reinterpret_cast<AreaStruct*>(p);
        if (area->ID != 0 && other(area->MasterTerminal) != area->MasterTerminal) {
            area->MasterTerminal = other(area->MasterTerminal);
            areas->AddRecord(area, true);
        }
    }
}

void TTerminalRequests::PrintTillStatus(quint16 till, const KDMStruct& entry)
{
    TillStruct* record = nullptr;
    if (FindTerminalRecord(record, till, Tables().Terminals) && record->Number != 0)
        PrintTillStatus(*record, entry);
}

bool TTerminalRequests::ReportPrinter(const TillStruct& mine, const KDMStruct& entry, KDMStruct& to, qint32& port,
                                      QByteArray* printerName)
{
    constexpr int kReportPrinter = 1;
    quint16 printerTill = 0;
    port = 0;
    if (!GetTillPrinterPorts(mine, printerTill, port, 0, nullptr, nullptr, kReportPrinter) || port == 0) {
        LogActivity(QStringLiteral("No printer for terminal %1").arg(mine.Number));
        return false;
    }
    to = entry;
    if (printerName)
        *printerName = Field(mine.Name);
    if (printerTill != 0 && printerTill != mine.Number) {
        TillStruct* printer = nullptr;
        if (printerName && FindTerminalRecord(printer, printerTill, Tables().Terminals))
            *printerName = Field(printer->Name);
        if (!host_.TillsOnline().Find(printerTill, to)) {
            LogActivity(QStringLiteral("Remote printer not online,%1").arg(printerTill));
            return false;
        }
    }
    return true;
}

// "POS Terminal Status" of the terminal on its own report printer (or the one it is routed to).
void TTerminalRequests::PrintTillStatus(const TillStruct& mine, const KDMStruct& entry)
{
    KDMStruct to{};
    qint32 printerPort = 0;
    QByteArray printerName;
    if (!ReportPrinter(mine, entry, to, printerPort, &printerName))
        return;
    const QByteArray locationName = ToWin1252(host_.Terminals()->LocationName(quint16(mine.LocationID)));
    SendTillPrintJob(to, printerPort, PrinterStatusText(mine, locationName, printerName));
}

void TTerminalRequests::PrintKeypadList(const TillStruct& mine, const KDMStruct& entry)
{
    std::vector<std::pair<int, QByteArray>> rows;
    const quint8 kind = ExpectedKeypadKind(mine.Type);
    if (ListStruct* keypads = Tables().Keypads) {
        quint32 cursor = 0;
        keypads->StartIteration(cursor);
        while (const char* p = keypads->GetNextPtr(cursor)) {
            KeypadStruct k{};
            std::memcpy(&k, p, offsetof(KeypadStruct, Kind) + 1);
            if (k.ID != 0 && k.Kind == kind)
                rows.emplace_back(k.ID, Field(k.Name));
        }
    }
    KDMStruct to{};
    qint32 port = 0;
    if (ReportPrinter(mine, entry, to, port, nullptr))
        SendTillPrintJob(to, port, NumberedListText("Keypad List", rows));
}

void TTerminalRequests::PrintLocationList(const TillStruct& mine, const KDMStruct& entry)
{
    std::vector<std::pair<int, QByteArray>> rows;
    if (ListStruct* areas = Tables().Areas) {
        quint32 cursor = 0;
        areas->StartIteration(cursor);
        while (const char* p = areas->GetNextPtr(cursor)) {
            const auto* area = reinterpret_cast<const AreaStruct*>(p);
            if (area->ID != 0)
                rows.emplace_back(area->ID, Field(area->Name));
        }
    }
    KDMStruct to{};
    qint32 port = 0;
    if (ReportPrinter(mine, entry, to, port, nullptr))
        SendTillPrintJob(to, port, NumberedListText("Location List", rows));
}

void TTerminalRequests::FullUpdate(TRequest& r)
{
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals))
        return;
    ResetTillPorts(*record);
    StoreTerminal(record);
    Tell(r, "Update Flagged! Please wait...");
}

namespace {

// The first free port entry of a record, -1 when all ten are used.
int FreePortEntry(TillStruct& t)
{
    for (int k = 0; k < 10; ++k)
        if (t.Ports[k].Slot == 0)
            return k;
    return -1;
}

} // namespace

QByteArray TerminalStatusText(quint16 number, const QString& version, const QByteArray& name, const QByteArray& locationName,
                              const QByteArray& printerName)
{
    QByteArray status = "POS Terminal Status\r\n===================\r\n";
    auto line = [](const char* label, const QByteArray& value) {
        return QByteArray(label).leftJustified(10, ' ') + value + "\r\n";
    };
    status += line("Device ID:", QByteArray::number(number));
    status += line("Version:", ToWin1252(version));
    status += line("Terminal:", name);
    status += line("Location:", locationName.isEmpty() ? QByteArray("Unknown") : locationName);
    status += line("Printer:", printerName);
    status += QByteArray(6, '\n') + "\x1b" "m";
    return status;
}

namespace {

QByteArray PrinterStatusText(const TillStruct& mine, const QByteArray& locationName, const QByteArray& printerName)
{
    return TerminalStatusText(mine.Number, FormatFirmwareVersion(mine.Version, mine.Revision), Field(mine.Name), locationName,
                              printerName);
}

} // namespace

// The terminal of the location whose name ends in `index`; every terminal of the location
// met on the way gets receipt mode 2. `met` tells whether the location has any.
TillStruct* TTerminalRequests::IndexedPrinter(const TillStruct& mine, int index, bool& met)
{
    ListStruct* table = Tables().Terminals;
    met = false;
    quint32 cursor = 0;
    table->StartIteration(cursor);
    while (char* p = table->GetNextPtr(cursor)) {
        auto* t = reinterpret_cast<TillStruct*>(p);
        if (t->Number == 0 || t->LocationID != mine.LocationID)
            continue;
        met = true;
        t->ReceiptMode = 2;
        StoreTerminal(t);
        if (TrailingNumber(Field(t->Name)) == index)
            return t;
    }
    return nullptr;
}

// The printer's own printer port (port 1 on a free entry when it has none), and on the
// requesting terminal a route to it when they differ.
qint32 TTerminalRequests::PrinterRoute(TillStruct& mine, TillStruct& printer)
{
    quint16 printerTill = 0;
    qint32 printerPort = 0;
    int localPorts = 0;
    if (!GetTillPrinterPorts(printer, printerTill, printerPort, 1, &localPorts, nullptr, 1)) {
        const int k = FreePortEntry(printer);
        if (k >= 0) {
            ResetPortSettings(printer.Ports[k]);
            printer.Ports[k].Slot = quint16(k + 1);
            printer.Ports[k].Kind = 1;
            printer.Ports[k].PortNumber = 1;
            printer.Ports[k].Baud = 9600;
            StoreTerminal(&printer);
        }
        printerPort = 1;
    }
    quint16 routeTill = 0;
    qint32 routePort = 0;
    if (printer.Number != mine.Number && !GetTillPrinterPorts(mine, routeTill, routePort, 2, &localPorts, nullptr, 1)) {
        const int k = FreePortEntry(mine);
        if (k >= 0) {
            ResetPortSettings(mine.Ports[k]);
            mine.Ports[k].Slot = quint16(k + 1);
            mine.Ports[k].Kind = qint32((quint32(printerPort) << 24) + (1u << 16) + printer.Number);
            mine.Ports[k].PortNumber = localPorts + 1;
            mine.Ports[k].Baud = 9600;
            SetFlagBit(253, reinterpret_cast<uint8_t*>(mine.Ports[k].Categories));
        }
    }
    return printerPort;
}

void TTerminalRequests::PrinterAssignment(TRequest& r)
{
    TillStruct* mine = nullptr;
    if (!FindTerminalRecord(mine, r.Till, Tables().Terminals))
        return;
    if (mine->LocationID == 0) {
        Tell(r, "Printer: No Location Assigned!");
        return;
    }
    const int index = r.Number;
    bool met = false;
    TillStruct* printer = IndexedPrinter(*mine, index, met);
    if (!met) {
        Tell(r, "Printer: No Terminals in Location");
        return;
    }
    if (!printer) {
        Tell(r, "Printer: No Terminal Index " + QByteArray::number(index));
        return;
    }
    const qint32 printerPort = PrinterRoute(*mine, *printer);
    const quint16 printerNumber = printer->Number;
    const QByteArray printerName = Field(printer->Name);
    KDMStruct printerEntry = r.Ctx.Sender;
    if (printerNumber != mine->Number && !host_.TillsOnline().Find(printerNumber, printerEntry)) {
        StoreTerminal(mine);
        Tell(r, "Remote printer not online," + QByteArray::number(printerNumber));
        return;
    }
    const QByteArray locationName = ToWin1252(host_.Terminals()->LocationName(quint16(mine->LocationID)));
    SendTillPrintJob(printerEntry, printerPort, PrinterStatusText(*mine, locationName, printerName));
    Tell(r, "Printer: " + printerName);
    mine->Flags[kFlagTerminal] = 1;
    StoreTerminal(mine);
}

void TTerminalRequests::KeypadAssignment(TRequest& r)
{
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals))
        return;
    auto printList = [&] { PrintKeypadList(*record, r.Ctx.Sender); };
    if (r.Number == 0) {
        Tell(r, "Keypad: Invalid keypad id!");
        printList();
        return;
    }
    const char* stored = r.Number > 0 ? GetListRecord(quint32(r.Number), Tables().Keypads) : nullptr;
    KeypadStruct keypad{};
    if (stored)
        std::memcpy(&keypad, stored, sizeof keypad);
    if (!stored || keypad.ID == 0) {
        Tell(r, "Keypad: Printing keypad list");
        printList();
        return;
    }
    if (keypad.Kind != ExpectedKeypadKind(record->Type)) {
        Tell(r, "Keypad: Invalid keypad type");
        printList();
        return;
    }
    record->KeypadID = keypad.ID;
    StoreTerminal(record);
    Tell(r, "Keypad:" + Field(keypad.Name));
}

void TTerminalRequests::LocationAssignment(TRequest& r)
{
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals))
        return;
    auto printList = [&] { PrintLocationList(*record, r.Ctx.Sender); };
    if (r.Number == 0) {
        Tell(r, "Location: Invalid location id");
        printList();
        return;
    }
    const char* stored = r.Number > 0 ? GetListRecord(quint32(r.Number), Tables().Areas) : nullptr;
    if (!stored || reinterpret_cast<const AreaStruct*>(stored)->ID == 0) {
        Tell(r, "Location: Printing location list");
        printList();
        return;
    }
    const auto* location = reinterpret_cast<const AreaStruct*>(stored);
    ClearTillCounters(*record);
    record->LocationID = location->ID;
    StoreTerminal(record);
    Tell(r, "Location:" + Field(location->Name));
}

void TTerminalRequests::TerminalIndex(TRequest& r)
{
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, r.Till, Tables().Terminals))
        return;
    if (r.Number == 0) {
        Tell(r, "Terminal Index: Invalid Index, " + r.Text);
        return;
    }
    if (record->LocationID == 0) {
        Tell(r, "Terminal Index: No Location Assigned!");
        return;
    }
    const char* stored = GetListRecord(quint32(record->LocationID), Tables().Areas);
    if (!stored || reinterpret_cast<const AreaStruct*>(stored)->ID == 0) {
        Tell(r, "Terminal Index: Invalid Location Assigned!");
        return;
    }
    const QByteArray name = TerminalIndexName(Field(reinterpret_cast<const AreaStruct*>(stored)->Name), r.Number);
    WriteField(record->Name, FromWin1252(name.left(16)));
    record->Flags[kFlagTerminal] = 1;
    StoreTerminal(record);
    Tell(r, "Terminal Index: " + Field(record->Name));
}

} // namespace bv
