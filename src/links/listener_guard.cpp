#include "links/listener_guard.h"

#include "links/link_log.h"

#include <QDir>
#include <QTcpServer>
#include <QTimer>
#include <sys/resource.h>

namespace bv {

int TListenerGuard::OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

int TListenerGuard::DescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return int(qMin<rlim_t>(limit.rlim_cur, 1 << 20));
}

int TListenerGuard::Reserve()
{
    // Room for a burst the kernel has queued (the listen backlog) and for the files the
    // program itself opens while short: journals, tables, the database.
    return qMax(64, DescriptorLimit() / 16);
}

TListenerGuard::TListenerGuard(QTcpServer* server, QString name, int checkMs)
    : QObject(server), server_(server), name_(std::move(name)), check_(new QTimer(this))
{
    check_->setInterval(checkMs);
    connect(check_, &QTimer::timeout, this, &TListenerGuard::Check);
    check_->start();
    connect(server_, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError) { Pause(server_->errorString()); });
}

void TListenerGuard::Pause(const QString& why)
{
    server_->pauseAccepting();
    if (paused_)
        return; // one line per shortage, however long it lasts
    paused_ = true;
    LogShown(QStringLiteral("%1: cannot accept connections (%2); trying again when descriptors are free")
                 .arg(name_, why));
}

bool TListenerGuard::Admit()
{
    const int open = OpenDescriptors();
    const int limit = DescriptorLimit();
    if (open < limit - Reserve())
        return true;
    Pause(QStringLiteral("%1 of %2 file descriptors open").arg(open).arg(limit));
    return false;
}

void TListenerGuard::Check()
{
    if (!server_->isListening())
        return;
    const int open = OpenDescriptors();
    const int limit = DescriptorLimit();
    if (!paused_) {
        if (open >= limit - Reserve())
            Pause(QStringLiteral("%1 of %2 file descriptors open").arg(open).arg(limit));
        return;
    }
    // Resume with a margin, so a listener at the edge does not pause and resume each check.
    if (open < limit - 2 * Reserve() || (open < limit - Reserve() && limit <= 4 * Reserve())) {
        paused_ = false;
        server_->resumeAccepting();
        LogShown(QStringLiteral("%1: accepting connections again").arg(name_));
    }
}

} // namespace bv
