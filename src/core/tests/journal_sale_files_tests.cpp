// Transaction journals and the sale-file readers.

#include "core/ajl_journal.h"
#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/sale_files.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "platform/text8.h"
#include "support/temp_home.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <fcntl.h>

namespace bv {
namespace {

using test::ReadFile;
using test::WriteFile;

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemSettings(SystemSettings());
        ResetTradingTimes(TradingTimes());
    }
    void TearDown() override
    {
        CloseAll12(OpenJournals());
        ResetSystemSettings(SystemSettings());
        ResetTradingTimes(TradingTimes());
    }
    ListStruct locations{10, sizeof(AJLStruct), 0, true};
    test::TempHome home;
};

TEST_F(JournalTest, NoLocationTableOpensNothing)
{
    AJLHandles handles;
    EXPECT_TRUE(OpenAJLFiles(QTime(12, 0), QDate(2026, 3, 4), handles, QString(), nullptr));
    for (int handle : handles)
        EXPECT_EQ(handle, -1);
}

TEST_F(JournalTest, JournalNames)
{
    TradingTimes().DayStartHour = 6;
    struct Case {
        const char* name;
        QTime time;
        bool yearFirst;
        bool perLocation;
        const char* file;
    } cases[] = {
        {"after the day start", QTime(12, 0), false, false, "04032026.ajl"},
        {"before the day start: the day before", QTime(5, 59), false, false, "03032026.ajl"},
        {"year first", QTime(12, 0), true, false, "20260304.ajl"},
        {"per location", QTime(12, 0), false, true, "040326Ba.ajl"},
        {"per location, year first", QTime(12, 0), true, true, "260304Ba.ajl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSettings().YearFirstFileDates = c.yearFirst;
        CommandLineSwitches switches;
        switches.Maud = c.perLocation;
        SetCommandLineSwitches(switches);
        AJLHandles handles;
        ASSERT_TRUE(OpenAJLFiles(c.time, QDate(2026, 3, 4), handles, QStringLiteral("Bar"), &locations));
        EXPECT_GE(handles[0], 0);
        EXPECT_TRUE(QFile::exists(home.File(QString::fromLatin1(c.file))));
        CloseAll12(handles);
        QFile::remove(home.File(QString::fromLatin1(c.file)));
    }
    SetCommandLineSwitches({});
}

TEST_F(JournalTest, ExtraJournalsAndAnUnopenableOne)
{
    QDir(home.Path()).mkdir(QStringLiteral("extra"));
    AJLStruct location{};
    location.ID = 1;
    WriteField(location.Extension, QStringLiteral("aj1"));
    WriteField(location.Folder, home.File(QStringLiteral("extra")));
    locations.AddRecord(&location);
    location.ID = 2;
    WriteField(location.Extension, QStringLiteral("aj2"));
    WriteField(location.Folder, home.File(QStringLiteral("missing/folder")));
    locations.AddRecord(&location);

    AJLHandles handles;
    EXPECT_FALSE(OpenAJLFiles(QTime(1, 0), QDate(2026, 3, 4), handles, QString(), &locations));
    EXPECT_GE(handles[0], 0);
    EXPECT_GE(handles[1], 0) << "the others stay open";
    EXPECT_EQ(handles[2], -1);
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("extra/04032026.aj1"))));

    OpenJournals() = handles;
    ASSERT_TRUE(WriteAJLEntry(3, 7, 900123, -250));
    ASSERT_TRUE(WriteKeypadJournalLine(3, 12));
    CloseAll12(OpenJournals());
    const QByteArray day = ReadFile(home.File(QStringLiteral("04032026.ajl")));
    const QByteArray extra = ReadFile(home.File(QStringLiteral("extra/04032026.aj1")));
    EXPECT_EQ(day, extra);
    const QList<QByteArray> lines = day.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("H, 3, -1, ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(", 7\r"));
    EXPECT_EQ(lines[1], QByteArray("M, 900123, -250\r"));
    EXPECT_EQ(lines[2], QByteArray("KP, 3, 12\r"));
}

TEST_F(JournalTest, WritesNeedTheDayJournal)
{
    EXPECT_FALSE(WriteAJLEntry(1, 1, 1, 1));
    EXPECT_FALSE(WriteKeypadJournalLine(1, 1));
}

TEST_F(JournalTest, ExclusiveJournalCannotBeOpenedTwice)
{
    AJLHandles first;
    ASSERT_TRUE(OpenAJLFiles(QTime(12, 0), QDate(2026, 3, 4), first, QString(), &locations));
    AJLHandles second;
    EXPECT_FALSE(OpenAJLFiles(QTime(12, 0), QDate(2026, 3, 4), second, QString(), &locations));
    CloseAll12(first);
}

TEST(SaleFiles, MarkerSeekAndBufferedEntries)
{
    test::TempHome home;
    const QString path = home.File(QStringLiteral("1.sls"));
    QByteArray bytes;
    for (quint16 n = 0; n < 25; ++n) {
        const quint16 code = n == 3 ? kSaleMarker : n;
        char entry[8] = {};
        std::memcpy(entry, &code, 2);
        entry[7] = char(n);
        bytes.append(entry, 8);
    }
    bytes.append("xyz", 3); // a torn last entry
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    int handle = OpenFile(path, O_RDONLY, ShareMode::DenyNone);
    ASSERT_GE(handle, 0);
    char entry[8];
    ASSERT_TRUE(SeekSaleMarker(entry, handle));
    char buffer[80];
    int count = 0, index = 0, read = 0;
    std::vector<int> order;
    while (NextSaleFileEntry(buffer, count, index, handle, entry)) {
        order.push_back(entry[7]);
        ++read;
    }
    EXPECT_EQ(read, 22) << "from the marker to the last whole entry";
    EXPECT_EQ(order.front(), 3);
    EXPECT_EQ(order.back(), 24);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(SeekSaleMarker(entry, handle));
    CloseFile(handle);
}

} // namespace
} // namespace bv
