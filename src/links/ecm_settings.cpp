#include "links/ecm_settings.h"

#include "platform/registry.h"

namespace bv {

QString SystemSettingsKey()
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");
}

EcmSettings EcmSettings::Read()
{
    EcmSettings s;
    Registry reg(RegistryHive::Machine);
    if (!reg.OpenKeyReadOnly(SystemSettingsKey()))
        return s;
    auto i = [&](const char* name, int def) { return reg.ReadInteger(QLatin1String(name), def); };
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
    return s;
}

} // namespace bv
