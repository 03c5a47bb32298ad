#pragma once
// Helpers of the tests that run the real program: ports for its listeners and a relay's
// view of the site link.

#include "support/free_ports.h"
#include "support/wait_until.h"

#include <QTcpSocket>

namespace bv::test {

inline bool Connects(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Waits until `socket` has received `n` bytes in all and returns them.
inline QByteArray Receive(QTcpSocket& socket, QByteArray& received, int n,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    WaitUntil([&] {
        received += socket.readAll();
        return received.size() >= n;
    }, timeout);
    return received;
}

} // namespace bv::test
