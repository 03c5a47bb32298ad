#include "downloads/record_helpers.h"

#include "core/settings_layout.h"
#include "core/settings_record.h"
#include "links/port_slot.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <cmath>
#include <algorithm>
#include <climits>

namespace bv {

TPortLimit PortLimitOf(const KDMStruct& route)
{
    TPortLimit limit;
    TSendQueue* queue = SendQueue();
    if (!queue || route.PortNum < 0 || route.PortNum >= kPortSlots)
        return limit;
    TBVemraNet2* slot = queue->Slot(route.PortNum);
    if (!slot || slot->IsEthernet())
        return limit;
    const int com = slot->GetComPort();
    if (com < 1 || com > 12)
        return limit;
    const CommPortStruct& port = SystemSettings().Ports[com - 1];
    limit.Limited = true;
    limit.MaxLength = quint32(port.MessageLength);
    limit.PortKind = quint8(port.PortType);
    return limit;
}

quint16 RecordsPerMessage(quint16 header, quint16 recordSize, const TPortLimit& port)
{
    quint32 capacity = kMaxRecordBytes;
    if (port.Limited && header < port.MaxLength)
        capacity = std::min<quint32>(port.MaxLength, kMaxRecordBytes);
    const quint32 free = header < capacity ? capacity - header : 0;
    return quint16(recordSize == 0 ? free : free / recordSize);
}

bool SendPaddedText(quint16 till, const KDMStruct& route, quint16 flag, const QString& text)
{
    return SendTextMessage(till, route, 1, flag, kTextMessageLine, ToWin1252(text.left(32)).leftJustified(32, ' '));
}

qint32 DecimalTextToCents(const QString& text, qint32 fallback)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return fallback;
    const QString decimals = m.captured(3);
    qint64 cents = m.captured(2).left(12).toLongLong() * 100 + decimals.left(2).leftJustified(2, '0').toInt();
    // Halves away from zero: the third decimal decides, the rest only when it is a 5 exactly.
    if (decimals.size() > 2 && decimals[2] >= '5')
        ++cents;
    if (m.captured(1) == QLatin1String("-"))
        cents = -cents;
    return qint32(std::clamp<qint64>(cents, INT32_MIN, INT32_MAX));
}

qint32 AmountToCents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // Fifteen significant digits give back the decimal the amount was typed as.
    return DecimalTextToCents(QString::number(amount, 'f', 15 - std::max(0, int(std::log10(std::fabs(amount) + 1)))));
}

QByteArray FixedText(const char* text, int capacity, int width)
{
    return QByteArray(text, qsizetype(qstrnlen(text, size_t(capacity)))).left(width).leftJustified(width, ' ');
}

} // namespace bv
