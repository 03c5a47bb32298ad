#pragma once
// A till sending its sales as a till does: blocks of up to 31 entries, the next one
// after the previous block's acknowledgement ('Q'), the sale done at its 'A' (sale id
// and entry total), an unanswered block sent again, then the clear-buffer message. It
// talks through an Ethernet module or a site-link relay.

#include "ecm_sim_module.h"
#include "intake/sale_entries.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace bv::sim {

// The date entry of `when` (kind 0xFFF5).
SaleEntry DateEntry(const QDateTime& when);
// A sale: its date entry, then `lines` product lines made from `seed`.
QList<SaleEntry> SaleEntries(int lines, quint32 seed, const QDateTime& when);
// The sales messages ('S' and the 253-byte body) of a sale: blocks numbered 1, 2, ...
// and the last numbered 0; an empty sale is one block of no entries.
QList<QByteArray> SaleMessages(quint16 saleId, const QList<SaleEntry>& entries);
// One sales message of the given block number and entries (at most 31).
QByteArray SaleMessage(quint16 saleId, quint8 blockNumber, const QList<SaleEntry>& entries);
// The clear-buffer message.
QByteArray ClearBufferMessage();

class SimSaleTill : public QObject {
public:
    // The till talks through `module`, whose frames it takes over.
    SimSaleTill(EcmSimModule& module, quint16 till, QObject* parent = nullptr);
    // The till talks through `carrier`, whose owner hands it its frames (`Frame`).
    SimSaleTill(TillCarrier& carrier, quint16 till, QObject* parent = nullptr);

    // Sends the sale; false when a sale is still going.
    bool Send(quint16 saleId, const QList<SaleEntry>& entries);
    bool Busy() const { return !blocks_.isEmpty(); }
    void Clear();
    // Sends the block waiting for its acknowledgement again (after a reconnection).
    void Resume() { SendCurrent(); }

    int ResendMs = 1000;
    QList<quint16> Acknowledged; // sales whose 'A' came with the right total
    QList<QByteArray> Acks;      // every 'Q' and 'A' received, in order
    std::function<void(quint16 saleId)> OnAcknowledged;
    // Every 'Q' or 'A', before the next block leaves.
    std::function<void(const QByteArray& ack)> OnAck;
    // A frame from the carrier; called by whoever shares one carrier among several tills.
    void Frame(const SimFrame& f);

private:
    void SendCurrent();

    TillCarrier& carrier_;
    quint16 till_;
    quint16 saleId_ = 0;
    quint32 total_ = 0;
    QList<QByteArray> blocks_;
    QTimer resend_;
};

} // namespace bv::sim
