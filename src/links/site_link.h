#pragma once
// One connection of the site link (a relay server on TCP 8885): its socket, the
// message being received and the shared handle of its nine send queues.

#include "links/send_queue.h"
#include "links/site_link_parser.h"

#include <QDateTime>
#include <QObject>

class QTcpSocket;

namespace bv {

class TTcpSrvClient : public QObject {
    Q_OBJECT
public:
    TTcpSrvClient(QTcpSocket* socket, QObject* parent);
    ~TTcpSrvClient() override;

    QTcpSocket* Socket() const { return socket_; }
    QString Peer() const { return Queues->Peer; }
    quint64 Number() const { return Queues->Id; }

    TcpLinkHandle Queues; // shared with the send queue
    QDateTime ConnectTime;
    TSiteLinkParser Receive;
    qint64 LastWholeFrame = 0; // LinkClockMs() when the last whole frame (or the connection) came
    bool Framed = false;       // a whole frame came: a relay, not a connection that only holds a place
    bool TestSelected = false; // ticked for the terminal communication test

private:
    QTcpSocket* socket_;
};

// A steady clock in milliseconds for the links' time limits.
qint64 LinkClockMs();

// Peer address text as the links log and match it (an IPv4 peer without its "::ffff:").
QString PeerText(const QTcpSocket* socket);

} // namespace bv
