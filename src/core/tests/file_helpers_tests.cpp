#include "core/file_helpers.h"

#include "support/temp_home.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace bv;

TEST(FileHelpers, MissingFileAndExclusiveOpeners)
{
    test::TempHome home;
    errno = 0;
    EXPECT_EQ(OpenDataFile(QStringLiteral("none.sys"), O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);

    int first = OpenDataFile(QStringLiteral("journal.zad"), O_RDWR | O_CREAT, ShareMode::DenyReadWrite);
    ASSERT_GE(first, 0);
    EXPECT_EQ(OpenDataFile(QStringLiteral("journal.zad"), O_RDWR, ShareMode::DenyReadWrite), -1);
    EXPECT_EQ(OpenDataFile(QStringLiteral("journal.zad"), O_RDONLY, ShareMode::DenyWrite), -1);
    CloseFile(first);
    EXPECT_EQ(first, -1);
    int again = OpenDataFile(QStringLiteral("journal.zad"), O_RDWR, ShareMode::DenyReadWrite);
    EXPECT_GE(again, 0);
    CloseFile(again);
}

TEST(FileHelpers, ShortReadsAndWritesCloseTheHandle)
{
    test::TempHome home;
    int fd = OpenDataFile(QStringLiteral("rec.bin"), O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteExact(fd, "0123456789", 10));
    EXPECT_TRUE(WriteExact(fd, "", 0));
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    char buffer[16] = {};
    EXPECT_TRUE(ReadExact(fd, buffer, 4));
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("0123"));
    EXPECT_FALSE(ReadExact(fd, buffer, 16)); // only six left
    EXPECT_EQ(fd, -1);
    EXPECT_FALSE(WriteExact(fd, "x", 1));

    int ro = OpenDataFile(QStringLiteral("rec.bin"), O_RDONLY);
    ASSERT_GE(ro, 0);
    EXPECT_FALSE(WriteExact(ro, "x", 1)); // a failed write
    EXPECT_EQ(ro, -1);
}

TEST(FileHelpers, CopyOpenFileAndNames)
{
    test::TempHome home;
    QByteArray data;
    for (int i = 0; i < 25000; ++i)
        data += char('a' + i % 26);
    QFile f(home.File(QStringLiteral("src.cnb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    int from = OpenDataFile(QStringLiteral("src.cnb"), O_RDONLY);
    int to = OpenDataFile(QStringLiteral("cnbrmv.tmp"), O_WRONLY | O_CREAT | O_TRUNC);
    ::lseek(from, 1000, SEEK_SET); // copies from the start whatever the position
    EXPECT_TRUE(CopyOpenFile(from, to));
    EXPECT_FALSE(CopyOpenFile(-1, to));
    CloseFile(from);
    CloseFile(to);
    QFile copy(home.File(QStringLiteral("cnbrmv.tmp")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), data);
    copy.close();

    EXPECT_TRUE(RenameDataFile(QStringLiteral("cnbrmv.tmp"), QStringLiteral("dst.cnb")));
    EXPECT_TRUE(DataFileExists(QStringLiteral("dst.cnb")));
    EXPECT_FALSE(DataFileExists(QStringLiteral("cnbrmv.tmp")));
    EXPECT_TRUE(RemoveDataFile(QStringLiteral("dst.cnb")));
    EXPECT_FALSE(DataFileExists(QStringLiteral("dst.cnb")));
}
