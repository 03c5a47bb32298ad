#include "framework/db_settings.h"

#include "platform/program_folder.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>

namespace bv {

const char* const DatabaseSettingsKey = "\\Software\\Vemra POS\\Morvessa\\Database";
const char* const DefaultKeyPassword = "#p39xRw5kMt8Jc";

TDatabaseSettings TDatabaseSettings::FromRegistry()
{
    TDatabaseSettings s;
    s.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
    Registry reg(RegistryHive::Machine);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(DatabaseSettingsKey)))
        return s;
    const QString engine = reg.ReadString("Engine", "SQLite").trimmed();
    if (engine.compare("PostgreSQL", Qt::CaseInsensitive) == 0)
        s.Engine = TDatabaseEngine::PostgreSQL;
    s.File = reg.ReadString("File");
    s.Host = reg.ReadString("Host", "localhost");
    s.Port = reg.ReadInteger("Port", 5432);
    s.Database = reg.ReadString("Database", "brenvault");
    s.User = reg.ReadString("User");
    s.Options = reg.ReadString("Options");
    s.BusyTimeoutMs = reg.ReadInteger("BusyTimeout", s.BusyTimeoutMs);
    s.KeyPassword = reg.ReadString("KeyPassword", s.KeyPassword);
    return s;
}

TDatabaseSettings TDatabaseSettings::FromConnectionText(const QString& text)
{
    TDatabaseSettings s;
    s.Engine = TDatabaseEngine::PostgreSQL;
    s.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
    QStringList rest;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf('=');
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (key == "host")
            s.Host = value;
        else if (key == "port")
            s.Port = value.toInt();
        else if (key == "user")
            s.User = value;
        else if (key == "dbname" || key == "database")
            s.Database = value;
        else
            rest << part.trimmed();
    }
    s.Options = rest.join(';');
    return s;
}

QString TDatabaseSettings::SQLiteFilePath() const
{
    if (File.isEmpty())
        return ProgramFile("Brenvault.db");
    if (QFileInfo(File).isAbsolute())
        return File;
    return ProgramFile(File);
}

} // namespace bv
