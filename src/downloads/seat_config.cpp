#include "downloads/seat_config.h"

#include "downloads/send_path.h"
#include "objects/venue/seat_assignment.h"
#include "platform/text8.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace bv {

namespace {

constexpr int kPairRoom = 236;

void PutText(QByteArray& record, int at, int size, const QByteArray& text)
{
    const QByteArray cut = text.left(size);
    std::memcpy(record.data() + at, cut.constData(), size_t(cut.size()));
}

} // namespace

std::vector<TSeatItem> ReadFileSeatItems(const QString& connection, qint32 seatConfigID, QStringList& log)
{
    std::vector<TSeatItem> items;
    QSqlDatabase db = QSqlDatabase::database(connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select SCI.Description as SCIDesc, SCI.ID as SCI_ID, SC.ID as SC_ID "
                             "from tblSeat S, tblSeatConfigItems SCI, tblSeatConfig SC "
                             "where S.ID = ? and SC.SeatConfigID = S.ID and SC.Enabled > 0 and SC.SeatConfigItemID = SCI.ID"));
    q.addBindValue(seatConfigID);
    if (!q.exec()) {
        log << QStringLiteral("Seat configuration %1: %2").arg(seatConfigID).arg(q.lastError().text());
        return items;
    }
    QSqlQuery r(db);
    r.prepare(QStringLiteral("select Start, Finish from tblSeatConfigRanges where SeatConfigID = ?"));
    while (q.next()) {
        TSeatItem item;
        item.ID = quint8(q.value(1).toInt());
        item.Description = ToWin1252(q.value(0).toString());
        r.addBindValue(q.value(2).toInt());
        if (!r.exec()) {
            log << QStringLiteral("Seat configuration %1: %2").arg(seatConfigID).arg(r.lastError().text());
            continue;
        }
        while (r.next()) {
            const QByteArray start = ToWin1252(r.value(0).toString()), finish = ToWin1252(r.value(1).toString());
            item.Length = std::max({item.Length, int(start.size()), int(finish.size())});
            item.Ranges.append({start, finish});
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<TSeatItem> SeatItemsOf(TSeatAssignment& scheme)
{
    std::vector<TSeatItem> items;
    auto add = [&](quint8 id, bool enabled, int length, const QString& description, const QString& fallback,
                   const TmgrSeatAssignmentRange* ranges) {
        if (!enabled || !ranges || ranges->GetCount() == 0)
            return;
        TSeatItem item;
        item.ID = id;
        item.Description = ToWin1252(description.isEmpty() ? fallback : description);
        item.Length = length;
        for (int i = 0; i < ranges->GetCount(); ++i) {
            const TSeatAssignmentRange* range = ranges->GetItem(i);
            item.Ranges.append({ToWin1252(range->RangeStartQty), ToWin1252(range->RangeEndQty)});
        }
        items.push_back(std::move(item));
    };
    add(1, scheme.SectionEnabled, scheme.SectionLength, scheme.SectionDescription, QStringLiteral("Section"),
        scheme.SectionRanges.get());
    add(2, scheme.RowEnabled, scheme.RowLength, scheme.RowDescription, QStringLiteral("Row"), scheme.RowRanges.get());
    add(3, scheme.SeatEnabled, scheme.SeatLength, scheme.SeatDescription, QStringLiteral("Seat"),
        scheme.SeatRanges.get());
    return items;
}

bool SendSeatConfigItems(TRecordSender& out, qint32& counter, int terminalType, const std::vector<TSeatItem>& items,
                         QStringList& log)
{
    const char recordClass = terminalType == 15 ? 6 : 5;
    if (!out.Counted(5, counter, QByteArray(1, recordClass) + char(10) + char(0), 0))
        return false;
    for (const TSeatItem& item : items) {
        if (item.Length <= 0)
            continue;
        const int w = item.Length + 1;
        const int perRecord = kPairRoom / (2 * w);
        if (perRecord == 0) {
            log << QStringLiteral("Seat item %1 not sent: a field length of %2 leaves no room in a record")
                       .arg(int(item.ID))
                       .arg(item.Length);
            continue;
        }
        QByteArray head(20, '\0');
        head[0] = recordClass;
        head[1] = 10;
        head[2] = char(item.ID);
        PutText(head, 3, 16, item.Description);
        head[19] = char(item.Length & 0xFF);
        QByteArray record = head;
        int j = 0;
        auto flush = [&] {
            const bool sent = out.Counted(5, counter, record, 0);
            record = head;
            j = 0;
            return sent;
        };
        for (const auto& [start, finish] : item.Ranges) {
            QByteArray pair(2 * w, '\0');
            PutText(pair, 0, w, start);
            PutText(pair, w, w, finish);
            record += pair;
            if (++j == perRecord && !flush())
                return false;
        }
        if (j > 0 && !flush())
            return false;
    }
    if (terminalType == 9 && !out.Counted(5, counter, QByteArray("\x05\x00", 2), 0))
        return false;
    return true;
}

} // namespace bv
