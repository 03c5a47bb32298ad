#include "links/ethernet_links.h"

#include "core/activity_log.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "links/ecm_record.h"
#include "links/ecm_server.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/site_link.h"
#include "links/site_link_server.h"
#include "links/udp_discovery.h"
#include "platform/registry.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace bv {

namespace {

int ReadSetting(const char* name, int def)
{
    return RegReadInteger(QLatin1String(name), SystemSettingsKey(), RegistryHive::Machine, def);
}

} // namespace

TEthernetLinks::TEthernetLinks(TLinksHost& host, TEthernetModuleTable& table, QObject* parent)
    : QObject(parent),
      WECMServer(new TEcmServer(host.Sends(), table, this)),
      BroadcastSocketServer(new TEcmDiscoveryResponder(*WECMServer, table, this)),
      host_(host)
{
    EcmLinkHooks& h = WECMServer->Hooks;
    h.ReceiveTerminalMessage = [this](int port, qint32 till, const QByteArray& msg, quint8 socketNum,
                                      const QString& peer, qint32 site) {
        host_.ReceiveTerminalMessage(port, till, reinterpret_cast<const quint8*>(msg.constData()), msg.size(),
                                     socketNum, peer, site);
    };
    h.DeviceUp = [this](int port, quint16 terminal, quint16 slot, const QString& peer, qint32 site) {
        host_.DeviceUp(port, terminal, quint8(slot), peer, site);
    };
    h.DeviceDown = [this](quint16 terminal) { host_.DeviceDown(terminal); };
    h.MessageSent = [this](int port, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 lowLag,
                           quint32 highLag, quint8 slot, const QString& peer, qint32 site) {
        host_.MessageSent(port, tag, dbTag, typeTag, device, lowLag, highLag, slot, peer, site);
    };
    h.MessageSendFailed = [this](int port, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, int reason,
                                 const QString& text) {
        host_.MessageSendFailed(port, tag, dbTag, typeTag, device, reason, text);
    };
    h.ClientDisconnect = [this](TTcpECMClient* c) { EthernetConnectionClosed(c); };
    h.RefreshPortWindow = [this](int port) { host_.UpdatePortStatus(port); };
    h.AllowPeer = [this](const QHostAddress& peer) { return host_.Peers().Allows(peer); };
    WECMServer->Port = host_.Sends().EthernetSlotIndex();
    // The hook outlives this object when the links are reopened with a new one: it then does nothing.
    host_.AddTimer2Hook([self = QPointer<TEthernetLinks>(this)] {
        if (self)
            self->WECMServer->OnLinkTimer();
    });
}

TEthernetLinks::~TEthernetLinks()
{
    CloseCommunications();
}

quint16 TEthernetLinks::PinpadPort()
{
    return quint16(ReadSetting("CC_GLOBAL_PORT", 8883));
}

quint16 TEthernetLinks::MirrorPort()
{
    return quint16(ReadSetting("CC_WEXMOOR_PORT", 8882));
}

void TEthernetLinks::CloseCommunications()
{
    for (int i = 0; i < 12; ++i) {
        TBVemraNet2* slot = host_.Sends().Slot(i);
        if (slot && !slot->IsEthernet() && CloseSerialPort)
            CloseSerialPort(i);
    }
    CloseLinks();
}

void TEthernetLinks::CloseLinks()
{
    if (host_.SiteLink().IsListening())
        siteLinkPort_ = host_.SiteLink().Port();
    host_.SiteLink().Close();
    WECMServer->Close();
    if (ClosePinpadListener)
        ClosePinpadListener();
    if (CloseMirrorListener)
        CloseMirrorListener();
    BroadcastSocketServer->Close();
}

