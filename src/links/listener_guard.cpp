#include "links/listener_guard.h"

#include "links/link_log.h"

#include <QTcpServer>
#include <QTimer>

namespace bv {

TListenerGuard::TListenerGuard(QTcpServer* server, QString name, int retryMs)
    : QObject(server), server_(server), name_(std::move(name)), retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(retryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (server_->isListening())
            server_->resumeAccepting();
    });
    connect(server_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) { AcceptError(); });
}

void TListenerGuard::AcceptError()
{
    // The socket layer has stopped accepting; one line per shortage, however many retries it takes.
    if (!paused_)
        LogShown(QStringLiteral("%1: cannot accept connections (%2); trying again until descriptors are free")
                     .arg(name_, server_->errorString()));
    paused_ = true;
    retry_->start();
}

void TListenerGuard::Accepted()
{
    if (!paused_)
        return;
    paused_ = false;
    LogShown(QStringLiteral("%1: accepting connections again").arg(name_));
}

} // namespace bv
