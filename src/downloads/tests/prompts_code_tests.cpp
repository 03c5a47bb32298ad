// The prompt and code file downloads, byte for byte.

#include "core/record_layouts.h"
#include "downloads/code_file.h"
#include "downloads/prompts.h"
#include "downloads/send_path.h"
#include "recording_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;

namespace {

QByteArray Slot(const QByteArray& text)
{
    return text.left(16).leftJustified(16, '\0');
}

QByteArray Table()
{
    QByteArray t;
    for (int n = 0; n < 93; ++n) {
        if (n == 0)
            t += Slot("$E");
        else if (n == 1)
            t += Slot(".");
        else if (n == 2)
            t += Slot("2");
        else
            t += Slot("Prompt " + QByteArray::number(n));
    }
    return t;
}

TEST(Prompts, FileModeMessagesEntryZeroAndSubstitutions)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    TPromptInput in;
    in.Table = Table();
    in.Table.replace(71 * 16, 16, Slot("Table"));
    in.Table.replace(8 * 16, 16, Slot(" Seat"));
    in.TerminalType = 10;
    ASSERT_TRUE(SendPromptUpdate(out, in));
    const QList<QByteArray> got = path.Bytes();
    ASSERT_EQ(got.size(), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(got[i].size(), 256) << i;
    EXPECT_EQ(got[5].size(), 14 * 17 + 1);
    EXPECT_EQ(got[6], "R");
    EXPECT_EQ(path.Records()[6].Count, 0);
    EXPECT_EQ(got[0].left(18), QByteArray("w\0$.2E", 6) + QByteArray(12, ' '));
    QMap<int, QByteArray> entries;
    for (int m = 0; m < 6; ++m)
        for (int at = 1; at + 17 <= got[m].size(); at += 17)
            entries.insert(quint8(got[m][at]), got[m].mid(at + 1, 16));
    EXPECT_EQ(entries.size(), 89);
    EXPECT_FALSE(entries.contains(83)) << "prompt 85";
    EXPECT_FALSE(entries.contains(88)) << "prompt 90";
    EXPECT_EQ(entries[1], QByteArray("Processing...").leftJustified(16));
    EXPECT_EQ(entries[4], QByteArray("Processing...").leftJustified(16));
    EXPECT_EQ(entries[60], QByteArray("Swipe again").leftJustified(16));
    EXPECT_EQ(entries[69], QByteArray(" Table").leftJustified(16));
    EXPECT_EQ(entries[6], QByteArray(" Seat").leftJustified(16));
    EXPECT_EQ(entries[50], QByteArray("Prompt 52").leftJustified(16));

    TRecordingPath refused;
    refused.RefuseAt = 2;
    TRecordSender out2(refused, 7, KDMStruct{});
    EXPECT_FALSE(SendPromptUpdate(out2, in));
    EXPECT_EQ(refused.Bytes().size(), 1);
}

TEST(Prompts, DatabaseModeOverridesAndEntryZero)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    TPromptInput in;
    in.Database = true;
    in.Location.DrinkMode = 1;
    in.Prompts = {{0, "$E"}, {1, "."}, {2, "2"}, {10, "Own ten"}, {52, "x"}, {85, "hidden"}, {90, "ninety"},
                  {71, " Blank"}, {61, "Seat"}};
    in.HasLocation = true;
    in.TableSeatMode = true;
    ASSERT_TRUE(SendPromptUpdate(out, in));
    const QList<QByteArray> got = path.Bytes();
    ASSERT_EQ(got.size(), 3);
    const QByteArray want = QByteArray("w") + char(8) + QByteArray("Own ten").leftJustified(16) + char(50) +
                            QByteArray("LicenseValidated") + char(88) + QByteArray("ninety").leftJustified(16) +
                            char(69) + QByteArray(" Blank").leftJustified(16) + char(59) +
                            QByteArray(" Seat").leftJustified(16);
    EXPECT_EQ(got[0], want);
    EXPECT_EQ(got[1], QByteArray("w\0$.2E", 6) + QByteArray(12, ' '));
    EXPECT_EQ(got[2], "R");
}

class CodeFile : public ::testing::Test {
protected:
    void Write(const QString& name, int size)
    {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data += char(i % 251);
        f.write(data);
    }
    QList<QByteArray> Send(TCodeFileInput in, bool* ok = nullptr, QStringList* log = nullptr)
    {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 0, quint16(in.TerminalType));
        in.FirmwareFolder = dir.path();
        QStringList lines;
        const bool result = SendCodeFileBlocks(out, 1, in, lines);
        if (ok)
            *ok = result;
        if (log)
            *log = lines;
        records = path.Records();
        return path.Bytes();
    }
    QTemporaryDir dir;
    QList<test::SentRecord> records;
};

