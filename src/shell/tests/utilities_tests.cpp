// Saved rectangles, the card terminal's debug log and programs started from the window.

#include "platform/exception.h"
#include "platform/registry.h"
#include "shell/utilities.h"
#include "shell_fixture.h"

#include <QDir>
#include <QProcess>

using namespace bv;

namespace {

class Utilities : public test::ShellTest {};

TEST_F(Utilities, ReadFloatRectCountsMissingValuesAsZero)
{
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\MainProperties"), true));
    reg.WriteInteger(QStringLiteral("Activity_Left"), 100);
    reg.WriteInteger(QStringLiteral("Activity_Width"), 300);
    const QRect r = ReadFloatRect(reg, QStringLiteral("Activity"));
    EXPECT_EQ(r.left(), 100);
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(r.left() + r.width(), 400);
    EXPECT_EQ(r.top() + r.height(), 0);
}

TEST_F(Utilities, DebugLogKeepsADayInOneFileAndStartsANewOneAfterMidnight)
{
    EXPECT_EQ(SdcDebugLogName(QDate(2026, 12, 14)), QLatin1String("SDC_20261214.zad"));
    now = QDateTime(QDate(2026, 12, 14), QTime(23, 59));
    WriteSdcDebugLog(QStringLiteral("first"));
    WriteSdcDebugLog(QStringLiteral("second"));
    now = QDateTime(QDate(2026, 12, 15), QTime(0, 0, 1));
    WriteSdcDebugLog(QStringLiteral("third"));
    EXPECT_EQ(ReadText(home.File(QStringLiteral("SDC_20261214.zad"))), QLatin1String("first\r\nsecond\r\n"));
    EXPECT_EQ(ReadText(home.File(QStringLiteral("SDC_20261215.zad"))), QLatin1String("third\r\n"));

    QFile::remove(home.File(QStringLiteral("SDC_20261215.zad")));
    ASSERT_TRUE(QDir(home.Path()).mkdir(QStringLiteral("SDC_20261215.zad")));
    EXPECT_THROW(WriteSdcDebugLog(QStringLiteral("lost")), Exception);
}

TEST_F(Utilities, LaunchedProgramsTakeArgumentsAsGivenAndAreClosedLastFirst)
{
    TLaunchedPrograms programs;
    // An argument with shell characters reaches the program as one plain argument.
    const QString marker = home.File(QStringLiteral("x; touch injected"));
    ASSERT_TRUE(programs.Start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}));
    ASSERT_TRUE(programs.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0"), marker}));
    QProcess* sleeper = programs.FindStartedProgram(QStringLiteral("sleep"));
    ASSERT_NE(sleeper, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return programs.FindStartedProgram(QStringLiteral("sh")) == nullptr; }));
    EXPECT_EQ(programs.Count(), 1); // the ended one was dropped
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("injected"))));
    EXPECT_FALSE(programs.Start(home.File(QStringLiteral("no-such-program")), {}));

    programs.CloseAll();
    ASSERT_TRUE(sleeper->waitForFinished(5000));
    EXPECT_EQ(programs.FindStartedProgram(QStringLiteral("sleep")), nullptr);
}

} // namespace
