#pragma once
// Helpers of the links tests: the activity log as text, and a relay server double that
// speaks the site link over a real loopback socket.

#include "core/activity_log.h"
#include "links/links_host.h"
#include "links/send_queue.h"
#include "platform/exception.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <map>

namespace bv::test {

inline QStringList TakeLog()
{
    QStringList lines;
    for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
        lines << z.Text;
    return lines;
}

inline bool LogHas(const QStringList& lines, const QString& part)
{
    for (const QString& l : lines)
        if (l.contains(part))
            return true;
    return false;
}

inline void PutU16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void PutU32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Frames a relay sends to the server.
struct SiteFrames {
    static QByteArray DeviceUp(quint32 word, quint8 slot)
    {
        QByteArray b(1, 4);
        PutU32(b, word);
        b.append(char(slot));
        return b;
    }
    static QByteArray DeviceDown(quint16 till)
    {
        QByteArray b(1, 5);
        PutU16(b, till);
        b.append(3, 0);
        return b;
    }
    static QByteArray Message(qint32 till, const QByteArray& msg, quint8 slot)
    {
        QByteArray b(1, 6);
        PutU16(b, static_cast<quint16>(msg.size() == 256 ? 0 : msg.size()));
        PutU32(b, static_cast<quint32>(till));
        b.append(msg).append(char(0)).append(char(slot));
        return b;
    }
    static QByteArray Failed(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint8 reason)
    {
        return Report(7, tag, dbTag, typeTag, device).append(char(reason));
    }
    static QByteArray Delivered(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint8 slot)
    {
        QByteArray b = Report(8, tag, dbTag, typeTag, device).append(char(slot));
        PutU32(b, 5);
        PutU32(b, 9);
        return b;
    }
    // Type, tag, database tag, type tag, device and two spare bytes of a delivery report.
    static QByteArray Report(char type, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device)
    {
        QByteArray b(1, type);
        PutU32(b, tag);
        PutU32(b, dbTag);
        PutU32(b, typeTag);
        PutU16(b, device);
        return b.append(2, 0);
    }
    static QByteArray Version(quint16 v)
    {
        QByteArray b(1, 11);
        PutU16(b, v);
        return b;
    }
};

// A relay server double: connects to the site link and collects what the server sends.
class RelayDouble {
public:
    bool Connect(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void Send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits for `n` bytes in total and returns everything received so far.
    QByteArray Receive(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        WaitUntil(
            [&] {
                received += socket.readAll();
                return received.size() >= n;
            },
            timeout);
        return received;
    }
    QTcpSocket socket;
    QByteArray received;
};

// The subsystems above the links, as tests see them: every call is recorded as
// "<what> <till>"; sale blocks are stored and acknowledged ('Q' and the sale id) while
// `StoreSales` is on. A call whose name is `ThrowOn` throws instead.
class TRecordingServices : public ISaleIntake,
                           public IPayments,
                           public IRequestServices,
                           public IDownloads,
                           public IKitchenMonitor,
                           public ITerminalTraffic,
                           public ITerminalTests,
                           public IBootLog,
                           public IUpdateRequests {
public:
    struct Sale {
        QByteArray Block; // the request block: TillID then Msg
        TSaleSender Sender;
    };

    void RegisterWith(TLinksHost& host)
    {
        host.SetSaleIntake(this);
        host.SetPayments(this);
        host.SetRequestServices(this);
        host.SetDownloads(this);
        host.SetKitchenMonitor(this);
        host.SetTerminalTraffic(this);
        host.SetTerminalTests(this);
        host.SetBootLog(this);
        host.SetUpdateRequests(this);
    }

    bool HandleSaleBlock(const Process_Struct& m, const TSaleSender& sender) override
    {
        Record("HandleSaleBlock", m.Terminal());
        Sales.push_back({QByteArray(reinterpret_cast<const char*>(m.RequestBlock()), kRequestBlockSize), sender});
        if (!StoreSales)
            return false;
        const quint8 ack[3] = {ReplyByte::Ack, m.Msg[1], m.Msg[2]};
        return SendReply(sender.TerminalID, sender.Route, ack, 3);
    }
    bool RecoverLostSale(const TSaleSender& sender) override
    {
        Record("RecoverLostSale", sender.TerminalID);
        return StoreSales;
    }
    void StartCardThread(const Process_Struct& m, const KDMStruct&) override { Record("StartCardThread", m.Terminal()); }
    void StockRequest(const Process_Struct& m, const KDMStruct&) override { Record("StockRequest", m.Terminal()); }
    void OutsideStock(const Process_Struct& m, const KDMStruct&) override { Record("OutsideStock", m.Terminal()); }
    void ReportRequest(const Process_Struct& m, const KDMStruct&) override { Record("ReportRequest", m.Terminal()); }
    void MemberList(const Process_Struct& m, const KDMStruct&) override { Record("MemberList", m.Terminal()); }
    bool ServesCodeDownloads() const override { return true; }
    void StartCodeDownload(qint32, quint16 till, const KDMStruct&) override { Record("StartCodeDownload", till); }
    bool TypeZero(TDispatchContext& c) override { return Record("TypeZero", c.Record.Terminal()); }
    bool TableBackup(TDispatchContext& c) override { return Record("TableBackup", c.Record.Terminal()); }
    bool HasSelectedUpdates(quint16 till) override { return !Record("HasSelectedUpdates", till); }
    void KitchenMessage(const Process_Struct& m) override { Record("KitchenMessage", m.Terminal()); }
    void KitchenSale(qint32 till, const quint8*, quint8 count, bool last, bool, bool, int) override
    {
        Record("KitchenSale", quint16(till));
        KitchenSales << std::make_pair(int(count), last);
    }
    void TillNotify(quint16 till, quint16, quint8, const QString&) override { Record("KMTillNotify", till); }
    void PortMessage(const Process_Struct& m, const KDMStruct&) override { Record("PortMessage", m.Terminal()); }
    void SnapshotBlock(const Process_Struct& m, const KDMStruct&) override { Record("SnapshotBlock", m.Terminal()); }
    bool FunctionRequest(TDispatchContext& c) override { return Record("FunctionRequest", c.Record.Terminal()); }
    bool TipsTakings(TDispatchContext& c) override { return Record("TipsTakings", c.Record.Terminal()); }
    bool ScreenData(TDispatchContext& c) override { return Record("ScreenData", c.Record.Terminal()); }
    bool PrintNotPrinted(TDispatchContext& c) override { return Record("PrintNotPrinted", c.Record.Terminal()); }
    void NoReply(quint16 till) override { Record("TestNoReply", till); }
    void Result(quint16 till, quint32) override { Record("TestResult", till); }
    void InsertBootLog(quint16 till, int) override { Record("InsertBootLog", till); }
    void RequestUpdates() override { Record("RequestUpdates", 0); }
    // The services the till handlers call, recorded with their values.
    void StartRequest(const TTillRequest& q) override
    {
        Calls << QStringLiteral("StartRequest %1 %2 a=%3 b=%4 mode=%5 port=%6 extra=%7 kind=%8 text=%9")
                     .arg(QLatin1String(TillRequestName(q.What)))
                     .arg(q.Till)
                     .arg(q.A)
                     .arg(q.B)
                     .arg(q.Mode)
                     .arg(q.Port)
                     .arg(q.Extra)
                     .arg(q.RequestKind)
                     .arg(QString::fromLatin1(q.Text));
    }
    void SendSeatConfig(quint16 till, quint16 location, const KDMStruct&) override
    {
        Calls << QStringLiteral("SendSeatConfig %1 location=%2").arg(till).arg(location);
    }
    void SendKeypadUpdate(quint16 till, qint32 keypad, bool change, const KDMStruct&) override
    {
        Calls << QStringLiteral("SendKeypadUpdate %1 keypad=%2 change=%3").arg(till).arg(keypad).arg(change);
    }
    bool SendCheckedFlags(const KDMStruct&, quint16, quint16 till, bool& started) override
    {
        Calls << QStringLiteral("SendCheckedFlags %1").arg(till);
        started = StartUpdates;
        return Pending[till] > 0 && --Pending[till] > 0;
    }
    void RoutePriorityMessage(quint16 code, quint16 till, quint16, const QByteArray& text) override
    {
        Calls << QStringLiteral("RoutePriorityMessage %1 code=%2 text=%3").arg(till).arg(code).arg(QString::fromLatin1(text));
    }
    bool AppendClockRecord(quint8 kind, const QDateTime&, quint16 clerk) override
    {
        Calls << QStringLiteral("AppendClockRecord %1 kind=%2").arg(clerk).arg(kind);
        return true;
    }
    int InsertClerkClockData(quint8, qint32 job, const QDateTime&, quint16 clerk, quint16, qint32 till) override
    {
        Calls << QStringLiteral("InsertClerkClockData %1 clerk=%2 job=%3").arg(till).arg(clerk).arg(job);
        return ClockResult;
    }
    bool AddToMemberBalance(qint32 member, double amount) override
    {
        Calls << QStringLiteral("AddToMemberBalance %1 amount=%2").arg(member).arg(amount);
        return BalanceWritten;
    }
    bool BalanceWritten = true; // what AddToMemberBalance answers

    // The calls made so far whose name begins with `what`.
    QStringList Called(const QString& what) const
    {
        QStringList out;
        for (const QString& c : Calls)
            if (c.startsWith(what + QLatin1Char(' ')))
                out << c;
        return out;
    }

    QStringList Calls;
    std::vector<Sale> Sales;
    QList<std::pair<int, bool>> KitchenSales; // (count, last)
    bool StoreSales = true;
    QString ThrowOn;
    bool StartUpdates = false;         // SendCheckedFlags reports an update started
    std::map<quint16, int> Pending;    // SendCheckedFlags: kinds still pending per till
    int ClockResult = 0;

private:
    bool Record(const char* what, quint16 till)
    {
        Calls << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(till);
        if (ThrowOn == QLatin1String(what))
            throw Exception(QStringLiteral("%1 failed").arg(QLatin1String(what)));
        return true;
    }
};

} // namespace bv::test
