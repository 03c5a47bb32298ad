#include "framework/tests/db_test_engine.h"

#include "framework/crypto_key.h"
#include "platform/registry.h"

#include <QFile>

using namespace bv;
using bv::test::DatabaseTest;

namespace {

class CryptoTest : public DatabaseTest {};

TEST_P(CryptoTest, ValuesRoundTripThroughTheDatabaseBoundToTheirAuthenticator)
{
    TSymmetricKey key;
    EXPECT_FALSE(TSymmetricKey::Exists(Db(), ClerkKeyName));
    ASSERT_TRUE(key.Open(Db(), ClerkKeyName, settings_.KeyPassword));
    EXPECT_TRUE(TSymmetricKey::Exists(Db(), ClerkKeyName));

    Exec({"create table tblCard (ID integer primary key, CardNumber " + QString(IsPg() ? "bytea" : "blob") + ")"});
    const QString number = "4111111111111111";
    const QByteArray sealed = key.EncryptText(number, "7");
    EXPECT_FALSE(sealed.contains(number.toUtf8()));
    EXPECT_NE(sealed, key.EncryptText(number, "7")); // a fresh nonce every time
    ASSERT_TRUE(RunQuery(Db(), "store", {"insert into tblCard (ID, CardNumber) values (?, ?)"}, {7, sealed})->IsSuccessful());
    const QByteArray stored = Scalar("select CardNumber from tblCard where ID = 7").toByteArray();
    EXPECT_EQ(stored, sealed);
    EXPECT_EQ(key.DecryptText(stored, "7"), number);
    EXPECT_FALSE(key.DecryptText(stored, "8")); // moved to another row

    QByteArray tampered = stored;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    EXPECT_FALSE(key.Decrypt(tampered, "7"));
    EXPECT_FALSE(key.Decrypt(QByteArray("plain"), "7"));
    EXPECT_EQ(key.DecryptText(key.EncryptText("", "1"), "1"), QString());

    // Another workstation opens the same key with the same password; a wrong one opens nothing.
    auto other = NewDirector();
    TSymmetricKey theirs;
    EXPECT_FALSE(theirs.Open(*other, ClerkKeyName, "wrong password"));
    EXPECT_FALSE(theirs.IsOpen());
    EXPECT_TRUE(theirs.Encrypt("x", "1").isEmpty());
    ASSERT_TRUE(theirs.Open(*other, ClerkKeyName, settings_.KeyPassword));
    EXPECT_EQ(theirs.DecryptText(stored, "7"), number);
    theirs.Close();
    EXPECT_FALSE(theirs.DecryptText(stored, "7"));
}

// A new database's key gets a random password kept only in the machine hive, which its owner
// alone reads; a key that exists already keeps the password it was made with.
TEST_P(CryptoTest, ANewKeyGetsARandomPasswordThatOnlyTheMachineHiveKeeps)
{
    const QString settingsKey = QString::fromLatin1(DatabaseSettingsKey);
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(settingsKey, true));
        reg.WriteString("Engine", IsPg() ? "PostgreSQL" : "SQLite");
        reg.WriteString("File", settings_.File);
        reg.WriteString("Host", settings_.Host);
        reg.WriteInteger("Port", settings_.Port);
        reg.WriteString("Database", settings_.Database);
        reg.WriteString("User", settings_.User);
        reg.WriteString("Options", settings_.Options);
    }
    ASSERT_EQ(PrepareKeyPassword(), TKeyPasswordSource::MadeNow);
    const QString password = TDatabaseSettings::FromRegistry().KeyPassword;
    EXPECT_GE(password.size(), 32);
    EXPECT_NE(password, QString::fromLatin1(DefaultKeyPassword));
    EXPECT_FALSE(QFile::permissions(Registry::HiveFile(RegistryHive::Machine)) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(PrepareKeyPassword(), TKeyPasswordSource::Configured);

    TSymmetricKey key;
    ASSERT_TRUE(key.Open(Db(), ClerkKeyName, password));
    EXPECT_FALSE(TSymmetricKey().Open(Db(), ClerkKeyName, QString::fromLatin1(DefaultKeyPassword)));

    // The setting gone (another workstation): the database's key exists, nothing is made.
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(settingsKey, false));
        ASSERT_TRUE(reg.DeleteValue("KeyPassword"));
    }
    EXPECT_EQ(PrepareKeyPassword(), TKeyPasswordSource::BuiltIn);
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKeyReadOnly(settingsKey));
    EXPECT_FALSE(reg.ValueExists("KeyPassword"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CryptoTest, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
