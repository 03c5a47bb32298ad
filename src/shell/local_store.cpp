#include "shell/local_store.h"

#include "core/activity_log.h"
#include "framework/db_settings.h"
#include "framework/schema.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace bv {

namespace {

const QString kVersionTable = QStringLiteral("tblLocalStoreVersion");

struct TColumn {
    QString Name;
    QString Type;
    int Pk = 0; // position in the primary key, 0 when not part of it
};

struct TIndex {
    QString Name;
    QStringList Columns; // lower case, in index order
    QString Sql;         // empty for an index SQLite made for a constraint
};

struct TTable {
    QString Name;
    QString Sql;
    bool AutoIncrement = false;
    QList<TColumn> Columns;
    QList<TIndex> Indexes;

    const TColumn* Column(const QString& name) const
    {
        for (const TColumn& c : Columns)
            if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    QStringList PrimaryKey() const
    {
        QList<const TColumn*> key;
        for (const TColumn& c : Columns)
            if (c.Pk > 0)
                key << &c;
        std::sort(key.begin(), key.end(), [](auto* a, auto* b) { return a->Pk < b->Pk; });
        QStringList names;
        for (const TColumn* c : key)
            names << c->Name.toLower();
        return names;
    }
    bool HasIndexOn(const QStringList& columns) const
    {
        return std::any_of(Indexes.begin(), Indexes.end(), [&](const TIndex& i) { return i.Columns == columns; });
    }
};

QString Quote(const QString& name)
{
    return '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
}

void Exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + ')');
}

// SQLite's type classes: a column's declared type decides how its values are kept.
QChar Affinity(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return 'I';
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return 'T';
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return 'B';
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return 'R';
    return 'N';
}

QString CastWord(QChar affinity)
{
    switch (affinity.unicode()) {
    case 'I': return QStringLiteral("INTEGER");
    case 'T': return QStringLiteral("TEXT");
    case 'B': return QStringLiteral("BLOB");
    case 'R': return QStringLiteral("REAL");
    default: return QStringLiteral("NUMERIC");
    }
}

TTable ReadTable(QSqlDatabase& db, const QString& name, const QString& sql)
{
    TTable t;
    t.Name = name;
    t.Sql = sql;
    t.AutoIncrement = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QSqlQuery q(db);
    Exec(q, QStringLiteral("PRAGMA table_info(%1)").arg(Quote(name)));
    while (q.next())
        t.Columns.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt()});
    Exec(q, QStringLiteral("PRAGMA index_list(%1)").arg(Quote(name)));
    QList<TIndex> indexes;
    while (q.next())
        if (q.value(3).toString() != QLatin1String("pk"))
            indexes.append({q.value(1).toString(), {}, {}});
    for (TIndex& i : indexes) {
        Exec(q, QStringLiteral("PRAGMA index_info(%1)").arg(Quote(i.Name)));
        while (q.next())
            i.Columns << q.value(2).toString().toLower();
        q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"));
        q.addBindValue(i.Name);
        if (q.exec() && q.next())
            i.Sql = q.value(0).toString();
    }
    q.finish();
    t.Indexes = indexes;
    return t;
}

