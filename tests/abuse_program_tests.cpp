// The running program under abuse: peers that never read, silent module connections,
// discovery floods, a killed instance and a flood that exhausts its file descriptors.
// Each ends with the server serving genuine peers and a journal free of card numbers
// and passwords.

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "framework/db_settings.h"
#include "support/database_mode.h"
#include "support/program_ports.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace bv;
using namespace bv::test;

namespace {

const QString kSystemSettings = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");

struct Ports {
    quint16 site = 0, ecm = 0, udp = 0;
};

// Free ports for the listeners and the settings a test needs, in the machine hive.
Ports Configure(const QList<std::pair<const char*, int>>& settings = {})
{
    Ports p;
    p.site = FreeTcpPort();
    do
        p.ecm = FreeTcpPort();
    while (p.ecm == p.site);
    p.udp = FreeUdpPort();
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(kSystemSettings, true);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), p.site);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), p.ecm);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), p.udp);
    for (const auto& [name, value] : settings)
        reg.WriteInteger(QString::fromLatin1(name), value);
    return p;
}

class Program {
public:
    explicit Program(const TempHome& home, int descriptorLimit = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (descriptorLimit > 0)
            process.setChildProcessModifier([descriptorLimit] {
                const rlimit limit{rlim_t(descriptorLimit), rlim_t(descriptorLimit)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        process.start(QStringLiteral(BV_PROGRAM), {});
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool Running()
    {
        return WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }
    bool Says(const QString& text)
    {
        return WaitUntil([&] { return Output().contains(text); });
    }
    QString Output()
    {
        out += QString::fromLocal8Bit(process.readAll());
        return out;
    }
    int OpenDescriptors() const
    {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(process.processId())).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    }
    // Resident memory of the program in kB.
    qint64 ResidentKb() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    QProcess process;
    QString out;
};

// A blocking loopback socket that never reads: its receive window is kept small so the
// server's replies back up at once.
class SilentReader {
public:
    explicit SilentReader(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const timeval wait{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~SilentReader() { ::close(fd_); }
    bool Connected() const { return connected_; }
    // False once the server has closed the connection (or the write timed out).
    bool Write(const QByteArray& bytes)
    {
        return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

QByteArray SiteLineCheck(quint8 till)
{
    // Kind 6: length 1, till id, the line check (kind 10), pad, socket slot 0.
    return QByteArray::fromHex("060100") + QByteArray(1, char(till)) + QByteArray(3, '\0') + QByteArray(1, 10) +
           QByteArray(2, '\0');
}

QByteArray EcmLineCheck(quint8 till)
{
    return QByteArray::fromHex("060100") + QByteArray(1, char(till)) + QByteArray(3, '\0') + QByteArray(1, 10);
}

QByteArray EcmRegistration(quint32 id)
{
    QByteArray body(43, '\0');
    body[0] = char(213);
    std::memcpy(body.data() + 2, &id, 4);
    return QByteArray(1, 11) + body;
}

// An extended registration (type 18) of a module with no site number: acceptance expected.
QByteArray EcmExtendedRegistration(quint32 id)
{
    QByteArray body(46, '\0');
    body[0] = char(213);
    std::memcpy(body.data() + 2, &id, 4);
    return QByteArray(1, 18) + QByteArray::fromHex("2e00") + body;
}

// The day's journals in the program folder: bytes and lines.
std::pair<qint64, int> JournalSize(const TempHome& home)
{
    std::pair<qint64, int> size{0, 0};
    for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
        QFile f(home.File(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        size.first += text.size();
        size.second += int(text.count('\n'));
    }
    return size;
}

int CountOf(const QString& text, const QString& what)
{
    return int(text.count(what));
}

// Refusals of a kind from an address as the summarised lines tell them: the first lines
// (time-stamped, at the start of a line) plus the counts of the lines that count the rest.
int RefusalsLogged(const QString& text, const QString& firstLine, const QString& kind, const QString& peer)
{
    int n = CountOf(text, QStringLiteral("] ") + firstLine); // the count lines quote the last one after "the last: "
    const QRegularExpression counted(QStringLiteral("(\\d+) more refused \\(%1\\) from %2 ")
                                         .arg(QRegularExpression::escape(kind), QRegularExpression::escape(peer)));
    for (auto it = counted.globalMatch(text); it.hasNext();)
        n += it.next().captured(1).toInt();
    return n;
}

// Every journal line and the program's output: no 13-19 digit run, no password.
void ExpectNoSecrets(const TempHome& home, Program& program)
{
    QString text = program.Output();
    for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
        QFile f(home.File(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromLatin1(f.readAll());
    }
    const QRegularExpression card(QStringLiteral("(?<!\\d)\\d{13,19}(?!\\d)"));
    const QRegularExpressionMatch m = card.match(text);
    EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString();
    for (const char* secret : {"tesvo", "#p39xRw5kMt8Jc", "s3cret"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

// A peer that sends line checks and never reads its answers is closed when its queue is
// full, on either link, and the server's memory stays small.
TEST(AbuseProgram, APeerThatNeverReadsIsClosedAtItsQueueBound)
{
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 kCeilingKb = 600 * 1024; // the sanitizer keeps freed memory in quarantine
#else
    constexpr qint64 kCeilingKb = 200 * 1024;
#endif
    struct Link {
        const char* name;
        bool ecm;
    };
    for (const Link link : {Link{"site link", false}, Link{"Ethernet terminal link", true}}) {
        SCOPED_TRACE(link.name);
        TempHome home;
        const Ports ports = Configure({{"LinkQueueMaxMessages", 2000}, {"LinkQueueMaxBytes", 1 << 20}});
        Program program(home);
        ASSERT_TRUE(program.Running()) << program.Output().toStdString();

        SilentReader peer(link.ecm ? ports.ecm : ports.site);
        ASSERT_TRUE(peer.Connected());
        if (link.ecm) {
            ASSERT_TRUE(peer.Write(EcmRegistration(77)));
            ASSERT_TRUE(peer.Write(QByteArray::fromHex("04" "07000000"))); // till 7 up
        } else {
            ASSERT_TRUE(peer.Write(QByteArray::fromHex("04" "07000100" "00")));
        }
        const QByteArray burst = (link.ecm ? EcmLineCheck(7) : SiteLineCheck(7)).repeated(200);
        qint64 peakKb = 0;
        bool closed = false;
        for (int round = 0; round < 20000 && !closed; ++round) {
            closed = !peer.Write(burst);
            if (round % 100 == 0) {
                peakKb = qMax(peakKb, program.ResidentKb());
                closed = closed || program.Output().contains(QLatin1String("send queue is full"));
            }
        }
        ASSERT_TRUE(program.Says(QStringLiteral("the peer is not reading"))) << program.Output().toStdString();
        EXPECT_EQ(CountOf(program.Output(), QStringLiteral("send queue is full")), 1);
        peakKb = qMax(peakKb, program.ResidentKb());
        EXPECT_LT(peakKb, kCeilingKb);

        // The server goes on serving: a relay that reads gets its answer.
        QTcpSocket relay;
        relay.connectToHost(QHostAddress::LocalHost, ports.site);
        ASSERT_TRUE(relay.waitForConnected(2000));
        relay.write(QByteArray::fromHex("04" "08000100" "00"));
        QByteArray received;
        EXPECT_GE(Receive(relay, received, 21).size(), 21) << program.Output().toStdString();
        ExpectNoSecrets(home, program);
    }
}

// Ten connections that never register hold no module's place; a genuine module joins, and
// the silent ones are closed after the registration time-out.
TEST(AbuseProgram, SilentModuleConnectionsDoNotLockOutAGenuineModule)
{
    TempHome home;
    const Ports ports = Configure({{"SystemECMRegisterTimeout", 1}});
    Program program(home);
    ASSERT_TRUE(program.Running()) << program.Output().toStdString();

    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int n = 2; n <= 11; ++n) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(n)));
        s->connectToHost(QHostAddress::LocalHost, ports.ecm);
        ASSERT_TRUE(s->waitForConnected(2000));
        silent.push_back(std::move(s));
    }
    sim::EcmSimModule genuine(4242, {}, QHostAddress(QStringLiteral("127.0.0.12")));
    ASSERT_TRUE(genuine.Connect(ports.ecm));
    genuine.Register();
    ASSERT_TRUE(sim::SpinUntil([&] { return !genuine.Frames.isEmpty(); }, 5000)) << program.Output().toStdString();
    EXPECT_EQ(genuine.Frames[0].Payload, QByteArray::fromHex("0a01")) << "accepted";
    EXPECT_TRUE(program.Says(QStringLiteral("Not registered within 1 s"))) << program.Output().toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto& s) {
            s->waitForReadyRead(10);
            return s->state() == QAbstractSocket::UnconnectedState;
        });
    }));
    EXPECT_TRUE(genuine.IsConnected());
    EXPECT_FALSE(program.Output().contains(QLatin1String("Too many")));
    ExpectNoSecrets(home, program);
}

// 64 connections that send no whole message hold every site-link place: a relay is still
// admitted (the oldest silent one gives way) and its tills served, and each silent one is
// closed once the first-message limit has passed. In mode "by ID" connections from one
// address do not replace each other: there a fifth silent one from an address is turned
// away at once.
TEST(AbuseProgram, SilentSiteLinkConnectionsDoNotLockOutARelay)
{
    struct Case {
        int mode;
        int addresses; // the 64 silent connections come from this many addresses
    };
    for (const Case c : {Case{1, 64}, Case{2, 16}}) {
        SCOPED_TRACE(c.mode);
        TempHome home;
        const Ports ports = Configure({{"SystemSupportECMs", c.mode}, {"SiteLinkFirstFrameLimit", 3}});
        Program program(home);
        ASSERT_TRUE(program.Running()) << program.Output().toStdString();

        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int n = 0; n < 64; ++n) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(QStringLiteral("127.2.0.%1").arg(n % c.addresses + 1)));
            s->connectToHost(QHostAddress::LocalHost, ports.site);
            ASSERT_TRUE(s->waitForConnected(2000));
            s->write(QByteArray::fromHex("0601")); // a message begun, never finished
            s->flush();
            silent.push_back(std::move(s));
        }
        // Accepted in the order they connected: the silent ones first. No wait here, so the
        // relay comes while they still hold their places.
        std::unique_ptr<QTcpSocket> fifth;
        if (c.mode == 2) {
            fifth = std::make_unique<QTcpSocket>();
            fifth->bind(QHostAddress(QStringLiteral("127.2.0.1")));
            fifth->connectToHost(QHostAddress::LocalHost, ports.site);
            ASSERT_TRUE(fifth->waitForConnected(2000));
        }
        QTcpSocket relay;
        relay.connectToHost(QHostAddress::LocalHost, ports.site);
        ASSERT_TRUE(relay.waitForConnected(2000));
        relay.write(QByteArray::fromHex("04" "07000100" "00")); // till 7 up
        QByteArray received;
        EXPECT_GE(Receive(relay, received, 21).size(), 21) << program.Output().toStdString();
        // The cap was held: the relay took the place of the oldest silent connection.
        EXPECT_TRUE(program.Says(QStringLiteral("its place goes to a new connection from 127.0.0.1")))
            << program.Output().toStdString();
        EXPECT_EQ(CountOf(program.Output(), QStringLiteral("ROVIzuvuz Online 127.2.")), 64);
        if (fifth) {
            EXPECT_TRUE(WaitUntil([&] {
                fifth->waitForReadyRead(10);
                return fifth->state() == QAbstractSocket::UnconnectedState;
            }));
            EXPECT_TRUE(program.Says(QStringLiteral("Connection refused from 127.2.0.1: 4 connections from it have sent "
                                                    "no whole message yet")))
                << program.Output().toStdString();
        }

        EXPECT_TRUE(WaitUntil([&] {
            return std::all_of(silent.begin(), silent.end(), [](const auto& s) {
                s->waitForReadyRead(10);
                return s->state() == QAbstractSocket::UnconnectedState;
            });
        })) << program.Output().toStdString();
        EXPECT_TRUE(program.Says(QStringLiteral("no whole message within 3 s of connecting")));

        // The relay framed: it stays, and its till is served once the silent ones are gone.
        ASSERT_EQ(relay.state(), QAbstractSocket::ConnectedState);
        received.clear();
        relay.write(SiteLineCheck(7));
        EXPECT_GE(Receive(relay, received, 21).size(), 21) << program.Output().toStdString();
        EXPECT_FALSE(program.Output().contains(QLatin1String("site-link connections already")));
        ExpectNoSecrets(home, program);
    }
}

