#include "links/eftpos_link.h"

#include "core/activity_log.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/pinpad_link.h"
#include "links/send_queue.h"
#include "core/tills_online.h"
#include "platform/service_registry.h"
#include "platform/registry.h"

#include <QTcpSocket>

namespace bv {

TEftposLink::TEftposLink(TLinksHost& host, QObject* parent) : QObject(parent), host_(&host)
{
    Forward = [this](quint16 till, const QByteArray& payload) { return ToTill(till, payload); };
}

TEftposLink::TEftposLink(QObject* parent) : QObject(parent)
{
    Forward = [this](quint16 till, const QByteArray& payload) { return ToTill(till, payload); };
}

void TEftposLink::Attach(QTcpSocket* socket)
{
    buffer_.clear();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Received(socket->readAll()); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            LogActivity(QStringLiteral("VLink Session Closed, ErrorCode=%1").arg(int(error)));
        } else {
            LogActivity(QStringLiteral("VLink Winsock error: %1").arg(int(error)));
            socket->abort();
        }
        buffer_.clear();
    });
    connect(socket, &QTcpSocket::connected, this, [] { LogActivity(QStringLiteral("VLink Session Connected")); });
}

bool TEftposLink::ToTill(quint16 till, const QByteArray& payload)
{
    KDMStruct entry;
    if (host_) {
        if (!host_->TillsOnline().Find(till, entry))
            return false;
    } else {
        ITillsOnline* online = Services().Get<ITillsOnline>();
        if (!online || !online->FindOnline(till, entry))
            return false;
    }
    return PushMsgToQueue(0, 0, 0, till, int(payload.size()), reinterpret_cast<const quint8*>(payload.constData()),
                          &entry, 1, 1);
}

void TEftposLink::Received(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    LogActivity(QString::number(TickCount()) + QStringLiteral("VLink Incoming: ReceivedData: Length ") +
                QString::number(data.size()));
    dumps_ = RegReadInteger(QStringLiteral("CC_DEBUG_DUMP"), SystemSettingsKey(), RegistryHive::Machine, 0) != 0;
    if (dumps_) {
        QString dump = QStringLiteral("Vlink Incoming Byte Data:");
        for (const char c : MaskDigitBytes(data))
            dump += QLatin1Char('|') + QString::number(quint8(c));
        LogActivity(dump);
    }
    if (buffer_.size() + data.size() > kMaxBuffered) {
        LogActivity(QStringLiteral("VLink frame dropped: more than %1 bytes without a whole frame").arg(kMaxBuffered));
        buffer_.clear();
        return;
    }
    buffer_ += data;
    Cut();
}

void TEftposLink::Cut()
{
    while (!buffer_.isEmpty()) {
        if (quint8(buffer_[0]) != 0x18) {
            LogActivity(QStringLiteral("VLink data dropped: %1 bytes not starting a frame").arg(buffer_.size()));
            buffer_.clear();
            return;
        }
        if (buffer_.size() < 3)
            return; // the rest of the header comes with the next read
        const int length = quint8(buffer_[1]) | (quint8(buffer_[2]) << 8);
        if (buffer_.size() < length + 3)
            return; // the rest of the frame comes with the next read
        const QByteArray body = buffer_.mid(3, length);
        buffer_.remove(0, length + 3);
        if (length < 14) {
            LogActivity(QStringLiteral("VLink frame dropped: body of %1 bytes holds no till number").arg(length));
            continue;
        }
        if (quint8(body[0]) != 0x84) {
            LogActivity(QStringLiteral("VLink frame dropped: body starts %1, not 132").arg(quint8(body[0])));
            continue;
        }
        // The till number's high byte lies past a body of 14 bytes: such a till is below 256.
        const quint16 till = quint16(quint8(body[13]) | (length > 14 ? quint8(body[14]) << 8 : 0));
        const QByteArray payload = QByteArray::fromHex("00010034") + body;
        if (dumps_) {
            const QByteArray shown = MaskDigitBytes(payload);
            QString line = QStringLiteral("VLink Incoming Data (TillID %1):").arg(till);
            for (qsizetype i = 1; i + 1 < shown.size(); ++i)
                line += QLatin1Char('|') + QString::number(quint8(shown[i]));
            LogActivity(line);
        }
        if (!Forward || !Forward(till, payload))
            LogActivity(QStringLiteral("VLink frame for Terminal#%1 dropped: not on line").arg(till));
    }
}

} // namespace bv
