#include "core/registry_helpers.h"

#include "core/dates.h"

#include <cmath>
#include <exception>

namespace bv {

namespace {
// Runs `read` on the key opened read-only; `def` when it does not open or anything throws.
template <typename T, typename Read>
T ReadKey(const QString& key, RegistryHive hive, const T& def, Read read)
{
    try {
        Registry reg(hive);
        if (!reg.OpenKeyReadOnly(ProgramRegistryKey(key)))
            return def;
        return read(reg);
    } catch (const std::exception&) {
        return def;
    }
}

template <typename Write>
bool WriteKey(const QString& key, RegistryHive hive, Write write)
{
    try {
        Registry reg(hive);
        return reg.OpenKey(ProgramRegistryKey(key), true) && write(reg);
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

QString ProgramRegistryKey(const QString& key)
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\") + key + QLatin1Char('\\');
}

qint32 RegReadInteger(const QString& name, const QString& key, RegistryHive hive, qint32 def)
{
    return ReadKey<qint32>(key, hive, def, [&](Registry& reg) {
        return reg.GetDataType(name) == RegistryType::Integer ? reg.ReadInteger(name, def) : def;
    });
}

QString RegReadString(const QString& name, const QString& key, RegistryHive hive)
{
    return ReadKey<QString>(key, hive, QString(), [&](Registry& reg) {
        return reg.GetDataType(name) == RegistryType::String ? reg.ReadString(name) : QString();
    });
}

double RegReadFloat(const QString& name, const QString& key, RegistryHive hive, double def)
{
    return ReadKey<double>(key, hive, def, [&](Registry& reg) {
        const double x = reg.GetDataType(name) == RegistryType::Float ? reg.ReadFloat(name, def) : def;
        return std::isfinite(x) ? x : def;
    });
}

QDateTime RegReadDateTime(const QString& name, const QString& key, RegistryHive hive, const QDateTime& def)
{
    return ReadKey<QDateTime>(key, hive, def, [&](Registry& reg) {
        if (reg.GetDataType(name) != RegistryType::Float)
            return def;
        const double x = reg.ReadFloat(name, 0.0);
        // Beyond the years the class library can hold the value is not a date-time.
        return std::isfinite(x) && std::fabs(x) < 2958466.0 ? DoubleToDateTime(x) : def;
    });
}

void RegWriteInteger(const QString& name, qint32 value, const QString& key, RegistryHive hive)
{
    WriteKey(key, hive, [&](Registry& reg) { return reg.WriteInteger(name, value); });
}

void RegWriteFloat(const QString& name, double value, const QString& key, RegistryHive hive)
{
    WriteKey(key, hive, [&](Registry& reg) { return reg.WriteFloat(name, value); });
}

void RegWriteDateTime(const QString& name, const QDateTime& value, const QString& key, RegistryHive hive)
{
    WriteKey(key, hive, [&](Registry& reg) { return reg.WriteFloat(name, DateTimeToDouble(value)); });
}

bool RegWriteString(const QString& name, const QString& value, const QString& key, RegistryHive hive)
{
    return WriteKey(key, hive, [&](Registry& reg) { return reg.WriteString(name, value); });
}

} // namespace bv
