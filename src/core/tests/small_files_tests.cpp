// The terminal-text table, trading times, levies and the button file.

#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/small_files.h"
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

TEST(TerminalTexts, CreatedWithDefaultsAndShortFilesCompleted)
{
    test::TempHome home;
    const QString path = DataFilePath(QStringLiteral(".int"));
    ASSERT_TRUE(EnsureTerminalTextTable());
    EXPECT_EQ(ReadFile(path), DefaultTerminalTexts());
    EXPECT_EQ(ReadFile(path).size(), 93 * 16);
    EXPECT_EQ(ReadTerminalText(kRemoteTerminalText), QStringLiteral("Remote terminal"));

    // A 16-character text fills its slot without a terminator.
    ASSERT_TRUE(WriteTerminalText(3, QStringLiteral("SIXTEEN-CHARS-XY and more")));
    const QByteArray stored = ReadFile(path);
    EXPECT_EQ(stored.mid(3 * 16, 16), QByteArray("SIXTEEN-CHARS-XY"));
    EXPECT_EQ(stored.mid(4 * 16, 16), DefaultTerminalTexts().mid(4 * 16, 16));
    EXPECT_EQ(ReadTerminalText(3), QStringLiteral("SIXTEEN-CHARS-XY"));

    ASSERT_TRUE(WriteFile(path, stored.left(10 * 16)));
    ASSERT_TRUE(EnsureTerminalTextTable());
    const QByteArray completed = ReadFile(path);
    EXPECT_EQ(completed.left(10 * 16), stored.left(10 * 16));
    EXPECT_EQ(completed.mid(10 * 16), DefaultTerminalTexts().mid(10 * 16));

    QString name;
    EXPECT_FALSE(TillPromptText(kHiddenTerminalText, name));
    EXPECT_FALSE(TillPromptText(93, name));
    EXPECT_FALSE(WriteTerminalText(93, QStringLiteral("x")));
}

TEST(TradingTimes, MissingFileGetsDefaultsAndSavesRoundTrip)
{
    test::TempHome home;
    ASSERT_TRUE(LoadTradingTimes());
    EXPECT_EQ(ReadFile(DataFilePath(QStringLiteral(".trd"))).size(), 20);
    EXPECT_EQ(TradingTimes().YearStartMonth, 1);
    TradingTimes().DayStartHour = 5;
    TradingTimes().WeekStartDay = 1;
    ASSERT_TRUE(SaveTradingTimes());
    ResetTradingTimes(TradingTimes());
    ASSERT_TRUE(LoadTradingTimes());
    EXPECT_EQ(TradingTimes().DayStartHour, 5);
    EXPECT_EQ(TradingTimes().WeekStartDay, 1);
    ResetTradingTimes(TradingTimes());
}

TEST(Levies, FiveRecordsAtFiftyByteSteps)
{
    test::TempHome home;
    ASSERT_TRUE(EnsureLevyFile());
    EXPECT_EQ(ReadFile(DataFilePath(QStringLiteral(".lvy"))).size(), 250);
    LevyStruct levy;
    ResetLevyRecord(levy);
    WriteField(levy.Name, QStringLiteral("Door levy"));
    levy.Categories[0] = 0x80;
    levy.Enabled = 1;
    ASSERT_TRUE(WriteLevy(4, levy));
    const QByteArray stored = ReadFile(DataFilePath(QStringLiteral(".lvy")));
    EXPECT_EQ(stored.mid(200, 9), QByteArray("Door levy"));
    EXPECT_EQ(quint8(stored[200 + 17]), 0x80);
    EXPECT_EQ(quint8(stored[249]), 1);
    LevyStruct read;
    ASSERT_TRUE(ReadLevy(4, read));
    EXPECT_EQ(ReadField(read.Name), QStringLiteral("Door levy"));
    EXPECT_FALSE(ReadLevy(5, read));
}

