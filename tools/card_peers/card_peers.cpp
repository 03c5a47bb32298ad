#include "card_peers.h"

#include <QFile>

#include <arpa/inet.h>
#include <csignal>
#include <pthread.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bv::sim {

namespace {

bool WritePem(const QString& file, const std::function<int(BIO*)>& write)
{
    BIO* bio = BIO_new_file(file.toLocal8Bit().constData(), "w");
    if (!bio)
        return false;
    const bool ok = write(bio) == 1;
    BIO_free(bio);
    return ok;
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    return true;
}

X509* NewCert(EVP_PKEY* key, const char* commonName, long serial)
{
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    return cert;
}

} // namespace

bool TestAuthority::Make(const QString& dir, const QString& name, const QStringList& hosts)
{
    CaFile = dir + QLatin1Char('/') + name + QStringLiteral("-ca.pem");
    CertFile = dir + QLatin1Char('/') + name + QStringLiteral("-cert.pem");
    KeyFile = dir + QLatin1Char('/') + name + QStringLiteral("-key.pem");
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!caKey || !key)
        return false;
    const QByteArray caName = (name + QStringLiteral(" test authority")).toLatin1();
    X509* ca = NewCert(caKey, caName.constData(), 1);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    bool ok = AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
              AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
              AddExtension(ca, ca, NID_subject_key_identifier, "hash") && X509_sign(ca, caKey, EVP_sha256()) > 0;
    const QByteArray serverName = hosts.value(0, QStringLiteral("localhost")).toLatin1();
    X509* cert = NewCert(key, serverName.constData(), 2);
    X509_set_issuer_name(cert, X509_get_subject_name(ca));
    QStringList alt;
    for (const QString& h : hosts)
        alt << QStringLiteral("DNS:") + h;
    ok = ok && AddExtension(cert, ca, NID_basic_constraints, "CA:FALSE") &&
         AddExtension(cert, ca, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert, ca, NID_subject_alt_name, alt.join(QLatin1Char(',')).toLatin1().constData()) &&
         X509_sign(cert, caKey, EVP_sha256()) > 0;
    ok = ok && WritePem(CaFile, [&](BIO* b) { return PEM_write_bio_X509(b, ca); }) &&
         WritePem(CertFile,
                  [&](BIO* b) { return PEM_write_bio_X509(b, cert) == 1 && PEM_write_bio_X509(b, ca) == 1; }) &&
         WritePem(KeyFile,
                  [&](BIO* b) { return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(ca);
    X509_free(cert);
    EVP_PKEY_free(caKey);
    EVP_PKEY_free(key);
    return ok;
}

qsizetype ChipPinFraming(const QByteArray& p)
{
    const qsizetype stx = p.indexOf('\x02');
    const qsizetype etx = stx < 0 ? -1 : p.indexOf('\x03', stx + 1);
    return etx < 0 ? 0 : etx + 1;
}

qsizetype FeedFraming(const QByteArray& p)
{
    static const QByteArray end("</ISO_Request>");
    const qsizetype at = p.indexOf(end);
    return at < 0 ? 0 : at + end.size();
}

qsizetype FreedomPayFraming(const QByteArray& p)
{
    const qsizetype eot = p.indexOf('\x04');
    return eot < 0 ? 0 : eot + 1;
}

ScriptedPeer::ScriptedPeer(PeerFraming framing, PeerScript script)
    : framing_(std::move(framing)), script_(std::move(script))
{
}

ScriptedPeer::~ScriptedPeer()
{
    Stop();
    if (ctx_)
        SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void ScriptedPeer::UseTls(const TestAuthority& a, int maxVersion)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx, a.CertFile.toLocal8Bit().constData());
    SSL_CTX_use_PrivateKey_file(ctx, a.KeyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    if (maxVersion) {
        SSL_CTX_set_security_level(ctx, 0);
        SSL_CTX_set_min_proto_version(ctx, 0);
        SSL_CTX_set_max_proto_version(ctx, maxVersion);
    }
    ctx_ = ctx;
}

bool ScriptedPeer::Listen(quint16 port)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0)
        return false;
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void ScriptedPeer::Stop()
{
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& t : servers_)
        if (t.joinable())
            t.join();
    servers_.clear();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
}

QList<QByteArray> ScriptedPeer::Received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool ScriptedPeer::WaitForMessages(int n, int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (Received().size() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Received().size() >= n;
}

void ScriptedPeer::AcceptLoop()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int connection = connections_++;
        servers_.emplace_back([this, fd, connection] { Serve(fd, connection); });
    }
}

void ScriptedPeer::Serve(int fd, int connection)
{
    // A client that has gone must not end the test when the peer still writes to it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    SSL* ssl = nullptr;
    if (ctx_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            ++handshakeFailures_;
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    auto write = [&](const QByteArray& b) {
        if (ssl)
            SSL_write(ssl, b.constData(), int(b.size()));
        else
            ::send(fd, b.constData(), size_t(b.size()), MSG_NOSIGNAL);
    };
    bool open = true;
    auto act = [&](const PeerAnswer& answer) {
        for (const PeerWrite& w : answer.Writes) {
            if (w.DelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(w.DelayMs));
            write(w.Bytes);
        }
        open = !answer.Close;
    };
    if (Greeting)
        act(Greeting(connection));
    QByteArray pending;
    while (open && !stop_) {
        if (!(ssl && SSL_pending(ssl) > 0)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
        }
        char buffer[4096];
        const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer) : int(::recv(fd, buffer, sizeof buffer, 0));
        if (n <= 0)
            break;
        pending.append(buffer, n);
        for (qsizetype whole = framing_(pending); open && whole > 0; whole = framing_(pending)) {
            const QByteArray message = pending.left(whole);
            pending.remove(0, whole);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_ << message;
            }
            act(script_(message, connection, index_++));
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

} // namespace bv::sim
