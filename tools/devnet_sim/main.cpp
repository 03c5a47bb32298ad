// A device-net line on a pseudo-terminal: prints the device path to open as a serial
// port, then answers as an interface box with the devices given on the command line.
// Usage: devnet_sim [device ...]   (default: device 5)

#include "devnet_sim.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bv::sim::PtyPair pty;
    if (!pty.IsValid())
        return 1;
    bv::sim::DevNetSimSlave slave;
    for (int i = 1; i < argc; ++i)
        slave.OnLine.append(quint16(QString::fromLocal8Bit(argv[i]).toUInt()));
    if (slave.OnLine.isEmpty())
        slave.OnLine.append(5);
    slave.Attach(pty);
    slave.OnFrame = [](const bv::sim::SimDeviceFrame& f) {
        QTextStream(stdout) << "frame to " << f.Device << ": " << f.Payload.toHex(' ') << Qt::endl;
    };
    QTextStream(stdout) << pty.Path() << Qt::endl;
    return app.exec();
}
