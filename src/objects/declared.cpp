#include "objects/declared.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/crypto_key.h"
#include "framework/db_director.h"
#include "platform/exception.h"

#include <map>
#include <mutex>

namespace bv {

namespace {

// The database key, opened once per director (opening derives the key, which is slow).
std::shared_ptr<TSymmetricKey> ColumnKey()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return nullptr;
    static std::mutex mutex;
    static std::map<TDatabaseDirector*, std::pair<QString, std::shared_ptr<TSymmetricKey>>> keys;
    const auto& s = director->Settings();
    const QString identity = s.File + QLatin1Char('|') + s.Host + QLatin1Char('|') + s.Database;
    std::lock_guard lock(mutex);
    auto& entry = keys[director];
    if (entry.second && entry.first == identity)
        return entry.second;
    auto key = std::make_shared<TSymmetricKey>();
    if (!key->Open(*director, QString::fromLatin1(ClerkKeyName), s.KeyPassword))
        return nullptr;
    entry = {identity, key};
    return key;
}

QString Authenticator(const QString& table, const QString& column) { return table + QLatin1Char('.') + column; }

} // namespace

bool OpenColumnKey() { return ColumnKey() != nullptr; }

QString BooleanText(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

QString EncryptColumnText(const QString& table, const QString& column, const QString& plain)
{
    if (plain.isEmpty())
        return {};
    auto key = ColumnKey();
    if (!key)
        throw Exception(table + QLatin1Char('.') + column
                        + QStringLiteral(" cannot be stored: the database key does not open"));
    return QString::fromLatin1(key->EncryptText(plain, Authenticator(table, column)).toBase64());
}

QString DecryptColumnText(const QString& table, const QString& column, const QString& stored)
{
    if (stored.isEmpty())
        return {};
    auto key = ColumnKey();
    std::optional<QString> plain;
    if (key)
        plain = key->DecryptText(QByteArray::fromBase64(stored.toLatin1()), Authenticator(table, column));
    if (!plain) {
        LogActivity(table + QLatin1Char('.') + column + QStringLiteral(" could not be decrypted; read as empty"),
                    {.ReplaceLast = true, .Show = true});
        return {};
    }
    return *plain;
}

std::optional<QString> TryDecryptColumnText(const QString& table, const QString& column, const QString& stored)
{
    auto key = ColumnKey();
    if (!key || stored.isEmpty())
        return std::nullopt;
    return key->DecryptText(QByteArray::fromBase64(stored.toLatin1()), Authenticator(table, column));
}

void IDListCondition(BoSql& sql, const QString& column, const QString& list)
{
    const QList<int> ids = ParseIDList(list);
    if (ids.isEmpty()) {
        sql.Add(QStringLiteral("  ( 1 = 0 ) "));
        return;
    }
    BoSql line{QStringLiteral("  ") + column + QStringLiteral(" in ( ") + BoMarks(int(ids.size())) + QStringLiteral(" ) ")};
    for (int id : ids)
        line.Bind(id);
    sql.Append(line);
}

void NotInIDListCondition(BoSql& sql, const QString& column, const QString& list)
{
    const QList<int> ids = ParseIDList(list);
    if (ids.isEmpty())
        return;
    BoSql line{QStringLiteral("  ") + column + QStringLiteral(" not in ( ") + BoMarks(int(ids.size())) + QStringLiteral(" ) ")};
    for (int id : ids)
        line.Bind(id);
    sql.Append(line);
}

void LikeCondition(BoSql& sql, const QString& column, const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    sql.Add(QStringLiteral("  ( ") + column + QStringLiteral(" LIKE ? ESCAPE '\\' )"),
            QLatin1Char('%') + escaped + QLatin1Char('%'));
}

bool DeclaredValueExists(const QString& table, const QString& column, const QVariant& value, int id, const BoSql& extra)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    BoSql conditions;
    conditions.Add(QStringLiteral("(") + column + QStringLiteral(" = ?)"), value).Add(QStringLiteral("and (ID <> ?)"), id);
    conditions.Append(extra);
    return DataInstancesWhereSQL(*director, table, conditions.Lines(), conditions.Values()) > 0;
}

void NotUniqueColumn(const QString& table, const QString& column)
{
    LogActivity(table + QLatin1Char('.') + column + QStringLiteral(" is not declared unique; no existence check made"), 0, 1, 1, 0);
}

int IntegerOrZero(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace bv
