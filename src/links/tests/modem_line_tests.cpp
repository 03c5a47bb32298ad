// Modem lines over a pty pair with a simulated AT modem carrying a device-net slave: the
// dial-up routine dials an entry of the dial list, the call connects and carries the
// device net, an idle line is hung up and answering is armed again; a busy number marks
// the entry for a redial on another port.

#include "devnet_sim.h"
#include "ecm_test_support.h"
#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "links/ecm_record.h"
#include "links/ethernet_links.h"
#include "links/links_host.h"
#include "links/modem_line.h"
#include "links/serial_links.h"
#include "platform/registry.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;
using bv::sim::AtModemSim;
using bv::sim::DevNetSimSlave;
using bv::sim::PtyPair;

namespace {

class ModemLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        ClearSeenLog();
        SystemSettings().SalesIntake = 1;
        for (auto& p : SystemSettings().Ports)
            p.PortType = 0;
        SystemSettings().Ports[0].PortType = 2;
        {
            Registry user(RegistryHive::User);
            ASSERT_TRUE(user.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Comm Settings"), true));
            user.WriteString(QStringLiteral("01"), QStringLiteral("SimModem"));
        }
        options.SiteLinkPort = 0;
        options.BindAddress = QHostAddress::LocalHost;
        ASSERT_TRUE(host.Start(options));
        host.Terminals()->Store(host.Terminals()->Defaults(5));
        services.RegisterWith(host);
        const QString path = pty.Path();
        SetSerialLineFactory([path](int port) { return MakeQtSerialLine(path, port); });
        eth = std::make_unique<TEthernetLinks>(host, table);
        serial = std::make_unique<TSerialLinks>(host, *eth);
        serial->ConfigureModem = [](TModemLine& m) {
            m.EscapeGuardMs = 50;
            m.HangupTimeoutMs = 1000;
        };
        serial->FindDialEntry = [this](quint16 id) { return id == entry.ID ? &entry : nullptr; };
        entry.ID = 3;
        std::strcpy(entry.Phone, "5551234");
        entry.Timeout = 1; // seconds of silence before the line is hung up
        ports[0].Type = 2;
        ports[0].AutoAnswer = true;
        ports[0].MessagePollRate = 5;
        ports[0].AckResponseTimeout = 5;
        settings.Mode = 0;
        eth->OpenCommunications(ports, settings);
    }
    void TearDown() override
    {
        serial.reset();
        eth.reset();
        host.Stop();
        SetSerialLineFactory(nullptr);
        SystemSettings().Ports[0].PortType = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempHome home;
    PtyPair pty;
    DevNetSimSlave carried;
    AtModemSim modem{pty, &carried};
    ModemDialStruct entry{};
    TLinksOptions options;
    TLinksHost host;
    ListStruct ecms{1000, sizeof(ECMStruct), 0, false, ListKey{0, 4}};
    ListStruct* ecmsLive = &ecms;
    TEthernetModuleTable table{&ecmsLive};
    EcmSettings settings;
    TLinkPortBlocks ports{};
    std::unique_ptr<TEthernetLinks> eth;
    std::unique_ptr<TSerialLinks> serial;
    TRecordingServices services;
};

} // namespace

TEST_F(ModemLineTest, DialledCallCarriesTheLineIsHungUpWhenIdleAndAnswersAgain)
{
    ASSERT_TRUE(WaitUntil([&] { return modem.AutoAnswerArmed(); })) << modem.Commands.join(',').toStdString();
    ASSERT_TRUE(serial->DialRemoteTerminal(&entry, true));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Connected at 9600")); }));
    EXPECT_EQ(modem.Dialled, QStringList{"5551234"});
    EXPECT_TRUE(Logged(QStringLiteral("Dialling 5551234")));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Port Online 0")); }));

    // A till on the far side sends a sale; then the line falls silent.
    carried.Queue(5, QByteArray("S") + QByteArray(9, '\2'));
    ASSERT_TRUE(WaitUntil([&] { return !services.Called(QStringLiteral("HandleSaleBlock")).isEmpty(); }));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Connection terminated")); }));
    EXPECT_FALSE(modem.Connected());
    EXPECT_TRUE(modem.Commands.contains(QStringLiteral("ATH")));
    EXPECT_FALSE(Logged(QStringLiteral("Unexpected modem hangup")));
    EXPECT_FALSE(host.Sends().Slot(0)->GetOpen());

    // The port answers again, and an incoming call connects.
    ASSERT_TRUE(WaitUntil([&] { return modem.AutoAnswerArmed(); }));
    ClearSeenLog();
    modem.Ring();
    EXPECT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Connected at 9600")); }));
    EXPECT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Port Online 0")); }));
}

TEST_F(ModemLineTest, BusyNumberIsMarkedForARedialOnAnotherPort)
{
    modem.DialResult = QStringLiteral("BUSY");
    ASSERT_TRUE(WaitUntil([&] { return modem.AutoAnswerArmed(); }));
    ASSERT_TRUE(serial->DialRemoteTerminal(&entry, true));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Unexpected modem hangup, redial set for another port")); }));
    EXPECT_EQ(entry.Errors, 1);
    EXPECT_EQ(entry.Word40, 1); // the next dial starts after port 1
    EXPECT_FALSE(host.Sends().Slot(0)->GetOpen());
}

TEST_F(ModemLineTest, FarEndHangupAfterAMessageAsksForOneRedial)
{
    ASSERT_TRUE(WaitUntil([&] { return modem.AutoAnswerArmed(); }));
    ASSERT_TRUE(serial->DialRemoteTerminal(&entry, true));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Port Online 0")); }));
    carried.Queue(5, QByteArray("S") + QByteArray(9, '\3'));
    ASSERT_TRUE(WaitUntil([&] { return !services.Called(QStringLiteral("HandleSaleBlock")).isEmpty(); }));
    modem.FarEndHangup();
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Unexpected modem hangup, redial set")); }));
    EXPECT_EQ(entry.Errors, 1);
    EXPECT_EQ(entry.Word40, 0);
    EXPECT_FALSE(Logged(QStringLiteral("Connection terminated")));
}
