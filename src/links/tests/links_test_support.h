#pragma once
// Helpers of the links tests: the activity log as text, and a relay server double that
// speaks the site link over a real loopback socket.

#include "core/activity_log.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>

namespace bv::test {

inline QStringList TakeLog()
{
    QStringList lines;
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        lines << z.Text;
    return lines;
}

inline bool LogHas(const QStringList& lines, const QString& part)
{
    for (const QString& l : lines)
        if (l.contains(part))
            return true;
    return false;
}

inline void PutU16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void PutU32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Frames a relay sends to the server.
struct SiteFrames {
    static QByteArray DeviceUp(quint32 word, quint8 slot)
    {
        QByteArray b(1, 4);
        PutU32(b, word);
        b.append(char(slot));
        return b;
    }
    static QByteArray DeviceDown(quint16 till)
    {
        QByteArray b(1, 5);
        PutU16(b, till);
        b.append(3, 0);
        return b;
    }
    static QByteArray Message(qint32 till, const QByteArray& msg, quint8 slot)
    {
        QByteArray b(1, 6);
        PutU16(b, static_cast<quint16>(msg.size() == 256 ? 0 : msg.size()));
        PutU32(b, static_cast<quint32>(till));
        b.append(msg).append(char(0)).append(char(slot));
        return b;
    }
    static QByteArray Failed(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint8 reason)
    {
        return Report(7, tag, dbTag, typeTag, device).append(char(reason));
    }
    static QByteArray Delivered(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint8 slot)
    {
        QByteArray b = Report(8, tag, dbTag, typeTag, device).append(char(slot));
        PutU32(b, 5);
        PutU32(b, 9);
        return b;
    }
    // Type, tag, database tag, type tag, device and two spare bytes of a delivery report.
    static QByteArray Report(char type, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device)
    {
        QByteArray b(1, type);
        PutU32(b, tag);
        PutU32(b, dbTag);
        PutU32(b, typeTag);
        PutU16(b, device);
        return b.append(2, 0);
    }
    static QByteArray Version(quint16 v)
    {
        QByteArray b(1, 11);
        PutU16(b, v);
        return b;
    }
};

// A relay server double: connects to the site link and collects what the server sends.
class RelayDouble {
public:
    bool Connect(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void Send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits for `n` bytes in total and returns everything received so far.
    QByteArray Receive(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        WaitUntil(
            [&] {
                received += socket.readAll();
                return received.size() >= n;
            },
            timeout);
        return received;
    }
    QTcpSocket socket;
    QByteArray received;
};

} // namespace bv::test
