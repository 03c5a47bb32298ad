#include "links/site_link.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace bv {

qint64 LinkClockMs()
{
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

QString PeerText(const QTcpSocket* socket)
{
    const QHostAddress address = socket->peerAddress();
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

TTcpSrvClient::TTcpSrvClient(QTcpSocket* socket, QObject* parent)
    : QObject(parent),
      Queues(std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::SiteLink, PeerText(socket))),
      ConnectTime(QDateTime::currentDateTime()),
      LastWholeFrame(LinkClockMs()),
      socket_(socket)
{
    socket_->setParent(this);
}

TTcpSrvClient::~TTcpSrvClient() = default;

} // namespace bv
