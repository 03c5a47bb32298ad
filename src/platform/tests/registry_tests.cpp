#include "platform/log_sink.h"
#include "platform/registry.h"

#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>
#include <thread>

using namespace bv;

namespace {
const QString kSettings = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");
}

TEST(Registry, TypedValuesSurviveARestartOfTheStore)
{
    test::TempHome home;
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), 8884);
        reg.WriteInteger(QStringLiteral("Negative"), -5);
        reg.WriteString(QStringLiteral("Name"), QStringLiteral("Bar \"One\"\\ = [x]\nnext\tline é€"));
        reg.WriteBool(QStringLiteral("Flag"), true);
        reg.WriteFloat(QStringLiteral("Rate"), 0.1);
        reg.WriteBinary(QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3));
        reg.WriteDateTime(QStringLiteral("When"), QDateTime(QDate(2026, 12, 14), QTime(6, 0, 1, 5)));
    }
    // A copy of the file in another program folder is parsed afresh, as after a restart.
    const QString written = Registry::HiveFile(RegistryHive::Machine);
    test::TempHome restarted;
    ASSERT_TRUE(QFile::copy(written, Registry::HiveFile(RegistryHive::Machine)));

    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\software\\VEMRA POS\\morvessa\\system settings"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("systemecmconnectport")), 8884);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -5);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Name")), QStringLiteral("Bar \"One\"\\ = [x]\nnext\tline é€"));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flag")));
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Rate")), 0.1);
    EXPECT_EQ(reg.ReadBinary(QStringLiteral("Blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reg.ReadDateTime(QStringLiteral("When")), QDateTime(QDate(2026, 12, 14), QTime(6, 0, 1, 5)));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Blob")), RegistryType::Binary);
    // Names keep the case they were written with.
    EXPECT_TRUE(reg.GetValueNames().contains(QStringLiteral("SystemECMConnectPort")));
}

TEST(Registry, DefaultsForAbsentOrMistypedValues)
{
    test::TempHome home;
    Registry reg;
    EXPECT_FALSE(reg.OpenKey(kSettings, false));
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    reg.WriteString(QStringLiteral("Port"), QStringLiteral("not a number"));
    reg.WriteString(QStringLiteral("Numeric"), QStringLiteral(" 42 "));

    struct Case { QString name; qint32 def; qint32 expected; };
    for (const Case& c : {Case{QStringLiteral("Missing"), 8885, 8885}, Case{QStringLiteral("Port"), 7, 7},
                          Case{QStringLiteral("Numeric"), 0, 42}})
        EXPECT_EQ(reg.ReadInteger(c.name, c.def), c.expected) << c.name.toStdString();
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_TRUE(reg.ReadBinary(QStringLiteral("Port")).isEmpty());
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Missing")));
}

TEST(Registry, KeysRelativeAbsoluteEnumerationAndDeletion)
{
    test::TempHome home;
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Vemra POS\\Orbisane\\Stock\\Grid"), true));
    reg.WriteInteger(QStringLiteral("Width"), 10);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Orbisane"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Venue"), true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Vemra POS\\Orbisane\\Venue"));

    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Orbisane"), false);
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("Stock"), QStringLiteral("Venue")}));

    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Stock")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Vemra POS\\Orbisane\\Stock\\Grid")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Stock")));

    reg.WriteString(QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("a")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("a")));

    // An empty key survives a reload.
    Registry again;
    EXPECT_TRUE(again.KeyExists(QStringLiteral("\\Software\\Vemra POS\\Orbisane\\Venue")));
}

TEST(Registry, MachineAndUserHivesAreSeparateFiles)
{
    test::TempHome home;
    Registry machine(RegistryHive::Machine), user(RegistryHive::User);
    machine.OpenKey(QStringLiteral("\\Software\\X"), true);
    user.OpenKey(QStringLiteral("\\Software\\X"), true);
    machine.WriteInteger(QStringLiteral("V"), 1);
    user.WriteInteger(QStringLiteral("V"), 2);
    EXPECT_NE(Registry::HiveFile(RegistryHive::Machine), Registry::HiveFile(RegistryHive::User));
    EXPECT_EQ(machine.ReadInteger(QStringLiteral("V")), 1);
    EXPECT_EQ(user.ReadInteger(QStringLiteral("V")), 2);
}

