#include "links/serial_line.h"

#include "core/registry_helpers.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>
#include <mutex>

namespace bv {

namespace {

class TQtSerialLine final : public ISerialLine {
public:
    explicit TQtSerialLine(const QString& path)
    {
        port_.setPortName(path);
        port_.setBaudRate(QSerialPort::Baud115200);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            const QByteArray bytes = port_.readAll();
            if (!bytes.isEmpty() && OnData)
                OnData(bytes);
        });
        ctsTimer_.setInterval(100);
        QObject::connect(&ctsTimer_, &QTimer::timeout, [this] { PollCts(); });
    }

    bool Open() override
    {
        if (port_.isOpen())
            return true;
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        // A pseudo-terminal has no modem lines; the settings that need them may fail there.
        port_.setFlowControl(hardwareFlow_ ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        port_.setRequestToSend(false);
        port_.clearError();
        return true;
    }
    void Close() override
    {
        ctsTimer_.stop();
        if (port_.isOpen())
            port_.close();
    }
    bool IsOpen() const override { return port_.isOpen(); }
    QString ErrorString() const override { return port_.errorString(); }
    void SetBaudRate(int bps) override { port_.setBaudRate(bps); }
    void SetHardwareFlow(bool requireCts) override
    {
        hardwareFlow_ = requireCts;
        if (port_.isOpen())
            port_.setFlowControl(requireCts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    }
    bool Write(const QByteArray& bytes) override
    {
        return port_.isOpen() && port_.write(bytes) == bytes.size();
    }
    bool DrainOutput(int ms) override
    {
        if (!port_.isOpen())
            return true;
        port_.flush();
        if (port_.bytesToWrite() > 0 && ms > 0)
            port_.waitForBytesWritten(ms);
        return port_.bytesToWrite() == 0;
    }
    qint64 BytesToWrite() const override { return port_.isOpen() ? port_.bytesToWrite() : 0; }
    void FlushInput() override
    {
        if (port_.isOpen())
            port_.clear(QSerialPort::Input);
    }
    void FlushOutput() override
    {
        if (port_.isOpen())
            port_.clear(QSerialPort::Output);
    }
    void SetDtr(bool on) override
    {
        if (port_.isOpen())
            port_.setDataTerminalReady(on);
        port_.clearError();
    }
    void ArmCtsWatch(bool on) override
    {
        if (!on || !port_.isOpen()) {
            ctsTimer_.stop();
            return;
        }
        lastCts_ = Cts(ctsKnown_);
        if (ctsKnown_)
            ctsTimer_.start();
    }

private:
    bool Cts(bool& known)
    {
        const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
        known = port_.error() == QSerialPort::NoError;
        port_.clearError();
        return pins.testFlag(QSerialPort::ClearToSendSignal);
    }
    void PollCts()
    {
        bool known = false;
        const bool cts = Cts(known);
        if (!known) {
            ctsTimer_.stop();
            return;
        }
        if (cts != lastCts_) {
            lastCts_ = cts;
            if (OnCtsChanged)
                OnCtsChanged();
        }
    }

    QSerialPort port_;
    QTimer ctsTimer_;
    bool hardwareFlow_ = false;
    bool lastCts_ = false;
    bool ctsKnown_ = false;
};

std::mutex g_factoryLock;
SerialLineFactory g_factory;

} // namespace

QString SerialDevicePath(int portNumber)
{
    const QString path =
        RegReadString(QStringLiteral("SerialPort%1").arg(portNumber), SystemSettingsKey(), RegistryHive::Machine);
    return path.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(portNumber - 1) : path;
}

QList<int> PresentSerialPorts()
{
    QList<int> ports;
    for (int n = 1; n <= 12; ++n)
        if (QFileInfo::exists(SerialDevicePath(n)))
            ports << n;
    return ports;
}

std::unique_ptr<ISerialLine> MakeQtSerialLine(int portNumber)
{
    return MakeQtSerialLine(SerialDevicePath(portNumber), portNumber);
}

std::unique_ptr<ISerialLine> MakeQtSerialLine(const QString& path, int portNumber)
{
    auto line = std::make_unique<TQtSerialLine>(path);
    line->PortNumber = portNumber;
    return line;
}

void SetSerialLineFactory(SerialLineFactory factory)
{
    std::lock_guard lock(g_factoryLock);
    g_factory = std::move(factory);
}

std::unique_ptr<ISerialLine> CreateSerialLine(int portNumber)
{
    SerialLineFactory factory;
    {
        std::lock_guard lock(g_factoryLock);
        factory = g_factory;
    }
    std::unique_ptr<ISerialLine> line = factory ? factory(portNumber) : MakeQtSerialLine(portNumber);
    if (line)
        line->PortNumber = portNumber;
    return line;
}

} // namespace bv
