#pragma once
// Helpers of the tests that run the real program: ports for its listeners and a relay's
// view of the site link.

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>

namespace bv::test {

// Ports below the kernel's ephemeral range, so a socket another test binds to port 0 cannot
// take one between this probe and the program's listen.
inline quint16 PickPort(const std::function<bool(quint16)>& isFree)
{
    static QRandomGenerator random(static_cast<quint32>(QCoreApplication::applicationPid()));
    for (;;) {
        const auto port = static_cast<quint16>(random.bounded(20000, 32000));
        if (isFree(port))
            return port;
    }
}

inline quint16 FreeTcpPort()
{
    return PickPort([](quint16 port) {
        QTcpServer probe;
        return probe.listen(QHostAddress::Any, port);
    });
}

inline quint16 FreeUdpPort()
{
    return PickPort([](quint16 port) {
        QUdpSocket probe;
        return probe.bind(QHostAddress::Any, port);
    });
}

inline bool Connects(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Waits until `socket` has received `n` bytes in all and returns them.
inline QByteArray Receive(QTcpSocket& socket, QByteArray& received, int n)
{
    WaitUntil([&] {
        received += socket.readAll();
        return received.size() >= n;
    });
    return received;
}

} // namespace bv::test
