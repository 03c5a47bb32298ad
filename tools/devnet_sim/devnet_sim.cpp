#include "devnet_sim.h"

#include "links/vemra_net.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace bv::sim {

PtyPair::PtyPair(QObject* parent) : QObject(parent)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (slave_ >= 0) {
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0 && OnData)
            OnData(QByteArray(buf, int(n)));
    });
}

PtyPair::~PtyPair()
{
    delete notifier_;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void PtyPair::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
    }
}

// ---------------------------------------------------------------------------------------

DevNetSimSlave::DevNetSimSlave(QObject* parent) : QObject(parent) {}

void DevNetSimSlave::Attach(PtyPair& pty)
{
    pty.OnData = [this](const QByteArray& bytes) { Feed(bytes); };
    Write = [&pty](const QByteArray& bytes) { pty.Write(bytes); };
}

void DevNetSimSlave::Queue(quint16 device, const QByteArray& payload)
{
    outbox_.append(BuildDeviceNetFrame(device, payload, DevNet::STX));
}

void DevNetSimSlave::Feed(const QByteArray& bytes)
{
    bool first = true;
    for (char c : bytes) {
        const quint8 b = quint8(c);
        if (!frame_.isEmpty()) {
            frame_.append(c);
            const int length = quint8(frame_[1]) == 0 ? 256 : quint8(frame_[1]);
            if (frame_.size() < length + 5)
                continue;
            const QByteArray body = frame_.mid(1);
            quint8 sum = 0;
            for (int i = 0; i < body.size() - 1; ++i)
                sum = quint8(sum + quint8(body[i]));
            const quint16 device = quint16(quint8(body[1]) | (quint8(body[2]) << 8));
            const QByteArray raw = frame_;
            frame_.clear();
            if (sum != quint8(body[body.size() - 1])) {
                ++BadFrames;
                if (Answer && Write)
                    Write(QByteArray(1, char(DevNet::NAK)));
                continue;
            }
            quint8 answer = Unknown.contains(device) ? DevNet::DC2 : DevNet::ACK;
            if (!FrameAnswers.isEmpty())
                answer = FrameAnswers.takeFirst();
            if (Answer && Write)
                Write(QByteArray(1, char(answer)));
            if (answer == DevNet::ACK) {
                const SimDeviceFrame f{device, body.mid(3, length)};
                Frames.append(f);
                RawFrames.append(raw);
                if (OnFrame)
                    OnFrame(f);
            }
            continue;
        }
        if (b == DevNet::SOH) {
            frame_.append(c);
            first = false;
            continue;
        }
        Control(b, first);
        first = false;
    }
}

void DevNetSimSlave::Control(quint8 b, bool firstInChunk)
{
    const bool burst = b == DevNet::ENQ && lastWasEnq_ && !firstInChunk;
    lastWasEnq_ = b == DevNet::ENQ;
    switch (b) {
    case DevNet::ENQ: {
        ++Enqs;
        if (burst || !Answer || !Write)
            return; // one answer to a burst of ENQs
        if (!EnqOverrides.isEmpty()) {
            Write(EnqOverrides.takeFirst());
            return;
        }
        Write(outbox_.isEmpty() ? QByteArray(1, char(DevNet::ETX)) : outbox_.first());
        return;
    }
    case DevNet::ACK:
        ++AcksIn;
        if (!outbox_.isEmpty())
            outbox_.removeFirst();
        return;
    case DevNet::NAK: ++NaksIn; return; // the frame goes again at the next ENQ
    case DevNet::DLE: {
        ++Dles;
        if (!Answer || !Write)
            return;
        QByteArray record(1, char(OnLine.size()));
        for (quint16 id : OnLine)
            record.append(char(id & 0xFF)).append(char(id >> 8));
        Write(record);
        return;
    }
    default: return;
    }
}

// ---------------------------------------------------------------------------------------

AtModemSim::AtModemSim(PtyPair& pty, DevNetSimSlave* carried, QObject* parent)
    : QObject(parent), pty_(pty), carried_(carried)
{
    pty_.OnData = [this](const QByteArray& bytes) { Data(bytes); };
    if (carried_)
        carried_->Write = [this](const QByteArray& bytes) {
            if (connected_)
                pty_.Write(bytes);
        };
}

void AtModemSim::Reply(const QString& text)
{
    pty_.Write("\r\n" + text.toLatin1() + "\r\n");
}

void AtModemSim::Ring()
{
    ringing_ = true;
    Reply(QStringLiteral("RING"));
}

void AtModemSim::FarEndHangup()
{
    if (!connected_)
        return;
    connected_ = false;
    Reply(QStringLiteral("NO CARRIER"));
}

void AtModemSim::Data(const QByteArray& bytes)
{
    if (connected_) {
        const QByteArray seen = plusTail_ + bytes;
        plusTail_ = seen.right(2);
        const qsizetype escape = seen.indexOf("+++");
        if (escape < 0) {
            if (carried_)
                carried_->Feed(bytes);
            return;
        }
        plusTail_.clear();
        connected_ = false;
        Reply(QStringLiteral("OK"));
        Data(seen.mid(escape + 3)); // what follows the escape is a command
        return;
    }
    for (char c : bytes)
        if (c == '\r' || quint8(c) >= 0x20)
            text_.append(c); // the device net's polls are not commands
    int end;
    while ((end = int(text_.indexOf('\r'))) >= 0) {
        const QString cmd = QString::fromLatin1(text_.left(end)).trimmed();
        text_.remove(0, end + 1);
        if (!cmd.isEmpty())
            Line(cmd);
    }
}

void AtModemSim::Line(const QString& cmd)
{
    Commands.append(cmd);
    const QString c = cmd.toUpper();
    if (c.startsWith(QLatin1String("ATD"))) {
        Dialled.append(cmd.mid(3));
        Reply(DialResult);
        connected_ = DialResult.startsWith(QLatin1String("CONNECT"));
        return;
    }
    if (c == QLatin1String("ATA")) {
        if (!ringing_) {
            Reply(QStringLiteral("NO CARRIER"));
            return;
        }
        ringing_ = false;
        Reply(QStringLiteral("CONNECT 9600"));
        connected_ = true;
        return;
    }
    if (c == QLatin1String("ATS0=0"))
        armed_ = true;
    if (c == QLatin1String("ATZ"))
        armed_ = false;
    Reply(QStringLiteral("OK"));
}

} // namespace bv::sim
