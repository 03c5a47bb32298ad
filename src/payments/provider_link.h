#pragma once
// The worker's own connection to a card provider: a TCP socket, optionally under TLS (1.2 or
// newer, the peer's certificate checked against the system's authorities or a named CA file,
// and its name against the host). Every call waits at most until the deadline it is given.

#include <QByteArray>
#include <QString>
#include <chrono>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace bv {

// At program stop: every wait of every link ends at once (as a time-out), so that no payment
// thread outlives the links it answers through.
void StopProviderLinks();
bool ProviderLinksStopped();
// Sleeps `seconds`, or less when the links are stopped.
void ProviderPause(qint64 seconds);

class TProviderLink {
public:
    using Clock = std::chrono::steady_clock;
    enum class TRead { Data, Closed, TimedOut, Failed };

    TProviderLink() = default;
    ~TProviderLink() { Close(); }
    TProviderLink(const TProviderLink&) = delete;
    TProviderLink& operator=(const TProviderLink&) = delete;

    // Plain TCP connection; false (with the reason in `error`) when none was made in time.
    bool Connect(const QString& host, quint16 port, Clock::time_point deadline, QString* error = nullptr);
    // The TLS handshake on the connection; false when the peer is not trusted, names another
    // host, offers only old protocol versions or does not finish in time.
    bool StartTls(const QString& host, const QString& caFile, Clock::time_point deadline, QString* error = nullptr);
    // The whole of `bytes`, or false.
    bool Send(const QByteArray& bytes, Clock::time_point deadline);
    // Appends what arrives next to `into`.
    TRead Receive(QByteArray& into, Clock::time_point deadline);
    bool IsOpen() const { return fd_ >= 0; }
    bool IsTls() const { return ssl_ != nullptr; }
    QString Host() const { return host_; }
    quint16 Port() const { return port_; }
    void Close();

private:
    bool WaitFor(short events, Clock::time_point deadline) const;

    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    QString host_;
    quint16 port_ = 0;
};

} // namespace bv
