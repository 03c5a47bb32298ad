#include "objects/password_hash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>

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

namespace {

const QLatin1String kPlainForm("pbkdf2-sha256"), kBoundForm("pbkdf2-sha256-bound");

struct THash {
    QString Form;
    int Iterations = 0;
    QByteArray Salt, Hash;
};

std::optional<THash> Parse(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || (parts[0] != kPlainForm && parts[0] != kBoundForm))
        return std::nullopt;
    THash h{parts[0], parts[1].toInt(), QByteArray::fromBase64(parts[2].toLatin1()), QByteArray::fromBase64(parts[3].toLatin1())};
    if (h.Iterations <= 0 || h.Salt.isEmpty() || h.Hash.size() != 32)
        return std::nullopt;
    return h;
}

QString Format(const QString& form, int iterations, const QByteArray& salt, const QByteArray& hash)
{
    return QStringLiteral("%1$%2$%3$%4").arg(form).arg(iterations).arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// The derived hash keyed to what it belongs to: the same password of another owner never matches.
QByteArray Bound(const QByteArray& hash, const QString& binding)
{
    return QMessageAuthenticationCode::hash(binding.toUtf8(), hash, QCryptographicHash::Sha256);
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString Hash(const QString& password, const QString* binding)
{
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return {};
    const QByteArray hash = Pbkdf2(password, salt, kHashIterations);
    if (hash.isEmpty())
        return {};
    return binding ? Format(kBoundForm, kHashIterations, salt, Bound(hash, *binding)) : Format(kPlainForm, kHashIterations, salt, hash);
}

} // namespace

QString HashSecurityPassword(const QString& password) { return Hash(password, nullptr); }

bool VerifySecurityPassword(const QString& password, const QString& stored)
{
    const auto h = Parse(stored);
    return h && h->Form == kPlainForm && SameBytes(Pbkdf2(password, h->Salt, h->Iterations), h->Hash);
}

QString HashSecurityPassword(const QString& password, const QString& binding) { return Hash(password, &binding); }

bool VerifySecurityPassword(const QString& password, const QString& stored, const QString& binding)
{
    const auto h = Parse(stored);
    return h && h->Form == kBoundForm && SameBytes(Bound(Pbkdf2(password, h->Salt, h->Iterations), binding), h->Hash);
}

QString BindSecurityHash(const QString& stored, const QString& binding)
{
    const auto h = Parse(stored);
    if (!h || h->Form != kPlainForm)
        return {};
    return Format(kBoundForm, h->Iterations, h->Salt, Bound(h->Hash, binding));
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
