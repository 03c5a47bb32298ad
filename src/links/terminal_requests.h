#pragma once
// The links' own handlers of till traffic: port messages ('D'), function requests ('F'),
// tips, takings and clock-in ('H'), type 0 (forwarding, tables, print, EFTPOS link) and
// table backups ('3'). Registered on the host as its ITerminalTraffic. What a later
// subsystem serves goes through that subsystem's interface (link_services.h), which logs
// the request unhandled until it is filled.

#include "links/link_services.h"

#include <QByteArray>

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

private:
    // One function request: the record, its code and its text (terminated copy).
    struct TRequest {
        TDispatchContext& Ctx;
        quint16 Code = 0;
        quint16 Till = 0;
        QByteArray Text;
        qint32 Number = 0; // the whole text as a signed decimal, 0 when it is not one
    };

    bool Dispatch(TRequest& r);
    void CommonEnd(const TRequest& r);
    bool DefaultRow(TRequest& r);
    void ClerkPrompt(TRequest& r);
    void SaleThread(TRequest& r);
    bool LocationChange(TRequest& r);
    bool KeypadChange(TRequest& r);
    void KeypadResend(TRequest& r);
    void ProductNotesOrStock(TRequest& r);
    void ProductEnabling(TRequest& r);
    void QueueUpdate(quint16 till, int kind, const QString& data = {});
    // Set-up requests (file mode).
    void Swap(TRequest& r);
    void FullUpdate(TRequest& r);
    void PrinterAssignment(TRequest& r);
    void KeypadAssignment(TRequest& r);
    void LocationAssignment(TRequest& r);
    void TerminalIndex(TRequest& r);

    bool Tell(const TRequest& r, const QByteArray& text);
    bool Ack(const TDispatchContext& ctx, int priority);
    void StoreTerminal(TillStruct* record);
    void StartRequest(TTillRequest request);
    void PortMemberRequest(const Process_Struct& m, const KDMStruct& entry, TillStruct* record, int port,
                           const QByteArray& data);

    TLinksHost& host_;
};

// The terminal's name for an index at a location: the name cut to 14 characters when it
// has 15 or more, "-" and the index.
QByteArray TerminalIndexName(const QByteArray& locationName, int index);
// The number of a text read as a whole signed decimal; 0 when it is not one.
qint32 RequestNumber(const QByteArray& text);
// Card number from port data: digits through the area's mask (empty: every digit).
qint32 CardNumberFromData(const QByteArray& data, int walk, const QByteArray& mask, bool useMask);

} // namespace bv
