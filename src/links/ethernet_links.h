#pragma once
// Opening and closing the links on the links host: the port slots, the listeners on
// their configured ports (the Ethernet terminal listener `WECMServer` and the discovery
// responder `BroadcastSocketServer` live here), and the status-bar panels they show in.

#include "links/ecm_settings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

namespace bv {

class TLinksHost;
class TEcmServer;
class TEcmDiscoveryResponder;
class TEthernetModuleTable;
class TTcpECMClient;

// The settings of one serial port (a port block of the settings record) the opening uses.
struct TLinkPortBlock {
    int Type = 0;              // 0 none, 1 local, 2 remote (modem), 5 RF
    bool AutoAnswer = false;
    int TimeoutFactor = 1;     // x 100 ms
    int Retries = 2;
    int StatusPollRate = 1000; // ms
    int AckResponseTimeout = 150;
    int MessagePollRate = 100;
};
using TLinkPortBlocks = std::array<TLinkPortBlock, 12>;

// One status-bar panel as the opening lays them out, left to right.
struct TStatusPanelLayout {
    QString Name;      // "zpnlCom1", "zpnlEthernet", "zpnlTillsOnline", ...; empty for the status picture
    QString LabelName;
    QString Hint;
    int Width = 0;     // from the user hive's "StatusBar" key, raised to MinWidth
    int MinWidth = 0;
    int Slot = -1;     // the port slot it shows, or -1
};

// Lives next to the links host and goes before it: its connections are in the host's
// send queue. At shutdown: CloseCommunications, then the host's Stop.
class TEthernetLinks : public QObject {
    Q_OBJECT
public:
    TEthernetLinks(TLinksHost& host, TEthernetModuleTable& table, QObject* parent = nullptr);
    ~TEthernetLinks() override;

    TEcmServer* WECMServer;
    TEcmDiscoveryResponder* BroadcastSocketServer;

    // Seams for the links built elsewhere, each optional. A serial line's opener returns
    // false (or throws) when the line cannot be opened; without one a local or RF port
    // cannot be opened here and is reported like a port that failed.
    // Every configured port's slot is prepared first (driver, settings, events); then a
    // local or RF line is opened.
    std::function<void(int slot, int portNumber, const TLinkPortBlock& block)> PreparePortSlot;
    std::function<bool(int slot, int portNumber, const TLinkPortBlock& block)> OpenSerialPort;
    std::function<void(int slot)> CloseSerialPort;
    std::function<void(quint16 port)> OpenPinpadListener;             // "CC_GLOBAL_PORT"; throws on failure
    std::function<void(quint16 port)> OpenMirrorListener;             // "CC_WEXMOOR_PORT"; throws on failure
    std::function<void()> ClosePinpadListener;
    std::function<void()> CloseMirrorListener;
    std::function<void()> DialRemoteTerminals;                        // arms answering on free modem lines

    // Closes everything, then opens the port slots and the listeners again.
    void OpenCommunications(const TLinkPortBlocks& ports, const EcmSettings& settings);
    // Closes the lines and the listeners in the order the opening closes them.
    void CloseCommunications();

    // The panels of the last opening, left to right.
    QList<TStatusPanelLayout> StatusPanels;

    // The connection-closed handler for a module's connection.
    void EthernetConnectionClosed(TTcpECMClient* client);

    // Registry values of the other listeners, read by the opening.
    static quint16 PinpadPort();
    static quint16 MirrorPort();

signals:
    void StatusBarRebuilt();

private:
    void CloseLinks();
    // The steps of the opening: the port slots (returns the Ethernet slot's index), the
    // Ethernet slot and site link, the module listener and its neighbours, the panels.
    int OpenPortSlots(const TLinkPortBlocks& ports);
    bool OpenPortSlot(int n, int portNumber, const TLinkPortBlock& block);
    void OpenEthernetSlot(int n, const EcmSettings& settings);
    void OpenListeners(const EcmSettings& settings);
    void BuildStatusPanels(int n);
    void AddPanel(const QString& name, const QString& label, const QString& hint, int width, int minWidth, int slot);

    TLinksHost& host_;
    quint16 siteLinkPort_ = 0;
};

} // namespace bv
