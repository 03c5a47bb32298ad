// Stock transfers as a site receives them: the real program in database mode stores the
// transfers of a file dropped into its "StockTransfers" folder, moving the stock, and a file with
// a bad line is set aside with its line reported and nothing stored.

#include "support/database_mode.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace bv;
using test::ProgramDatabaseValue;

namespace {

void Drop(const test::TempHome& home, const QString& name, const QString& text)
{
    QDir().mkpath(home.File(QStringLiteral("StockTransfers")));
    // Written under another name first, so the program never reads half a file.
    const QString part = home.File(QStringLiteral("StockTransfers/") + name + QStringLiteral(".part"));
    QFile f(part);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    ASSERT_TRUE(QFile::rename(part, home.File(QStringLiteral("StockTransfers/") + name)));
}

} // namespace

TEST(StockTransferProgram, ADroppedTransferFileIsStoredAndABadOnePostsNothing)
{
    test::TempHome home;
    ASSERT_TRUE(test::SetDatabaseMode(home));
    QProcess program;
    QString out;
    ASSERT_TRUE(test::StartProgramUntil(program, home, [&](const QString&) {
        return test::ProgramDatabaseRuns(home, QStringLiteral("select * from tblStockTransfer"));
    }, out)) << out.toStdString();
    ASSERT_TRUE(test::ProgramDatabaseRuns(home, QStringLiteral("insert into tblLocation (ID, LogicalID, Description) values"
                                                               " (10, 10, 'Store'), (11, 11, 'Bar'), (12, 12, 'Kiosk'),"
                                                               " (13, 13, 'Deck')")));
    ASSERT_TRUE(test::ProgramDatabaseRuns(home, QStringLiteral("insert into tblStock (ID, Code, Description) values"
                                                               " (1, 'ALE', 'Ale'), (2, 'CID', 'Cider')")));

    const QString header = QStringLiteral("TRANSFER\tT0001\t2\tC\t2026-05-01T09:00:00.000\t\t0\t0\t10\t0\t0\tWeekend\n");
    Drop(home, QStringLiteral("a.transfer"),
         header + "DEST\t11\nITEM\t1\t24\t0\nITEM\t2\t6\t0\nDEST\t12\nITEM\t1\t12\t0\nDEST\t13\nITEM\t2\t3\t1\n");
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return QFile::exists(home.File(QStringLiteral("StockTransfers/done/a.transfer")));
    })) << out.toStdString();
    EXPECT_EQ(ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblStockTransfer")).toInt(), 3);
    EXPECT_DOUBLE_EQ(ProgramDatabaseValue(home, QStringLiteral("select Quantity from tblLocationStock where LocationID = 10 and StockID = 1"))
                         .toDouble(),
                     -36);
    EXPECT_DOUBLE_EQ(ProgramDatabaseValue(home, QStringLiteral("select Quantity from tblLocationStock where LocationID = 13 and StockID = 2"))
                         .toDouble(),
                     4);

    Drop(home, QStringLiteral("b.transfer"), header + "DEST\t11\nITEM\t1\t24\t0\nITEM\t2\tmany\t0\n");
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return QFile::exists(home.File(QStringLiteral("StockTransfers/failed/b.transfer")));
    })) << out.toStdString();
    EXPECT_TRUE(test::WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return out.contains(QLatin1String("line 4: quantity \"many\" is not a number; nothing posted"));
    })) << out.toStdString();
    EXPECT_EQ(ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblStockTransfer")).toInt(), 3);
    EXPECT_EQ(ProgramDatabaseValue(home, QStringLiteral("select count(*) from tblLocationStockMovement")).toInt(), 8);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
