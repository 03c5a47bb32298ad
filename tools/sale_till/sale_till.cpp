#include "sale_till.h"

#include <cstring>

namespace bv::sim {

SaleEntry DateEntry(const QDateTime& when)
{
    SaleEntry e;
    auto* b = reinterpret_cast<quint8*>(&e);
    e.Code = SaleCode::DateTime;
    b[2] = quint8(when.time().second());
    b[3] = quint8(when.time().minute());
    b[4] = quint8(when.time().hour());
    b[5] = quint8(when.date().day());
    b[6] = quint8(when.date().month());
    b[7] = quint8(when.date().year() - 1900);
    return e;
}

QList<SaleEntry> SaleEntries(int lines, quint32 seed, const QDateTime& when)
{
    QList<SaleEntry> entries{DateEntry(when)};
    for (int i = 0; i < lines; ++i)
        entries.append(SaleEntry{quint16(100 + (seed + quint32(i)) % 900), 1, quint32(seed * 1000 + quint32(i))});
    return entries;
}

QByteArray SaleMessage(quint16 saleId, quint8 blockNumber, const QList<SaleEntry>& entries)
{
    SaleBufferBlock block{};
    block.SaleID = saleId;
    block.Count = quint8(entries.size());
    block.BlockNumber = blockNumber;
    for (int i = 0; i < entries.size() && i < kSaleEntriesPerBlock; ++i)
        block.Entries[i] = entries[i];
    return QByteArray(1, 'S') + QByteArray(BlockBody(block), kSaleBodySize);
}

QList<QByteArray> SaleMessages(quint16 saleId, const QList<SaleEntry>& entries)
{
    QList<QByteArray> out;
    int at = 0;
    do {
        const QList<SaleEntry> part = entries.mid(at, kSaleEntriesPerBlock);
        at += int(part.size());
        const bool last = at >= entries.size();
        out.append(SaleMessage(saleId, last ? 0 : quint8(out.size() + 1), part));
    } while (at < entries.size());
    return out;
}

QByteArray ClearBufferMessage()
{
    return QByteArray("h\0", 2);
}

SimSaleTill::SimSaleTill(EcmSimModule& module, quint16 till, QObject* parent)
    : SimSaleTill(static_cast<TillCarrier&>(module), till, parent)
{
    module.OnFrame = [this](const SimFrame& f) { Frame(f); };
}

SimSaleTill::SimSaleTill(TillCarrier& carrier, quint16 till, QObject* parent)
    : QObject(parent), carrier_(carrier), till_(till)
{
    resend_.setSingleShot(true);
    connect(&resend_, &QTimer::timeout, this, [this] { SendCurrent(); });
}

bool SimSaleTill::Send(quint16 saleId, const QList<SaleEntry>& entries)
{
    if (Busy())
        return false;
    saleId_ = saleId;
    total_ = quint32(entries.size());
    blocks_ = SaleMessages(saleId, entries);
    SendCurrent();
    return true;
}

void SimSaleTill::Clear()
{
    carrier_.SendMessage(till_, ClearBufferMessage());
}

void SimSaleTill::SendCurrent()
{
    if (blocks_.isEmpty())
        return;
    if (carrier_.IsConnected())
        carrier_.SendMessage(till_, blocks_.first());
    resend_.start(ResendMs);
}

void SimSaleTill::Frame(const SimFrame& f)
{
    if (f.TillID != till_ || f.Payload.isEmpty())
        return;
    const char type = f.Payload[0];
    if (type != 'Q' && type != 'A')
        return;
    Acks.append(f.Payload);
    if (OnAck)
        OnAck(f.Payload);
    if (blocks_.isEmpty())
        return;
    if (type == 'Q' && blocks_.size() > 1) {
        blocks_.removeFirst();
        SendCurrent();
        return;
    }
    if (type != 'A' || blocks_.size() != 1 || f.Payload.size() < 5)
        return;
    quint16 sale, total;
    std::memcpy(&sale, f.Payload.constData() + 1, 2);
    std::memcpy(&total, f.Payload.constData() + 3, 2);
    if (sale != saleId_ || total != quint16(total_ & 0xFFFF))
        return; // not this sale, or not all of it: the block goes again
    resend_.stop();
    blocks_.clear();
    Acknowledged.append(sale);
    if (OnAcknowledged)
        OnAcknowledged(sale);
}

} // namespace bv::sim
