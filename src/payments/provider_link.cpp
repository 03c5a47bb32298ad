#include "payments/provider_link.h"

#include <QHostAddress>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bv {

namespace {

int MillisecondsLeft(TProviderLink::Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TProviderLink::Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 24 * 60 * 60 * 1000));
}

// A peer that closes while the worker writes must not end the program.
void KeepPipeSignalAway()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QString SslErrorText()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e)
        return QStringLiteral("no detail");
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return QString::fromLatin1(text);
}

std::atomic<bool> stopped{false};

} // namespace

void StopProviderLinks()
{
    stopped = true;
}

bool ProviderLinksStopped()
{
    return stopped;
}

void ProviderPause(qint64 seconds)
{
    const auto until = TProviderLink::Clock::now() + std::chrono::seconds(seconds);
    while (!stopped && TProviderLink::Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(100, MillisecondsLeft(until))));
}

bool TProviderLink::WaitFor(short events, Clock::time_point deadline) const
{
    for (;;) {
        if (stopped)
            return false;
        pollfd p{fd_, events, 0};
        const int n = ::poll(&p, 1, std::min(200, MillisecondsLeft(deadline)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (n == 0 && MillisecondsLeft(deadline) == 0)
            return false;
    }
}

bool TProviderLink::Connect(const QString& host, quint16 port, Clock::time_point deadline, QString* error)
{
    Close();
    KeepPipeSignalAway();
    host_ = host;
    port_ = port;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        Close();
        return false;
    };
    if (host.trimmed().isEmpty() || port == 0)
        return fail(QStringLiteral("no host or port"));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.trimmed().toLatin1();
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0 || !found)
        return fail(QStringLiteral("host not found"));
    QString last = QStringLiteral("not connected");
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0)
            continue;
        // A request and its answer are small writes each: no waiting for acknowledgements.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0) {
            ::freeaddrinfo(found);
            return true;
        }
        if (errno == EINPROGRESS && WaitFor(POLLOUT, deadline)) {
            int so = 0;
            socklen_t len = sizeof so;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &so, &len) == 0 && so == 0) {
                ::freeaddrinfo(found);
                return true;
            }
            last = QString::fromLocal8Bit(strerror(so));
        } else {
            last = errno == EINPROGRESS ? QStringLiteral("timed out") : QString::fromLocal8Bit(strerror(errno));
        }
        ::close(fd_);
        fd_ = -1;
    }
    ::freeaddrinfo(found);
    return fail(last);
}

bool TProviderLink::StartTls(const QString& host, const QString& caFile, Clock::time_point deadline, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (fd_ < 0)
        return fail(QStringLiteral("not connected"));
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_)
        return fail(QStringLiteral("no context: ") + SslErrorText());
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    const bool trusted = caFile.isEmpty()
                             ? SSL_CTX_set_default_verify_paths(ctx_) == 1
                             : SSL_CTX_load_verify_locations(ctx_, caFile.toLocal8Bit().constData(), nullptr) == 1;
    if (!trusted)
        return fail(QStringLiteral("authorities not loaded: ") + SslErrorText());
    ssl_ = SSL_new(ctx_);
    if (!ssl_)
        return fail(QStringLiteral("no connection: ") + SslErrorText());
    const QByteArray name = host.trimmed().toLatin1();
    if (QHostAddress(QString::fromLatin1(name)).isNull()) {
        SSL_set_tlsext_host_name(ssl_, name.constData());
        if (SSL_set1_host(ssl_, name.constData()) != 1)
            return fail(QStringLiteral("host name not set"));
    } else if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), name.constData()) != 1) {
        return fail(QStringLiteral("address not set"));
    }
    SSL_set_fd(ssl_, fd_);
    for (;;) {
        const int r = SSL_connect(ssl_);
        if (r == 1)
            return true;
        const int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline))
            continue;
        if (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline))
            continue;
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
            return fail(QStringLiteral("handshake timed out"));
        const long verify = SSL_get_verify_result(ssl_);
        return fail(verify != X509_V_OK ? QString::fromLatin1(X509_verify_cert_error_string(verify)) : SslErrorText());
    }
}

bool TProviderLink::Send(const QByteArray& bytes, Clock::time_point deadline)
{
    if (fd_ < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (ssl_) {
            size_t n = 0;
            const int r = SSL_write_ex(ssl_, bytes.constData() + done, size_t(bytes.size() - done), &n);
            if (r == 1) {
                done += qsizetype(n);
                continue;
            }
            const int e = SSL_get_error(ssl_, r);
            if (!((e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) ||
                  (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline))))
                return false;
        } else {
            const ssize_t n = ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline)))
                return false;
        }
    }
    return true;
}

TProviderLink::TRead TProviderLink::Receive(QByteArray& into, Clock::time_point deadline)
{
    if (fd_ < 0)
        return TRead::Closed;
    char buffer[4096];
    for (;;) {
        if (ssl_) {
            size_t n = 0;
            const int r = SSL_read_ex(ssl_, buffer, sizeof buffer, &n);
            if (r == 1) {
                into.append(buffer, qsizetype(n));
                return TRead::Data;
            }
            const int e = SSL_get_error(ssl_, r);
            if (e == SSL_ERROR_ZERO_RETURN)
                return TRead::Closed;
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                if (!WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
                    return stopped || MillisecondsLeft(deadline) == 0 ? TRead::TimedOut : TRead::Failed;
                continue;
            }
            ERR_clear_error();
            // A peer that drops the connection without closing TLS has still closed it.
            return e == SSL_ERROR_SYSCALL ? TRead::Closed : TRead::Failed;
        }
        if (!WaitFor(POLLIN, deadline))
            return stopped || MillisecondsLeft(deadline) == 0 ? TRead::TimedOut : TRead::Failed;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, qsizetype(n));
            return TRead::Data;
        }
        if (n == 0)
            return TRead::Closed;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno == ECONNRESET ? TRead::Closed : TRead::Failed;
    }
}

void TProviderLink::Close()
{
    if (ssl_) {
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (ctx_) {
        SSL_CTX_free(ctx_);
        ctx_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ERR_clear_error();
}

} // namespace bv