TEST_F(CodeFile, FormsBlockSizesAndEnds)
{
    Write("till.bin", 450);
    auto lengths = [](const QList<QByteArray>& r) {
        QList<int> l;
        for (const QByteArray& b : r)
            l << int(b.size());
        return l;
    };
    QList<QByteArray> got = Send({"till.bin", {}, 1, 700, 0});
    EXPECT_EQ(lengths(got), (QList<int>{3, 203, 203, 53, 5}));
    EXPECT_EQ(got[0], "p_\x01");
    EXPECT_EQ(got[1].left(3), QByteArray("#\0\0", 3));
    EXPECT_EQ(got[3].left(3), QByteArray("#\x02\0", 3));
    EXPECT_EQ(got[4], QByteArray("\x40\x02\x00\xA5\xA5", 5));
    EXPECT_EQ(records[0].Count, 1);
    EXPECT_EQ(records[3].Count, 4);
    EXPECT_EQ(records[4].Count, 0);
    EXPECT_EQ(records[1].Priority, 1);

    got = Send({"till.bin", {}, 1, 800, 0});
    EXPECT_EQ(got[0], QByteArray("p_\x01\x03\x00", 5));
    got = Send({"till.bin", {}, 2, 500, 0});
    EXPECT_EQ(lengths(got), (QList<int>{201, 201, 51, 5}));
    EXPECT_EQ(quint8(got[0][0]), 0xA3);
    EXPECT_EQ(records[0].Count, 1);
    got = Send({"till.bin", {}, 16, 500, 0});
    EXPECT_EQ(got[0], "p_\x01");
    got = Send({"till.bin", {}, 1, 700, 5});
    EXPECT_EQ(lengths(got), (QList<int>{3, 103, 103, 103, 103, 53, 5}));
    Write("empty.bin", 0);
    got = Send({"empty.bin", {}, 1, 800, 0});
    EXPECT_EQ(got, (QList<QByteArray>{QByteArray("p_\x01\x01\x00", 5), QByteArray("\x40\0\0\xA5\xA5", 5)}));
}

TEST_F(CodeFile, MissingFilesAndPathsAreRefused)
{
    bool ok = true;
    QStringList log;
    EXPECT_TRUE(Send({"missing.bin", {}, 1, 700, 0}, &ok, &log).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, QStringList{"Unable to open RAM file missing.bin"});
    QDir(dir.path()).mkdir("sub");
    for (const char* name : {"../x.bin", "/etc/passwd", "sub/x.bin", "..", ""}) {
        EXPECT_TRUE(Send({name, {}, 1, 700, 0}, &ok, &log).isEmpty()) << name;
        EXPECT_FALSE(ok);
        EXPECT_EQ(log.size(), 1);
    }
    Write("till.bin", 10);
    Send({"till.bin", {}, 1, 700, 0}, &ok, &log);
    EXPECT_TRUE(ok);
    EXPECT_EQ(log, QStringList{"Code file till.bin sent: 10 bytes, terminal version 700"});
}

TEST(CodeFileStart, StartMessage)
{
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    EXPECT_TRUE(SendCodeUpgradeStart(out, 1));
    ASSERT_EQ(path.Records().size(), 1);
    EXPECT_EQ(path.Records()[0].Count, 10000);
    EXPECT_EQ(path.Records()[0].Bytes, QByteArray("!\0\0\xA5\xA5\0", 6));
}

} // namespace

namespace {

TEST(CodeFileTerminal, VersionClearedOnlyWhenSent)
{
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath("till.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(450, 'x'));
    f.close();
    TillStruct record{};
    record.Number = 7;
    record.Type = 1;
    record.Version = 700;
    record.Revision = 3;
    std::strcpy(record.CodeFile, "missing.bin");
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    QStringList log;
    EXPECT_FALSE(SendTerminalCodeFile(out, record, dir.path(), 0, log));
    EXPECT_EQ(record.Version, 700);
    EXPECT_TRUE(path.Records().isEmpty());
    std::strcpy(record.CodeFile, "till.bin");
    EXPECT_TRUE(SendTerminalCodeFile(out, record, dir.path(), 0, log));
    EXPECT_EQ(record.Version, 0);
    EXPECT_EQ(record.Revision, 0);
    EXPECT_EQ(path.Records().size(), 5);
}

} // namespace
