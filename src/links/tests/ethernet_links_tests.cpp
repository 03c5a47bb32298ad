// Opening the links on the links host, and the Ethernet terminal link end to end: a
// simulated module discovers the server, registers, and its tills' messages reach the
// dispatcher while the answers come back acknowledged.

#include "core/activity_log.h"
#include "ecm_sim_module.h"
#include "ecm_test_support.h"
#include "links_test_support.h"
#include "links/ecm_record.h"
#include "core/list_struct.h"
#include "links/ecm_server.h"
#include "links/ethernet_links.h"
#include "core/settings_record.h"
#include "links/links_host.h"
#include "links/site_link_server.h"
#include "links/udp_discovery.h"
#include "platform/registry.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QCoreApplication>
#include <QTcpServer>
#include <QtEndian>

using namespace bv;
using namespace bv::test;
using bv::sim::EcmSimModule;
using bv::sim::SpinUntil;

namespace {

QStringList PanelNames(const TEthernetLinks& eth)
{
    QStringList names;
    for (const auto& p : eth.StatusPanels)
        names << p.Name;
    return names;
}

class EthernetLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSeenLog();
        options.SiteLinkPort = 0;
        options.BindAddress = QHostAddress::LocalHost;
        options.Timer2Interval = 20;
        ASSERT_TRUE(host.Start(options));
        host.Terminals()->Store(host.Terminals()->Defaults(7));
        services.RegisterWith(host);
        eth = std::make_unique<TEthernetLinks>(host, table);
        settings.ConnectPort = 0;
        settings.UdpPort = 0;
        settings.AckInterval = 150;
        settings.AckIntervalNew = 300;
    }

    void TearDown() override
    {
        eth.reset();
        host.Stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::TempHome home;
    TLinksOptions options;
    TLinksHost host;
    ListStruct ecms{1000, sizeof(ECMStruct), 0, false, ListKey{0, 4}};
    ListStruct* ecmsLive = &ecms;
    TEthernetModuleTable table{&ecmsLive};
    EcmSettings settings;
    std::unique_ptr<TEthernetLinks> eth;
    test::TRecordingServices services;
};

} // namespace

TEST_F(EthernetLinksTest, OpeningWithoutPortsPutsTheEthernetSlotFirst)
{
    eth->OpenCommunications({}, settings);
    EXPECT_EQ(host.Sends().EthernetSlotIndex(), 0);
    EXPECT_EQ(SystemSettings().EthernetSlot, 1);
    EXPECT_EQ(PanelNames(*eth), (QStringList{"zpnlEthernet", "zpnlTillsOnline", "zpnlSales", "zpnlTransactions",
                                             "zpnlTransactionsPSec"}));
    EXPECT_TRUE(eth->WECMServer->IsListening());
    EXPECT_TRUE(eth->BroadcastSocketServer->IsListening());
    EXPECT_TRUE(host.SiteLink().IsListening());

    eth->CloseCommunications();
    EXPECT_FALSE(eth->WECMServer->IsListening());
    EXPECT_FALSE(eth->BroadcastSocketServer->IsListening());
    EXPECT_FALSE(host.SiteLink().IsListening());
}

TEST_F(EthernetLinksTest, PortSlotsFollowConfiguredPortsAndFailedPortsGiveWay)
{
    {
        Registry user(RegistryHive::User);
        ASSERT_TRUE(user.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\StatusBar"), true));
        user.WriteInteger(QStringLiteral("zpnlEthernet"), 5);
        user.WriteInteger(QStringLiteral("zpnlCom3"), 5);
    }
    TLinkPortBlocks ports{};
    ports[0].Type = 1; // no serial layer answers for port 1: it fails
    ports[2].Type = 2; // remote: not opened here
    ports[3].Type = 5;
    eth->OpenSerialPort = [](int, int port, const TLinkPortBlock&) { return port != 1; };
    eth->OpenCommunications(ports, settings);
    std::map<int, int> slotOfPort;
    for (int port : {1, 3, 4})
        slotOfPort[port] = SystemSettings().Ports[port - 1].SlotIndex;

    EXPECT_TRUE(Logged(QStringLiteral("Error: Unable to open port#1")));
    EXPECT_EQ(slotOfPort, (std::map<int, int>{{1, 0}, {3, 0}, {4, 1}}));
    ASSERT_NE(host.Sends().Slot(0), nullptr);
    EXPECT_EQ(host.Sends().Slot(0)->ComPort, 3);
    EXPECT_EQ(host.Sends().Slot(1)->ComPort, 4);
    EXPECT_EQ(host.Sends().EthernetSlotIndex(), 2);
    EXPECT_EQ(SystemSettings().EthernetSlot, 3);
    EXPECT_EQ(PanelNames(*eth).mid(0, 4), (QStringList{"zpnlCom1", "zpnlCom3", "zpnlCom4", "zpnlEthernet"}));
    EXPECT_EQ(eth->StatusPanels[1].Width, 5);  // a port panel has no minimum
    EXPECT_EQ(eth->StatusPanels[3].Width, 10); // the Ethernet panel does
    EXPECT_EQ(eth->WECMServer->Port, 2);

    // Reopened with fewer ports: the surplus slots go, the Ethernet slot moves down.
    ports[3].Type = 0;
    eth->OpenCommunications(ports, settings);
    EXPECT_EQ(host.Sends().EthernetSlotIndex(), 1);
    EXPECT_EQ(host.Sends().Slot(2), nullptr);
}

TEST_F(EthernetLinksTest, EthernetModeNoneLeavesTheModuleListenersClosed)
{
    settings.Mode = EthernetNone;
    eth->OpenCommunications({}, settings);
    EXPECT_FALSE(eth->WECMServer->IsListening());
    EXPECT_FALSE(eth->BroadcastSocketServer->IsListening());
    EXPECT_TRUE(host.SiteLink().IsListening());
}

TEST_F(EthernetLinksTest, ListenerFailureIsLoggedAndLaterListenersStayClosed)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 0));
    settings.ConnectPort = squatter.serverPort();
    bool pinpadOpened = false;
    eth->OpenPinpadListener = [&](quint16) { pinpadOpened = true; };
    eth->OpenCommunications({}, settings);
    EXPECT_TRUE(Logged(QStringLiteral("Exception opening WECMServer: ")));
    EXPECT_FALSE(pinpadOpened);
    EXPECT_TRUE(eth->BroadcastSocketServer->IsListening());
}

