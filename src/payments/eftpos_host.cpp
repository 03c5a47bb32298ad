#include "payments/eftpos_host.h"

#include "core/activity_log.h"
#include "core/registry_helpers.h"
#include "links/eftpos_link.h"
#include "payments/payment_thread.h"
#include "platform/registry.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <thread>

namespace bv {

namespace {

std::unique_ptr<TEftposHost> host;
std::atomic<int> threadsLive{0};
constexpr int kConnectWaitMs = 15000;

} // namespace

TEftposHost::TEftposHost(QObject* parent)
    : QObject(parent), WVLinkSocket(std::make_unique<QTcpSocket>()), receiver_(std::make_unique<TEftposLink>())
{
    receiver_->Attach(WVLinkSocket.get());
}

TEftposHost::~TEftposHost()
{
    WVLinkSocket->abort();
}

QByteArray TEftposHost::Frame(const QByteArray& body)
{
    QByteArray frame = body;
    if (frame.size() < 3)
        return {};
    frame[0] = char(0x18);
    qToLittleEndian<quint16>(quint16(frame.size() - 3), frame.data() + 1);
    return frame;
}

bool TEftposHost::StartConnecting()
{
    const auto state = WVLinkSocket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState ||
        state == QAbstractSocket::HostLookupState)
        return true;
    // Read at each connection, so a change takes effect at the next one.
    const QString address = RegReadString(QStringLiteral("CC_VLINK_HOST"), SystemSettingsKey(), RegistryHive::Machine);
    const qint32 port = RegReadInteger(QStringLiteral("CC_VLINK_PORT"), SystemSettingsKey(), RegistryHive::Machine, 0);
    if (address.trimmed().isEmpty() || port <= 0 || port > 65535) {
        LogActivity(QStringLiteral("VLink: no host set (CC_VLINK_HOST \"%1\", CC_VLINK_PORT %2)").arg(address).arg(port));
        return false;
    }
    WVLinkSocket->connectToHost(address.trimmed(), quint16(port));
    return true;
}

bool TEftposHost::SendFrame(const QByteArray& frame)
{
    if (WVLinkSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    const qint64 n = WVLinkSocket->write(frame);
    WVLinkSocket->flush();
    if (n < frame.size()) {
        const QString peer = WVLinkSocket->peerAddress().toString();
        WVLinkSocket->abort();
        LogActivity(QStringLiteral("Closing WVLinkSocket connection (Unable to send): ") + peer);
        return false;
    }
    return true;
}

void TEftposHost::Request(quint16 till, const QByteArray& body)
{
    LogActivity(QStringLiteral("VLink OutToMessage, MsgLength :%1, Till %2").arg(body.size()).arg(till));
    if (body.size() < 3 || body.size() > kMaxEftposBody) {
        LogActivity(QStringLiteral("VLink request of Till %1 refused: body of %2 bytes (3 to %3)")
                        .arg(till)
                        .arg(body.size())
                        .arg(kMaxEftposBody));
        return;
    }
    if (WVLinkSocket->state() == QAbstractSocket::ConnectedState) {
        if (SendFrame(Frame(body)))
            LogActivity(QStringLiteral("Out To VLink: %1 bytes, Till %2").arg(body.size()).arg(till));
        return;
    }
    auto thread = std::make_unique<VLink_Thread>(*this);
    thread->StartRequest(till, body, KDMStruct{});
    thread.release();
}

VLink_Thread::VLink_Thread(TEftposHost& host) : host_(host)
{
    FreeOnTerminate = true;
}

void VLink_Thread::StartRequest(quint16 till, const QByteArray& body, const KDMStruct& entry)
{
    entry_ = entry;
    till_ = till;
    body_ = body;
    Start();
}

void VLink_Thread::Execute()
{
    ++threadsLive;
    struct TLeave {
        ~TLeave() { --threadsLive; }
    } leave;
    bool started = false;
    RunInMainThread([&] { started = host_.StartConnecting(); });
    if (!started)
        return;
    QElapsedTimer clock;
    clock.start();
    QAbstractSocket::SocketState state = QAbstractSocket::UnconnectedState;
    for (;;) {
        RunInMainThread([&] { state = host_.Socket().state(); });
        if (state != QAbstractSocket::ConnectingState && state != QAbstractSocket::HostLookupState)
            break;
        if (Terminated() || ApprovalWaitsStopped() || clock.elapsed() > kConnectWaitMs)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (state != QAbstractSocket::ConnectedState) {
        RunInMainThread([&] {
            LogActivity(QStringLiteral("VLink request of Till %1 dropped: no connection").arg(till_));
        });
        return;
    }
    RunInMainThread([&] {
        if (host_.SendFrame(TEftposHost::Frame(body_)))
            LogActivity(QStringLiteral("Out To VLink: %1 bytes, Till %2").arg(body_.size()).arg(till_));
    });
}

TEftposHost* EftposHost()
{
    return host.get();
}

void StartEftposHost()
{
    host = std::make_unique<TEftposHost>();
}

void StopEftposHost()
{
    // Requests still waiting for the connection end first (the program's stop ends their wait).
    QElapsedTimer clock;
    clock.start();
    while (threadsLive > 0 && clock.elapsed() < 3000) {
        ServeMainThreadCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.reset();
}

} // namespace bv
