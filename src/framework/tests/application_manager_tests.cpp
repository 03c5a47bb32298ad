#include "framework/application_manager.h"
#include "framework/module_interface.h"
#include "platform/exception.h"
#include "platform/message_service.h"
#include "scripted_messages.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;

namespace {

// Frees AppMgr and the start procedure whatever a test leaves behind.
struct CleanAppMgr {
    ~CleanAppMgr()
    {
        FreeAppMgr();
        TApplicationManager::SetStartProcedure({});
    }
};
} // namespace

TEST(ApplicationManager, EditionsAndTheAreasTheyShow)
{
    TApplicationManager manager;
    const struct {
        int n;
        TApplicationType type;
    } fromInteger[] = {{-1, atOrbisane}, {0, atOrbisane}, {1, atOrbisane}, {2, atFennaroCorporate},
                       {3, atVemraHospitality}, {4, atDadirAZI}, {5, atBrenvault}, {6, atZorvane}, {7, atOrbisane}};
    for (const auto& f : fromInteger) {
        manager.ApplicationTypeSetFromInteger(f.n);
        EXPECT_EQ(manager.GetApplicationType(), f.type) << f.n;
        TApplicationManager again;
        again.ApplicationTypeSetFromInteger(manager.ApplicationTypeAsInteger());
        EXPECT_EQ(again.GetApplicationType(), f.type); // round trip through a module entry
        EXPECT_TRUE(manager.Help().HelpFile().endsWith(ApplicationTypeName(f.type) + QStringLiteral(".chm")));
    }

    const struct {
        TApplicationType type;
        bool events, chargeable, sites, organisations, suppliers, retail;
    } areas[] = {
        {atOrbisane, true, true, false, true, true, true},
        {atFennaroCorporate, false, false, true, true, true, true},
        {atVemraHospitality, false, false, false, false, true, true},
        {atDadirAZI, false, false, false, false, false, false},
        {atBrenvault, false, false, false, false, false, false},
        {atZorvane, false, false, false, true, true, true},
    };
    for (const auto& a : areas) {
        manager.SetApplicationType(a.type);
        SCOPED_TRACE(ApplicationTypeName(a.type).toStdString());
        EXPECT_EQ(manager.ShowEvents(), a.events);
        EXPECT_EQ(manager.ShowChargeable(), a.chargeable);
        EXPECT_EQ(manager.ShowSites(), a.sites);
        EXPECT_EQ(manager.ShowOrganizations(), a.organisations);
        EXPECT_EQ(manager.ShowSuppliers(), a.suppliers);
        EXPECT_EQ(manager.ShowRetail(), a.retail);
        EXPECT_EQ(manager.ShowGLCodes(), a.retail);
    }
    manager.OrganizationsShown = false;
    manager.SetApplicationType(atOrbisane);
    EXPECT_FALSE(manager.ShowOrganizations());
}

