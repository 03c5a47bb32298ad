#include "links/terminal_texts.h"

#include "core/active_tills.h"
#include "core/activity_log.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "links/message_kinds.h"
#include "links/send_queue.h"

namespace bv {

namespace {

QByteArray Padded(QByteArray text, int width)
{
    if (text.size() < width)
        text.append(QByteArray(width - text.size(), ' '));
    return text;
}

bool Send(quint16 till, const KDMStruct& entry, const QByteArray& payload, int priority, quint16 flag = 1)
{
    return PushMsgToQueue(SendType::Reply, 0, 0, till, int(payload.size()),
                          reinterpret_cast<const quint8*>(payload.constData()), &entry, priority, flag);
}

bool SendMode(quint16 till, const KDMStruct& entry, quint8 kind, quint8 mode, const char* name)
{
    QByteArray payload;
    payload.append('p').append(char(kind)).append(char(mode));
    if (!Send(till, entry, payload, 1))
        return false;
    return SendPrinterLine(till, entry, QByteArray(name) + (mode == 0 ? ": Off" : ": Auto"));
}

} // namespace

bool SendTextMessage(quint16 till, const KDMStruct& entry, int priority, quint16 flag, quint8 kind, QByteArray text)
{
    ExpandEscapes(text);
    QByteArray payload;
    payload.append('D').append(char(kind)).append(text.left(253));
    return Send(till, entry, payload, priority, flag);
}

bool SendPrinterLine(quint16 till, const KDMStruct& entry, const QByteArray& text, int priority)
{
    return SendTextMessage(till, entry, priority, 1, kTextMessageLine, Padded(text, kMessageLineWidth));
}

bool SendPagerMessage(const TActiveTills& online, quint16 till, const QByteArray& text)
{
    KDMStruct entry;
    if (!online.Find(till, entry))
        return false;
    return SendTextMessage(till, entry, 1, 1, kTextPager, text);
}

bool SendTerminalTextLine(const TActiveTills& online, quint16 till, quint16 kind, quint32 value,
                          const QByteArray& text, quint16 flag)
{
    KDMStruct entry;
    if (!online.Find(till, entry))
        return false;
    QByteArray payload(9, '\0');
    payload[0] = 'I';
    payload[1] = 2;
    payload[2] = char(kind & 0xFF);
    payload[3] = char(kind >> 8);
    for (int i = 0; i < 4; ++i)
        payload[4 + i] = char((value >> (8 * i)) & 0xFF);
    payload.append(Padded(text.left(kMessageLineWidth), kMessageLineWidth));
    return Send(till, entry, payload, 1, flag);
}

bool SendReceiptMode(quint16 till, const KDMStruct& entry, quint8 mode)
{
    return SendMode(till, entry, 4, mode, "Receipt Mode");
}

bool SendJournalMode(quint16 till, const KDMStruct& entry, quint8 mode)
{
    return SendMode(till, entry, 24, mode, "Journal Mode");
}

bool SendDataInChunks(const KDMStruct& entry, quint8 port, const QByteArray& data, int priority)
{
    if (port == 0)
        return false;
    for (int at = 0; at < data.size(); at += 254) {
        QByteArray payload;
        payload.append('D').append(char(port)).append(data.mid(at, 254));
        if (!Send(entry.TillNum, entry, payload, priority))
            return false;
    }
    return true;
}

bool SendTillPrintJob(const KDMStruct& entry, qint32 printerPort, const QByteArray& text)
{
    QByteArray padded;
    for (const QByteArray& line : text.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        padded += Padded(l, kMessageLineWidth) + "\r\n";
    }
    padded.chop(2);
    for (int at = 0; at < padded.size(); at += 250)
        if (!SendDataInChunks(entry, quint8(printerPort), padded.mid(at, 250), 1))
            return false;
    return true;
}

bool BounceMessage(const TActiveTills& online, quint16 till, const quint8* msg, int length, const KDMStruct& sender)
{
    const quint16 destination = quint16(msg[1] | (msg[2] << 8));
    KDMStruct entry;
    if (online.Find(destination, entry))
        return PushMsgToQueue(SendType::Reply, 0, 0, destination, length, msg, &entry, 1, 1);
    return PushMsgToQueue(SendType::Reply, 0, 0, till, length, msg, &sender, 1, 1);
}

bool RedirectPrintJob(const TActiveTills& online, const quint8* msg, int length)
{
    const quint16 printer = quint16(msg[1] | (msg[2] << 8));
    const quint8 port = msg[4];
    const TillStruct* record = printer != 0 ? ExistingTerminalRecord(printer) : nullptr;
    if (!record || port == 0)
        return false;
    for (const TillPortEntry& entry : record->Ports) {
        if (entry.Slot == 0 || entry.PortNumber != port || entry.SecondKind == 0)
            continue;
        const quint32 second = quint32(entry.SecondKind);
        const quint16 backup = quint16(second & 0xFFFF);
        const quint8 kind = quint8((second >> 16) & 0xFF);
        const quint8 backupPort = quint8(second >> 24);
        KDMStruct target;
        // Only a receipt or journal printer of another terminal that is on line takes the job.
        if ((kind != 1 && kind != 9) || backup == printer || backupPort == 0 || !online.Find(backup, target))
            return false;
        if (!SendDataInChunks(target, backupPort,
                              QByteArray(reinterpret_cast<const char*>(msg + 5), std::max(0, length - 5)), 1))
            return false;
        LogActivity(QStringLiteral("Printer Redirection from %1 to Backup terminal %2").arg(printer).arg(backup));
        return true;
    }
    return false;
}

} // namespace bv
