#include "framework/crypto_key.h"

#include "framework/db_director.h"
#include "platform/registry.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace bv {

const char* const ClerkKeyName = "Dkz_Ollqj_Zlveuijkus1";

namespace {

constexpr char kFormat = 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kIterations = 100000;
const QByteArray kCheckText = QByteArrayLiteral("Brenvault key check");

QByteArray DeriveKey(const QString& password, const QByteArray& salt)
{
    QByteArray key(32, '\0');
    const QByteArray pw = password.toUtf8();
    if (PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(), 32,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

QByteArray Seal(const QByteArray& key, const QByteArray& plain, const QByteArray& aad)
{
    QByteArray out(1 + kNonceSize + plain.size() + kTagSize, '\0');
    out[0] = kFormat;
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + 1);
    auto* body = nonce + kNonceSize;
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
              && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1
              && EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                                   static_cast<int>(aad.size())) == 1
              && EVP_EncryptUpdate(ctx, body, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                                   static_cast<int>(plain.size())) == 1
              && EVP_EncryptFinal_ex(ctx, body + len, &len) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, body + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out : QByteArray();
}

std::optional<QByteArray> Unseal(const QByteArray& key, const QByteArray& value, const QByteArray& aad)
{
    if (value.size() < 1 + kNonceSize + kTagSize || value[0] != kFormat)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(value.constData() + 1);
    const auto* body = nonce + kNonceSize;
    const int bodySize = static_cast<int>(value.size()) - 1 - kNonceSize - kTagSize;
    QByteArray plain(bodySize, '\0');
    QByteArray tag(reinterpret_cast<const char*>(body + bodySize), kTagSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
              && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1
              && EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                                   static_cast<int>(aad.size())) == 1
              && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, body, bodySize) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
              && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return plain;
}

} // namespace

TSymmetricKey::~TSymmetricKey() { Close(); }

void TSymmetricKey::Close()
{
    if (!key_.isEmpty())
        OPENSSL_cleanse(key_.data(), static_cast<size_t>(key_.size()));
    key_.clear();
}

bool TSymmetricKey::OpenWithKey(const QByteArray& key)
{
    Close();
    if (key.size() != 32)
        return false;
    key_ = key;
    return true;
}

QByteArray TSymmetricKey::NewKey()
{
    QByteArray key(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), 32) != 1)
        return {};
    return key;
}

bool TSymmetricKey::Exists(TDatabaseDirector& director, const QString& name)
{
    auto q = RunQuery(director, "SymmetricKeyExists", {"select KeyName from tblSymmetricKey where KeyName = ?"}, {name});
    return q->IsSuccessful() && !q->IsEmpty();
}

bool TSymmetricKey::Open(TDatabaseDirector& director, const QString& name, const QString& password)
{
    Close();
    const QByteArray aad = name.toUtf8();
    for (int round = 0; round < 2; ++round) {
        auto q = RunQuery(director, "OpenSymmetricKey", {"select Salt, Verifier from tblSymmetricKey where KeyName = ?"}, {name});
        if (!q->IsSuccessful())
            return false;
        if (!q->IsEmpty()) {
            const QByteArray key = DeriveKey(password, q->FieldByName("Salt").AsBytes());
            const auto check = Unseal(key, q->FieldByName("Verifier").AsBytes(), aad);
            if (!check || *check != kCheckText)
                return false;
            key_ = key;
            return true;
        }
        if (round > 0)
            return false;
        // First use: a new key. Another program creating it at the same time wins; we then open theirs.
        QByteArray salt(16, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), 16) != 1)
            return false;
        const QByteArray verifier = Seal(DeriveKey(password, salt), kCheckText, aad);
        RunQuery(director, "CreateSymmetricKey",
                 {"insert into tblSymmetricKey (KeyName, Salt, Verifier) values (?, ?, ?)", "on conflict (KeyName) do nothing"},
                 {name, salt, verifier});
    }
    return false;
}

QByteArray TSymmetricKey::Encrypt(const QByteArray& plain, const QString& authenticator) const
{
    if (key_.isEmpty())
        return {};
    return Seal(key_, plain, authenticator.toUtf8());
}

std::optional<QByteArray> TSymmetricKey::Decrypt(const QByteArray& value, const QString& authenticator) const
{
    if (key_.isEmpty())
        return std::nullopt;
    return Unseal(key_, value, authenticator.toUtf8());
}

std::optional<QString> TSymmetricKey::DecryptText(const QByteArray& value, const QString& authenticator) const
{
    const auto plain = Decrypt(value, authenticator);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

TKeyPasswordSource PrepareKeyPassword()
{
    const QString settingsKey = QString::fromLatin1(DatabaseSettingsKey);
    const QString valueName = QStringLiteral("KeyPassword");
    {
        Registry reg(RegistryHive::Machine);
        if (reg.OpenKeyReadOnly(settingsKey) && reg.ValueExists(valueName))
            return TKeyPasswordSource::Configured;
    }
    {
        TDatabaseDirector director(QStringLiteral("KEYCHECK"), TDatabaseSettings::FromRegistry());
        if (!director.Open())
            return TKeyPasswordSource::Unknown;
        bool exists = true;
        {
            auto q = RunQuery(director, QStringLiteral("SymmetricKeyExists"),
                              {QStringLiteral("select KeyName from tblSymmetricKey where KeyName = ?")},
                              {QString::fromLatin1(ClerkKeyName)});
            if (!q->IsSuccessful())
                return TKeyPasswordSource::Unknown;
            exists = !q->IsEmpty();
        }
        director.CloseThreadConnection();
        if (exists)
            return TKeyPasswordSource::BuiltIn;
    }
    QByteArray raw(24, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        return TKeyPasswordSource::Unknown;
    const QString password =
        QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    OPENSSL_cleanse(raw.data(), static_cast<size_t>(raw.size()));
    Registry reg(RegistryHive::Machine);
    if (!reg.OpenKey(settingsKey, true) || !reg.WriteString(valueName, password))
        return TKeyPasswordSource::Unknown;
    return TKeyPasswordSource::MadeNow;
}

} // namespace bv
