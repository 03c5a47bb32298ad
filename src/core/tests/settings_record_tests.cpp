// The settings record on disk: created, read, upgraded from shorter files, written back whole.

#include "core/activity_log.h"
#include "core/database_startup.h"
#include "platform/service_registry.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "platform/text8.h"
#include "support/temp_home.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <cstring>
#include <fcntl.h>

namespace bv {
namespace {

using test::ReadFile;
using test::WriteFile;

QByteArray Bytes(const SystemSettingsStruct& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s), sizeof s);
}

// A full record whose every byte differs from the defaults' byte, except the bytes a sound
// record cannot hold otherwise (port kinds, site kind, the language name's terminator).
QByteArray DistinctRecord()
{
    SystemSettingsStruct defaults;
    ResetSystemSettings(defaults);
    QByteArray bytes = Bytes(defaults);
    for (int n = 0; n < bytes.size(); ++n)
        bytes[n] = char(bytes[n] ^ (0x5A + n % 7));
    for (int port = 0; port < 12; ++port)
        bytes[int(offsetof(SystemSettingsStruct, Ports) + port * sizeof(CommPortStruct) + 1)] = char(port % 3);
    bytes[int(offsetof(SystemSettingsStruct, SiteType))] = 3;
    bytes[int(offsetof(SystemSettingsStruct, LanguageName)) + 20] = 0;
    return bytes;
}

class SettingsRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        ActivityWindowQueue().TakeAll();
    }
    test::TempHome home;
    QString path = DataFilePath(QStringLiteral(".sys"));
};

TEST_F(SettingsRecordTest, MissingFileIsCreatedWithDefaults)
{
    EXPECT_EQ(LoadSettingsFile(), SettingsLoad::Created);
    const QByteArray stored = ReadFile(path);
    ASSERT_EQ(stored.size(), 4680);
    SystemSettingsStruct s;
    std::memcpy(&s, stored.constData(), sizeof s);
    EXPECT_EQ(s.UpdateSwitch, 0x00FF);
    EXPECT_EQ(s.KeypadUpdateMinute, -1);
    EXPECT_EQ(s.OtherUpdateMinute, -1);
    EXPECT_EQ(s.SalesIntake, 1);
    EXPECT_EQ(s.ApprovalDelay, 30);
    EXPECT_EQ(s.TestInitialSize, 10);
    EXPECT_EQ(s.TestSizeIncrement, 10);
    EXPECT_EQ(s.DataMode, 0);
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const CommPortStruct& port = s.Ports[n];
        EXPECT_EQ(port.PortType, 0);
        EXPECT_EQ(port.MessageLength, 256);
        EXPECT_EQ(port.Byte8, 7);
        EXPECT_EQ(port.TimeoutFactor, 1);
        EXPECT_EQ(port.Retries, 2);
        EXPECT_EQ(port.StatusPollRate, 1000);
        EXPECT_EQ(port.AckTimeout, 150);
        EXPECT_EQ(port.MessagePollRate, 100);
        EXPECT_EQ(ReadField(port.Description), QStringLiteral("Port %1").arg(n + 1));
    }
}

