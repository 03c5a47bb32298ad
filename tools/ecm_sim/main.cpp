// ecm_sim: a simulated Ethernet terminal module for demonstrations on this machine.
// Usage: ecm_sim <module id> [udp port] [till ...]
// Discovers the server on 127.0.0.1, connects to the port it names, registers, reports
// the tills up and prints every frame it receives (acknowledging those that wait).

#include "ecm_sim_module.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTextStream>
#include <QtEndian>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        out << "usage: ecm_sim <module id> [udp port] [till ...]\n";
        return 2;
    }
    const quint32 id = args[1].toUInt();
    const quint16 udpPort = args.size() > 2 ? quint16(args[2].toUInt()) : 8890;
    bv::sim::EcmSimModule module(id, bv::EcmSettings::Read());
    const QByteArray reply = module.Discover(udpPort);
    if (reply.size() != 23) {
        out << "no discovery reply\n";
        return 1;
    }
    const quint16 port = qFromLittleEndian<quint16>(reply.constData() + 1);
    out << "server port " << port << "\n";
    if (!module.Connect(port)) {
        out << "cannot connect\n";
        return 1;
    }
    module.Register();
    for (int i = 3; i < args.size(); ++i)
        module.DeviceUp(args[i].toUInt());
    module.OnFrame = [&](const bv::sim::SimFrame& f) {
        out << "frame kind " << f.Kind << " till " << f.TillID << " bytes " << f.Payload.toHex(' ') << "\n";
        out.flush();
    };
    QObject::connect(module.Socket(), &QAbstractSocket::disconnected, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}
