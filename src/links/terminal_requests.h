#pragma once
// The links' own handlers of till traffic: port messages ('D'), function requests ('F'),
// tips, takings and clock-in ('H'), type 0 (forwarding, tables, print, EFTPOS link) and
// table backups ('3'). Registered on the host as its ITerminalTraffic. What a later
// subsystem serves goes through that subsystem's interface (link_services.h), which logs
// the request unhandled until it is filled.

#include "links/link_services.h"

#include <QByteArray>
#include <vector>
#include <span>

namespace bv {

class TLinksHost;
struct TillStruct;

class TTerminalRequests : public ITerminalTraffic {
public:
    explicit TTerminalRequests(TLinksHost& host);

    // The local store's connection (file mode: table backups, tips and takings).
    QString LocalStore = QStringLiteral("Kestrum32DB");

    void PortMessage(const Process_Struct& message, const KDMStruct& entry) override;
    void SnapshotBlock(const Process_Struct& message, const KDMStruct& entry) override;
    bool FunctionRequest(TDispatchContext& message) override;
    bool TipsTakings(TDispatchContext& message) override;
    bool ScreenData(TDispatchContext& message) override;
    bool PrintNotPrinted(TDispatchContext& message) override;
    bool TypeZero(TDispatchContext& message) override;
    bool TableBackup(TDispatchContext& message) override;

    // "POS Terminal Status" of the terminal on its report printer (or the one it is routed
    // to); the database-mode swap asks for it too. Nothing when the terminal has no record.
    void PrintTillStatus(quint16 till, const KDMStruct& entry);

private:
    // One function request: the record, its code and its text (terminated copy).
    struct TRequest {
        TDispatchContext& Ctx;
        quint16 Code = 0;
        quint16 Till = 0;
        QByteArray Text;
        qint32 Number = 0; // the whole text as a signed decimal, 0 when it is not one
    };

    // How a row of the code table ends: the common end, its own end, or the dispatcher's false.
    enum class TEnd { Common, Own, Failed };
    using THandler = TEnd (TTerminalRequests::*)(TRequest& r);
    // One row of the function-code table: the codes First..Last, whether it serves only
    // database mode (in file mode then only the common end), the shortest request it reads,
    // its handler.
    struct TFunctionRow {
        quint16 First;
        quint16 Last;
        bool DatabaseOnly;
        int MinLength;
        THandler Handler;
    };
    static std::span<const TFunctionRow> FunctionTable();

    bool Dispatch(TRequest& r);
    void CommonEnd(const TRequest& r);
    bool DefaultRow(TRequest& r);
    // The rows' handlers.
    TEnd ProductNotesOrStock(TRequest& r);
    // Prints a product's notes on the till's printer (or the one its port routes to); false
    // when the printer is another till that is not on line (no common end then).
    bool PrintProductNotes(TRequest& r, qint32 plu);
    TEnd ProductEnabling(TRequest& r);
    TEnd StockCountDown(TRequest& r);
    TEnd StockReport(TRequest& r);
    TEnd StockFamilyRemove(TRequest& r);
    TEnd LocationChange(TRequest& r);
    TEnd KeypadChange(TRequest& r);
    TEnd ClerkPrompt(TRequest& r);
    TEnd KeypadResend(TRequest& r);
    TEnd ReceiptMode(TRequest& r);
    TEnd JournalMode(TRequest& r);
    TEnd SaleThread(TRequest& r);
    TEnd CommonEndOnly(TRequest& r);
    TEnd SwapRequest(TRequest& r);
    TEnd FullUpdateRequest(TRequest& r);
    template <void (TTerminalRequests::*FileMode)(TRequest&)>
    TEnd SetUpRequest(TRequest& r);
    TEnd StockCountDownList(TRequest& r);
    TEnd EventDayOrder(TRequest& r);
    TEnd TableNames(TRequest& r);
    TEnd LocationPrinters(TRequest& r);
    TEnd KeySequence(TRequest& r);
    TEnd BalanceEnquiry(TRequest& r);

    void DatabaseRequest(TRequest& r, const char* what);
    // Database mode: a set-up request served by the business objects.
    void ObjectsSetUpRequest(TRequest& r);
    void StartProductRequest(const TRequest& r, const TTillRequest& request);
    void QueueUpdate(quint16 till, int kind, const QString& data = {});
    // Set-up requests (file mode).
    void Swap(TRequest& r);
    void SwapTillReferences(quint16 a, quint16 b);
    void PrintTillStatus(const TillStruct& mine, const KDMStruct& entry);
    // The entry and port of the terminal's report printer (its own, or the on-line terminal it
    // is routed to); false, logged, when there is none.
    bool ReportPrinter(const TillStruct& mine, const KDMStruct& entry, KDMStruct& to, qint32& port, QByteArray* printerName);
    // The keypads of the terminal's kind, or the locations, on its report printer.
    void PrintKeypadList(const TillStruct& mine, const KDMStruct& entry);
    void PrintLocationList(const TillStruct& mine, const KDMStruct& entry);
    void FullUpdate(TRequest& r);
    void PrinterAssignment(TRequest& r);
    TillStruct* IndexedPrinter(const TillStruct& mine, int index, bool& met);
    qint32 PrinterRoute(TillStruct& mine, TillStruct& printer);
    void KeypadAssignment(TRequest& r);
    void LocationAssignment(TRequest& r);
    void TerminalIndex(TRequest& r);

    // Port messages ('D'): one handler per port group.
    struct TPortMsg;
    struct TPortRow {
        int Port;
        void (TTerminalRequests::*Handler)(TPortMsg& p);
    };
    static std::span<const TPortRow> PortTable();
    void MemberRequest(const TPortMsg& p, int mode, qint32 number, int port, quint16 extra, int kind,
                       const QByteArray& text);
    void MemberTiming(TPortMsg& p);
    void CardReader(TPortMsg& p);
    void MemberEntry(TPortMsg& p);
    void BarcodeLookup(TPortMsg& p);
    void PortFileRequest(TPortMsg& p);
    void PrinterError(TPortMsg& p);
    void PinpadRelay(TPortMsg& p);

    bool Tell(const TRequest& r, const QByteArray& text);
    bool Ack(const TDispatchContext& ctx, int priority);
    void StoreTerminal(TillStruct* record);
    void StartRequest(TTillRequest request);

    TLinksHost& host_;
};

// The terminal's name for an index at a location: the name cut to 14 characters when it
// has 15 or more, "-" and the index.
QByteArray TerminalIndexName(const QByteArray& locationName, int index);
// The keypad kind (9, 21, 7 for printers, else 1) a terminal type takes.
quint8 ExpectedKeypadKind(quint8 type);
// The digits at the end of a name (trailing blanks skipped); -1 without any.
int TrailingNumber(const QByteArray& name);
// "POS Terminal Status": what an assigned printer prints about a terminal, feed and cut at the end.
QByteArray TerminalStatusText(quint16 number, const QString& version, const QByteArray& name, const QByteArray& locationName,
                              const QByteArray& printerName);
// A list for a till's printer: the title, a rule, "<number> <name>" per row, feed and cut.
QByteArray NumberedListText(const QByteArray& title, const std::vector<std::pair<int, QByteArray>>& rows);
// The number of a text read as a whole signed decimal; 0 when it is not one.
qint32 RequestNumber(const QByteArray& text);
// Card number from port data: digits through the area's mask (empty: every digit).
qint32 CardNumberFromData(const QByteArray& data, int walk, const QByteArray& mask, bool useMask);

} // namespace bv
