#include "payments/room_interface.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/numbers.h"
#include "intake/room_charge.h"
#include "platform/registry.h"
#include "platform/threads.h"

#include <QSerialPort>
#include <cstring>

namespace bv {

namespace {

std::unique_ptr<RoomInterfaceSender> sender;

void Put(quint8* at, const QByteArray& text)
{
    std::memcpy(at, text.constData(), text.size());
}

QByteArray Zeroed(quint64 v, int width)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

} // namespace

quint8 RoomMessageCheckByte(const quint8* m, int length)
{
    quint8 x = 0;
    for (int i = 1; i < length - 1; ++i)
        x ^= m[i];
    return x;
}

std::optional<zOutMessage> zOutMessage::Build(const TillStruct& terminal, const KDMStruct& entry, quint32 sequence,
                                              quint32 account, bool belowThreshold, quint32 amount)
{
    if (account > 999999 || terminal.Number > 9999 || sequence > 999)
        return std::nullopt;
    zOutMessage m;
    std::memcpy(static_cast<void*>(&m.Terminal), &terminal, sizeof terminal);
    m.Entry = entry;
    quint8* b = m.Buffer;
    b[0] = 0x02;
    Put(b + 1, Zeroed(sequence, 3));
    b[4] = '1';
    b[5] = belowThreshold ? '0' : '1';
    Put(b + 6, QByteArray::number(account / 10).leftJustified(6, ' '));
    Put(b + 12, Zeroed(account, 6));
    b[18] = quint8('1' + account % 10);
    Put(b + 19, Zeroed(terminal.Number, 4));
    Put(b + 23, "001");
    Put(b + 26, "001");
    Put(b + 29, "000001");
    Put(b + 35, Zeroed(amount, 10));
    for (int i = 0; i < 9; ++i)
        Put(b + 45 + 10 * i, "0000000000");
    Put(b + 135, Zeroed(amount, 10));
    b[145] = 0x03;
    b[146] = RoomMessageCheckByte(b, kRoomMessageLength);
    return m;
}

RoomInterfaceSender::RoomInterfaceSender(const QString& portName, qint32 baud, int replyWaitMs, QObject* parent)
    : QObject(parent), port_(std::make_unique<QSerialPort>())
{
    timer_.setSingleShot(true);
    timer_.setInterval(replyWaitMs);
    connect(&timer_, &QTimer::timeout, this, [this] { TimedOut(); });
    port_->setPortName(portName);
    port_->setBaudRate(baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite))
        Log(QStringLiteral("port %1 not opened: %2").arg(portName).arg(port_->errorString()));
    connect(port_.get(), &QSerialPort::readyRead, this, [this] { Received(); });
}

RoomInterfaceSender::~RoomInterfaceSender() = default;

QList<QByteArray> RoomInterfaceSender::Messages() const
{
    QList<QByteArray> all;
    if (current_)
        all << current_->Bytes();
    for (const auto& m : queue_)
        all << m->Bytes();
    return all;
}

bool RoomInterfaceSender::IsOpen() const
{
    return port_ && port_->isOpen();
}

void RoomInterfaceSender::Log(const QString& text)
{
    LogActivity(QStringLiteral("Room Interface: ") + text);
}

void RoomInterfaceSender::QueueRoomMessage(const TillStruct& terminal, const KDMStruct& entry, qint32 amount,
                                           quint32 account)
{
    const quint32 threshold = SystemSettings().RoomAccountThreshold;
    const bool below = quint64(account) < quint64(threshold) * 10;
    const quint32 magnitude = amount < 0 ? quint32(-qint64(amount)) : quint32(amount);
    // The sequence runs 1 to 999 and starts again.
    const quint32 next = sequence_ % 999 + 1;
    std::optional<zOutMessage> m = zOutMessage::Build(terminal, entry, next, account, below, magnitude);
    if (!m) {
        Log(QStringLiteral("charge refused, Account %1, Till %2: too wide for the message")
                .arg(account)
                .arg(terminal.Number));
        return;
    }
    sequence_ = next;
    queue_.push_back(std::make_unique<zOutMessage>(*m));
    SendNextIfIdle();
}

void RoomInterfaceSender::SendNextIfIdle()
{
    if (!current_)
        SendNext();
}