// A thousand registrations (types 11 and 18) with made-up ids from one address record at
// most the new modules an address may add in a minute, and the journal gets a few lines for
// them. A genuine new module is accepted while the table holds fewer than "SystemECMCount"
// modules, and closed with the usual refusal when it is full.
TEST(AbuseProgram, RegistrationFloodDoesNotGrowTheModuleTable)
{
    struct Case {
        int count; // "SystemECMCount"
        bool genuineAccepted;
    };
    for (const Case c : {Case{10, true}, Case{3, false}}) {
        SCOPED_TRACE(c.count);
        TempHome home;
        const Ports ports = Configure({{"SystemECMCount", c.count}, {"LinkRefusalLogInterval", 1}});
        const QString tableFile = home.File(QStringLiteral("Brenvault.ecm"));
        const qint64 tableBefore = QFileInfo(tableFile).size();
        {
            Program program(home);
            ASSERT_TRUE(program.Running()) << program.Output().toStdString();
            ASSERT_TRUE(WaitUntil([&] { return JournalSize(home).second > 0; }));
            const auto journalBefore = JournalSize(home);

            QTcpSocket hostile;
            hostile.bind(QHostAddress(QStringLiteral("127.0.0.40")));
            hostile.connectToHost(QHostAddress::LocalHost, ports.ecm);
            ASSERT_TRUE(hostile.waitForConnected(2000));
            QByteArray flood;
            for (quint32 n = 0; n < 1000; ++n)
                flood += n % 2 ? EcmExtendedRegistration(7000000 + n) : EcmRegistration(7000000 + n);
            hostile.write(flood);
            hostile.waitForBytesWritten(2000);
            if (c.count > 3) {
                // Three new modules a minute from one address: the rest are counted, not written.
                EXPECT_TRUE(WaitUntil([&] {
                    return RefusalsLogged(program.Output(), QStringLiteral("Registration refused from 127.0.0.40"),
                                          QStringLiteral("Ethernet terminal link, new module ids"),
                                          QStringLiteral("127.0.0.40")) == 997;
                })) << program.Output().toStdString();
            } else {
                // The table is full after three: the fourth is closed with the usual answer.
                EXPECT_TRUE(WaitUntil([&] {
                    hostile.waitForReadyRead(10);
                    return hostile.state() == QAbstractSocket::UnconnectedState;
                }));
                EXPECT_TRUE(program.Says(QStringLiteral("Ethernet offline 127.0.0.40"))) << program.Output().toStdString();
            }
            const auto journalAfter = JournalSize(home);
            const int journalLines = journalAfter.second - journalBefore.second;
            std::cout << "SystemECMCount " << c.count << ": journal +" << journalAfter.first - journalBefore.first
                      << " bytes, +" << journalLines << " lines for 1000 registrations\n";
            EXPECT_LE(journalLines, 10) << program.Output().toStdString();
            const qint64 tableAfterFlood = QFileInfo(tableFile).size();
            std::cout << "SystemECMCount " << c.count << ": module table " << tableBefore << " -> " << tableAfterFlood
                      << " bytes after the flood\n";
            EXPECT_LE(tableAfterFlood - tableBefore, qint64(3 * sizeof(ECMStruct)) + 256) << "three records and a header";

            sim::EcmSimModule genuine(4242, {}, QHostAddress(QStringLiteral("127.0.0.41")));
            ASSERT_TRUE(genuine.Connect(ports.ecm));
            genuine.Register();
            if (c.genuineAccepted) {
                ASSERT_TRUE(sim::SpinUntil([&] { return !genuine.Frames.isEmpty(); }, 5000))
                    << program.Output().toStdString();
                EXPECT_EQ(genuine.Frames[0].Payload, QByteArray::fromHex("0a01")) << "accepted";
            } else {
                EXPECT_TRUE(program.Says(QStringLiteral(
                    "Closing existing Ethernet connection (not accepting new connections): 127.0.0.41")))
                    << program.Output().toStdString();
                EXPECT_TRUE(sim::SpinUntil([&] { return !genuine.IsConnected(); }, 5000));
                EXPECT_TRUE(genuine.Frames.isEmpty());
            }
            program.process.terminate();
            ASSERT_TRUE(program.process.waitForFinished(10000));
            ExpectNoSecrets(home, program);
        }
        const qint64 tableAfter = QFileInfo(tableFile).size();
        std::cout << "SystemECMCount " << c.count << ": module table " << tableBefore << " -> " << tableAfter
                  << " bytes with the genuine module\n";
        ListStruct modules(QString(), 1000, sizeof(ECMStruct), 0, tableFile, false, ListKey{0, 4});
        EXPECT_EQ(modules.Count(), c.genuineAccepted ? 4u : 3u) << "three made-up ids, then the genuine one";
        EXPECT_LE(tableAfter - tableBefore, qint64(modules.Count() * sizeof(ECMStruct)) + 256) << "records and a header";
    }
}

