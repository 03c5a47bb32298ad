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

#include <QString>

namespace bv {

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
};

// Till request services: the request threads and the central table store.
class IRequestServices {
public:
    virtual ~IRequestServices() = default;
    virtual void StockRequest(const Process_Struct& message, const KDMStruct& entry) = 0; // 7, database mode
    virtual void OutsideStock(const Process_Struct& message, const KDMStruct& entry) = 0; // 7, file mode
    virtual void ReportRequest(const Process_Struct& message, const KDMStruct& entry) = 0; // 8, database mode
    virtual void MemberList(const Process_Struct& message, const KDMStruct& entry) = 0;   // 1 and '1'
    // Starts the code download for a till; the thread copies what it needs.
    virtual void StartCodeDownload(qint32 codeID, quint16 till, const KDMStruct& entry) = 0;
    // Type 0: table requests, forwarding, remote print, EFTPOS link. The result is the dispatcher's.
    virtual bool TypeZero(TDispatchContext& message) = 0;
    virtual bool TableBackup(TDispatchContext& message) = 0; // '3'
};

// Till data downloads.
class IDownloads {
public:
    virtual ~IDownloads() = default;
    // File mode: whether the record still has an update pending within the selective mask.
    virtual bool HasSelectedUpdates(quint16 till) = 0;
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

// Terminal traffic whose handlers come with later parts of the links: port messages,
// function requests, tips and takings, screen data, snapshots and unprinted jobs.
class ITerminalTraffic {
public:
    virtual ~ITerminalTraffic() = default;
    virtual void PortMessage(const Process_Struct& message, const KDMStruct& entry) = 0;   // 'D'
    virtual void SnapshotBlock(const Process_Struct& message, const KDMStruct& entry) = 0; // 1 with 08 FF
    virtual bool FunctionRequest(TDispatchContext& message) = 0;                            // 'F'
    virtual bool TipsTakings(TDispatchContext& message) = 0;                                // 'H'
    virtual bool ScreenData(TDispatchContext& message) = 0;                                 // '9'
    virtual bool PrintNotPrinted(TDispatchContext& message) = 0;                            // 127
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
};

// The one log line of a message whose interface is not registered.
void LogNoHandler(const char* what, const Process_Struct& message);
void LogNoHandler(const char* what, quint16 till);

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
