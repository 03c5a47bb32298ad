#include "core/settings_record.h"

#include "core/activity_log.h"
#include "core/database_startup.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/message_box.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

struct FieldSpan {
    int offset;
    int size;
};

// Every named field of the record (texts of an array one by one, port blocks field by
// field): the units an upgrade keeps or sets to default whole.
constexpr FieldSpan kSettingsFields[] = {
    {4, 1}, {5, 1}, {25, 1}, {26, 1}, {27, 1}, {49, 1}, {68, 2}, {70, 2},
    {72, 1}, {74, 1}, {88, 1}, {89, 1}, {97, 1}, {98, 1}, {100, 2}, {102, 21},
    {123, 21}, {144, 21}, {165, 21}, {252, 2}, {256, 2}, {258, 2}, {260, 2}, {262, 2},
    {270, 1}, {312, 2}, {497, 1}, {500, 1}, {502, 21}, {523, 21}, {544, 21}, {565, 21},
    {586, 21}, {607, 21}, {628, 1}, {629, 1}, {630, 1}, {680, 2}, {682, 1}, {683, 1},
    {692, 1}, {693, 1}, {696, 4}, {700, 1}, {701, 1}, {732, 4}, {736, 20}, {756, 4},
    {760, 4}, {764, 4}, {768, 4}, {772, 4}, {776, 4}, {780, 1}, {781, 1}, {784, 4},
    {788, 1}, {789, 1}, {820, 4}, {824, 20}, {844, 4}, {848, 4}, {852, 4}, {856, 4},
    {860, 4}, {864, 4}, {868, 1}, {869, 1}, {872, 4}, {876, 1}, {877, 1}, {908, 4},
    {912, 20}, {932, 4}, {936, 4}, {940, 4}, {944, 4}, {948, 4}, {952, 4}, {956, 1},
    {957, 1}, {960, 4}, {964, 1}, {965, 1}, {996, 4}, {1000, 20}, {1020, 4}, {1024, 4},
    {1028, 4}, {1032, 4}, {1036, 4}, {1040, 4}, {1044, 1}, {1045, 1}, {1048, 4}, {1052, 1},
    {1053, 1}, {1084, 4}, {1088, 20}, {1108, 4}, {1112, 4}, {1116, 4}, {1120, 4}, {1124, 4},
    {1128, 4}, {1132, 1}, {1133, 1}, {1136, 4}, {1140, 1}, {1141, 1}, {1172, 4}, {1176, 20},
    {1196, 4}, {1200, 4}, {1204, 4}, {1208, 4}, {1212, 4}, {1216, 4}, {1220, 1}, {1221, 1},
    {1224, 4}, {1228, 1}, {1229, 1}, {1260, 4}, {1264, 20}, {1284, 4}, {1288, 4}, {1292, 4},
    {1296, 4}, {1300, 4}, {1304, 4}, {1308, 1}, {1309, 1}, {1312, 4}, {1316, 1}, {1317, 1},
    {1348, 4}, {1352, 20}, {1372, 4}, {1376, 4}, {1380, 4}, {1384, 4}, {1388, 4}, {1392, 4},
    {1396, 1}, {1397, 1}, {1400, 4}, {1404, 1}, {1405, 1}, {1436, 4}, {1440, 20}, {1460, 4},
    {1464, 4}, {1468, 4}, {1472, 4}, {1476, 4}, {1480, 4}, {1484, 1}, {1485, 1}, {1488, 4},
    {1492, 1}, {1493, 1}, {1524, 4}, {1528, 20}, {1548, 4}, {1552, 4}, {1556, 4}, {1560, 4},
    {1564, 4}, {1568, 4}, {1572, 1}, {1573, 1}, {1576, 4}, {1580, 1}, {1581, 1}, {1612, 4},
    {1616, 20}, {1636, 4}, {1640, 4}, {1644, 4}, {1648, 4}, {1652, 4}, {1656, 4}, {1660, 1},
    {1661, 1}, {1664, 4}, {1668, 1}, {1669, 1}, {1700, 4}, {1704, 20}, {1724, 4}, {1728, 4},
    {1732, 4}, {1736, 4}, {1740, 4}, {1744, 4}, {1758, 21}, {1863, 1}, {1864, 4}, {1872, 1},
    {1874, 1}, {1875, 1}, {1879, 1}, {1881, 1}, {1882, 2}, {1884, 1}, {1938, 2}, {1940, 1}, {2084, 2}, {2300, 4},
    {2304, 260}, {2564, 4}, {2568, 4}, {2572, 4}, {2576, 260}, {2940, 4}, {2944, 41}, {3300, 1},
    {3304, 4}, {3308, 260}, {3568, 4}, {3572, 4}, {3578, 2}, {3580, 33}, {3613, 33}, {3646, 33},
    {3679, 33}, {3712, 33}, {3745, 33}, {3778, 33}, {3848, 1}, {4112, 4}, {4120, 8}, {4130, 2},
    {4132, 1}, {4134, 2}, {4136, 1}, {4140, 4}, {4144, 4}, {4148, 2}, {4150, 2}, {4152, 260},
    {4412, 1}, {4413, 1}, {4414, 260}, {4674, 1},
};

