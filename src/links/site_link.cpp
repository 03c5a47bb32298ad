#include "links/site_link.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace bv {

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
      socket_(socket)
{
    socket_->setParent(this);
}

TTcpSrvClient::~TTcpSrvClient() = default;

} // namespace bv