TEST_F(SettingsRecordTest, FullFileIsReadAsStored)
{
    const QByteArray original = DistinctRecord();
    ASSERT_TRUE(WriteFile(path, original));
    EXPECT_EQ(LoadSettingsFile(), SettingsLoad::Read);
    EXPECT_EQ(Bytes(SystemSettings()), original);
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(SettingsRecordTest, ShorterFilesKeepTheirPrefixAndTakeDefaultsForTheRest)
{
    SystemSettingsStruct defaults;
    ResetSystemSettings(defaults);
    const QByteArray defaultBytes = Bytes(defaults);
    for (int cut : {1874, 4000}) {
        SCOPED_TRACE(cut);
        const QByteArray original = DistinctRecord();
        ASSERT_TRUE(WriteFile(path, original.left(cut)));
        EXPECT_EQ(LoadSettingsFile(), SettingsLoad::Upgraded);
        const QByteArray stored = ReadFile(path);
        ASSERT_EQ(stored.size(), 4680);
        EXPECT_EQ(stored.left(cut), original.left(cut));
        EXPECT_EQ(stored.mid(cut), defaultBytes.mid(cut));
        EXPECT_EQ(Bytes(SystemSettings()), stored);
    }
    // Cut at 1874 the data-mode byte is missing: file mode.
    ASSERT_TRUE(WriteFile(path, DistinctRecord().left(1874)));
    LoadSettingsFile();
    EXPECT_FALSE(IsDatabaseMode());
    EXPECT_EQ(SystemSettings().ApprovalDelay, 30);
}

TEST_F(SettingsRecordTest, FieldCutByTheOldEndTakesItsDefaultWhole)
{
    const QByteArray original = DistinctRecord();
    // 2302 falls inside the 32-bit approval delay at 2300.
    ASSERT_TRUE(WriteFile(path, original.left(2302)));
    LoadSettingsFile();
    EXPECT_EQ(SystemSettings().ApprovalDelay, 30);
    EXPECT_EQ(Bytes(SystemSettings()).left(2300), original.left(2300));
}

TEST_F(SettingsRecordTest, LongerFileIsCutToTheRecord)
{
    QByteArray original = DistinctRecord();
    ASSERT_TRUE(WriteFile(path, original + QByteArray(100, 'x')));
    LoadSettingsFile();
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(SettingsRecordTest, FileHeldByAnotherOpenerIsReportedAndUntouched)
{
    const QByteArray original = DistinctRecord();
    ASSERT_TRUE(WriteFile(path, original));
    int holder = OpenSettingsFile(O_RDWR, ShareMode::DenyReadWrite);
    ASSERT_GE(holder, 0);
    EXPECT_EQ(LoadSettingsFile(), SettingsLoad::Failed);
    EXPECT_FALSE(SaveSettingsFile());
    CloseFile(holder);
    EXPECT_EQ(ReadFile(path), original);
    const auto lines = ActivityWindowQueue().TakeAll();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().Text.contains(QStringLiteral("settings file")));
}

TEST_F(SettingsRecordTest, WriteSettingsRecordNeedsAnOpenHandle)
{
    int closed = -1;
    EXPECT_FALSE(WriteSettingsRecord(SystemSettings(), closed));
}

TEST_F(SettingsRecordTest, SaveWritesTheProgramRecordWhole)
{
    SystemSettings().SiteType = 2;
    SystemSettings().ClerkLogon = 1;
    SystemSettings().DataMode = 1;
    ASSERT_TRUE(SaveSettingsFile());
    ResetSystemSettings(SystemSettings());
    EXPECT_EQ(LoadSettingsFile(), SettingsLoad::Read);
    EXPECT_EQ(SiteType(), 2);
    EXPECT_TRUE(ClerkLogonRequired());
    EXPECT_TRUE(IsDatabaseMode());
}

TEST_F(SettingsRecordTest, LanguageNameByMode)
{
    WriteField(SystemSettings().LanguageName, QStringLiteral("Deutsch"));
    EXPECT_EQ(GetLanguageName(), QStringLiteral("Deutsch"));
    SystemSettings().DataMode = 1;
    EXPECT_EQ(GetLanguageName(), QStringLiteral("English"));
    struct TLanguage final : IDatabaseStartup {
        void StartDatabaseMode() override {}
        QString DatabaseLanguageName() override { return QStringLiteral("  Français "); }
    } language;
    TProvided<IDatabaseStartup> provided(&language);
    EXPECT_EQ(GetLanguageName(), QStringLiteral("Français"));
}

// Fuzz: a settings file of any length and content is read, upgraded or cut, and always
// written back as one whole record.
TEST_F(SettingsRecordTest, RandomFilesAreReadAndWrittenBackWhole)
{
    QRandomGenerator rng(20261214);
    const QByteArray distinct = DistinctRecord();
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = round % 2 ? distinct.left(rng.bounded(int(distinct.size()) + 200))
                                     : QByteArray(rng.bounded(5000), Qt::Uninitialized);
        for (int c = 0; c < (round % 2 ? 20 : int(bytes.size())); ++c) {
            if (!bytes.isEmpty())
                bytes[rng.bounded(int(bytes.size()))] = char(rng.bounded(256));
        }
        ASSERT_TRUE(WriteFile(path, bytes));
        SCOPED_TRACE(round);
        const SettingsLoad result = LoadSettingsFile();
        EXPECT_NE(result, SettingsLoad::Failed);
        EXPECT_EQ(ReadFile(path).size(), 4680);
    }
}

TEST(CommPort, SlowAndLocalTimingSets)
{
    CommPortStruct port;
    ResetCommPort(port, 3);
    SetPortTimingDefaults(port, true);
    EXPECT_EQ(port.StatusPollRate, 5000);
    EXPECT_EQ(port.AckTimeout, 200);
    EXPECT_EQ(port.MessagePollRate, 300);
    EXPECT_EQ(port.TimeoutFactor, 10);
    EXPECT_EQ(port.MessageLength, 100);
    EXPECT_EQ(port.Retries, 3);
    SetPortTimingDefaults(port, false);
    EXPECT_EQ(port.StatusPollRate, 1000);
    EXPECT_EQ(port.MessageLength, 256);
    EXPECT_EQ(port.Retries, 2);
}

} // namespace
} // namespace bv