void TEthernetLinks::AddPanel(const QString& name, const QString& label, const QString& hint, int width,
                              int minWidth, int slot)
{
    Registry reg(RegistryHive::User);
    if (!name.isEmpty() && reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\StatusBar")))
        width = reg.ReadInteger(name, width);
    StatusPanels.append({name, label, hint, qMax(width, minWidth), minWidth, slot});
}

void TEthernetLinks::OpenCommunications(const TLinkPortBlocks& ports, const EcmSettings& settings)
{
    try {
        // Whatever is open closes first.
        CloseCommunications();
        StatusPanels.clear();
        const int n = OpenPortSlots(ports);
        OpenEthernetSlot(n, settings);
        OpenListeners(settings);
        BuildStatusPanels(n);
        // Free modem lines answer again.
        if (DialRemoteTerminals)
            DialRemoteTerminals();
    } catch (const std::exception& e) {
        LogShown(QStringLiteral("Exception in OpenCommunications: ") + QString::fromUtf8(e.what()));
    }
}

// A slot per configured port, numbered in port order; a port that cannot be opened gives
// its index to the next. The last index stays for the Ethernet slot; the surplus slots go.
int TEthernetLinks::OpenPortSlots(const TLinkPortBlocks& ports)
{
    int n = 0;
    for (int i = 0; i < 12; ++i) {
        const TLinkPortBlock& block = ports[i];
        const int portNumber = i + 1;
        if (block.Type != 1 && block.Type != 2 && block.Type != 5)
            continue;
        if (n >= 11) {
            LogShown(QStringLiteral("Error: Unable to open port#%1, no port slot left").arg(portNumber));
            continue;
        }
        if (OpenPortSlot(n, portNumber, block))
            ++n;
    }
    for (int i = n; i < 12; ++i)
        if (host_.Sends().Slot(i))
            host_.Sends().ClearSlot(i);
    return n;
}

// False when the port could not be opened (its slot is cleared).
bool TEthernetLinks::OpenPortSlot(int n, int portNumber, const TLinkPortBlock& block)
{
    if (portNumber >= 1 && portNumber <= 12)
        SystemSettings().Ports[portNumber - 1].SlotIndex = n;
    TBVemraNet2* slot = host_.Sends().Slot(n);
    if (!slot || slot->IsEthernet())
        slot = host_.Sends().SetSlot(n, std::make_unique<TBVemraNet2>());
    slot->ComPort = portNumber;
    slot->AutoAnswer = block.AutoAnswer;
    slot->EthernetMarker = 0;
    AddPanel(QStringLiteral("zpnlCom%1").arg(portNumber), QStringLiteral("zlblCom%1").arg(portNumber),
             QStringLiteral("Com %1").arg(portNumber), 60, 0, n);
    slot->StatusPanel = QStringLiteral("zpnlCom%1").arg(portNumber);
    if (PreparePortSlot)
        PreparePortSlot(n, portNumber, block);
    if (block.Type == 2) // a modem line opens when a call connects
        return true;
    bool opened = false;
    try {
        opened = OpenSerialPort && OpenSerialPort(n, portNumber, block);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        LogShown(QStringLiteral("Error: Unable to open port#%1").arg(portNumber));
        host_.Sends().ClearSlot(n);
    }
    return opened;
}

// The Ethernet slot takes index n; the site link opens on the port it had or the configured one.
void TEthernetLinks::OpenEthernetSlot(int n, const EcmSettings& settings)
{
    host_.Sends().SetEthernetSlot(n);
    WECMServer->Port = n;
    WECMServer->Settings = settings;
    host_.Sends().EthernetMode = settings.Mode;
    if (siteLinkPort_ == 0)
        siteLinkPort_ = host_.Options().SiteLinkPort;
    host_.SiteLink().Open(host_.Options().BindAddress, siteLinkPort_);
}

void TEthernetLinks::OpenListeners(const EcmSettings& settings)
{
    const QHostAddress bind = host_.Options().BindAddress;
    // One guarded block: a failure keeps the later listeners closed.
    try {
        if (settings.Mode != EthernetNone)
            WECMServer->Listen(quint16(settings.ConnectPort), bind);
        if (OpenPinpadListener)
            OpenPinpadListener(PinpadPort());
        if (OpenMirrorListener)
            OpenMirrorListener(MirrorPort());
    } catch (const std::exception& e) {
        LogShown(QStringLiteral("Exception opening WECMServer: ") + QString::fromUtf8(e.what()));
    }
    // The discovery responder.
    if (settings.Mode != EthernetNone) {
        try {
            BroadcastSocketServer->Listen(quint16(settings.UdpPort), bind);
        } catch (const std::exception& e) {
            LogShown(QStringLiteral("Exception opening BroadcastSocketServer: ") + QString::fromUtf8(e.what()));
        }
    }
}

// The Ethernet panel, the status picture, the statistics panels; then every port's status.
void TEthernetLinks::BuildStatusPanels(int n)
{
    AddPanel(QStringLiteral("zpnlEthernet"), QStringLiteral("zlblEthernet"), QStringLiteral("Ethernet connections"), 90,
             10, n);
    SystemSettings().EthernetSlot = n + 1;
    if (SystemSettings().FTPSwitch != 0) // the status picture is shown
        StatusPanels.append({QString(), QString(), QString(), 23, 23, -1});
    AddPanel(QStringLiteral("zpnlTillsOnline"), QStringLiteral("stxtTillsOnline"), QStringLiteral("Terminal(s) online"),
             110, 10, -1);
    AddPanel(QStringLiteral("zpnlSales"), QStringLiteral("stxtSales"), QStringLiteral("Sales total"), 50, 10, -1);
    AddPanel(QStringLiteral("zpnlTransactions"), QStringLiteral("stxtTransactions"), QStringLiteral("Transaction count"),
             50, 10, -1);
    AddPanel(QStringLiteral("zpnlTransactionsPSec"), QStringLiteral("stxtTransactionsPSec"),
             QStringLiteral("Transaction per second"), 50, 10, -1);
    emit StatusBarRebuilt();
    for (int i = 0; i <= n; ++i)
        host_.UpdatePortStatus(i);
    host_.ShowTerminalsOnline();
}

void TEthernetLinks::EthernetConnectionClosed(TTcpECMClient* client)
{
    client->Link()->Tag = 1;
    host_.TcpConnectionClosed(client->Peer(), client->SiteID());
}

} // namespace bv
