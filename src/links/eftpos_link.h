#pragma once
// The EFTPOS host link's receiving side: what the host sends is cut into frames (0x18, a
// 16-bit length L, L body bytes starting 0x84, the till number at frame offsets 16 and 17)
// and each frame goes to its till as a type-0 message: 00 01 00 34 and the body. A frame cut
// by a read waits for its rest in a bounded buffer. Connecting the socket and sending to the
// host are the payments' side (the EFTPOS host link).

#include <QByteArray>
#include <QObject>
#include <functional>

class QTcpSocket;

namespace bv {

class TLinksHost;

class TEftposLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxBuffered = 65536 + 3; // one frame of the largest length

    explicit TEftposLink(TLinksHost& host, QObject* parent = nullptr);
    // Without a links host: tills are found through the program's ITillsOnline.
    explicit TEftposLink(QObject* parent = nullptr);

    // Reads what arrives on `socket` (the link's client socket) until it is closed.
    void Attach(QTcpSocket* socket);
    // The bytes of one read.
    void Received(const QByteArray& data);

    // Where a frame goes: the till and its message; the default queues it to the till when
    // it is on line (false when not).
    std::function<bool(quint16 till, const QByteArray& payload)> Forward;

private:
    bool ToTill(quint16 till, const QByteArray& payload);
    void Cut();

    TLinksHost* host_ = nullptr;
    QByteArray buffer_;
    bool dumps_ = false; // "CC_DEBUG_DUMP": byte dumps, off unless set
};

} // namespace bv
