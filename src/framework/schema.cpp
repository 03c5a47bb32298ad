#include "framework/schema.h"

#include "framework/sql_dialect.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace bv {

std::vector<TSchemaScript> SchemaScripts(const SqlDialect& dialect, const QString& folder)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)_[A-Za-z0-9_\\-]+?(\\.(sqlite|pgsql))?\\.sql$"));
    const QString own = dialect.IsPostgreSQL() ? QStringLiteral("pgsql") : QStringLiteral("sqlite");
    std::map<int, QString> common, specific;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        const int version = m.captured(1).toInt();
        const QString engine = m.captured(3);
        auto& target = engine.isEmpty() ? common : specific;
        if (!engine.isEmpty() && engine != own)
            continue;
        if (target.count(version))
            throw Exception(QStringLiteral("Two schema scripts for step %1: %2 and %3").arg(version).arg(target[version], name));
        target[version] = folder + '/' + name;
    }
    for (const auto& [version, path] : specific)
        common[version] = path;
    std::vector<TSchemaScript> out;
    for (const auto& [version, path] : common)
        out.push_back({version, path});
    return out;
}

QStringList SplitSqlScript(const QString& script)
{
    QStringList out;
    QString current;
    bool solid = false; // the statement holds more than blanks and comments
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        qsizetype j = i + 1;
        if (c == '\'' || c == '"') {
            while (j < n && script[j] != c)
                ++j;
            j = std::min(n, j + 1);
            solid = true;
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (j < n && script[j] != '\n')
                ++j;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
        } else if (c == '$') {
            // A dollar-quoted body: $tag$ ... $tag$
            const qsizetype close = script.indexOf('$', i + 1);
            const QString tag = close < 0 ? QString() : script.mid(i, close - i + 1);
            static const QRegularExpression tagRe(QStringLiteral("^\\$[A-Za-z_]*\\$$"));
            if (!tag.isEmpty() && tagRe.match(tag).hasMatch()) {
                const qsizetype end = script.indexOf(tag, close + 1);
                j = end < 0 ? n : end + tag.size();
            }
            solid = true;
        } else if (c == ';') {
            if (solid)
                out << current.trimmed();
            current.clear();
            solid = false;
            i = j;
            continue;
        } else if (!c.isSpace()) {
            solid = true;
        }
        current += script.mid(i, j - i);
        i = j;
    }
    if (solid)
        out << current.trimmed();
    return out;
}

namespace {

void Exec(QSqlQuery& q, const QString& sql, const QString& where)
{
    if (!q.exec(sql))
        throw Exception(QStringLiteral("Schema %1: %2\n%3").arg(where, q.lastError().text(), sql));
}

} // namespace

int SchemaVersion(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select max(Version) from tblSchemaVersion")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

void ApplySchema(QSqlDatabase& db, const SqlDialect& dialect, const QString& folder)
{
    const std::vector<TSchemaScript> scripts = SchemaScripts(dialect, folder);
    QSqlQuery q(db);
    // One writer at a time brings the schema up: two programs starting together must not both apply a step.
    if (dialect.IsPostgreSQL()) {
        Exec(q, QStringLiteral("BEGIN"), QStringLiteral("lock"));
        Exec(q, QStringLiteral("SELECT pg_advisory_xact_lock(4242001)"), QStringLiteral("lock"));
    } else {
        Exec(q, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("lock"));
    }
    try {
        Exec(q, dialect.IsPostgreSQL()
                    ? QStringLiteral("CREATE TABLE IF NOT EXISTS tblSchemaVersion (Version integer PRIMARY KEY, "
                                     "Script text NOT NULL, Applied timestamp(3) NOT NULL DEFAULT LOCALTIMESTAMP)")
                    : QStringLiteral("CREATE TABLE IF NOT EXISTS tblSchemaVersion (Version INTEGER PRIMARY KEY, "
                                     "Script TEXT NOT NULL, Applied TEXT NOT NULL DEFAULT "
                                     "(strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')))"),
             QStringLiteral("version table"));
        const int current = SchemaVersion(db);
        for (const TSchemaScript& s : scripts) {
            if (s.Version <= current)
                continue;
            QFile file(s.Path);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Schema script %1 cannot be read").arg(s.Path));
            const QString name = s.Path.section('/', -1);
            for (const QString& statement : SplitSqlScript(QString::fromUtf8(file.readAll())))
                Exec(q, statement, name);
            q.prepare(QStringLiteral("INSERT INTO tblSchemaVersion (Version, Script) VALUES (?, ?)"));
            q.addBindValue(s.Version);
            q.addBindValue(name);
            if (!q.exec())
                throw Exception(QStringLiteral("Schema %1: %2").arg(name, q.lastError().text()));
        }
        Exec(q, QStringLiteral("COMMIT"), QStringLiteral("commit"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace bv