// Why a stored record cannot be a settings record, from the fields it holds whole: port
// kinds, site kind and the language name's terminator. Empty when it looks sound.
QString Unsound(const QByteArray& stored)
{
    const auto holds = [&](std::size_t offset, std::size_t size) { return offset + size <= std::size_t(stored.size()); };
    for (int n = 0; n < 12; ++n) {
        const std::size_t at = offsetof(SystemSettingsStruct, Ports) + n * sizeof(CommPortStruct) +
                               offsetof(CommPortStruct, PortType);
        if (holds(at, 1) && (qint8(stored[int(at)]) < 0 || qint8(stored[int(at)]) > 5))
            return QStringLiteral("port %1 has kind %2").arg(n + 1).arg(qint8(stored[int(at)]));
    }
    constexpr std::size_t site = offsetof(SystemSettingsStruct, SiteType);
    if (holds(site, 1) && quint8(stored[int(site)]) > 4)
        return QStringLiteral("site kind %1").arg(quint8(stored[int(site)]));
    constexpr std::size_t language = offsetof(SystemSettingsStruct, LanguageName);
    constexpr std::size_t languageSize = sizeof(SystemSettingsStruct::LanguageName);
    if (holds(language, languageSize) && !stored.mid(int(language), int(languageSize)).contains('\0'))
        return QStringLiteral("language name not terminated");
    return {};
}

} // namespace

SystemSettingsStruct& SystemSettings()
{
    static SystemSettingsStruct settings = [] {
        SystemSettingsStruct s;
        ResetSystemSettings(s);
        // The dated names and the till-update requests read their switches from here.
        SetYearFirstDatesSource([] { return SystemSettings().YearFirstFileDates != 0; });
        SetSelectiveUpdatesSource([] { return SystemSettings().UpdateSwitch != 0; });
        return s;
    }();
    return settings;
}

void SetPortTimingDefaults(CommPortStruct& port, bool slow)
{
    port.StatusPollRate = slow ? 5000 : 1000;
    port.AckTimeout = slow ? 200 : 150;
    port.MessagePollRate = slow ? 300 : 100;
    port.TimeoutFactor = slow ? 10 : 1;
    port.MessageLength = slow ? 100 : 256;
    port.Retries = slow ? 3 : 2;
}

void ResetCommPort(CommPortStruct& port, int portNumber)
{
    std::memset(&port, 0, sizeof port);
    port.Byte8 = 7;
    SetPortTimingDefaults(port, false);
    WriteField(port.Description, QStringLiteral("%1 %2").arg(TranslateText(QStringLiteral("Port"))).arg(portNumber));
}

void ResetSystemSettings(SystemSettingsStruct& s)
{
    std::memset(&s, 0, sizeof s);
    s.UpdateSwitch = 0x00FF;
    s.KeypadUpdateMinute = s.ProductUpdateMinute = s.MemberUpdateMinute = s.OtherUpdateMinute = -1;
    s.SalesIntake = 1;
    for (int n = 0; n < 12; ++n)
        ResetCommPort(s.Ports[n], n + 1);
    WriteField(s.LanguageName, QStringLiteral("English"));
    s.ApprovalDelay = 30;
    s.TestInitialSize = 10;
    s.TestSizeIncrement = 10;
}

void UpgradeSettingsRecord(SystemSettingsStruct& settings, const QByteArray& stored)
{
    SystemSettingsStruct defaults;
    ResetSystemSettings(defaults);
    settings = defaults;
    const int kept = std::min<int>(int(stored.size()), kSettingsRecordSize);
    auto* bytes = reinterpret_cast<char*>(&settings);
    std::memcpy(bytes, stored.constData(), size_t(kept));
    // A field cut by the end of the old file holds half a value: default it whole.
    for (const FieldSpan& field : kSettingsFields) {
        if (field.offset < kept && field.offset + field.size > kept)
            std::memcpy(bytes + field.offset, reinterpret_cast<const char*>(&defaults) + field.offset,
                        size_t(field.size));
    }
}

int OpenSettingsFile(int openFlags, ShareMode share, int permission)
{
    return OpenFile(SettingsFileName(), openFlags, share, permission);
}

bool WriteSettingsRecord(const SystemSettingsStruct& settings, int& handle)
{
    if (handle < 0)
        return false;
    return ::lseek(handle, 0, SEEK_SET) == 0 && WriteExact(handle, &settings, kSettingsRecordSize);
}