// Every table of the database, in the order they were made; the version table left out.
QList<TTable> ReadTables(QSqlDatabase& db)
{
    QList<std::pair<QString, QString>> names;
    QSqlQuery q(db);
    Exec(q, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY rowid"));
    while (q.next())
        if (q.value(0).toString().compare(kVersionTable, Qt::CaseInsensitive) != 0)
            names.append({q.value(0).toString(), q.value(1).toString()});
    QList<TTable> tables;
    for (const auto& [name, sql] : names)
        tables << ReadTable(db, name, sql);
    return tables;
}

// The declared shape: the steps run on an empty database in memory, seed rows included.
class TTargetStore {
public:
    explicit TTargetStore(const std::vector<TSchemaScript>& steps)
    {
        static std::atomic<int> serial{0};
        name_ = QStringLiteral("bvLocalStoreTarget%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw Exception(db.lastError().text());
        QSqlQuery q(db);
        for (const TSchemaScript& s : steps) {
            QFile file(s.Path);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Local store step %1 cannot be read").arg(s.Path));
            for (const QString& statement : SplitSqlScript(QString::fromUtf8(file.readAll())))
                Exec(q, statement);
        }
        Tables = ReadTables(db);
    }
    ~TTargetStore() { QSqlDatabase::removeDatabase(name_); }

    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

    QList<TTable> Tables;

private:
    QString name_;
};

class TStoreUpgrade {
public:
    TStoreUpgrade(QSqlDatabase& store, const TTargetStore& target) : store_(store), target_(target), q_(store) {}

    void Bring(const TTable& want, TLocalStoreReport& report)
    {
        QSqlQuery find(store_);
        find.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        find.addBindValue(want.Name);
        if (!find.exec())
            throw Exception(find.lastError().text());
        if (!find.next()) {
            Create(want);
            report.Created << want.Name;
            return;
        }
        const QString sql = find.value(0).toString();
        find.finish(); // an open read keeps the table from being dropped
        const TTable have = ReadTable(store_, want.Name, sql);
        bool changed = false;
        if (NeedsRebuild(want, have)) {
            Rebuild(want, have);
            changed = true;
        } else {
            for (const TColumn& c : want.Columns) {
                if (have.Column(c.Name))
                    continue;
                Exec(q_, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Quote(want.Name), Quote(c.Name), c.Type));
                changed = true;
            }
            for (const TIndex& i : want.Indexes) {
                if (have.HasIndexOn(i.Columns))
                    continue;
                Exec(q_, i.Sql);
                changed = true;
            }
        }
        if (changed)
            report.Upgraded << want.Name;
    }

private:
    static bool NeedsRebuild(const TTable& want, const TTable& have)
    {
        if (want.PrimaryKey() != have.PrimaryKey() || want.AutoIncrement != have.AutoIncrement)
            return true;
        for (const TColumn& c : want.Columns) {
            const TColumn* old = have.Column(c.Name);
            if (old && Affinity(old->Type) != Affinity(c.Type))
                return true;
        }
        return false;
    }

    void Create(const TTable& want)
    {
        Exec(q_, want.Sql);
        for (const TIndex& i : want.Indexes)
            Exec(q_, i.Sql);
        // Seed rows: what the steps left in the table.
        QSqlQuery seeds(target_.Db());
        Exec(seeds, QStringLiteral("SELECT * FROM %1").arg(Quote(want.Name)));
        while (seeds.next()) {
            const QSqlRecord row = seeds.record();
            QStringList columns, marks;
            for (int i = 0; i < row.count(); ++i) {
                columns << Quote(row.fieldName(i));
                marks << QStringLiteral("?");
            }
            q_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(Quote(want.Name), columns.join(','), marks.join(',')));
            for (int i = 0; i < row.count(); ++i)
                q_.addBindValue(row.value(i));
            if (!q_.exec())
                throw Exception(q_.lastError().text());
        }
    }

    // A column of another type class or another key: a new table of the declared shape
    // (plus the columns only the store has), every row copied by column name, then the
    // old table dropped. An auto-numbered key keeps its numbers when they are usable.
    void Rebuild(const TTable& want, const TTable& have)
    {
        const QString work = want.Name + QStringLiteral("__rebuild");
        Exec(q_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(work)));
        Exec(q_, QStringLiteral("CREATE TABLE %1 %2").arg(Quote(work), want.Sql.mid(want.Sql.indexOf('('))));
        QStringList into, from;
        for (const TColumn& c : want.Columns) {
            const TColumn* old = have.Column(c.Name);
            if (!old || (c.Pk > 0 && want.AutoIncrement && !KeysUsable(have.Name, old->Name)))
                continue;
            into << Quote(c.Name);
            from << (Affinity(old->Type) == Affinity(c.Type)
                         ? Quote(old->Name)
                         : QStringLiteral("CAST(%1 AS %2)").arg(Quote(old->Name), CastWord(Affinity(c.Type))));
        }
        for (const TColumn& c : have.Columns) {
            if (want.Column(c.Name))
                continue;
            Exec(q_, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Quote(work), Quote(c.Name), c.Type));
            into << Quote(c.Name);
            from << Quote(c.Name);
        }
        if (!into.isEmpty())
            Exec(q_, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(Quote(work), into.join(','), from.join(','), Quote(have.Name)));
        QStringList keptIndexes; // the store's own indexes over columns that remain
        for (const TIndex& i : have.Indexes)
            if (!i.Sql.isEmpty() && !want.HasIndexOn(i.Columns))
                keptIndexes << i.Sql;
        Exec(q_, QStringLiteral("DROP TABLE %1").arg(Quote(have.Name)));
        Exec(q_, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quote(work), Quote(want.Name)));
        for (const TIndex& i : want.Indexes)
            Exec(q_, i.Sql);
        for (const QString& sql : keptIndexes)
            Exec(q_, sql);
    }

    // Old key values can stay when none is missing and none repeats.
    bool KeysUsable(const QString& table, const QString& column)
    {
        QSqlQuery q(store_);
        Exec(q, QStringLiteral("SELECT count(*) = count(DISTINCT %1) FROM %2").arg(Quote(column), Quote(table)));
        return q.next() && q.value(0).toInt() == 1;
    }

    QSqlDatabase& store_;
    const TTargetStore& target_;
    QSqlQuery q_;
};

