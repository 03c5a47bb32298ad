#pragma once
// What the links ask of the subsystems above them: one small interface per subsystem,
// each registered once at start-up on the links host (`SetPayments`, `SetRequestServices`,
// ...). A message whose interface is not registered is logged "No handler for ..." and
// never answered as if it had been handled. Sale intake's interface is in
// sale_intake_service.h; settings (data mode, the sales and update switches) and the
// core's own services (journals, data-access module calls) are read from the core.

#include "core/till_map.h"
#include "links/process_struct.h"
#include "links/sale_intake_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bv {

struct TDispatchContext;
struct TTillRequest;

// One message being dispatched, with what the dispatcher found out about its sender.
struct TDispatchContext {
    Process_Struct& Record;
    KDMStruct Sender;     // the sender's map entry as registered
    QString TerminalName; // from the terminal check
    quint16 LocationID = 0;
    QString LocationName;
};

// Card and payment transactions.
class IPayments {
public:
    virtual ~IPayments() = default;
    // Card-payment function codes: starts a payment thread with a copy of the request.
    virtual void StartCardThread(const Process_Struct& message, const KDMStruct& entry) = 0;
    // Type 0 sub-code '4': a frame for the EFTPOS host.
    virtual void EftposFrame(TDispatchContext& message);
    // 0xF00D: the stored-value balance enquiry.
    virtual void BalanceEnquiry(TDispatchContext& message);
};

// A card request the server makes itself: an event-day order's pre-authorisation (0xF008) or a
// stored payment's follow-up (0xF020 to 0xF024). The payments module provides it; where nothing
// does, the caller logs the request as not handled and treats it as not approved.
struct TCardRequestCall {
    quint16 Till = 0;   // the till the request is made for
    KDMStruct Route;    // where a reply goes; empty: returned to the caller only
    QByteArray Request; // the till request record as a till sends it (220 bytes)
};

class ICardRequests {
public:
    virtual ~ICardRequests() = default;
    // Runs the request on the calling thread and waits: the reply record, empty when none.
    virtual QByteArray RunAndWait(const TCardRequestCall& call) = 0;
    // Starts the request on a thread of its own; false when it was not started.
    virtual bool StartRequest(const TCardRequestCall& call) = 0;
};

// A request a till handler hands to a thread of the services above: what kind, for which
// till, its numbers and text, and the reply route (copied).
struct TTillRequest {
    enum Kind {
        CreditSale,        // A sale terminal, B sale number, Mode 0/1, Text (pull / by text)
        RestoreSale,       // A sale terminal, B sale number, Text (by authorisation)
        SaleReceipt,       // A sale terminal, B sale number, Text (by authorisation)
        EventDayOrder,     // Mode 4/5, A and B the two numbers
        KeySequence,       // A the key sequence
        MemberRequest,     // Mode, A member number, Port, Extra, RequestKind, Flags, Text
        ConsolidatedReport, // A clerk
        ProductNotes,      // A product, B kind, Text the notes program
        StockReport,       // A product (mod 20000), Mode 1 own location
        StockCountDown,    // A product, Mode 1 show, 0 cancel
        StockCountDownList,
        BarcodeLookup,     // Text the barcode
        PrinterError,      // Text the till's message
        FileRequest,       // Text the file name
        KeypadList,        // printed on the till's printer
        LocationList,
    };
    Kind What = CreditSale;
    quint16 Till = 0;
    qint64 A = 0;
    qint64 B = 0;
    int Mode = 0;
    int Port = 0;
    quint16 Extra = 0;
    int RequestKind = 0;
    QByteArray Flags; // member requests: the 32-byte flag block
    QByteArray Text;
    KDMStruct Entry{};
};
const char* TillRequestName(TTillRequest::Kind kind);

// Till request services: the request threads and the central table store.
class IRequestServices {
public:
    virtual ~IRequestServices() = default;
    // Until a service overrides one of these, its message is logged unhandled.
    virtual void StockRequest(const Process_Struct& message, const KDMStruct& entry); // 7, database mode
    virtual void OutsideStock(const Process_Struct& message, const KDMStruct& entry); // 7, file mode
    virtual void ReportRequest(const Process_Struct& message, const KDMStruct& entry); // 8, database mode
    virtual void MemberList(const Process_Struct& message, const KDMStruct& entry);   // 1 and '1'
    // Whether StartCodeDownload is served: until it is, the pending code stays pending.
    virtual bool ServesCodeDownloads() const { return false; }
    // Starts the code download for a till; the thread copies what it needs.
    virtual void StartCodeDownload(qint32 codeID, quint16 till, const KDMStruct& entry);
    // The requests the till handlers start on threads of their own (sale recall, member
    // requests, reports, ...). Until a service overrides it, the request is logged unhandled.
    virtual void StartRequest(const TTillRequest& request);
    // Type 0 table requests ('5', '=', '>', 'n', 'o', 'q') and print jobs ('D').
    virtual void TableRequest(quint8 subCode, TDispatchContext& message);
    virtual void PrintJob(TDispatchContext& message);
};