TEST(Registry, ConcurrentWritersLoseNothing)
{
    test::TempHome home;
    constexpr int kPerThread = 200;
    auto writer = [](const QString& prefix) {
        Registry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Concurrent"), true);
        for (int i = 0; i < kPerThread; ++i)
            reg.WriteInteger(prefix + QString::number(i), i);
    };
    std::thread a(writer, QStringLiteral("a")), b(writer, QStringLiteral("b"));
    a.join();
    b.join();

    Registry reg;
    reg.OpenKey(QStringLiteral("\\Software\\Concurrent"), false);
    EXPECT_EQ(reg.GetValueNames().size(), 2 * kPerThread);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("a199")), 199);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("b0")), 0);
}

TEST(Registry, FileEditedOutsideIsReReadAndBadLinesAreSkipped)
{
    test::TempHome home;
    Registry reg;
    reg.OpenKey(kSettings, true);
    reg.WriteInteger(QStringLiteral("Old"), 1);

    QFile file(Registry::HiveFile(RegistryHive::Machine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Software\\Vemra POS\\Morvessa\\System Settings]\n"
               "\"New\"=dword:0000000a\n"
               "garbage line\n"
               "\"Broken\"=dword:zz\n"
               "\"Unterminated\"=\"abc\n"
               "\"Text\"=\"ok\"\n");
    file.close();

    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Old")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("New")), 10);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Text")), QStringLiteral("ok"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Broken")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Unterminated")));
}

// Lines the registry cannot read stay in the file through every save, each reported once
// by its value name or length, never its value; the file is its owner's alone.
TEST(Registry, UnreadableLinesAreKeptAndReportedWithoutTheirValues)
{
    struct Case {
        const char* what;
        QByteArray line;
        QString logged; // part of the log line; empty: nothing logged
    };
    const QList<Case> cases = {
        {"comment", "; kept by the site's installer", {}},
        {"garbage", "garbage line 4111111111111111", QStringLiteral("29 characters")},
        {"bad number", "\"Broken\"=dword:zz", QStringLiteral("value \"Broken\"")},
        {"unterminated", "\"KeyPassword\"=\"s3cret-v4lue", QStringLiteral("value \"KeyPassword\"")},
        {"not UTF-8", QByteArray("\"Name\"=\"caf\xe9\""), QStringLiteral("13 bytes, not UTF-8")},
    };
    for (const Case& c : cases) {
        test::TempHome home;
        QStringList logged;
        SetPlatformLogSink([&](const QString& line) { logged << line; });
        const QString path = Registry::HiveFile(RegistryHive::Machine);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Software\\Vemra POS\\Morvessa\\System Settings]\n\"Old\"=dword:00000001\n" + c.line + "\n");
        }
        Registry reg;
        reg.OpenKey(kSettings, true);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("Old")), 1) << c.what;
        reg.WriteInteger(QStringLiteral("New"), 2); // a save, as every shutdown makes
        reg.WriteInteger(QStringLiteral("New"), 3);
        SetPlatformLogSink({});

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        EXPECT_TRUE(saved.contains(c.line + "\n")) << c.what << ": " << saved.constData();
        EXPECT_EQ(Registry().ReadInteger(QStringLiteral("New")), 0) << "no key open";
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << c.what;
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(logged.isEmpty()) << c.what << ": " << logged.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(logged.size(), 1) << c.what << ": " << logged.join('\n').toStdString();
        EXPECT_TRUE(logged[0].contains(c.logged)) << logged[0].toStdString();
        EXPECT_FALSE(logged[0].contains(QLatin1String("s3cret")) || logged[0].contains(QLatin1String("4111")))
            << logged[0].toStdString();
    }
}
