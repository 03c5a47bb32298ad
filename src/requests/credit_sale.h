#pragma once
// `TCreditSaleThread`: a till recalls an earlier sale by its check reference ("terminal.sale")
// or a card reference text, to credit it (prices negated) or pull it (as sold). File mode reads
// the local store's tblSaleHeader and tblSaleItems on the thread's own connection; database mode
// the captured sales, the current event's sales and, for a card reference, the tips. The lines go
// back in `RecallReply` packets (type 19, 's', at most 29 entries, a text line never split).

#include "core/till_map.h"
#include "links/link_services.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace bv {

struct TCreditSaleRequest {
    KDMStruct ReplyRoute{};
    quint16 TillNumber = 0;
    qint32 RefTerminal = 0;
    qint32 RefSale = 0;
    bool CreditFlag = false;
    QString RefText; // card reference; empty for a check reference
};
TCreditSaleRequest CreditSaleRequestOf(const TTillRequest& request);

// Where a recall's answers go: the till's message line, the activity log and the packets.
struct TRecallReplies {
    std::function<void(const QString&)> Status;
    std::function<void(const QString&)> Notice;
    std::function<bool(const QByteArray&)> Packet;
};

// The packets of one recall: entries gathered and sent at 29; a text line (three entries) sent
// on in a new packet when the one being built holds 26 or more.
class TRecallPackets {
public:
    explicit TRecallPackets(const TRecallReplies& replies) : replies_(replies) {}
    void Entry(quint16 code, quint16 qualifier, qint32 value);
    void Text(quint16 plu, const QString& text);
    void Item(quint16 plu, double quantity, qint32 unitPrice);
    void Flush();
    int Sent() const { return sent_; }

private:
    const TRecallReplies& replies_;
    QByteArray entries_;
    int count_ = 0;
    int sent_ = 0;
};

// Whether a till of `type` with the firmware `version` (hundredths) and `revision` takes text
// lines; otherwise `notice` says which firmware it needs.
bool RecallStringSupport(int type, int version, int revision, QString& notice);

// File mode: the sale from the local store behind `connection` (the calling thread's).
void RecallFromLocalStore(const TCreditSaleRequest& request, bool stringSupport, const QString& connection,
                          const TRecallReplies& replies);
// Database mode: captured sales, then the current event's sales, then the tip retry.
void RecallFromDatabase(const TCreditSaleRequest& request, const QString& refText, bool retry,
                        const TRecallReplies& replies);

// Runs one recall on a thread of its own; its replies go through the send queue.
void StartCreditSale(TCreditSaleRequest request);
bool WaitForCreditSales(int ms);

} // namespace bv
