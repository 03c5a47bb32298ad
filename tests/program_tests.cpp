// The Brenvault program as a site would run it: started headless in a program folder.

#include "support/temp_home.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace bv;

namespace {

class Program {
public:
    explicit Program(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(BV_PROGRAM));
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString Output()
    {
        out += QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return out;
    }
    bool StartAndWaitRunning()
    {
        process.start();
        return test::WaitUntil([&] { return Output().contains(QLatin1String("running")); });
    }

    QProcess process;
    QString out;
};

} // namespace

TEST(Program, SingleInstanceHeadlessAndCleanExitOnSigterm)
{
    test::TempHome home;
    Program first(home.Path());
    ASSERT_TRUE(first.StartAndWaitRunning()) << first.Output().toStdString();
    EXPECT_TRUE(first.Output().contains(QLatin1String("headless")));

    Program second(home.Path());
    second.process.start();
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_NE(second.process.exitCode(), 0);
    EXPECT_TRUE(second.Output().contains(QLatin1String("Application is already running"))) << second.Output().toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);

    first.process.terminate(); // SIGTERM
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process.exitCode(), 0);
}

TEST(Program, StartsAgainAfterACrash)
{
    test::TempHome home;
    {
        Program crashed(home.Path());
        ASSERT_TRUE(crashed.StartAndWaitRunning());
        crashed.process.kill(); // SIGKILL leaves the lock file behind
        crashed.process.waitForFinished();
    }
    Program again(home.Path());
    ASSERT_TRUE(again.StartAndWaitRunning()) << again.Output().toStdString();
    again.process.terminate();
    ASSERT_TRUE(again.process.waitForFinished(10000));
    EXPECT_EQ(again.process.exitCode(), 0);
}
