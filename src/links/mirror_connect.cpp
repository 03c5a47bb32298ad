#include "links/mirror_connect.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/ethernet_links.h"
#include "links/link_services.h"
#include "links/links_host.h"
#include "links/process_struct.h"
#include "platform/text8.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QtEndian>

namespace bv {

namespace {

constexpr int kHead = 9;       // N and the two slots
constexpr int kConnectWaits = 10;

TMirrorClients* installed = nullptr;

} // namespace

void SetMirrorClients(TMirrorClients* clients)
{
    installed = clients;
}

TMirrorClients* MirrorClients()
{
    return installed;
}

TMirrorClients::TMirrorClients(TLinksHost& host, QObject* parent) : QObject(parent), host_(host) {}

TMirrorClients::~TMirrorClients()
{
    // A thread waiting on a step in this thread gets it run, sees the stop and ends.
    QList<QPointer<VWexmoorConnect_Thread>> threads;
    {
        std::lock_guard guard(lock_);
        threads = threads_;
    }
    for (const auto& t : threads)
        if (t)
            t->requestInterruption();
    for (const auto& t : threads)
        while (t && !t->wait(10))
            QCoreApplication::sendPostedEvents(this);
    for (auto& e : sockets_)
        e->Socket->disconnect(this);
}

int TMirrorClients::SocketCount() const
{
    std::lock_guard guard(lock_);
    return int(sockets_.size());
}

void TMirrorClients::Started(VWexmoorConnect_Thread* thread)
{
    std::lock_guard guard(lock_);
    threads_.removeAll(nullptr);
    threads_.append(thread);
}

QTcpSocket* TMirrorClients::SocketFor(qint32 till, const QString& host, bool& fresh)
{
    std::lock_guard guard(lock_);
    for (auto& e : sockets_)
        if (e->Till == till && e->Host == host)
            return e->Socket;
    auto entry = std::make_unique<TEntry>();
    entry->Socket = new QTcpSocket(this);
    entry->Till = till;
    entry->Host = host;
    TEntry* e = entry.get();
    connect(e->Socket, &QTcpSocket::readyRead, this, [this, e] { DataAvailable(*e); });
    connect(e->Socket, &QTcpSocket::errorOccurred, this, [this, e](QAbstractSocket::SocketError error) {
        if (e->Socket->state() == QAbstractSocket::ConnectedState)
            Fail(*e, QStringLiteral("VSnoop Winsock error: ") + QString::number(int(error)));
        else
            e->Pending.clear();
    });
    sockets_.push_back(std::move(entry));
    fresh = true;
    return e->Socket;
}

void TMirrorClients::Fail(TEntry& e, const QString& line)
{
    LogActivity(line);
    e.Pending.clear();
    e.Socket->abort(); // kept in the list: the next request for the till and host connects again
}

// Screen messages: N, two slots, the terminal id, then N bytes of till message; gathered
// until whole, N bounded by the message record.
void TMirrorClients::DataAvailable(TEntry& e)
{
    e.Pending += e.Socket->readAll();
    while (e.Pending.size() >= kHead) {
        const qint32 n = qFromLittleEndian<qint32>(e.Pending.constData());
        if (n < 1 || n > kProcessMsgSize) {
            Fail(e, QStringLiteral("VSnoop Read Error: 0"));
            return;
        }
        if (e.Pending.size() < kHead + 4 + n)
            return;
        const qint32 terminal = qFromLittleEndian<qint32>(e.Pending.constData() + kHead);
        const QByteArray screen = e.Pending.mid(kHead + 4 + 1, n - 1);
        e.Pending.remove(0, kHead + 4 + n);
        const quint16 till = quint16(terminal & 0xFFFF);
        TillStruct* record = nullptr;
        FindTerminalRecord(record, till, Tables().Terminals);
        if (!TovalexDisplay(till, quint16(screen.size()), screen.constData()))
            continue;
        const QString caption = IsDatabaseMode() ? QString::number(terminal)
                                : record      ? ReadField(record->Name).trimmed()
                                              : QString();
        if (ISnoopPanels* panels = host_.Services().SnoopPanels)
            panels->ShowSnoopPanel(till, record ? record->Type : 1, caption);
        else
            LogNoHandler("keypad snoop panel", till);
    }
}

VWexmoorConnect_Thread::VWexmoorConnect_Thread(TMirrorClients& clients) : clients_(clients)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void VWexmoorConnect_Thread::Start(qint32 till, const QString& host, qint32 key)
{
    till_ = till;
    host_ = host;
    key_ = key;
    socket_ = nullptr;
    clients_.Started(this);
    start();
}

// Qt's blocking call orders the step between what this thread did before and after it, but
// through Qt's own wait, which the thread checker does not see; the lock taken on both sides
// shows that order.
template <class F>
void VWexmoorConnect_Thread::InMain(F&& step)
{
    {
        std::lock_guard before(handOver_);
    }
    QMetaObject::invokeMethod(&clients_, [this, &step] {
        std::lock_guard lock(handOver_);
        step();
    }, Qt::BlockingQueuedConnection);
    std::lock_guard lock(handOver_);
}

void VWexmoorConnect_Thread::run()
{
    bool fresh = key_ == -2;
    bool connecting = false;
    InMain([&] {
        QTcpSocket* socket = clients_.SocketFor(till_, host_, fresh);
        socket_ = socket;
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            fresh = true;
            socket->connectToHost(host_, TEthernetLinks::MirrorPort());
        }
        connecting = socket->state() != QAbstractSocket::ConnectedState;
    });
    for (int wait = 0; connecting && wait < kConnectWaits; ++wait) {
        QThread::msleep(500);
        if (isInterruptionRequested())
            return;
        InMain([&] {
            connecting = socket_ && socket_->state() != QAbstractSocket::ConnectedState &&
                         socket_->state() != QAbstractSocket::UnconnectedState;
        });
    }
    if (isInterruptionRequested())
        return;
    InMain([&] {
        QTcpSocket* socket = socket_;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            LogActivity(QStringLiteral("Unable to connected to Wexmoor Server: ") + host_,
                        {.ReplaceLast = true, .Show = true});
            return;
        }
        auto failed = [&] {
            const QString peer = socket->peerName();
            socket->abort();
            LogActivity(QStringLiteral("Closing WexmoorThreadSocket connection (Unable to send): ") + peer,
                        {.ReplaceLast = true, .Show = true});
        };
        if (fresh) {
            LogActivity(QStringLiteral("Connected to Wexmoor Server: ") + host_, {.ReplaceLast = true, .Show = true});
            char reg[5] = {1};
            qToLittleEndian<qint32>(till_, reg + 1);
            if (socket->write(reg, 5) < 5)
                return failed();
        }
        if (key_ >= 0) {
            char key[3] = {2};
            qToLittleEndian<quint16>(quint16(key_), key + 1);
            if (socket->write(key, 3) < 3)
                failed();
        }
    });
}

} // namespace bv
