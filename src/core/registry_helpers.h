#pragma once
// Typed values under the program's registry root "\Software\Vemra POS\Morvessa\<key>\".
// Reads never fail: a missing key or value, a value of another type or any error
// gives the default. Writes create the key and swallow errors.

#include "platform/registry.h"

#include <QDateTime>
#include <QString>

namespace bv {

// "\Software\Vemra POS\Morvessa\" + key + "\".
QString ProgramRegistryKey(const QString& key);

qint32 RegReadInteger(const QString& name, const QString& key, RegistryHive hive, qint32 def);
QString RegReadString(const QString& name, const QString& key, RegistryHive hive);
// 0 when missing.
double RegReadFloat(const QString& name, const QString& key, RegistryHive hive, double def = 0.0);
QDateTime RegReadDateTime(const QString& name, const QString& key, RegistryHive hive, const QDateTime& def);

void RegWriteInteger(const QString& name, qint32 value, const QString& key, RegistryHive hive);
void RegWriteFloat(const QString& name, double value, const QString& key, RegistryHive hive);
// Kept as an 8-byte double (days since 1899-12-30).
void RegWriteDateTime(const QString& name, const QDateTime& value, const QString& key, RegistryHive hive);
// True when written.
bool RegWriteString(const QString& name, const QString& value, const QString& key, RegistryHive hive);

// The key most values live in.
inline const QString& SystemSettingsKey()
{
    static const QString key = QStringLiteral("System Settings");
    return key;
}

} // namespace bv