TEST_F(EthernetLinksTest, ModuleEndToEnd)
{
    eth->OpenCommunications({}, settings);
    EcmSimModule m(4242, settings);
    const QByteArray reply = m.Discover(eth->BroadcastSocketServer->BoundPort());
    ASSERT_EQ(reply.size(), 23);
    const quint16 port = qFromLittleEndian<quint16>(reply.constData() + 1);
    EXPECT_EQ(port, eth->WECMServer->ListeningPort());
    ASSERT_TRUE(m.Connect(port));
    m.Register();
    ASSERT_TRUE(SpinUntil([&] { return !m.Frames.isEmpty(); }, 3000));
    EXPECT_EQ(m.Frames[0].TillID, 0);
    EXPECT_EQ(m.Frames[0].Payload, QByteArray::fromHex("0a01"));

    m.DeviceUp(7);
    KDMStruct entry;
    ASSERT_TRUE(SpinUntil([&] { return host.TillsOnline().Find(7, entry); }, 3000));
    EXPECT_EQ(entry.PortNum, 0);
    EXPECT_EQ(entry.Ethernet.Host, QStringLiteral("127.0.0.1"));

    QByteArray sale(20, '\0');
    sale[0] = 'S';
    sale[1] = 0x34;
    sale[2] = 0x12;
    m.SendMessage(7, sale);
    ASSERT_TRUE(SpinUntil([&] { return m.Frames.size() == 2; }, 3000));
    EXPECT_EQ(services.Sales.size(), 1u);
    EXPECT_EQ(m.Frames[1].TillID, 7);
    EXPECT_EQ(m.Frames[1].Payload, QByteArray::fromHex("513412"));

    // An update the module never acknowledges: two resends, then the failure line.
    m.AutoAck = false;
    const quint8 keypad[2] = {80, 1};
    ASSERT_TRUE(PushMsgToQueue(6, 0, 0, 7, 2, keypad, &entry, 0, 1));
    ASSERT_TRUE(SpinUntil([&] { return Logged(QStringLiteral("#6-Terminal Timeout")); }, 5000));
    EXPECT_EQ(m.Frames.size(), 5);

    // An acknowledged one completes.
    m.AutoAck = true;
    ASSERT_TRUE(PushMsgToQueue(6, 0, 0, 7, 2, keypad, &entry, 0, 1));
    EXPECT_TRUE(SpinUntil([&] { return Logged(QStringLiteral("Keypad update to")); }, 3000));

    // Gone: the till goes off line.
    m.Disconnect();
    EXPECT_TRUE(SpinUntil([&] { return !host.TillsOnline().Find(7, entry); }, 3000));
    EXPECT_TRUE(Logged(QStringLiteral("Ethernet offline 127.0.0.1")));
}

TEST_F(EthernetLinksTest, SilentModuleIsSyncedThenClosedOnTheLinkTimer)
{
    std::atomic<qint64> now{1'000'000};
    eth->WECMServer->SetClock([&] { return now.load(); });
    settings.IdleCheckTicks = 5; // 20 ms ticks
    settings.IdleLimit = 1;
    eth->OpenCommunications({}, settings);
    EcmSimModule m(5, settings);
    ASSERT_TRUE(m.Connect(eth->WECMServer->ListeningPort()));
    m.Register();
    EXPECT_TRUE(SpinUntil([&] { return m.SyncBytes > 0; }, 3000));
    EXPECT_EQ(m.Disconnects, 0) << "silent, but not yet for IdleLimit seconds";
    now += 1001;
    EXPECT_TRUE(SpinUntil([&] { return m.Disconnects == 1; }, 5000));
    EXPECT_TRUE(Logged(QStringLiteral("Closing Ethernet connection (No traffic on connection): 127.0.0.1")));
}
