#pragma once
// Simulated peers of the serial links over pseudo-terminal pairs: a device-net slave (an
// interface box with tills behind it) and a Hayes AT modem that carries a slave once a
// call connects. Brenvault opens the pty's slave side as its serial port; the simulators
// hold the master side.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace bv::sim {

// A pty pair: `Path()` is the device Brenvault opens. The slave side stays open here so
// the master survives the port being closed and reopened.
class PtyPair : public QObject {
    Q_OBJECT
public:
    explicit PtyPair(QObject* parent = nullptr);
    ~PtyPair() override;
    bool IsValid() const { return master_ >= 0; }
    QString Path() const { return path_; }
    void Write(const QByteArray& bytes);
    std::function<void(const QByteArray&)> OnData;

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
};

struct SimDeviceFrame {
    quint16 Device = 0;
    QByteArray Payload;
};

// The device side of a device-net line: answers ENQ (ETX, or STX and its next frame), DLE
// (the status record of the devices on line) and the server's frames (ACK, or a scripted
// answer: NAK, DC1, DC2, DC3), and keeps every frame it accepted.
class DevNetSimSlave : public QObject {
    Q_OBJECT
public:
    explicit DevNetSimSlave(QObject* parent = nullptr);

    // Bytes from the server; answers go out through `Write`.
    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray&)> Write;
    // Serves a pty pair directly.
    void Attach(PtyPair& pty);

    QList<quint16> OnLine;       // listed in the status record
    QSet<quint16> Unknown;       // frames to these get DC2
    QList<quint8> FrameAnswers;  // next answers to frames, before the default
    bool Answer = true;          // off: the line is silent
    // A frame a device sends at the next ENQ: the body is built (length, device, sum).
    void Queue(quint16 device, const QByteArray& payload);
    // Raw bytes sent in place of the next answers to ENQ (noise, cut frames).
    QList<QByteArray> EnqOverrides;

    QList<SimDeviceFrame> Frames; // accepted, in order
    QList<QByteArray> RawFrames;  // the same, as they came on the line (SOH .. sum)
    int Enqs = 0, Dles = 0, AcksIn = 0, NaksIn = 0, BadFrames = 0;
    std::function<void(const SimDeviceFrame&)> OnFrame;

private:
    void Control(quint8 b, bool firstInChunk);
    QList<QByteArray> outbox_;
    QByteArray frame_; // a server frame being collected, from its SOH
    bool lastWasEnq_ = false;
};

// A modem on a pty: AT commands in command mode; after CONNECT the bytes are the
// carried slave's until "+++" (then OK) or a far-end hang-up.
class AtModemSim : public QObject {
    Q_OBJECT
public:
    explicit AtModemSim(PtyPair& pty, DevNetSimSlave* carried, QObject* parent = nullptr);

    QString DialResult = QStringLiteral("CONNECT 9600"); // or "BUSY", "NO ANSWER", ...
    QStringList Commands; // every command line, in order
    QStringList Dialled;
    bool Connected() const { return connected_; }
    bool AutoAnswerArmed() const { return armed_; }

    void Ring();          // an incoming call
    void FarEndHangup();  // the caller hangs up: "NO CARRIER"

private:
    void Data(const QByteArray& bytes);
    void Line(const QString& cmd);
    void Reply(const QString& text);

    PtyPair& pty_;
    DevNetSimSlave* carried_;
    QByteArray text_;
    QByteArray plusTail_;
    bool connected_ = false;
    bool armed_ = false;
    bool ringing_ = false;
};

} // namespace bv::sim