// Till data downloads: the builders that send records to a till.
class IDownloads {
public:
    virtual ~IDownloads() = default;
    // File mode: whether the record still has an update pending within the selective mask.
    virtual bool HasSelectedUpdates(quint16 till) = 0;
    // File mode update step: sends the first pending kind of update of one terminal;
    // `started` when an update went out; true when the terminal is to be visited again at once.
    // Unhandled: false, nothing started.
    virtual bool SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started);
    // The location's records (location settings, seats, price level) for a location change.
    virtual void SendSeatConfig(quint16 till, quint16 locationID, const KDMStruct& entry);
    // The keypad for a keypad change (`keypadID` instead of the stored one) or a resend (0).
    virtual void SendKeypadUpdate(quint16 till, qint32 keypadID, bool change, const KDMStruct& entry);
    // Enables or disables a product (or every product of a category) at the till's location.
    virtual void SetPLUEnabled(bool enable, bool category, quint16 till, qint32 id, const KDMStruct& entry);
    // Database mode: a set-up request (location, keypad, printer, index, swap, ...) served
    // through the business objects.
    virtual void DatabaseRequest(quint16 code, TDispatchContext& message);
    // The links could not deliver a message of `kind` to `till`.
    virtual void MessageSendFailed(quint16 till, qint32 kind) { Q_UNUSED(till); Q_UNUSED(kind); }
};

// The kitchen-monitor module library.
class IKitchenMonitor {
public:
    virtual ~IKitchenMonitor() = default;
    virtual void KitchenMessage(const Process_Struct& message) = 0; // 5 and 133
    // Sale blocks '~' and '/': (till, block from Msg[1], count mod 256, last, flag A, flag B, extra or -1).
    virtual void KitchenSale(qint32 till, const quint8* block, quint8 count, bool last, bool flagA, bool flagB,
                             int extra) = 0;
    virtual void TillNotify(quint16 till, quint16 locationID, quint8 type, const QString& name) = 0;
};

// Terminal traffic served by the links' own handlers (terminal_requests.h): port
// messages, function requests, tips and takings, type 0 and table backups; screen data,
// snapshots and unprinted jobs come with the screen links.
class ITerminalTraffic {
public:
    virtual ~ITerminalTraffic() = default;
    virtual void PortMessage(const Process_Struct& message, const KDMStruct& entry) = 0;   // 'D'
    virtual void SnapshotBlock(const Process_Struct& message, const KDMStruct& entry) = 0; // 1 with 08 FF
    virtual bool FunctionRequest(TDispatchContext& message) = 0;                            // 'F'
    virtual bool TipsTakings(TDispatchContext& message) = 0;                                // 'H'
    virtual bool ScreenData(TDispatchContext& message) = 0;                                 // '9'
    virtual bool PrintNotPrinted(TDispatchContext& message) = 0;                            // 127
    virtual bool TypeZero(TDispatchContext& message) = 0;                                    // 0
    virtual bool TableBackup(TDispatchContext& message) = 0;                                 // '3'
};

// Till and system setup: the terminal-test dialog's records.
class ITerminalTests {
public:
    virtual ~ITerminalTests() = default;
    virtual void NoReply(quint16 till) = 0;
    virtual void Result(quint16 till, quint32 highLag) = 0;
};

// The database's boot log.
class IBootLog {
public:
    virtual ~IBootLog() = default;
    virtual void InsertBootLog(quint16 till, int resetType) = 0;
};

// The main window's "Request Updates" action.
class IUpdateRequests {
public:
    virtual ~IUpdateRequests() = default;
    virtual void RequestUpdates() = 0;
};

// Cash-up's tables: the tips and takings a clerk enters at a till.
class ITipsTakings {
public:
    virtual ~ITipsTakings() = default;
    // False for an invalid amount (nothing stored).
    virtual bool SaveTipsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) = 0;
    virtual bool SaveTakingsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount) = 0;
};

// Database mode: the stock count-down a till shows or cancels (0xFC39, 0xFC3A) and the stock
// quantity report it asks for (0xFC3D, 0xFC3F), answered from sale intake's stock services.
class IStockTillRequests {
public:
    virtual ~IStockTillRequests() = default;
    virtual void StockCountDown(const TTillRequest& request) = 0; // A the product, Mode 1 show, 0 cancel
    virtual void StockReport(const TTillRequest& request) = 0;    // A the product, Mode 1 own location
};

