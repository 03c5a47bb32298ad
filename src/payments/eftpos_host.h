#pragma once
// The EFTPOS host link's sending side: a till's type-0 '4' request is framed in place (0x18 and
// the 16-bit count of the bytes after the header) and sent to the host of "CC_VLINK_HOST" and
// "CC_VLINK_PORT" over one connection, made on demand and kept open. While it is being made,
// requests wait for it (they share it). Answers come back through the links' receiving side.
// The journal shows lengths and tills, never the payload (it carries card data).

#include "core/till_map.h"
#include "platform/threads.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <memory>

namespace bv {

class TEftposLink;

constexpr int kMaxEftposBody = 252;

class TEftposHost : public QObject {
    Q_OBJECT
public:
    explicit TEftposHost(QObject* parent = nullptr);
    ~TEftposHost() override;

    // The request of `till` (the message body after its type byte). Main thread.
    void Request(quint16 till, const QByteArray& body);
    // The frame of a body: bytes 0-2 become 0x18 and the count after them.
    static QByteArray Frame(const QByteArray& body);

    QTcpSocket& Socket() { return *WVLinkSocket; }
    // Starts connecting when neither connected nor connecting; false when no host is set.
    bool StartConnecting();
    // Sends one frame on the connected socket; a short send closes the connection.
    bool SendFrame(const QByteArray& frame);

private:
    std::unique_ptr<QTcpSocket> WVLinkSocket;
    std::unique_ptr<TEftposLink> receiver_;
};

// One request sent while the connection is not up: it has the connection made (or waits for
// the one being made) and sends its frame once connected.
class VLink_Thread : public TThread {
public:
    explicit VLink_Thread(TEftposHost& host);
    void StartRequest(quint16 till, const QByteArray& body, const KDMStruct& entry);

protected:
    void Execute() override;

private:
    TEftposHost& host_;
    KDMStruct entry_;
    quint16 till_ = 0;
    QByteArray body_;
};

// The program's link (created on the main thread with the payments module).
TEftposHost* EftposHost();
void StartEftposHost();
void StopEftposHost();

} // namespace bv
