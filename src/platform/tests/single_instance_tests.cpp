#include "platform/program_folder.h"
#include "platform/single_instance.h"

#include "support/temp_home.h"

#include <QFile>
#include <QSysInfo>
#include <unistd.h>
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

// Lock files a dead owner can leave: one naming a process that is gone, one naming a live
// unrelated process (a process id reused after a restart), an empty one and a garbled one.
TEST(SingleInstance, ALockFileLeftBehindNeverBlocks)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QList<QByteArray> leftovers = {
        "999999\nBrenvault\n" + host + "\n",
        QByteArray::number(qint64(::getppid())) + "\nBrenvault\n" + host + "\n",
        QByteArray(),
        QByteArray("\xff\x00garbage", 9),
    };
    for (const QByteArray& content : leftovers) {
        test::TempHome home;
        QFile file(home.File(QStringLiteral("Brenvault.lock")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SingleInstance instance(QStringLiteral("Brenvault"));
        EXPECT_TRUE(instance.TryAcquire()) << content.toHex().constData();
        SingleInstance second(QStringLiteral("Brenvault"));
        EXPECT_FALSE(second.TryAcquire()) << "the lock is held once taken";
    }
}
