#pragma once
// The symmetric key of the encrypted columns (card numbers, clerk security data): kept in
// the database by name as a salt and a check value, opened with its password, then
// encrypting and decrypting values bound to an authenticator (the row's own ID as text),
// AES-256-GCM. A value moved to another row, or altered, does not decrypt.

#include <QByteArray>
#include <QString>
#include <optional>

namespace bv {

class TDatabaseDirector;

extern const char* const ClerkKeyName; // the key of clerk and card data

class TSymmetricKey {
public:
    ~TSymmetricKey();

    // Opens the named key with the password, creating it on first use. False (and closed)
    // when the password does not open it or the database cannot be read.
    bool Open(TDatabaseDirector& director, const QString& name, const QString& password);
    void Close();
    bool IsOpen() const { return !key_.isEmpty(); }
    // Opens with 32 key bytes kept elsewhere (the local store's own key); false for another size.
    bool OpenWithKey(const QByteArray& key);
    // 32 fresh random key bytes; empty when the system has none to give.
    static QByteArray NewKey();

    // Empty when the key is not open.
    QByteArray Encrypt(const QByteArray& plain, const QString& authenticator) const;
    QByteArray EncryptText(const QString& plain, const QString& authenticator) const
    {
        return Encrypt(plain.toUtf8(), authenticator);
    }
    // Nothing when the key is not open, or the value was not made by it for this authenticator.
    std::optional<QByteArray> Decrypt(const QByteArray& value, const QString& authenticator) const;
    std::optional<QString> DecryptText(const QByteArray& value, const QString& authenticator) const;

    // Whether the named key exists in the database.
    static bool Exists(TDatabaseDirector& director, const QString& name);

private:
    QByteArray key_;
};

enum class TKeyPasswordSource {
    Configured, // "KeyPassword" is set in the machine hive
    BuiltIn,    // not set, and the database's key already exists: it keeps the built-in password
    MadeNow,    // not set and no key yet: a random password is now kept in the machine hive
    Unknown,    // the database could not be asked, or the hive not written
};

// Database mode, before the key is first opened. A key made with the built-in password guards
// nothing, so a new one gets a random password, kept only in the machine hive (readable by its
// owner alone), never in the database or a log.
TKeyPasswordSource PrepareKeyPassword();

} // namespace bv