// Fuzz: the terminal-text, trading-time and levy files with any length and content are
// read without reading past them; short files are completed, nothing stored is lost.
TEST(SmallFiles, RandomFilesAreReadWithinBounds)
{
    test::TempHome home;
    QRandomGenerator rng(20261214);
    const QString texts = DataFilePath(QStringLiteral(".int"));
    const QString trading = DataFilePath(QStringLiteral(".trd"));
    const QString levies = DataFilePath(QStringLiteral(".lvy"));
    auto randomBytes = [&](int most) {
        QByteArray b(rng.bounded(most), Qt::Uninitialized);
        for (char& ch : b)
            ch = char(rng.bounded(256));
        return b;
    };
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const QByteArray t = randomBytes(93 * 16 + 40);
        ASSERT_TRUE(WriteFile(texts, t));
        ASSERT_TRUE(EnsureTerminalTextTable());
        const QByteArray completed = ReadFile(texts);
        EXPECT_EQ(completed.left(t.size()), t);
        EXPECT_GE(completed.size(), 93 * 16);
        for (int n : {-1, 0, 66, 92, 93})
            EXPECT_LE(ReadTerminalText(n).size(), 16);

        ASSERT_TRUE(WriteFile(trading, randomBytes(40)));
        LoadTradingTimes();

        const QByteArray l = randomBytes(300);
        ASSERT_TRUE(WriteFile(levies, l));
        ASSERT_TRUE(EnsureLevyFile());
        EXPECT_EQ(ReadFile(levies).left(l.size()), l);
        LevyStruct levy;
        for (int n : {-1, 0, 4, 5})
            EXPECT_EQ(ReadLevy(n, levy), n >= 0 && n < kLevyCount);
    }
    ResetTradingTimes(TradingTimes());
}

ButtonStruct Button(quint32 number, quint16 kind, quint16 count)
{
    ButtonStruct entry{};
    entry.Number = number;
    entry.Kind = kind;
    entry.Count = count;
    return entry;
}

TEST(ButtonFile, RemoveFileRecordRewritesTheFileAndMovesTerminalPositions)
{
    test::TempHome home;
    const QString path = DataFilePath(QStringLiteral(".cnb"));
    struct Case {
        const char* name;
        quint16 kind, count;
        bool matchCount;
        std::vector<int> kept; // indexes of the fixture's entries left
    } cases[] = {
        {"999 removes every entry of the number", 999, 0, false, {1, 4}},
        {"equal kind with the count at or above", 5, 3, true, {1, 3, 4}},
        {"equal kind without the count switch", 5, 3, false, {}},
        {"997 removes its own kind", 997, 0, false, {0, 1, 2, 4}},
        {"0xFFEF removes the deleted numbers", 0xFFEF, 0, false, {0, 1, 2, 3}},
    };
    const ButtonStruct fixture[] = {Button(7, 5, 1), Button(8, 5, 1), Button(7, 5, 3), Button(7, 997, 9),
                                    Button(8, 999, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        for (const ButtonStruct& entry : fixture)
            bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
        ASSERT_TRUE(WriteFile(path, bytes));
        // 0xFFEF matches entries of number 8 here.
        const quint32 key = c.kind == 0xFFEF ? 8 : 7;
        ListStruct terminals(2000, sizeof(TillStruct), 0, false);
        TillStruct till{};
        till.Number = 1;
        till.ButtonCounter = 4;
        terminals.AddRecord(&till);
        till.Number = 2;
        till.ButtonCounter = 0;
        terminals.AddRecord(&till);

        int handle = OpenFile(path, O_RDWR, ShareMode::DenyReadWrite);
        ASSERT_GE(handle, 0);
        const bool removed = RemoveFileRecord(key, c.kind, c.count, &terminals, &handle, c.matchCount);
        EXPECT_GE(handle, 0) << "reopened for the caller";
        CloseFile(handle);
        EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("cnbrmv.tmp"))));
        QByteArray expected;
        for (int index : c.kept)
            expected.append(reinterpret_cast<const char*>(&fixture[index]), sizeof(ButtonStruct));
        if (c.kept.empty()) {
            EXPECT_FALSE(removed);
            EXPECT_EQ(ReadFile(path), bytes);
            continue;
        }
        EXPECT_TRUE(removed);
        EXPECT_EQ(ReadFile(path), expected);
        const int gone = 5 - int(c.kept.size());
        EXPECT_EQ(reinterpret_cast<TillStruct*>(terminals.FindRecord(1))->ButtonCounter, std::max(0, 4 - gone));
        EXPECT_EQ(reinterpret_cast<TillStruct*>(terminals.FindRecord(2))->ButtonCounter, 0);
    }
}

} // namespace
} // namespace bv