// A thousand discovery requests with made-up ids write nothing; a new module still joins,
// and the replies give no password for an id the site does not know.
TEST(AbuseProgram, DiscoveryFloodLeavesTheModuleTableAsItWas)
{
    TempHome home;
    const Ports ports = Configure();
    {
        Program program(home);
        ASSERT_TRUE(program.Running()) << program.Output().toStdString();
        QUdpSocket flood;
        flood.bind(QHostAddress(QStringLiteral("127.0.0.20")));
        int replies = 0;
        for (quint32 id = 1000000; id < 1001000; ++id) {
            QByteArray request(1, 14);
            request.append(reinterpret_cast<const char*>(&id), 4);
            flood.writeDatagram(request, QHostAddress::LocalHost, ports.udp);
            while (flood.hasPendingDatagrams()) {
                const QByteArray reply = flood.receiveDatagram().data();
                replies += reply.size() == 23 && reply.mid(7, 16) != reply.mid(7, 16).fill(' ') ? 1 : 0;
            }
        }
        sim::EcmSimModule newcomer(5151, {}, QHostAddress(QStringLiteral("127.0.0.21")));
        const QByteArray reply = newcomer.Discover(ports.udp);
        ASSERT_EQ(reply.size(), 23) << program.Output().toStdString();
        EXPECT_EQ(newcomer.ReplyPassword(reply), QString(16, QLatin1Char(' ')));
        ASSERT_TRUE(newcomer.Connect(ports.ecm));
        newcomer.Register();
        ASSERT_TRUE(sim::SpinUntil([&] { return !newcomer.Frames.isEmpty(); }, 5000))
            << program.Output().toStdString();
        EXPECT_EQ(newcomer.Frames[0].Payload, QByteArray::fromHex("0a01"));
        // One reply line for the flood's address, not a thousand.
        EXPECT_LE(CountOf(program.Output(), QStringLiteral("UDP Response Sent to : 127.0.0.20")), 1);
        program.process.terminate();
        ASSERT_TRUE(program.process.waitForFinished(10000));
        ExpectNoSecrets(home, program);
    }
    ListStruct modules(QString(), 1000, sizeof(ECMStruct), 0, home.File(QStringLiteral("Brenvault.ecm")), false,
                       ListKey{0, 4});
    EXPECT_EQ(modules.Count(), 1u) << "only the module that registered";
}

