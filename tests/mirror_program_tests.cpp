// The screen-mirror listener as another workstation sees it: the program with every part it
// registers, a file-mode till behind a simulated Ethernet module over loopback, and a test
// workstation on the mirror port registering the till, receiving its screens and pressing
// its keys.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/mirror_connect.h"
#include "ecm_sim_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "ui/snoop_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>
#include <gtest/gtest.h>

namespace bv {
namespace {

using sim::EcmSimModule;

bool AnyTillWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMirolane"))
            return true;
    return false;
}

// The program in file mode with till 7 ("Bar-1") on line behind one module, the mirror
// listener on a free port that only 127.0.0.1 may reach, and the display library beside it.
class MirrorProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOVALEX), home.File(QStringLiteral("Tovalex.so"))));
        quint16 ecmPort = 0, pinpadPort = 0;
        {
            Registry reg(RegistryHive::Machine);
            ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
            const quint16 sitePort = test::FreeTcpPort();
            reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
            do
                ecmPort = test::FreeTcpPort();
            while (ecmPort == sitePort);
            do
                mirrorPort = test::FreeTcpPort();
            while (mirrorPort == sitePort || mirrorPort == ecmPort);
            do
                pinpadPort = test::FreeTcpPort();
            while (pinpadPort == sitePort || pinpadPort == ecmPort || pinpadPort == mirrorPort);
            reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
            reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
            reg.WriteInteger(QStringLiteral("CC_WEXMOOR_PORT"), mirrorPort);
            reg.WriteInteger(QStringLiteral("CC_GLOBAL_PORT"), pinpadPort); // opened before it
            reg.WriteString(QStringLiteral("LinkAllowedPeers"), QStringLiteral("127.0.0.1"));
        }
        previous = SetMessageService(std::make_shared<ScriptedMessageService>());
        OpenSettingsFiles();
        OpenMasterTables();
        SystemSettings().UpdateSwitch = 0; // the till's own downloads would mix with what is awaited
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.Snoop = 0;
        till.Type = 1;
        Tables().Terminals->AddRecord(&till);

        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        program = std::make_unique<TProgram>(std::move(joining));
        program->Start();
        seams = program->Seams();
        window = std::make_unique<TfrmMain>(seams);
        runner = std::make_unique<TShellRunner>(*window, seams);
        runner->FormCreate();
        ASSERT_TRUE(module.Connect(ecmPort));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
        module.DeviceUp(7);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    void TearDown() override
    {
        if (std::exchange(down, true))
            return;
        module.Disconnect();
        if (runner)
            runner->FormDestroy();
        runner.reset();
        window.reset();
        program.reset();
        ShutdownCore();
        SetMessageService(previous);
    }

    // What the till got after frame `before`; none awaited: a while for any that should not come.
    QList<QByteArray> TillGot(qsizetype before, qsizetype awaited)
    {
        test::WaitUntil([&] { return module.Frames.size() >= before + std::max<qsizetype>(awaited, 1); },
                        std::chrono::milliseconds(awaited ? 3000 : 400));
        QList<QByteArray> got;
        for (auto i = before; i < module.Frames.size(); ++i)
            got << module.Frames[i].Payload;
        return got;
    }

    QByteArray Journal()
    {
        QByteArray journal;
        for (const QString& name : QDir(home.Path()).entryList({QStringLiteral("*.zad")}, QDir::Files)) {
            QFile f(home.File(name));
            if (f.open(QIODevice::ReadOnly))
                journal += f.readAll();
        }
        return journal;
    }

    test::TempHome home;
    quint16 mirrorPort = 0;
    decltype(SetMessageService(nullptr)) previous;
    bool down = false;
    std::unique_ptr<TProgram> program;
    TShellSeams seams;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TShellRunner> runner;
    EcmSimModule module{3007};
};

