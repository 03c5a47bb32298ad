#include "objects/declared.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/crypto_key.h"
#include "framework/db_director.h"
#include "platform/exception.h"

#include <map>
#include <mutex>
#include <vector>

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
QString RowAuthenticator(const QString& table, const QString& column, qint64 rowID)
{
    return table + QLatin1Char('.') + column + QLatin1Char('#') + QString::number(rowID);
}

void LogUnopened(const QString& table, const QString& column)
{
    LogActivity(table + QLatin1Char('.') + column + QStringLiteral(" could not be decrypted; read as empty"),
                {.ReplaceLast = true, .Show = true});
}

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
        LogUnopened(table, column);
        return {};
    }
    return *plain;
}

QString EncryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& plain)
{
    if (plain.isEmpty())
        return {};
    auto key = ColumnKey();
    if (!key)
        throw Exception(table + QLatin1Char('.') + column
                        + QStringLiteral(" cannot be stored: the database key does not open"));
    return QLatin1Char('#') + QString::fromLatin1(key->EncryptText(plain, RowAuthenticator(table, column, rowID)).toBase64());
}

std::optional<QString> TryDecryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& stored)
{
    if (!IsRowSealed(stored))
        return std::nullopt;
    auto key = ColumnKey();
    if (!key)
        return std::nullopt;
    return key->DecryptText(QByteArray::fromBase64(stored.mid(1).toLatin1()), RowAuthenticator(table, column, rowID));
}

QString DecryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& stored)
{
    if (stored.isEmpty())
        return {};
    if (auto plain = TryDecryptRowText(table, column, rowID, stored))
        return *plain;
    LogUnopened(table, column);
    return {};
}

void WriteSealedValue(const QString& table, const QString& column, qint64 rowID, const QVariant& value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return;
    BoRun(table + QStringLiteral(" sealed value"),
          BoSql{QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ?"),
                QStringLiteral("where ID = ?")}
              .Bind(text)
              .Bind(rowID));
}

namespace {

// The columns whose values are sealed to their rows; `clear` when older versions also stored the
// value in clear (a card expiry, never longer than 15 characters).
struct TSealedColumn {
    const char* Table;
    const char* Column;
    bool Clear = false;
};
constexpr TSealedColumn kSealedColumns[] = {
    {"tblSaleTransaction", "CardExpiry", true},
    {"tblCapturedSaleNewTransaction", "CardExpiry", true},
    {"tblClerk", "Password"},
    {"tblTill", "DB_Password"},
    {"tblTill", "FTP_Password"},
    {"tblTill", "SecurityCode"},
    {"tblKeypadKey", "PasswordText"},
    {"tblKeypadMenu", "PasswordText"},
    {"tblTag", "CC_Expiry"},
    {"tblCustomerCreditCard", "CardExpiryDate"},
    {"tblTips", "CardNumberEncrypted"},
};

} // namespace

int SealColumnValuesToRows()
{
    if (!BoDirector())
        return 0;
    int count = 0;
    int unopened = 0;
    for (const TSealedColumn& c : kSealedColumns) {
        const QString table = QString::fromLatin1(c.Table);
        const QString column = QString::fromLatin1(c.Column);
        // Sealed values start with "#": each start reads only what is left of older versions.
        auto q = BoRun(QStringLiteral("Sealed values"),
                       BoSql{QStringLiteral("select ID, ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                             + column + QStringLiteral(" <> '' and substr(") + column + QStringLiteral(", 1, 1) <> '#'")});
        if (!q || !q->IsSuccessful() || q->IsEmpty())
            continue;
        // The key is opened (or made) only when there is something to seal.
        if (!OpenColumnKey()) {
            LogActivity(QStringLiteral("Values of ") + table + QStringLiteral(" are not sealed: the database key does not open"),
                        {.Show = true});
            continue;
        }
        std::vector<std::pair<qint64, QString>> plain;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString stored = q->Field(1).AsString();
            if (auto old = TryDecryptColumnText(table, column, stored))
                plain.emplace_back(q->Field(0).AsInteger(), *old);
            else if (c.Clear && stored.size() < 16)
                plain.emplace_back(q->Field(0).AsInteger(), stored);
            else
                ++unopened;
        }
        for (const auto& [id, text] : plain) {
            auto u = BoRun(QStringLiteral("Sealed values"),
                           BoSql{QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ? where ID = ?")}
                               .Bind(EncryptRowText(table, column, id, text))
                               .Bind(id));
            if (u && u->IsSuccessful())
                ++count;
        }
    }
    if (count > 0)
        LogActivity(QStringLiteral("Encrypted values: %1 stored by an older version are now sealed to their rows").arg(count),
                    {.Show = true});
    if (unopened > 0)
        LogActivity(QStringLiteral("Encrypted values: %1 do not open with this database's key and read as empty").arg(unopened),
                    {.Show = true});
    return count;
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
