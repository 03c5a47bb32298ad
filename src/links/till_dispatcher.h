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
    // Where a kind is served: at the hand-off (never queued), before the terminal check, or after it.
    enum class TStage { HandOff, First, Second };
    struct TRoute;
    using TServe = bool (TTillDispatcher::*)(const TRoute& route, TDispatchContext& ctx, bool online);
    // One row of the routing table: a kind, its stage, the condition under which the row
    // applies (none: always; a hand-off row that does not apply leaves the record for the
    // queue), whether the till must be on line (else the record is dropped unanswered),
    // what serves it ("No handler for <what>" until its service is registered) and how.
    struct TRoute {
        quint8 Kind;
        TStage Stage;
        bool (*When)(const Process_Struct& record);
        bool NeedsOnLine;
        const char* What;
        TServe Serve;
    };
    static const TRoute* FindRoute(const Process_Struct& record, TStage stage);

    // A call of a registered service: `Call` takes the context (its result is the
    // dispatcher's), the record and route, or the record.
    template <auto Service, auto Call>
    bool Serve(const TRoute& route, TDispatchContext& ctx, bool online);
    // The dispatcher's own steps.
    bool PollAnswer(const TRoute& route, TDispatchContext& ctx, bool online);
    bool StockKind(const TRoute& route, TDispatchContext& ctx, bool online);
    bool SnapshotOrMemberList(const TRoute& route, TDispatchContext& ctx, bool online);
    bool ColdBootAnswerStep(const TRoute& route, TDispatchContext& ctx, bool online);
    bool CardPaymentStep(const TRoute& route, TDispatchContext& ctx, bool online);
    bool BanquetMessage(const TRoute& route, TDispatchContext& ctx, bool online);
    bool BootReportStep(const TRoute& route, TDispatchContext& ctx, bool online);
    bool KitchenSaleBlock(const TRoute& route, TDispatchContext& ctx, bool online);
    bool KeypadJournalLine(const TRoute& route, TDispatchContext& ctx, bool online);
    bool SaleBlock(const TRoute& route, TDispatchContext& ctx, bool online);
    bool Rec90(const TRoute& route, TDispatchContext& ctx, bool online);
    bool SaleBufferStatus(const TRoute& route, TDispatchContext& ctx, bool online);
    bool Idle(const TRoute& route, TDispatchContext& ctx, bool online);
    bool ModuleReport(const TRoute& route, TDispatchContext& ctx, bool online);

    bool HandOffImmediate(Process_Struct& record, const KDMStruct& entry, bool online);
    bool DispatchSecondStage(TDispatchContext& ctx);
    void ColdBootAnswer(Process_Struct& record);
    bool BootReport(Process_Struct& record);
    void ColdBootNotify(Process_Struct& record);
    bool OnLineElsewhere(const Process_Struct& record);
    void MarkSaleReceived(quint16 terminal, qint32 value);

    TLinksHost& host_;
};

} // namespace bv
