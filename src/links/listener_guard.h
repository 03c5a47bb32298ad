#pragma once
// Keeps a listener accepting through a shortage of file descriptors. The socket layer
// stops accepting for good when an accept fails for want of descriptors; the guard logs
// that once, tries again on a timer and logs once more when a connection is taken again.

#include <QObject>
#include <QString>

class QTcpServer;
class QTimer;

namespace bv {

class TListenerGuard : public QObject {
    Q_OBJECT
public:
    // `name` names the listener in the log lines; `retryMs` is the wait between tries.
    TListenerGuard(QTcpServer* server, QString name, int retryMs = 500);

    bool Paused() const { return paused_; }
    // The listener took a connection: logs the recovery when it was paused.
    void Accepted();

private:
    void AcceptError();

    QTcpServer* server_;
    QString name_;
    QTimer* retry_;
    bool paused_ = false;
};

} // namespace bv
