#include "links/ecm_settings.h"

#include "core/registry_helpers.h"

namespace bv {

EcmSettings EcmSettings::Read()
{
    EcmSettings s;
    auto i = [](const char* name, int def) {
        return RegReadInteger(QLatin1String(name), SystemSettingsKey(), RegistryHive::Machine, def);
    };
    s.Mode = i("SystemSupportECMs", s.Mode);
    s.MaxConnections = i("SystemECMCount", s.MaxConnections);
    s.AllowNewModules = i("SystemAllowNewECMs", 1) != 0;
    s.ConnectPort = i("SystemECMConnectPort", s.ConnectPort);
    s.UdpPort = i("SystemECMUDPPort", s.UdpPort);
    s.ScrambleC1 = quint16(i("SystemECMScrambleC1", s.ScrambleC1));
    s.ScrambleC2 = quint16(i("SystemECMScrambleC2", s.ScrambleC2));
    s.DiscoveryKey = quint16(i("SystemECMDiscoveryKey", s.DiscoveryKey));
    s.AckInterval = qMax(1, i("SystemECMAckInterval", s.AckInterval));
    s.AckIntervalNew = qMax(1, i("SystemECMAckIntervalNew", s.AckIntervalNew));
    s.IdleLimit = qMax(1, i("SystemECMIdleLimit", s.IdleLimit));
    s.IdleCheckTicks = qMax(0, i("SystemECMIdleCheckTicks", s.IdleCheckTicks));
    s.RegisterTimeout = qMax(1, i("SystemECMRegisterTimeout", s.RegisterTimeout));
    s.NewIdsPerMinute = qMax(1, i("SystemECMNewIdsPerMinute", s.NewIdsPerMinute));
    return s;
}

} // namespace bv
