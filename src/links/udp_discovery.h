#pragma once
// The UDP discovery responder: a module asks where the server is and gets the Ethernet
// terminal listener's port, the server's address and its password (scrambled).

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

namespace bv {

class TEcmServer;
class TEthernetModuleTable;

class TEcmDiscoveryResponder : public QObject {
    Q_OBJECT
public:
    TEcmDiscoveryResponder(TEcmServer& server, TEthernetModuleTable& table, QObject* parent = nullptr);

    // Binds (`port` 0 picks a free one). Throws bv::Exception on failure.
    void Listen(quint16 port, const QHostAddress& address);
    void Close();
    bool IsListening() const;
    quint16 BoundPort() const;

    // The address the reply names: the first IPv4 address of this computer's host name.
    QHostAddress ServerAddress() const { return serverAddress_; }

    // Answers one datagram; the reply, or empty when none is due.
    QByteArray Answer(const QByteArray& request, const QHostAddress& sender);

private:
    void DataAvailable();

    TEcmServer& server_;
    TEthernetModuleTable& table_;
    QUdpSocket* socket_;
    QHostAddress serverAddress_;
};

// The first IPv4 address of the computer's host name; loopback when it has none.
QHostAddress HostNameAddress();

} // namespace bv
