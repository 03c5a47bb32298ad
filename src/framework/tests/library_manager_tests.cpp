#include "framework/application_manager.h"
#include "framework/library_manager.h"
#include "platform/message_service.h"
#include "scripted_messages.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace bv;

namespace {
// Copies a test module into the program folder under the name a launcher looks for.
void Install(const test::TempHome& home, const char* built, const char* as)
{
    const QString target = home.File(QString::fromLatin1(as));
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_FW_TESTDATA_DIR "/") + QString::fromLatin1(built), target));
}

struct LauncherFixture : ::testing::Test {
    LauncherFixture()
    {
        ReleaseModuleLaunchers();
    }
    ~LauncherFixture() override
    {
        ReleaseModuleLaunchers();
        FreeAppMgr();
    }
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& box : service->Boxes()) {
            EXPECT_EQ(box.flags & MB_ICONMASK, unsigned(MB_ICONERROR)) << box.text.toStdString();
            texts << box.text;
        }
        return texts;
    }
    test::TempHome home;
    test::ScriptedMessages scripted;
    std::shared_ptr<ScriptedMessageService>& service = scripted.service;
};
} // namespace

TEST_F(LauncherFixture, TDLLLoadsOnRequestAndTellsMissingEntries)
{
    Install(home, "FwDialogModules.so", "Quorrel.so");
    TDLL dll(QStringLiteral("Quorrel.dll"));
    EXPECT_FALSE(dll.IsLoaded());
    EXPECT_EQ(dll.GetProcedureAddress(QStringLiteral("LocationInvokeDialogHandleClerkMode")), nullptr);
    ASSERT_TRUE(dll.Load());
    EXPECT_TRUE(dll.Load()); // once
    EXPECT_NE(dll.GetProcedureAddress(QStringLiteral("LocationInvokeDialogHandleClerkMode")), nullptr);
    EXPECT_EQ(dll.GetProcedureAddress(QStringLiteral("NoSuchEntry")), nullptr);
    EXPECT_TRUE(dll.Unload());
    EXPECT_FALSE(dll.Unload());
    EXPECT_EQ(dll.GetProcedureAddress(QStringLiteral("LocationInvokeDialogHandleClerkMode")), nullptr);

    TDLL missing(QStringLiteral("Nowhere.dll"));
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.LastError().isEmpty());

    TDynamicDLLManager eager(QStringLiteral("Quorrel.dll"));
    EXPECT_TRUE(eager.IsValid());
    EXPECT_NE(eager.GetProcedureAddress(QStringLiteral("TillInvokeDialogHandleClerkMode")), nullptr);
    EXPECT_FALSE(TDynamicDLLManager(QStringLiteral("Nowhere.dll")).IsValid());
}

TEST_F(LauncherFixture, LaunchersPassTheirArgumentsAndTheEdition)
{
    Install(home, "FwDialogModules.so", "Quorrel.so");
    Install(home, "FwDialogModules.so", "Brackwen.so");
    Install(home, "FwDialogModules.so", "Pelbrisk.so");
    CreateAppMgr().ApplicationTypeSetFromInteger(5); // atBrenvault, passed on as 5 again

    EXPECT_EQ(InvokeModuleLocation(7, 3, 2), 7000 + 300 + 20 + 5);
    EXPECT_EQ(InvokeModuleLocation(7, 0, 1), 7000 + 0 + 10 + 5); // a new location
    EXPECT_EQ(InvokeModule(8, 5, 1), 8000 + 500 + 10 + 5);
    EXPECT_EQ(InvokeModuleKeypad(9, 4, 3, 1), 90000 + 4000 + 300 + 10 + 5);
    EXPECT_TRUE(Shown().isEmpty());

    // Kept until exit: a library removed from disk meanwhile still answers.
    QFile::remove(home.File(QStringLiteral("Quorrel.so")));
    EXPECT_EQ(InvokeModuleLocation(1, 1, 1), 1000 + 100 + 10 + 5);
}

TEST_F(LauncherFixture, MissingLibraryMissingEntryAndAFailingCallEachSayWhy)
{
    EXPECT_EQ(InvokeModuleLocation(1, 2, 3), 0);
    EXPECT_EQ(InvokeModule(1, 2, 3), 0);
    EXPECT_EQ(InvokeModuleKeypad(1, 2, 3, 4), 0);
    EXPECT_EQ(Shown(), (QStringList{"Could not find Quorrel.dll", "Could not find Brackwen.dll",
                                    "Could not find Pelbrisk.dll"}));

    // A library that turns up later is found on the next call.
    Install(home, "FwNoEntries.so", "Brackwen.so");
    Install(home, "FwNoEntries.so", "Pelbrisk.so");
    EXPECT_EQ(InvokeModule(1, 2, 3), 0);
    EXPECT_EQ(InvokeModuleKeypad(1, 2, 3, 4), 0);
    EXPECT_EQ(Shown().mid(3), (QStringList{"Error finding procedure TillInvokeDialogHandleClerkMode",
                                           "Error finding procedure KeypadInvokeDialogHandle"}));

    ReleaseModuleLaunchers();
    Install(home, "FwDialogModules.so", "Pelbrisk.so");
    EXPECT_EQ(InvokeModuleKeypad(1, -1, 3, 4), 0);
    EXPECT_EQ(Shown().last(), QStringLiteral("Error calling KeypadInvokeDialogHandle"));
}

TEST_F(LauncherFixture, TheKeypadsMessagesAreModalTheOthersGoToTheHost)
{
    QStringList host;
    CreateAppMgr().MessageManager().SetOutputProcedure([&](const QStringList& lines) { host << lines; });
    EXPECT_EQ(InvokeModuleLocation(1, 2, 3), 0);
    EXPECT_EQ(host, QStringList{"Could not find Quorrel.dll"});
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(InvokeModuleKeypad(1, 2, 3, 4), 0);
    EXPECT_EQ(host.size(), 2); // ShowModal offers the host the text too
}
