#pragma once
// Keeps a listener accepting through a shortage of file descriptors. Left alone, the
// socket layer either stops accepting for good or spins on a failing accept. The guard
// stops taking connections while the process is near its descriptor limit (one line),
// and takes them again once descriptors are free (one line).

#include <QObject>
#include <QString>

class QTcpServer;
class QTimer;

namespace bv {

class TListenerGuard : public QObject {
    Q_OBJECT
public:
    // `name` names the listener in the log lines; `checkMs` is the wait between checks.
    TListenerGuard(QTcpServer* server, QString name, int checkMs = 250);

    bool Paused() const { return paused_; }
    // Called for each connection taken: false (and accepting paused) when the process is
    // short of descriptors, so the caller closes the connection at once.
    bool Admit();

    // Descriptors open in this process, and the margin kept free below the limit.
    static int OpenDescriptors();
    static int DescriptorLimit();
    static int Reserve();

private:
    void Pause(const QString& why);
    void Check();

    QTcpServer* server_;
    QString name_;
    QTimer* check_;
    bool paused_ = false;
};

} // namespace bv
