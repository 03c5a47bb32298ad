#pragma once
// Settings of the Ethernet terminal link and the discovery responder, read from the
// machine hive's "System Settings" key. Tests fill the struct directly.

#include <QString>

namespace bv {

enum EthernetMode : int { EthernetNone = 0, EthernetByIP = 1, EthernetByID = 2 };

struct EcmSettings {
    int Mode = EthernetByIP;          // "SystemSupportECMs"
    int MaxConnections = 10;          // "SystemECMCount"
    bool AllowNewModules = true;      // "SystemAllowNewECMs"
    int ConnectPort = 8884;           // "SystemECMConnectPort"
    int UdpPort = 8890;               // "SystemECMUDPPort"

    // The scrambler's constant pair and the discovery reply's key: the same on both ends.
    quint16 ScrambleC1 = 0x6D1B;      // "SystemECMScrambleC1"
    quint16 ScrambleC2 = 0x3F47;      // "SystemECMScrambleC2"
    quint16 DiscoveryKey = 0x2E71;    // "SystemECMDiscoveryKey"

    // Acknowledgement waits and supervision.
    int AckInterval = 2000;           // "SystemECMAckInterval", ms, once the module registered
    int AckIntervalNew = 4000;        // "SystemECMAckIntervalNew", ms, before registration
    int IdleLimit = 31;               // "SystemECMIdleLimit", s of silence before a connection is closed
    int IdleCheckTicks = 10;          // "SystemECMIdleCheckTicks", link-timer ticks before a silent connection is checked
    int RegisterTimeout = 10;         // "SystemECMRegisterTimeout", s a connection may stay unregistered
    int NewIdsPerMinute = 3;          // "SystemECMNewIdsPerMinute", unknown modules recorded per address per minute

    // Reads every value above, each keeping its default when absent.
    static EcmSettings Read();
};

} // namespace bv
