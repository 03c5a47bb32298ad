#pragma once
// One serial line as the device net and the modem use it. The real line is a
// `QSerialPort`; tests may put a fake behind the same interface, which also stands in
// for the modem-control lines (CTS, DTR) that a pseudo-terminal lacks.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace bv {

class ISerialLine {
public:
    virtual ~ISerialLine() = default;

    // False when the port cannot be opened (`ErrorString` tells why).
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString ErrorString() const = 0;
    virtual void SetBaudRate(int bitsPerSecond) = 0;
    virtual void SetHardwareFlow(bool requireCts) = 0;
    // Queues bytes; false when the line did not take them all.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Lets the port move pending output, waiting at most `ms`; true when nothing is left.
    virtual bool DrainOutput(int ms) = 0;
    virtual qint64 BytesToWrite() const = 0;
    virtual void FlushInput() = 0;
    virtual void FlushOutput() = 0;
    virtual void SetDtr(bool on) = 0;
    // Watching CTS costs a poll; it runs only while armed, and stops on a line without it.
    virtual void ArmCtsWatch(bool on) = 0;

    int PortNumber = 0;  // 1-20, the "Com" number the status panel shows
    bool TapiMode = false; // the modem opens the port, not the device net
    // Every byte received, in order, on the main thread.
    std::function<void(const QByteArray&)> OnData;
    std::function<void()> OnCtsChanged;
};

// "SerialPort<n>" of "System Settings" (machine hive), else "/dev/ttyS<n-1>".
QString SerialDevicePath(int portNumber);
// The ports 1-12 whose device (as above) exists, in port order.
QList<int> PresentSerialPorts();
// A `QSerialPort` on the device of port `portNumber`, or on `path`.
std::unique_ptr<ISerialLine> MakeQtSerialLine(int portNumber);
std::unique_ptr<ISerialLine> MakeQtSerialLine(const QString& path, int portNumber);

// Makes the line of each port; the program keeps the default (a `QSerialPort`), tests may
// hand their own.
using SerialLineFactory = std::function<std::unique_ptr<ISerialLine>(int portNumber)>;
void SetSerialLineFactory(SerialLineFactory factory);
std::unique_ptr<ISerialLine> CreateSerialLine(int portNumber);

} // namespace bv