// The instance lock dies with its process: a start after SIGKILL succeeds whatever the lock
// file says, and a second live instance is still refused.
TEST(AbuseProgram, StartAfterAKillWhateverTheLockFileSays)
{
    const QList<QByteArray> leftovers = {QByteArray::number(qint64(::getpid())) + "\n", QByteArray()};
    for (const QByteArray& leftover : leftovers) {
        SCOPED_TRACE(leftover.constData());
        TempHome home;
        Configure();
        {
            Program first(home);
            ASSERT_TRUE(first.Running()) << first.Output().toStdString();
            ::kill(pid_t(first.process.processId()), SIGKILL);
            ASSERT_TRUE(first.process.waitForFinished(5000));
        }
        QFile lock(home.File(QStringLiteral("Brenvault.lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(leftover);
        lock.close();

        Program again(home);
        ASSERT_TRUE(again.Running()) << again.Output().toStdString();
        Program second(home);
        ASSERT_TRUE(second.process.waitForFinished(10000));
        EXPECT_EQ(second.process.exitCode(), 1);
        EXPECT_TRUE(second.Output().contains(QLatin1String("Application is already running")))
            << second.Output().toStdString();
    }
}

// A flood of connections that takes every descriptor the program may open: each listener
// says so once, and accepts again when the flood ends.
TEST(AbuseProgram, ListenersAcceptAgainAfterTheDescriptorsRunOut)
{
    TempHome home;
    const Ports ports = Configure({{"SystemECMRegisterTimeout", 60}});
    Program program(home, 256);
    ASSERT_TRUE(program.Running()) << program.Output().toStdString();

    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int n = 0; n < 400; ++n) {
        // Each from its own address: connections from one address replace each other.
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(QStringLiteral("127.1.%1.%2").arg(n / 200).arg(n % 200 + 1)));
        s->connectToHost(QHostAddress::LocalHost, n % 2 ? ports.ecm : ports.site);
        if (!s->waitForConnected(2000))
            break; // the listeners' queues are full
        flood.push_back(std::move(s));
        if (n % 10 == 0 && program.Output().contains(QLatin1String("cannot accept connections")))
            break;
    }
    ASSERT_TRUE(program.Says(QStringLiteral("cannot accept connections"))) << program.Output().toStdString();
    flood.clear(); // the flood ends

    // The server closes the flood's sockets as it notices them gone; until then a newcomer may
    // still be turned away, and connects again as a relay does.
    QByteArray received;
    EXPECT_TRUE(WaitUntil([&] {
        QTcpSocket relay;
        relay.connectToHost(QHostAddress::LocalHost, ports.site);
        if (!relay.waitForConnected(2000))
            return false;
        relay.write(QByteArray::fromHex("04" "07000100" "00"));
        received.clear();
        return Receive(relay, received, 21, std::chrono::seconds(2)).size() >= 21;
    }, std::chrono::seconds(30))) << program.Output().toStdString();

    sim::EcmSimModule module(6161, {}, QHostAddress(QStringLiteral("127.0.0.30")));
    ASSERT_TRUE(module.Connect(ports.ecm));
    module.Register();
    EXPECT_TRUE(sim::SpinUntil([&] { return !module.Frames.isEmpty(); }, 10000)) << program.Output().toStdString();
    EXPECT_TRUE(program.Says(QStringLiteral("Site link listener: accepting connections again")));
    EXPECT_TRUE(program.Says(QStringLiteral("Ethernet terminal listener: accepting connections again")));
    // One line per shortage: the flood's queued connections may start a second one, which
    // ends in its own line once they are closed.
    EXPECT_TRUE(WaitUntil([&] {
        return CountOf(program.Output(), QStringLiteral("Site link listener: cannot accept")) <=
               CountOf(program.Output(), QStringLiteral("Site link listener: accepting connections again"));
    })) << program.Output().toStdString();
    ExpectNoSecrets(home, program);
}

// A damaged frame with a card track in its body, a hive line holding a password that
// cannot be read: neither reaches the journal.
TEST(AbuseProgram, DamagedFramesAndHiveLinesNeverLogTheirContents)
{
    TempHome home;
    const Ports ports = Configure();
    {
        QFile hive(Registry::HiveFile(RegistryHive::Machine));
        ASSERT_TRUE(hive.open(QIODevice::Append));
        hive.write("[Software\\Vemra POS\\Morvessa\\Database]\n\"KeyPassword\"=\"s3cret 4111111111111111\n");
    }
    Program program(home);
    ASSERT_TRUE(program.Running()) << program.Output().toStdString();
    for (quint16 port : {ports.ecm, ports.site}) {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(peer.waitForConnected(2000));
        // Kind 6 with a length past any frame, then a card track.
        peer.write(QByteArray::fromHex("06ffff") + QByteArray(";4111111111111111=2512101?").repeated(20));
        peer.waitForBytesWritten(1000);
        EXPECT_TRUE(WaitUntil([&] {
            peer.waitForReadyRead(10);
            return peer.state() == QAbstractSocket::UnconnectedState;
        }));
    }
    ASSERT_TRUE(program.Says(QStringLiteral("ReceivedData: Length"))) << program.Output().toStdString();
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000));
    ExpectNoSecrets(home, program);
    QFile hive(Registry::HiveFile(RegistryHive::Machine));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    EXPECT_TRUE(hive.readAll().contains("\"KeyPassword\"=\"s3cret 4111111111111111\n")) << "kept as it was";
}

