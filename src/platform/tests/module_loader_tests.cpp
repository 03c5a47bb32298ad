#include "platform/module_loader.h"

#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace bv;

namespace {
void Install(const test::TempHome& home, const char* module)
{
    const QString name = QString::fromLatin1(module) + QStringLiteral(".so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TESTDATA_DIR "/") + name, home.File(name)));
}
} // namespace

TEST(ModuleLoader, DllNamesMapToSharedObjects)
{
    EXPECT_EQ(ModuleLoader::LibraryFileName(QStringLiteral("Sarnveld.dll")), QStringLiteral("Sarnveld.so"));
    EXPECT_EQ(ModuleLoader::LibraryFileName(QStringLiteral("Quillfen.DLL")), QStringLiteral("Quillfen.so"));
    EXPECT_EQ(ModuleLoader::LibraryFileName(QStringLiteral("Tovalex")), QStringLiteral("Tovalex.so"));
    EXPECT_EQ(ModuleLoader::LibraryFileName(QStringLiteral("Tovalex.so")), QStringLiteral("Tovalex.so"));
}

TEST(ModuleLoader, LoadsFromTheProgramFolderAndTellsMissingLibraryFromMissingFunction)
{
    test::TempHome home;
    Install(home, "BvTestModule");
    ModuleLoader loader;

    ModuleResult add = loader.Resolve(QStringLiteral("BvTestModule.dll"), QStringLiteral("BvTestAdd"));
    ASSERT_TRUE(add.ok()) << add.error.toStdString();
    EXPECT_EQ(reinterpret_cast<int (*)(int, int)>(add.function)(2, 3), 5);

    ModuleResult noFunction = loader.Resolve(QStringLiteral("BvTestModule.dll"), QStringLiteral("NoSuchEntry"));
    EXPECT_EQ(noFunction.status, ModuleStatus::FunctionMissing);
    EXPECT_TRUE(noFunction.error.contains(QStringLiteral("NoSuchEntry")));

    ModuleResult noLibrary = loader.Resolve(QStringLiteral("Larkmoot.dll"), QStringLiteral("BvTestAdd"));
    EXPECT_EQ(noLibrary.status, ModuleStatus::LibraryMissing);
    EXPECT_FALSE(loader.IsLoaded(QStringLiteral("Larkmoot.dll")));

    // A file that is not a library is reported as a missing library, never a crash.
    QFile junk(home.File(QStringLiteral("Broken.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an ELF file");
    junk.close();
    EXPECT_EQ(loader.Load(QStringLiteral("Broken.dll")).status, ModuleStatus::LibraryMissing);

    EXPECT_EQ(loader.LoadedNames(), QStringList{QStringLiteral("BvTestModule.dll")});
}

TEST(ModuleLoader, UnloadsLastLoadedFirst)
{
    test::TempHome home;
    Install(home, "BvTestModule");
    Install(home, "BvOtherModule");
    const QString log = home.File(QStringLiteral("unload.log"));
    qputenv("BV_UNLOAD_LOG", log.toLocal8Bit());

    ModuleLoader loader;
    ASSERT_TRUE(loader.Load(QStringLiteral("BvTestModule.dll")).ok());
    ASSERT_TRUE(loader.Load(QStringLiteral("BvOtherModule.dll")).ok());
    ASSERT_TRUE(loader.Load(QStringLiteral("bvtestmodule.DLL")).ok()); // loaded once only

    QStringList before;
    loader.UnloadAll([&](const QString& name, ModuleLoader& l) {
        before << name;
        EXPECT_NE(l.ResolveLoaded(name, QStringLiteral("BvTestAdd")), nullptr); // still there
    });
    qunsetenv("BV_UNLOAD_LOG");

    EXPECT_EQ(before, (QStringList{QStringLiteral("BvOtherModule.dll"), QStringLiteral("BvTestModule.dll")}));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("BvOtherModule\nBvTestModule\n"));
    EXPECT_TRUE(loader.LoadedNames().isEmpty());
}
