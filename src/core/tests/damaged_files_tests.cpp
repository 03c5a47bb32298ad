// Damaged stored files at start-up: each is reported once in the journal, what it held is
// kept beside it, and the file is left whole for the program.

#include "core/activity_log.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "support/temp_home.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <functional>

namespace bv {
namespace {

using test::ReadFile;
using test::WriteFile;

QByteArray RandomBytes(int n)
{
    QRandomGenerator rng(42);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

QStringList JournalLines()
{
    QStringList lines;
    for (const auto& line : ActivityWindowQueue().TakeAll())
        lines << line.Text;
    return lines;
}

struct DamagedCase {
    const char* what;
    const char* extension;
    QByteArray content;            // what the file holds before start-up
    std::function<bool()> open;    // the start-up step that reads it
    int size;                      // the file's size afterwards
    QString line;                  // part of the one journal line it gives
    bool copyKept;                 // a "<file>.damaged" copy holds `content`
};

TEST(DamagedFiles, EachIsReportedKeptBesideAndLeftWhole)
{
    SystemSettingsStruct defaults;
    ResetSystemSettings(defaults);
    const QByteArray sound(reinterpret_cast<const char*>(&defaults), sizeof defaults);
    const int texts = kTerminalTextCount * kTerminalTextSize;
    const auto settings = [] { return LoadSettingsFile() != SettingsLoad::Failed; };
    const QList<DamagedCase> cases = {
        {"settings zero length", ".sys", QByteArray(), settings, 4680, QStringLiteral("damaged (zero length)"), true},
        {"settings cut short", ".sys", sound.left(2000), settings, 4680,
         QStringLiteral("damaged (cut short, 2000 of 4680 bytes)"), true},
        {"settings too long", ".sys", sound + "tail", settings, 4680,
         QStringLiteral("damaged (longer than 4680 bytes)"), true},
        {"settings random bytes", ".sys", RandomBytes(4680), settings, 4680, QStringLiteral("damaged (port"), true},
        {"terminal texts short", ".int", QByteArray("Till one\0\0\0\0\0\0\0\0Bar", 19), EnsureTerminalTextTable, texts,
         QStringLiteral("damaged (19 of %1 bytes): padded with the defaults").arg(texts), true},
        {"terminal texts empty", ".int", QByteArray(), EnsureTerminalTextTable, texts,
         QStringLiteral("damaged (0 of %1 bytes)").arg(texts), false},
        {"levies short", ".lvy", QByteArray(60, 'L'), EnsureLevyFile, 250,
         QStringLiteral("damaged (60 of 250 bytes)"), true},
        {"trading times short", ".trd", QByteArray(7, '\x01'), LoadTradingTimes, 20,
         QStringLiteral("damaged (7 of 20 bytes)"), true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        ResetSystemSettings(SystemSettings());
        ActivityWindowQueue().TakeAll();
        const QString path = DataFilePath(QString::fromLatin1(c.extension));
        ASSERT_TRUE(WriteFile(path, c.content));

        EXPECT_TRUE(c.open());

        const QByteArray after = ReadFile(path);
        EXPECT_EQ(after.size(), c.size);
        const QStringList damaged = JournalLines().filter(QStringLiteral("damaged"));
        ASSERT_EQ(damaged.size(), 1) << damaged.join('\n').toStdString();
        EXPECT_TRUE(damaged[0].contains(c.line)) << damaged[0].toStdString();
        const QString copy = path + QStringLiteral(".damaged");
        EXPECT_EQ(QFile::exists(copy), c.copyKept);
        if (c.copyKept) {
            EXPECT_EQ(ReadFile(copy), c.content);
        }
        // Nothing readable lost: a short file keeps every byte it had.
        if (c.content.size() < c.size && c.extension != QLatin1String(".sys")) {
            EXPECT_EQ(after.left(c.content.size()), c.content);
        }
    }
}

TEST(DamagedFiles, SoundFilesGiveNoLineAndASecondDamageKeepsTheFirstCopy)
{
    test::TempHome home;
    ResetSystemSettings(SystemSettings());
    ASSERT_TRUE(LoadSettingsFile() == SettingsLoad::Created); // a missing file is new, not damaged
    ASSERT_TRUE(EnsureTerminalTextTable());
    EXPECT_TRUE(JournalLines().filter(QStringLiteral("damaged")).isEmpty());

    const QString path = DataFilePath(QStringLiteral(".sys"));
    ASSERT_TRUE(WriteFile(path, "first"));
    LoadSettingsFile();
    ASSERT_TRUE(WriteFile(path, "second"));
    LoadSettingsFile();
    EXPECT_EQ(ReadFile(path + QStringLiteral(".damaged")), "first");
    EXPECT_EQ(ReadFile(path + QStringLiteral(".damaged-2")), "second");
    EXPECT_EQ(JournalLines().filter(QStringLiteral("damaged")).size(), 2);
}

} // namespace
} // namespace bv