bool RoomInterfaceSender::PopNext()
{
    if (queue_.empty())
        return false;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

bool RoomInterfaceSender::SendNext()
{
    if (!PopNext())
        return false;
    retries_ = 0;
    current_->Buffer[146] = RoomMessageCheckByte(current_->Buffer, current_->Length);
    return SendCurrent();
}

bool RoomInterfaceSender::SendCurrent()
{
    if (!current_)
        return false;
    if (IsOpen()) {
        port_->write(reinterpret_cast<const char*>(current_->Buffer), current_->Length);
        QString line = QStringLiteral("Sent Msg: ");
        for (int i = 0; i < current_->Length; ++i)
            line += QString::number(current_->Buffer[i]) + QLatin1Char('|');
        Log(line);
        WaitForDrain();
    }
    timer_.start();
    SetState(3);
    return true;
}

bool RoomInterfaceSender::WaitForDrain()
{
    for (int i = 0; i < 21 && port_->bytesToWrite() > 0; ++i)
        port_->waitForBytesWritten(10);
    return port_->bytesToWrite() == 0;
}

void RoomInterfaceSender::SetState(quint8 state)
{
    if (state_ == 3 && state == 2)
        pending_ = 3;
    if (state == 1 && pending_ != 1) {
        state_ = pending_;
        pending_ = 1;
        return;
    }
    if (state == 1)
        current_.reset();
    state_ = state;
}

void RoomInterfaceSender::Received()
{
    const QByteArray bytes = port_->readAll();
    for (const char c : bytes) {
        if (!current_)
            break;
        if (c == 0x06) {
            timer_.stop();
            Log(QStringLiteral("Msg %1 acknowledged").arg(QString::fromLatin1(reinterpret_cast<const char*>(current_->Buffer + 1), 3)));
            SetState(1);
            SendNextIfIdle();
        } else if (c == 0x15) {
            Resend("refused (NAK)");
        }
    }
}

void RoomInterfaceSender::TimedOut()
{
    if (current_)
        Resend("not answered");
}

void RoomInterfaceSender::Resend(const char* why)
{
    timer_.stop();
    if (retries_ >= kMaxResends) {
        Log(QStringLiteral("Msg %1 undelivered after %2 tries (%3): Account %4, Till %5, Amount %6")
                .arg(QString::fromLatin1(reinterpret_cast<const char*>(current_->Buffer + 1), 3))
                .arg(retries_ + 1)
                .arg(QLatin1String(why))
                .arg(QString::fromLatin1(reinterpret_cast<const char*>(current_->Buffer + 12), 6))
                .arg(current_->Terminal.Number)
                .arg(QString::fromLatin1(reinterpret_cast<const char*>(current_->Buffer + 35), 10)));
        SetState(1);
        SendNextIfIdle();
        return;
    }
    ++retries_;
    Log(QStringLiteral("Msg %1 %2, sent again")
            .arg(QString::fromLatin1(reinterpret_cast<const char*>(current_->Buffer + 1), 3))
            .arg(QLatin1String(why)));
    SendCurrent();
}

RoomInterfaceSender* RoomSender()
{
    return sender.get();
}

void StartRoomInterface()
{
    const QString port =
        RegReadString(QStringLiteral("RoomInterfacePort"), SystemSettingsKey(), RegistryHive::Machine).trimmed();
    if (port.isEmpty())
        return;
    const qint32 baud = RegReadInteger(QStringLiteral("RoomInterfaceBaud"), SystemSettingsKey(), RegistryHive::Machine, 9600);
    sender = std::make_unique<RoomInterfaceSender>(port, baud);
    RoomCharges().running = true;
}

void StopRoomInterface()
{
    RoomCharges().running = false;
    sender.reset();
}

void TRoomCharges::Charge(quint16 till, qint32 amount, quint32 account)
{
    if (!running.load())
        return;
    RunInMainThreadNoWait([till, amount, account] {
        if (!sender)
            return;
        TillStruct record{};
        TillStruct* found = nullptr;
        if (FindTerminalRecord(found, till, Tables().Terminals) && found)
            std::memcpy(static_cast<void*>(&record), found, sizeof record);
        else
            record.Number = till;
        sender->QueueRoomMessage(record, KDMStruct{}, amount, account);
    });
}

TRoomCharges& RoomCharges()
{
    static TRoomCharges charges;
    return charges;
}

} // namespace bv
