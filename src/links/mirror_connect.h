#pragma once
// The client role of the screen mirror: a connect thread opens (or reuses) a connection to
// the mirror listener of the workstation a till is on line at, registers the till there and
// may press one key; the screens coming back are shown in the till's display window with a
// keypad panel. The sockets are made, used and read in the main thread only; the thread
// waits for the connection and asks the main thread for each step.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

class QTcpSocket;

namespace bv {

class TLinksHost;
class VWexmoorConnect_Thread;

// The program-wide socket list of the connect threads and their screen-message reader.
// Lives in the main thread; sockets are kept for reuse until it goes.
class TMirrorClients : public QObject {
    Q_OBJECT
public:
    explicit TMirrorClients(TLinksHost& host, QObject* parent = nullptr);
    ~TMirrorClients() override;

    int SocketCount() const;

private:
    friend class VWexmoorConnect_Thread;
    struct TEntry {
        QTcpSocket* Socket = nullptr;
        qint32 Till = 0;
        QString Host;
        QByteArray Pending; // a screen message gathered across segments
    };
    // Main thread: the socket for the till and host, made when there is none; `fresh` is
    // set when it was made or has to connect again.
    QTcpSocket* SocketFor(qint32 till, const QString& host, bool& fresh);
    void DataAvailable(TEntry& entry);
    void Fail(TEntry& entry, const QString& line);
    void Started(VWexmoorConnect_Thread* thread);

    TLinksHost& host_;
    mutable std::mutex lock_; // the socket list and the threads running
    std::vector<std::unique_ptr<TEntry>> sockets_;
    QList<QPointer<VWexmoorConnect_Thread>> threads_;
};

// One pass: connect (or reuse), register when fresh, send the key when 0 or more; -1 only
// registers, -2 registers again on a connection already registered. Frees itself when done.
class VWexmoorConnect_Thread : public QThread {
    Q_OBJECT
public:
    explicit VWexmoorConnect_Thread(TMirrorClients& clients);
    void Start(qint32 till, const QString& host, qint32 key);

protected:
    void run() override;

private:
    template <class F>
    void InMain(F&& step);

    TMirrorClients& clients_;
    qint32 till_ = 0;
    QString host_;
    qint32 key_ = -1;
    QPointer<QTcpSocket> socket_;
    std::mutex handOver_; // taken on both sides of each step in the main thread
};

// The program's socket list, installed by the program while its links run; null: none.
void SetMirrorClients(TMirrorClients* clients);
TMirrorClients* MirrorClients();

} // namespace bv
