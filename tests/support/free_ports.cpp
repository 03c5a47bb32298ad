#include "support/free_ports.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>
#include <functional>

namespace bv::test {

namespace {

quint16 PickPort(const std::function<bool(quint16)>& isFree)
{
    static QRandomGenerator random(static_cast<quint32>(QCoreApplication::applicationPid()));
    for (;;) {
        const auto port = static_cast<quint16>(random.bounded(20000, 32000));
        if (isFree(port))
            return port;
    }
}

} // namespace

quint16 FreeTcpPort()
{
    return PickPort([](quint16 port) {
        QTcpServer probe;
        return probe.listen(QHostAddress::Any, port);
    });
}

quint16 FreeUdpPort()
{
    return PickPort([](quint16 port) {
        QUdpSocket probe;
        return probe.bind(QHostAddress::Any, port);
    });
}

} // namespace bv::test
