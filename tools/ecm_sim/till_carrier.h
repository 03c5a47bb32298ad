#pragma once
// What a simulated till talks through: a peer of the server (an Ethernet module, a
// site-link relay) that carries the messages of several tills on one connection.

#include <QByteArray>
#include <QtGlobal>

namespace bv::sim {

class TillCarrier {
public:
    virtual ~TillCarrier() = default;
    virtual bool IsConnected() const = 0;
    // One message of till `tillId`, as the till sent it (its type byte first).
    virtual void SendMessage(qint32 tillId, const QByteArray& msg) = 0;
};

} // namespace bv::sim
