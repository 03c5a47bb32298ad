#pragma once
// The seat layout of a location for handhelds (terminal type 15) and gateways (type 9):
// an opening record, one record per seat item with its ranges (more when they do not fit),
// and a gateway's closing record. All of message type 5.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace bv {

class TRecordSender;
class TSeatAssignment;

struct TSeatItem {
    quint8 ID = 0;
    QByteArray Description; // 8-bit
    int Length = 0;         // characters of a range text; 0 sends nothing
    QList<QPair<QByteArray, QByteArray>> Ranges;
};

// File mode: the items of seat configuration `seatConfigID` from the local store's seat
// tables on `connection` (the calling thread's). Failures are logged into `log`.
std::vector<TSeatItem> ReadFileSeatItems(const QString& connection, qint32 seatConfigID, QStringList& log);
// Database mode: section, row and seat of a loaded scheme, as enabled, with their ranges.
std::vector<TSeatItem> SeatItemsOf(TSeatAssignment& scheme);

// Sends the opening record, the items and (type 9) the closing record; false when a
// record was refused. Items whose length leaves no room in a record are left out, with a line in `log`.
bool SendSeatConfigItems(TRecordSender& out, qint32& counter, int terminalType, const std::vector<TSeatItem>& items,
                         QStringList& log);

} // namespace bv