TEST(ApplicationManager, VersionHelpAndLogFiles)
{
    test::ScriptedMessages scripted;
    test::TempHome home;
    TApplicationManager manager;
    const QString version = manager.Version().VersionAsString();
    EXPECT_EQ(version.count(QLatin1Char('.')), 2);
    EXPECT_EQ(manager.Version().VersionAsStringFull(), version + QLatin1Char('.') + manager.Version().BuildAsString());

    QStringList opened;
    manager.Help().SetOpener([&](const QString& file, const QString& topic, int context) {
        opened << QStringLiteral("%1|%2|%3").arg(QFileInfo(file).fileName(), topic).arg(context);
        return true;
    });
    manager.SetApplicationType(atBrenvault);
    EXPECT_FALSE(manager.Help().CallTopic(QStringLiteral("Tills")));
    ASSERT_EQ(scripted.service->Boxes().size(), 1u);
    EXPECT_EQ(scripted.service->Boxes()[0].text, QStringLiteral("Could not find help file."));

    QFile help(home.File(QStringLiteral("Brenvault.chm")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    EXPECT_TRUE(manager.Help().CallTopic(QStringLiteral("Tills")));
    EXPECT_TRUE(manager.Help().CallTopic(QString()));
    EXPECT_TRUE(manager.Help().CallContext(1200));
    EXPECT_EQ(opened, (QStringList{"Brenvault.chm|Tills|0", "Brenvault.chm||0", "Brenvault.chm||1200"}));

    TApplicationManager::LogStringAndClose(QStringLiteral("QueryErrors.txt"), QStringLiteral("first"));
    TApplicationManager::LogStringAndClose(QStringLiteral("QueryErrors.txt"), QStringLiteral("second"));
    QFile log(home.File(QStringLiteral("QueryErrors.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("first\nsecond\n"));
    // An unwritable place is swallowed.
    TApplicationManager::LogStringAndClose(home.File(QStringLiteral("no/such/folder/x.txt")), QStringLiteral("lost"));
}

TEST(ApplicationManager, RunRunsTheStartThenTheInstalledLogon)
{
    CleanAppMgr clean;
    test::TempHome home;
    QStringList steps;
    struct Logon : TApplicationLogon {
        QStringList* steps;
        bool result;
        bool Direct() override
        {
            *steps << QStringLiteral("logon");
            return result;
        }
    };
    TApplicationManager& manager = CreateAppMgr();
    EXPECT_TRUE(manager.Run()); // nothing installed

    bool startOk = true;
    TApplicationManager::SetStartProcedure([&](TApplicationManager&) {
        steps << QStringLiteral("start");
        return startOk;
    });
    auto logon = std::make_unique<Logon>();
    logon->steps = &steps;
    logon->result = false;
    manager.SetLoginDialogDirector(std::move(logon));
    EXPECT_FALSE(manager.Run());
    EXPECT_EQ(steps, (QStringList{"start", "logon"}));
    startOk = false;
    steps.clear();
    EXPECT_FALSE(manager.Run());
    EXPECT_EQ(steps, QStringList{"start"}); // no logon after a failed start
}

namespace {
class TestModule : public TBaseCaderwynModuleInterface {
public:
    bool ready = false;
    int directs = 0, fronts = 0;
    bool throwOnDirect = false;

protected:
    bool DialogReadyToClose() override { return ready; }
    void DialogDirect() override
    {
        if (throwOnDirect)
            throw std::runtime_error("no form");
        ++directs;
    }
    void DialogToFront() override { ++fronts; }
};

QString Counted(const TBASEModuleInterface& module)
{
    unsigned char buffer[256];
    std::memset(buffer, 0xAA, sizeof buffer);
    module.ResultMessage(buffer);
    return QString::fromLatin1(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}
} // namespace

TEST(ModuleInterface, ResultCodesOfInitializeInvokeAndFinalize)
{
    CleanAppMgr clean;
    test::TempHome home;
    TestModule module;
    module.SetModulePrefix(QStringLiteral("Morlaith : "));

    module.InvokeDialogModelessHandle(1);
    EXPECT_EQ(module.ResultID(), 1003);
    EXPECT_EQ(Counted(module), QStringLiteral("Morlaith : Could not invoke Dialog as AppMgr was not initialized."));

    QStringList output;
    EXPECT_TRUE(module.Initialize([&](const QStringList& lines) { output << lines; }));
    EXPECT_EQ(module.ResultID(), 0);
    EXPECT_EQ(module.Message(), QStringLiteral("Initialized."));
    ASSERT_NE(AppMgr, nullptr);
    AppMgr->MessageManager().Show(QStringLiteral("through the callback"));
    EXPECT_EQ(output, QStringList{"through the callback"});

    EXPECT_FALSE(module.Initialize());
    EXPECT_EQ(module.ResultID(), 1002);
    EXPECT_EQ(module.Message(), QStringLiteral("Already Initialized."));

    module.InvokeDialogModelessHandle(42);
    EXPECT_EQ(module.ResultID(), 0);
    EXPECT_EQ(module.Message(), QStringLiteral("Dialog Invoked."));
    EXPECT_EQ(module.OpenDialogs(), 1);
    EXPECT_EQ(module.directs, 1);
    EXPECT_EQ(module.IdleTimer()->interval(), 900000);
    EXPECT_TRUE(module.IdleTimer()->isActive());
    module.InvokeDialogModelessHandle(42); // already open: to the front
    EXPECT_EQ(module.OpenDialogs(), 1);
    EXPECT_EQ(module.fronts, 1);

    module.Finalize();
    EXPECT_EQ(module.ResultID(), 1011);
    EXPECT_EQ(module.Message(), QStringLiteral("No Dialog Instances to Finalize."));
    EXPECT_NE(AppMgr, nullptr);

    module.OnTimerReadyToClose();
    EXPECT_EQ(module.OpenDialogs(), 1); // not ready yet
    module.ready = true;
    ASSERT_TRUE(test::WaitUntil([&] { return module.OpenDialogs() == 0; }));
    EXPECT_FALSE(module.IdleTimer()->isActive());

    module.throwOnDirect = true;
    module.InvokeDialogModelessHandle(42);
    EXPECT_EQ(module.ResultID(), 1004);
    EXPECT_EQ(module.Message(), QStringLiteral("Error invoking Dialog."));
    module.OnTimerReadyToClose();
    ASSERT_EQ(module.OpenDialogs(), 0);

    module.Finalize();
    EXPECT_EQ(module.ResultID(), 0);
    EXPECT_EQ(module.Message(), QStringLiteral("Finalized"));
    EXPECT_EQ(AppMgr, nullptr);
    module.Finalize();
    EXPECT_EQ(module.ResultID(), 1012);
    EXPECT_EQ(module.Message(), QStringLiteral("Already Finalized."));
}

TEST(ModuleInterface, InitializeReportsAFailingStart)
{
    CleanAppMgr clean;
    test::TempHome home;
    TestModule module;
    TApplicationManager::SetStartProcedure([](TApplicationManager&) -> bool { throw Exception(QStringLiteral("no db")); });
    EXPECT_FALSE(module.Initialize());
    EXPECT_EQ(module.ResultID(), 1001);
    EXPECT_EQ(module.Message(), QStringLiteral("Initialization Failed."));

    TApplicationManager::SetStartProcedure([](TApplicationManager&) { return false; });
    FreeAppMgr();
    EXPECT_FALSE(module.Initialize()); // a start that fails without raising: its result, recorded as initialised
    EXPECT_EQ(module.ResultID(), 0);
}

TEST(ModuleInterface, ResultMessageIsACountedStringOfAtMost255)
{
    TBASEModuleInterface module;
    module.SetModulePrefix(QStringLiteral("Sarnveld : "));
    module.SetResult(QString(400, QLatin1Char('x')) + QStringLiteral("\u00e9"), 7);
    unsigned char buffer[256];
    module.ResultMessage(buffer);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer + 1), 11), QByteArray("Sarnveld : "));
    module.SetResult(QStringLiteral("caf\u00e9") + TBASEModuleInterface::RepInt(-3), 7);
    module.ResultMessage(buffer);
    EXPECT_EQ(buffer[0], 11 + 9);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer + 1), buffer[0]), QByteArray("Sarnveld : caf\xe9 (-3)"));
    EXPECT_EQ(module.ResultID(), 7);
}
