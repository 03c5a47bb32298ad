#pragma once
// The dispatcher of till messages: the hand-off every link calls (kinds served at once,
// the rest onto the process queue) and `ProcessTillMessage`, which the process-queue
// thread runs in the main thread on each queued record: registration, first stage, terminal
// check, second stage. Boot and version reports are answered here too.

#include "core/till_map.h"
#include "links/link_services.h"
#include "links/process_struct.h"

namespace bv {

class TLinksHost;

class TTillDispatcher {
public:
    explicit TTillDispatcher(TLinksHost& host);

    void ReceiveTerminalMessage(qint32 PortNum, qint32 TillID, const quint8* Data, qint32 Length, quint8 SocketNum,
                                const QString& PeerAddr, qint32 SiteID);
    bool ProcessTillMessage(Process_Struct* record);

private:
    bool HandOffImmediate(Process_Struct& record, const KDMStruct& entry, bool online);
    void StockKind(Process_Struct& record, const KDMStruct& entry, bool online);
    void ColdBootAnswer(Process_Struct& record);
    bool BootReport(Process_Struct& record);
    void ColdBootNotify(Process_Struct& record);
    bool DispatchSecondStage(TDispatchContext& ctx);
    bool KitchenSaleBlock(Process_Struct& record);
    bool KeypadJournalLine(TDispatchContext& ctx);
    bool OnLineElsewhere(const Process_Struct& record);
    bool SaleBlock(TDispatchContext& ctx);
    bool SaleBufferStatus(TDispatchContext& ctx);
    bool ModuleReport(Process_Struct& record);
    void MarkSaleReceived(quint16 terminal, qint32 value);

    TLinksHost& host_;
};

} // namespace bv