bool SaveSettingsFile()
{
    SystemSettingsStruct& settings = SystemSettings();
    if (IsDatabaseMode())
        CallUpdateState(settings.UpdateSwitch != 0, 0);
    int handle = OpenSettingsFile(O_RDWR | O_CREAT, ShareMode::DenyReadWrite);
    if (handle < 0) {
        LogActivity(QStringLiteral("Error: unable to open the settings file %1: %2")
                        .arg(DataFilePath(QStringLiteral(".sys")), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    bool ok = WriteSettingsRecord(settings, handle) && ::ftruncate(handle, kSettingsRecordSize) == 0;
    CloseFile(handle);
    if (!ok)
        LogActivity(QStringLiteral("Error: unable to write the settings file %1").arg(DataFilePath(QStringLiteral(".sys"))));
    return ok;
}

SettingsLoad LoadSettingsFile()
{
    SystemSettingsStruct& settings = SystemSettings();
    const QString path = DataFilePath(QStringLiteral(".sys"));
    const bool existed = QFile::exists(path);
    int handle = OpenSettingsFile(O_RDWR | O_CREAT, ShareMode::DenyReadWrite);
    if (handle < 0) {
        LogActivity(QStringLiteral("Error: unable to open or create the settings file %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return SettingsLoad::Failed;
    }
    QByteArray stored(kSettingsRecordSize + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(handle, stored.data() + total, size_t(stored.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
        if (total == stored.size())
            break;
    }
    stored.truncate(int(total));

    // What is wrong with the file, when anything is: it is reported and kept beside before
    // the record is written back whole.
    QString damage;
    if (total == 0 && existed)
        damage = QStringLiteral("zero length");
    else if (total > 0 && total < kSettingsRecordSize)
        damage = QStringLiteral("cut short, %1 of %2 bytes").arg(total).arg(kSettingsRecordSize);
    else if (total > kSettingsRecordSize)
        damage = QStringLiteral("longer than %1 bytes").arg(kSettingsRecordSize);
    const QString unsound = Unsound(stored);
    if (!unsound.isEmpty())
        damage = damage.isEmpty() ? unsound : damage + QStringLiteral(", ") + unsound;
    if (!damage.isEmpty()) {
        const QString copy = KeepDamagedCopy(path);
        LogActivity(QStringLiteral("Settings file %1 damaged (%2): %3")
                        .arg(path, damage,
                             copy.isEmpty() ? QStringLiteral("no copy could be kept")
                                            : QStringLiteral("a copy is kept as ") + copy));
    }

    SettingsLoad result = SettingsLoad::Read;
    if (total == 0 || !unsound.isEmpty()) {
        // Nothing of it can be trusted: the defaults (the copy keeps what was there).
        ResetSystemSettings(settings);
        result = SettingsLoad::Created;
    } else if (total == kSettingsRecordSize) {
        std::memcpy(&settings, stored.constData(), kSettingsRecordSize);
    } else {
        UpgradeSettingsRecord(settings, stored);
        if (total < kSettingsRecordSize) {
            LogActivity(QStringLiteral("Settings file %1 upgraded from %2 to %3 bytes").arg(path).arg(total).arg(kSettingsRecordSize));
            result = SettingsLoad::Upgraded;
        } else {
            LogActivity(QStringLiteral("Settings file %1 longer than %2 bytes: the rest is dropped").arg(path).arg(kSettingsRecordSize));
        }
    }
    bool ok = WriteSettingsRecord(settings, handle) && ::ftruncate(handle, kSettingsRecordSize) == 0;
    CloseFile(handle);
    if (!ok) {
        LogActivity(QStringLiteral("Error: unable to write the settings file %1").arg(path));
        return SettingsLoad::Failed;
    }
    return result;
}

bool IsDatabaseMode()
{
    return SystemSettings().DataMode != 0;
}

quint8 SiteType()
{
    return SystemSettings().SiteType;
}

bool ClerkLogonRequired()
{
    return SystemSettings().ClerkLogon != 0;
}

void ApplyStartupSettings(const SystemSettingsStruct& settings)
{
    const bool databaseMode = settings.DataMode != 0;
    if (databaseMode) {
        SetAllMasterTablesMemoryOnly(true);
        if (IDatabaseStartup* startup = Services().Need<IDatabaseStartup>(QStringLiteral("the database layer's start")))
            startup->StartDatabaseMode();
        CallSetUpdateInformation();
        SaveSettingsFile(); // passes the update state first
    }
}

QString GetLanguageName()
{
    if (!IsDatabaseMode())
        return ReadField(SystemSettings().LanguageName);
    if (IDatabaseStartup* startup = Services().Get<IDatabaseStartup>()) {
        const QString name = startup->DatabaseLanguageName().trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("English");
}

} // namespace bv