// Database mode: what a till asks of the business objects at once (clock-in, table backups,
// set-up requests); the program provides it in database mode.
class IDatabaseTillRequests {
public:
    virtual ~IDatabaseTillRequests() = default;
    // 'H' clock-in: clocks the clerk on at the till's location (`jobCode` 0: the clerk's own);
    // the text for the till, empty when there is nothing to say.
    virtual QString ClockIn(qint32 clerk, qint32 till, qint32 jobCode, const QDateTime& when) = 0;
    // '3': the rows of one backup profile of a till removed; false when not done.
    virtual bool DeleteTableBackup(qint32 till, int profile) = 0;
    // '3': one block stored; false when not stored.
    virtual bool InsertTableBackup(const QDateTime& when, qint32 till, quint16 order, int profile,
                                   const QByteArray& message) = 0;
    // 'F' set-up requests (swap, printer, keypad, location, terminal index): the provider
    // answers the till with message lines.
    virtual void SetUpRequest(quint16 code, const QByteArray& text, const TDispatchContext& message) = 0;
    // 0xFC3E: the product of that PLU taken out of the stock family of the till's location.
    virtual void RemoveFromStockFamily(qint32 till, qint32 plu) = 0;
    // True when the organisation of the till's location takes member look-ups to the central
    // loyalty service (option 184 "L").
    virtual bool CentralLoyalty(quint16 till) = 0;
    // 0xFC34 kind 1: the printout of a product's notes for the till (its description and the
    // notes of the till's department, else its own, then the organisation's trailer).
    virtual QByteArray ProductNotesText(quint16 till, qint32 plu) = 0;
};

// The keypad snoop panels of the till screen windows, made by the program's forms: a panel
// drawn as the till's keypad (terminal type `type` until its keypad loads), embedded in the
// till's display window under `caption` and started for the till.
class ISnoopPanels {
public:
    virtual ~ISnoopPanels() = default;
    virtual void ShowSnoopPanel(quint16 till, int type, const QString& caption) = 0;
};

// The snapshot windows of till screens, made by the program's forms: a header opens (or
// resets) the till's window, each block is painted at the place its number gives.
class ISnapshotWindows {
public:
    virtual ~ISnapshotWindows() = default;
    virtual bool ShowHeader(qint32 till, int height, int width, int bitsPerPixel, int blocks) = 0;
    // False when the till has no window or the block runs past the picture.
    virtual bool DrawBlock(qint32 till, int block, const quint8* words) = 0;
    // Asks a till for its screen (the terminal manager); false when it could not be asked.
    virtual bool RequestSnapshot(qint32 till)
    {
        (void)till;
        return false;
    }
};

// The registered interfaces; a null pointer is one not registered.
struct TLinkServices {
    ISaleIntake* SaleIntake = nullptr;
    IPayments* Payments = nullptr;
    IRequestServices* Requests = nullptr;
    IDownloads* Downloads = nullptr;
    IKitchenMonitor* KitchenMonitor = nullptr;
    ITerminalTraffic* Traffic = nullptr;
    ITerminalTests* TerminalTests = nullptr;
    IBootLog* BootLog = nullptr;
    IUpdateRequests* UpdateRequests = nullptr;
    ITipsTakings* TipsTakings = nullptr;
    IDatabaseTillRequests* DatabaseRequests = nullptr;
    IStockTillRequests* StockRequests = nullptr;
    ISnoopPanels* SnoopPanels = nullptr;
    ISnapshotWindows* SnapshotWindows = nullptr;
};

// The log line of a message whose interface is not registered: the first of each kind
// (`what`) is written, the rest are counted until `ReportNoHandlerCounts`.
void LogNoHandler(const char* what, const Process_Struct& message);
void LogNoHandler(const char* what, quint16 till);
// "No handler for <what>, <detail>".
void LogNoHandler(const char* what, const QString& detail);
// One line per kind met more than once ("No handler for <what>: <n> more not handled"), then
// starts again; the links host's Stop writes it.
void ReportNoHandlerCounts();

// Calls `call(*service)` when the interface is registered; otherwise logs and does nothing.
template <class Service, class Call>
void CallService(Service* service, const char* what, const Process_Struct& message, Call&& call)
{
    if (service)
        call(*service);
    else
        LogNoHandler(what, message);
}

// The same for a dispatcher step: `unhandled` is its result when the interface is not registered.
template <class Service, class Call>
bool CallService(Service* service, const char* what, const Process_Struct& message, bool unhandled, Call&& call)
{
    if (service)
        return call(*service);
    LogNoHandler(what, message);
    return unhandled;
}

} // namespace bv