// A new site database's key is made with a random password that only the machine hive keeps;
// a workstation whose password does not open that key says so.
TEST(AbuseProgram, ANewSiteDatabaseKeyGetsAPasswordOfItsOwnThatNoLogShows)
{
    TempHome home;
    Configure();
    ASSERT_TRUE(SetDatabaseMode(home));
    QString password;
    {
        Program program(home);
        ASSERT_TRUE(program.Says(QStringLiteral("Database key: made with a new key password"))) << program.Output().toStdString();
        ASSERT_TRUE(program.Running()) << program.Output().toStdString();
        EXPECT_FALSE(program.Output().contains(QLatin1String("built-in key password")));
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(DatabaseSettingsKey)));
        password = reg.ReadString(QStringLiteral("KeyPassword"));
        ASSERT_GE(password.size(), 32);
        program.process.terminate();
        ASSERT_TRUE(program.process.waitForFinished(10000));
        ExpectNoSecrets(home, program);
        EXPECT_FALSE(program.Output().contains(password));
        for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad"), QStringLiteral("*.db*")}, QDir::Files)) {
            QFile f(home.File(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains(password.toLatin1())) << name.toStdString();
        }
    }
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(DatabaseSettingsKey), false));
        reg.WriteString(QStringLiteral("KeyPassword"), QStringLiteral("another workstation's password"));
    }
    Program program(home);
    EXPECT_TRUE(program.Says(QStringLiteral("does not open the database's key; no card data is stored")))
        << program.Output().toStdString();
}

} // namespace
