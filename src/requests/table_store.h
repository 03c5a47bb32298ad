#pragma once
// The central open-table store: the handlers of the tills' table messages (type 0, codes 53,
// 61, 62, 110, 111 and 113) in both data modes, run one message at a time on the store's
// thread (table_store_thread.h). Each message is handled in one transaction of its rows;
// a failure rolls it back, is logged and gets no reply, so the till asks again.

#include "core/till_map.h"
#include "requests/table_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

namespace bv {

// A copy of one table message with what the handlers need of the main thread.
struct TTableMessage {
    QByteArray Bytes; // from the type byte on, as long as the message
    quint16 Terminal = 0;
    KDMStruct Route;
    bool DatabaseMode = false;
    quint16 CoversPLU = 0;   // file mode: the settings record's covers product
    quint32 AuthNumberPLU = 0;
};

// Where the replies go: the links' send queue in the program.
class ITableReplies {
public:
    virtual ~ITableReplies() = default;
    // A reply of message type 19, priority 2; false when it was not queued.
    virtual bool Send(quint16 till, const KDMStruct& route, const QByteArray& payload) = 0;
    // The 32-character message line ('D', kind 1).
    virtual bool SendText(quint16 till, const KDMStruct& route, const QByteArray& text) = 0;
};

// The send queue's PushMsgToQueue and SendPrinterLine.
class TLinkTableReplies final : public ITableReplies {
public:
    bool Send(quint16 till, const KDMStruct& route, const QByteArray& payload) override;
    bool SendText(quint16 till, const KDMStruct& route, const QByteArray& text) override;
};

// Table message codes.
namespace TableCode {
constexpr quint8 List = 53, ListRange = 61, RecallAck = 62, Packet = 110, Recall = 111, Numbers = 113;
}

class TTableStore {
public:
    TTableStore(ITableRows& rows, ITableReplies& replies) : rows_(rows), replies_(replies) {}
    void Handle(const TTableMessage& message);

    // The current time; tests set it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    static constexpr int MaxListEntries = 31;  // a list reply within 256 bytes
    static constexpr int NameRecordsPerMessage = 14;

private:
    void SendTableNumbers(const TTableMessage& m);
    void SubmitTable(const TTableMessage& m);
    void RecallTable(const TTableMessage& m);
    void ProcessTableAck(const TTableMessage& m);
    void SendTableList(const TTableMessage& m);
    void SendTableListRange(const TTableMessage& m);
    // Builds, records and sends one recall packet; false when nothing was sent.
    bool SendRecallPacket(const TTableMessage& m, const QByteArray& message, TStoreTable& table, TStoreItems& items);
    void ApplyEntries(const TTableMessage& m, TStoreTable& table, TStoreItems& items, int n, qint32& firstClerk);
    bool TableExists(qint32 host, qint32 logical);

    bool Db() const { return rows_.DatabaseMode(); }
    ITableRows& rows_;
    ITableReplies& replies_;
};

// Database mode, host 2, tables below 50000: the stored packet goes on to the event-day order
// thread with the acknowledgement it is to send. Unset: logged "No handler for ...".
struct TEventDayOrderPacket {
    qint32 Table = 0;   // the table number
    int Entries = 0;    // entries of the packet
    bool Final = false; // the tab is settled
    bool IsNew = false; // the packet made the table's row
    qint32 Clerk = 0;   // the table's clerk, or the packet's first
};
using TEventDayOrderTableHandler =
    std::function<void(const TTableMessage& message, const TEventDayOrderPacket& packet, const QByteArray& ack)>;
void SetEventDayOrderTableHandler(TEventDayOrderTableHandler handler);

// TotalValue from the items: priced items (PLU below 60000) add their amount, adjustments
// (65520, 65522) take their price off unless their quantity is 65496 to 65503; text groups
// and items to delete count nothing. `second`, when given, gets the second total.
qint32 RecalcTableTotal(const TStoreItems& items, qint32* second = nullptr);
// Items not claimed and not to be deleted.
int CountUnsentItems(const TStoreItems& items);

} // namespace bv
