#include "requests/outside_stock.h"

#include "core/activity_log.h"
#include "requests/outside_node.h"
#include "requests/stock_dockets.h"

#include <array>
#include <vector>

namespace bv {

namespace {

quint32 Word(const QByteArray& r, int at)
{
    return quint32(quint8(r[at])) | (quint32(quint8(r[at + 1])) << 8);
}

quint32 Long(const QByteArray& r, int at)
{
    return Word(r, at) | (Word(r, at + 2) << 16);
}

// A text of the record, up to its first zero byte within its field.
QByteArray Field(const QByteArray& r, int at, int width)
{
    QByteArray f = r.mid(at, width);
    const qsizetype end = f.indexOf('\0');
    return end < 0 ? f : f.left(end);
}

void PutLE(QByteArray& slot, int at, quint32 v, int width)
{
    for (int i = 0; i < width; ++i)
        slot[at + i] = char((v >> (8 * i)) & 0xFF);
}

void PutPadded(QByteArray& slot, int at, const QByteArray& text, int width)
{
    const QByteArray t = text.left(width).leftJustified(width, ' ');
    std::copy(t.begin(), t.end(), slot.begin() + at);
}

// One page kind of the node's answer. A slot keeps what it held when a field is not stored.
class TNodePages {
public:
    TNodePages(quint8 kind, int width, int size) : kind_(kind), size_(size), slots_(size_t(size), QByteArray(width, '\0')) {}
    QByteArray& Slot() { return slots_[size_t(count_)]; }
    void Commit(IStockReplies& replies, quint16 till, const KDMStruct& route)
    {
        if (++count_ == size_)
            Send(replies, till, route);
    }
    bool Holds() const { return count_ > 0; }
    void Close(IStockReplies& replies, quint16 till, const KDMStruct& route)
    {
        if (flag_ == 1)
            Send(replies, till, route);
        flag_ = 2;
        Send(replies, till, route);
    }

private:
    void Send(IStockReplies& replies, quint16 till, const KDMStruct& route)
    {
        QByteArray page;
        page += char(7);
        page += char(kind_);
        page += char(flag_);
        for (int i = 0; i < count_; ++i)
            page += slots_[size_t(i)];
        replies.Send(till, route, page);
        count_ = 0;
        if (flag_ == 1)
            flag_ = 0;
    }
    quint8 kind_;
    int size_;
    std::vector<QByteArray> slots_;
    int count_ = 0;
    quint8 flag_ = 1;
};

bool HasQuote(const QByteArray& text, quint16 till)
{
    if (!text.contains('"'))
        return false;
    LogActivity(QStringLiteral("Outside stock request from Till %1 refused: a text holds a double quote").arg(till));
    return true;
}

} // namespace

bool OutsideStockRequestLine(const TOutsideStockRequest& q, QByteArray& line, bool& any)
{
    any = true;
    if (q.Record.isEmpty()) {
        line = q.StockText;
        return true;
    }
    const QByteArray& r = q.Record;
    switch (quint8(r[5])) {
    case 5:
        line = QByteArray::number(Word(r, 6)).prepend("5, ") + ", " + QByteArray::number(Word(r, 8)) + ", " +
               QByteArray::number(Word(r, 10));
        return true;
    case 6: line = "6"; return true;
    case 7: {
        const QByteArray number = Field(r, 6, 20);
        if (HasQuote(number, q.Till))
            return false;
        line = "7, " + number;
        return true;
    }
    case 8: {
        const QByteArray text = Field(r, 11, 16), barcode = Field(r, 27, 14);
        if (HasQuote(text, q.Till) || HasQuote(barcode, q.Till))
            return false;
        line = "8," + QByteArray::number(quint8(r[6])) + ", " + QByteArray::number(Long(r, 7)) + ", \"" + text + "\", \"" +
               barcode + "\", " + QByteArray::number(Word(r, 41)) + ", " + QByteArray::number(Word(r, 43));
        return true;
    }
    case 12: line = "12"; return true;
    case 14:
        line = "14, " + QByteArray::number(Long(r, 6)) + ", " + QByteArray::number(quint8(r[10]));
        return true;
    default:
        any = false; // the request file stays empty; the node still runs
        return true;
    }
}

TBVDozurido_Thread::TBVDozurido_Thread(TOutsideStockRequest request, IStockReplies& replies)
    : r_(std::move(request)), replies_(replies)
{
    if (!r_.Record.isEmpty())
        r_.Record = r_.Record.leftJustified(kStockRecordSize, '\0', true);
}

void TBVDozurido_Thread::Execute()
{
    QByteArray requestLine;
    bool any = false;
    if (!OutsideStockRequestLine(r_, requestLine, any))
        return;
    TNodeExchange x;
    x.Letter = 'S';
    x.Terminal = r_.Till;
    x.Program = r_.Program;
    if (any)
        x.Lines << requestLine;
    x.LineSize = 550;
    x.TimeoutMs = r_.TimeoutMs;
    const quint8 code = r_.Record.isEmpty() ? 0 : quint8(r_.Record[5]);
    const quint16 till = r_.Till;
    const KDMStruct& route = r_.Route;
    TNodePages products(2, 39, 6), locations(1, 18, 14), warehouses(11, 3, 84), history(13, 27, 8), barcodes(3, 18, 14),
        units(4, 17, 14);
    QByteArray docket;
    const TNodeResult result = OutsideNodeExchange(x, [&](const QByteArray& line) {
        TNodeFields f(line);
        quint32 kind = 0;
        bool stored = false;
        if (!f.Number(50, kind, stored) || !stored)
            return; // an unknown code (above 50 included) is ignored
        // Reads the listed fields into the slot; false when the line is to be ignored.
        auto number = [&](QByteArray& slot, int at, int width, quint32 limit) {
            quint32 v = 0;
            bool s = false;
            if (!f.Number(limit, v, s))
                return false;
            if (s)
                PutLE(slot, at, v, width);
            return true;
        };
        auto text = [&](QByteArray& slot, int at, int width) {
            QByteArray v;
            bool s = false;
            if (!f.Text(width, v, s))
                return false;
            if (s)
                PutPadded(slot, at, v, width);
            return true;
        };
        switch (kind) {
        case 1: {
            QByteArray& slot = locations.Slot();
            if (number(slot, 0, 2, 65535) && text(slot, 2, 16))
                locations.Commit(replies_, till, route);
            break;
        }
        case 2: {
            QByteArray& slot = products.Slot();
            if (number(slot, 0, 4, 65535) && text(slot, 4, 16) && number(slot, 20, 4, 65535) &&
                number(slot, 24, 4, 65535) && number(slot, 28, 4, 65535) && number(slot, 32, 4, 65535) &&
                number(slot, 36, 1, 255) && number(slot, 37, 1, 255) && number(slot, 38, 1, 255))
                products.Commit(replies_, till, route);
            break;
        }
        case 3: {
            QByteArray& slot = barcodes.Slot();
            if (number(slot, 0, 4, 65535) && text(slot, 4, 14))
                barcodes.Commit(replies_, till, route);
            break;
        }
        case 4: {
            QByteArray& slot = units.Slot();
            if (number(slot, 0, 1, 255) && text(slot, 1, 16))
                units.Commit(replies_, till, route);
            break;
        }
        case 9: {
            quint32 id = 0;
            if (f.Number(0xFFFFFFFFu, id, stored)) {
                QByteArray m;
                m += char(7);
                m += char(9);
                m += QByteArray(4, '\0');
                PutLE(m, 2, stored ? id : 0, 4);
                replies_.Send(till, route, m);
            }
            break;
        }
        case 11: {
            QByteArray& slot = warehouses.Slot();
            if (number(slot, 0, 2, 65535) && number(slot, 2, 1, 255))
                warehouses.Commit(replies_, till, route);
            break;
        }
        case 13: {
            // The node gives the date year first; the till takes it second first, as the
            // database-mode answer sends it.
            QByteArray& slot = history.Slot();
            QByteArray date(6, '\0');
            for (int i = 0; i < 6; ++i)
                date[i] = slot[4 + 5 - i];
            bool ok = number(slot, 0, 4, 0xFFFFFFFFu);
            for (int i = 0; ok && i < 6; ++i)
                ok = number(date, i, 1, 255);
            ok = ok && number(slot, 10, 1, 255) && text(slot, 11, 16);
            if (ok) {
                for (int i = 0; i < 6; ++i)
                    slot[4 + i] = date[5 - i];
                history.Commit(replies_, till, route);
            }
            break;
        }
        case 15: {
            QByteArray v;
            if (f.Text(500, v, stored) && stored)
                docket += v;
            break;
        }
        default: break;
        }
    });
    if (result == TNodeResult::NotStarted) {
        LogActivity(QStringLiteral("Couldn't spawn third party Dozurido node"));
        return;
    }
    if (result == TNodeResult::TimedOut) {
        LogActivity(QStringLiteral("Timed-out while waiting for third party Dozurido response"));
        return;
    }
    std::vector<TNodePages*> expected;
    switch (code) {
    case 5: case 7: case 8: expected = {&products, &barcodes, &units}; break;
    case 6: expected = {&locations, &warehouses}; break;
    case 12: expected = {&history}; break;
    case 14:
        if (docket.isEmpty())
            docket = "================================\r\n      Unable to load data\r\n        Please try again\r\n"
                     "================================\r\n";
        PrintStockDocket(till, route, docket);
        break;
    default: break;
    }
    for (TNodePages* p : expected)
        p->Close(replies_, till, route);
    for (TNodePages* p : {&products, &locations, &warehouses, &history, &barcodes, &units})
        if (std::find(expected.begin(), expected.end(), p) == expected.end() && p->Holds())
            p->Close(replies_, till, route);
}

} // namespace bv
