#include "platform/program_folder.h"
#include "platform/single_instance.h"

#include "support/temp_home.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace bv;

TEST(ProgramFolder, HomeVariableOrTheExecutablesFolder)
{
    {
        test::TempHome home;
        EXPECT_EQ(ProgramFolder(), home.Path());
        EXPECT_EQ(ProgramFile(QStringLiteral("x.sys")), home.Path() + QStringLiteral("/x.sys"));
    }
    qunsetenv("BRENVAULT_HOME");
    EXPECT_EQ(ProgramFolder(), ExecutableFolder());
    EXPECT_EQ(ProgramBaseName(), QStringLiteral("bv_platform_tests"));
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes)
{
    test::TempHome home;
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Brenvault"));
    ASSERT_TRUE(first->TryAcquire());
    SingleInstance second(QStringLiteral("Brenvault"));
    EXPECT_FALSE(second.TryAcquire());
    SingleInstance other(QStringLiteral("BrenvaultTest"));
    EXPECT_TRUE(other.TryAcquire());
    first.reset();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(SingleInstance, ALockLeftByADeadProcessDoesNotBlock)
{
    test::TempHome home;
    // The lock file a crashed owner leaves: its process id no longer runs.
    QFile file(home.File(QStringLiteral("Brenvault.lock")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("999999\nBrenvault\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    SingleInstance instance(QStringLiteral("Brenvault"));
    EXPECT_TRUE(instance.TryAcquire());
}
