#include "objects/password_hash.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace bv {

namespace {
constexpr int kHashIterations = 100000;

QByteArray Pbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray out(32, '\0');
    const QByteArray pw = password.toUtf8();
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}
} // namespace

QString HashSecurityPassword(const QString& password)
{
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return {};
    const QByteArray hash = Pbkdf2(password, salt, kHashIterations);
    if (hash.isEmpty())
        return {};
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kHashIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifySecurityPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    const int iterations = parts[1].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (iterations <= 0 || salt.isEmpty() || expected.size() != 32)
        return false;
    const QByteArray actual = Pbkdf2(password, salt, iterations);
    return actual.size() == expected.size() && CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(actual.size())) == 0;
}

QString ClerkCodeText(const QString& code)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok ? QString::number(number) : text;
}

QString HashClerkCode(const QString& code)
{
    return HashSecurityPassword(ClerkCodeText(code));
}

bool VerifyClerkCode(const QString& entry, const QString& stored)
{
    return VerifySecurityPassword(ClerkCodeText(entry), stored);
}

bool RefreshClerkCodeHash(const QString& code, QString& hash)
{
    if (!hash.isEmpty() && VerifyClerkCode(code, hash))
        return false;
    hash = HashClerkCode(code);
    return true;
}

bool WriteLocalClerkCode(const QString& localStore, int clerkID, const QString& code)
{
    const QString hash = HashClerkCode(code);
    if (hash.isEmpty())
        return false;
    // The tills read the code as a number.
    bool numeric = false;
    const qlonglong number = ClerkCodeText(code).toLongLong(&numeric);
    QSqlQuery q(QSqlDatabase::database(localStore, false));
    q.prepare(QStringLiteral("UPDATE Clerks SET Password = ?, PasswordHash = ? WHERE ID = ?"));
    q.addBindValue(numeric ? QVariant(number) : QVariant(code.trimmed()));
    q.addBindValue(hash);
    q.addBindValue(clerkID);
    return q.exec() && q.numRowsAffected() == 1;
}

} // namespace bv