TEST_F(MirrorProgram, AWorkstationRegisteringATillGetsItsScreensAndPressesItsKeys)
{
        QTcpSocket workstation;
        workstation.connectToHost(QHostAddress::LocalHost, mirrorPort);
        ASSERT_TRUE(workstation.waitForConnected(5000));

        // A key before any register goes nowhere.
        auto before = module.Frames.size();
        workstation.write(QByteArray("\x02\x41\x00", 3));
        workstation.flush();
        EXPECT_TRUE(TillGot(before, 0).isEmpty());

        // A register split over two segments is handled once: the till is told to send its screen.
        before = module.Frames.size();
        workstation.write(QByteArray("\x01\x07", 2));
        workstation.flush();
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(150));
        workstation.write(QByteArray("\x00\x00\x00", 3));
        workstation.flush();
        EXPECT_EQ(TillGot(before, 1), QList<QByteArray>{QByteArray("pV\n")});
        EXPECT_EQ(TillGot(before, 0).size(), 1);
        TillStruct* record = nullptr;
        ASSERT_TRUE(FindTerminalRecord(record, 7, Tables().Terminals));
        EXPECT_EQ(record->Snoop, 1) << "the till's screen is now shown";

        // Each screen comes down as the first N + 13 bytes of its record.
        const QList<QByteArray> screens{QByteArray("9\x00TOTAL", 7), QByteArray("9\x0B", 2)};
        QByteArray received;
        for (const QByteArray& s : screens)
            module.SendMessage(7, s);
        int awaited = 0;
        for (const QByteArray& s : screens)
            awaited += 13 + int(s.size());
        ASSERT_TRUE(test::WaitUntil([&] {
            workstation.waitForReadyRead(10);
            received += workstation.readAll();
            return received.size() >= awaited;
        }, std::chrono::seconds(5))) << received.toHex().toStdString();
        EXPECT_EQ(received.size(), awaited);
        qsizetype at = 0;
        for (const QByteArray& s : screens) {
            ASSERT_GE(received.size(), at + 13 + s.size());
            EXPECT_EQ(qFromLittleEndian<qint32>(received.constData() + at), s.size());
            EXPECT_EQ(qFromLittleEndian<qint32>(received.constData() + at + 9) & 0xFFFF, 7);
            EXPECT_EQ(received.mid(at + 13, s.size()), s);
            at += 13 + s.size();
        }
        EXPECT_FALSE(AnyTillWindow()) << "a mirrored screen is not shown here";

        // Keys pressed there reach the till; two requests in one segment, in order.
        before = module.Frames.size();
        workstation.write(QByteArray("\x02\x05\x00\x02\x2C\x01", 6));
        workstation.flush();
        EXPECT_EQ(TillGot(before, 2), (QList<QByteArray>{QByteArray("i\x05\x00", 3), QByteArray("i\x2C\x01", 3)}));

        // A peer outside the allowed list is refused.
        QTcpSocket stranger;
        ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        stranger.connectToHost(QHostAddress::LocalHost, mirrorPort);
        stranger.waitForConnected(5000);
        stranger.write(QByteArray("\x01\x07\x00\x00\x00", 5));
        stranger.flush();
        EXPECT_TRUE(test::WaitUntil([&] {
            stranger.waitForReadyRead(10);
            return stranger.state() == QAbstractSocket::UnconnectedState;
        }, std::chrono::seconds(5)));

        // The workstation gone: the next screen clears the mode, and screens after it show here.
        workstation.disconnectFromHost();
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        module.SendMessage(7, QByteArray("9\x00GONE", 6));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_FALSE(AnyTillWindow());
        module.SendMessage(7, QByteArray("9\x00HERE", 6));
        EXPECT_TRUE(test::WaitUntil([] { return AnyTillWindow(); }, std::chrono::seconds(5)));

    // Each registration and each refusal is in the day's journal with its peer.
    TearDown();
    const QByteArray journal = Journal();
    EXPECT_EQ(journal.count("Enabled snoop feature, Terminal 7, Workstation 127.0.0.1"), 1) << journal.toStdString();
    EXPECT_TRUE(journal.contains("Mirror connection refused from 127.0.0.2"));
}

// The program's own connect thread against its own listener: the till is registered and its
// key pressed through the link, and the screens coming back open its window with a panel.
TEST_F(MirrorProgram, TheConnectThreadRegistersThroughTheListenerAndShowsTheScreensThatComeBack)
{
    TMirrorClients* clients = MirrorClients();
    ASSERT_NE(clients, nullptr);
    auto before = module.Frames.size();
    (new VWexmoorConnect_Thread(*clients))->Start(7, QStringLiteral("127.0.0.1"), 65);
    QList<QByteArray> got = TillGot(before, 2);
    std::sort(got.begin(), got.end()); // each at its own priority
    EXPECT_EQ(got, (QList<QByteArray>{QByteArray("i\x41\x00", 3), QByteArray("pV\n")}));
    EXPECT_EQ(clients->SocketCount(), 1);

    module.SendMessage(7, QByteArray("9") + char(0) + "FIRST");
    ASSERT_TRUE(test::WaitUntil([] { return AnyTillWindow(); }, std::chrono::seconds(5)));
    module.SendMessage(7, QByteArray("9") + char(0) + "MIRRORED" + char(32)); // a line of 32
    QWidget* screen = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMirolane"))
            screen = w;
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Bar-1"));
    EXPECT_EQ(screen->findChildren<TSnoopPanel*>().size(), 1);
    auto* line1 = screen->findChild<QLabel*>(QStringLiteral("r1"));
    ASSERT_NE(line1, nullptr);
    EXPECT_TRUE(test::WaitUntil([&] { return line1->text().contains(QLatin1String("MIRRORED")); }))
        << line1->text().toStdString();


    // The same till and host again: the connection is reused; -1 sends nothing, -2 registers again.
    before = module.Frames.size();
    (new VWexmoorConnect_Thread(*clients))->Start(7, QStringLiteral("127.0.0.1"), -1);
    EXPECT_TRUE(TillGot(before, 0).isEmpty());
    (new VWexmoorConnect_Thread(*clients))->Start(7, QStringLiteral("127.0.0.1"), -2);
    EXPECT_EQ(TillGot(before, 1), QList<QByteArray>{QByteArray("pV\n")});
    EXPECT_EQ(clients->SocketCount(), 1);

    // Nobody listening: the thread gives up and says so.
    (new VWexmoorConnect_Thread(*clients))->Start(8, QStringLiteral("192.0.2.1"), 1);
    EXPECT_TRUE(test::WaitUntil([&] { return Journal().contains("Unable to connected to Wexmoor Server: 192.0.2.1"); },
                                std::chrono::seconds(8)));
}

} // namespace
} // namespace bv
