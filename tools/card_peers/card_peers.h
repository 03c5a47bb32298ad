#pragma once
// Card provider peers for tests: a listener on loopback that reads the provider's framing,
// records every message and answers as its script says (bytes, pauses, split writes, close,
// silence); optionally over TLS with a certificate of a test authority made on the spot.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bv::sim {

// A certificate authority of the test and a server certificate it signs, as PEM files in `dir`.
struct TestAuthority {
    QString CaFile;     // the authority's certificate (what the client trusts)
    QString CertFile;   // the server's certificate
    QString KeyFile;    // the server's key
    // Makes both; the server certificate names `hosts` (DNS names). False when OpenSSL failed.
    bool Make(const QString& dir, const QString& name, const QStringList& hosts);
};

// One write of an answer, after a pause.
struct PeerWrite {
    QByteArray Bytes;
    int DelayMs = 0;
};

struct PeerAnswer {
    QList<PeerWrite> Writes;
    bool Close = false; // close the connection after the writes
    static PeerAnswer Reply(const QByteArray& bytes) { return {{{bytes, 0}}, false}; }
    static PeerAnswer Nothing() { return {}; }
    static PeerAnswer CloseNow() { return {{}, true}; }
};

// The length of the first whole message in `pending` (0 while none is whole). Bytes before a
// message's start may be counted into it.
using PeerFraming = std::function<qsizetype(const QByteArray& pending)>;
qsizetype ChipPinFraming(const QByteArray& pending);   // STX ... ETX
qsizetype FeedFraming(const QByteArray& pending);      // ... </ISO_Request>
qsizetype FreedomPayFraming(const QByteArray& pending); // SOH ... EOT

// message, connection number (from 0), message number over all connections (from 0)
using PeerScript = std::function<PeerAnswer(const QByteArray& message, int connection, int index)>;

class ScriptedPeer {
public:
    ScriptedPeer(PeerFraming framing, PeerScript script);
    ~ScriptedPeer();
    // Serve TLS with the authority's server certificate; `maxVersion` (an OpenSSL version
    // constant, 0 for none) limits the versions offered.
    void UseTls(const TestAuthority& authority, int maxVersion = 0);
    // Listens on 127.0.0.1 (port 0: any free port). False when it could not.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return port_; }
    void Stop();

    // What the peer sends as soon as a connection is open (a device that speaks first).
    std::function<PeerAnswer(int connection)> Greeting;

    QList<QByteArray> Received() const;
    int Connections() const { return connections_; }
    int HandshakeFailures() const { return handshakeFailures_; }
    // Waits (polling) until `n` messages were received, at most `ms`.
    bool WaitForMessages(int n, int ms) const;

private:
    void AcceptLoop();
    void Serve(int fd, int connection);

    PeerFraming framing_;
    PeerScript script_;
    void* ctx_ = nullptr;
    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> handshakeFailures_{0};
    std::atomic<int> index_{0};
    mutable std::mutex mutex_;
    QList<QByteArray> received_;
    std::thread acceptor_;
    std::vector<std::thread> servers_;
};

} // namespace bv::sim