void EnsureVersionTable(QSqlDatabase& db)
{
    QSqlQuery q(db);
    Exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER PRIMARY KEY, Script TEXT NOT NULL, "
                           "Applied TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')))")
                .arg(kVersionTable));
}

} // namespace

int LocalStoreVersion(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT max(Version) FROM %1").arg(kVersionTable)) || !q.next())
        return 0;
    return q.value(0).toInt();
}

TLocalStoreReport UpgradeLocalStore(QSqlDatabase& db, const QString& folder)
{
    TLocalStoreReport report;
    const std::vector<TSchemaScript> steps = SchemaScripts(SqlDialect::For(TDatabaseEngine::SQLite), folder);
    const int latest = steps.empty() ? 0 : steps.back().Version;
    const int current = LocalStoreVersion(db);
    if (current > latest) {
        report.NewerStore = true;
        LogActivity(QStringLiteral("The local store is at step %1, newer than this program's %2; left as it is")
                        .arg(current)
                        .arg(latest), {.ReplaceLast = true, .Show = true});
        return report;
    }
    const TTargetStore target(steps);
    QSqlQuery q(db);
    Exec(q, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        EnsureVersionTable(db);
        TStoreUpgrade upgrade(db, target);
        for (const TTable& want : target.Tables) {
            Exec(q, QStringLiteral("SAVEPOINT bvTable"));
            try {
                upgrade.Bring(want, report);
                Exec(q, QStringLiteral("RELEASE bvTable"));
            } catch (const Exception& e) {
                q.exec(QStringLiteral("ROLLBACK TO bvTable"));
                q.exec(QStringLiteral("RELEASE bvTable"));
                report.Failed << want.Name;
                LogActivity(QStringLiteral("Exception in FormCreate ") + want.Name + QStringLiteral(": ") + e.Message(),
                            {.ReplaceLast = true, .Show = true});
            }
        }
        // A step counts as applied once every table is in its shape.
        if (report.Failed.isEmpty()) {
            for (const TSchemaScript& s : steps) {
                if (s.Version <= current)
                    continue;
                q.prepare(QStringLiteral("INSERT INTO %1 (Version, Script) VALUES (?, ?)").arg(kVersionTable));
                q.addBindValue(s.Version);
                q.addBindValue(s.Path.section('/', -1));
                if (!q.exec())
                    throw Exception(q.lastError().text());
            }
        }
        Exec(q, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    for (const QString& name : report.Upgraded)
        LogActivity(QStringLiteral("Local store table ") + name + QStringLiteral(" upgraded"),
                    {.ReplaceLast = true, .Show = true});
    return report;
}

void TLocalStore::BuildLocalStore()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("The local store is not open; its tables are not checked"),
                    {.ReplaceLast = true, .Show = true});
        return;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    try {
        UpgradeLocalStore(db);
    } catch (const Exception& e) {
        LogActivity(QStringLiteral("Exception in FormCreate ") + e.Message(), {.ReplaceLast = true, .Show = true});
    }
}

} // namespace bv
