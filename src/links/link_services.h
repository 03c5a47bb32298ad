#pragma once
// The seams of the links: what they hand to other subsystems (sale intake, requests,
// payments, downloads, module libraries) and the settings they read. Each owner fills
// its member at start-up. A message whose handler is still unset is logged as
// unhandled and never answered as if it had been handled.

#include "core/till_map.h"
#include "links/process_struct.h"

#include <functional>

namespace bv {

// One message being dispatched, with what the dispatcher found out about its sender.
struct TDispatchContext {
    Process_Struct& Record;
    KDMStruct Sender;     // the sender's map entry as registered
    QString TerminalName; // from the terminal check
    quint16 LocationID = 0;
    QString LocationName;
};

// Message handlers return the dispatcher's result (false only where the Parts say so).
using DispatchHandler = std::function<bool(TDispatchContext&)>;
// A kind the hand-off serves at once; `entry` is the sender's entry (till number 0 when off line).
using ImmediateHandler = std::function<void(Process_Struct&, const KDMStruct& entry)>;

struct TLinkServices {
    // Settings record and main window switches.
    std::function<bool()> DatabaseMode;  // byte 1874; file mode when unset
    std::function<bool()> SalesIntakeOn; // byte 630, the "Sales" menu item; on when unset
    std::function<bool()> UpdatesOn;     // byte 252, the "Update" menu item
    std::function<bool()> OutsideStockOn;

    // Sale intake: stores the block and queues its acknowledgement; false when not stored.
    std::function<bool(const quint8* requestBlock, const QString& name, quint16 locationID,
                       const QString& locationName, const KDMStruct& sender, bool flag)>
        HandleSaleBlock;
    // Sale-buffer status 'h': stores a sale left in the till's buffer; true when cleared.
    std::function<bool(quint16 till, const QString& name, quint16 locationID, const QString& locationName)>
        RecoverLostSale;
    std::function<bool(quint16 till, quint8 value)> WriteKeypadJournalLine;

    // Dispatcher types built by other subsystems.
    DispatchHandler TypeZero;        // 0: tables, forwarding, print, EFTPOS link
    DispatchHandler TableBackup;     // '3'
    DispatchHandler PrintNotPrinted; // 127
    DispatchHandler ScreenData;      // '9'
    DispatchHandler FunctionRequest; // 'F'
    DispatchHandler TipsTakings;     // 'H'
    DispatchHandler BanquetMessage;  // 4
    DispatchHandler KitchenMessage;  // 5, 133
    // Kitchen-monitor sale blocks: (till, block from Msg[1], count mod 256, last, flag A, flag B, extra or -1).
    std::function<void(qint32 till, const quint8* block, quint8 count, bool last, bool flagA, bool flagB, int extra)>
        KitchenSale;
    // Boot notifications of the module libraries.
    std::function<void(quint16 till, quint16 locationID, quint8 type, const QString& name)> KMTillNotify;
    std::function<void(quint16 till)> BanquetTillNotify;

    // Kinds served at once by the hand-off.
    ImmediateHandler PortMessage;     // 'D'
    ImmediateHandler StartCardThread; // card-payment function codes
    ImmediateHandler StockRequest;    // 7, database mode codes 5-8, 12, 14, 16, 17
    ImmediateHandler OutsideStock;    // 7, file mode
    ImmediateHandler ReportRequest;   // 8, database mode
    ImmediateHandler SnapshotBlock;   // 1 with 08 FF
    ImmediateHandler MemberList;      // 1 and '1'

    // Database-mode update rows and the code download.
    std::function<void(quint16 till, int kind, bool priority, const QString& data)> AddTillUpdate;
    std::function<void(quint16 till, int kind, const QString& data, bool priority)> SetTillUpdate2;
    std::function<void(quint32 dbTag, bool done)> FinishUpdateRequest;
    std::function<void()> RequestPendingTillUpdates;
    std::function<void(quint16 till, const QStringList& texts)> TillInformationSet;
    // Database mode: the TILLONLINEDATA packets of the tills on line.
    std::function<void(const QString& packet)> TillOnlinePacket;
    std::function<void()> RequestUpdates; // the main window's "Request Updates" action
    // Starts the code download for a till (code id, record, entry); the thread copies what it needs.
    std::function<void(qint32 codeID, quint16 till, const KDMStruct& entry)> StartCodeDownload;
    std::function<void(quint16 till, int resetType)> InsertBootLog;
    // The port's settings say remote (modem) line.
    std::function<bool(int slot)> IsRemotePort;
    // The terminal-test dialog's records.
    std::function<void(quint16 till)> TestNoReply;
    std::function<void(quint16 till, quint32 highLag)> TestResult;
    // File mode: whether the record still has an update pending within the selective mask.
    std::function<bool(quint16 till)> HasSelectedUpdates;
};

} // namespace bv
