// The location module: its interface in this process with a test window made through the
// factory, and the built library loaded by name, which makes the location manager.

#include "data_access_fixture.h"

#include "dataaccess/morlaith_interface.h"
#include "framework/application_manager.h"
#include "ui/module_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <dlfcn.h>

namespace bv::test {
namespace {

class LocationModule : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PointRegistryAtTestDatabase();
        Run("insert into tblClerk (LogicalID, FullName) values (7, 'Sam')");
    }
    void TearDown() override
    {
        SetLocationManagerFactory({});
        if (AppMgr)
            FreeAppMgr();
        DataAccessTest::TearDown();
    }
};

TEST_P(LocationModule, TheWindowOpensOnceForAKnownClerkAndIsFreedWhenClosed)
{
    int made = 0;
    int clerkGiven = -1;
    SetLocationManagerFactory([&] {
        ++made;
        TLocationManagerWindow w;
        w.Director = std::make_unique<TddBASEModuleDevEx>();
        w.Director->InitializeFormStateSimple(new TfrmBASEDevExDialog);
        w.InitializeSystemClerk = [&](int clerk) { clerkGiven = clerk; };
        return w;
    });
    TMorlaithInterface m;
    m.ClerkLogonRequired = [] { return true; };
    EXPECT_TRUE(m.UnloadReady());
    EXPECT_FALSE(m.Close());
    ASSERT_TRUE(m.Initialize());
    AppMgr->SetApplicationType(atOrbisane);

    m.InvokeClerkModeDate(0, 7, 2, 0, 0); // the corporate entry
    EXPECT_EQ(m.ResultID(), 0);
    EXPECT_EQ(AppMgr->GetApplicationType(), atFennaroCorporate);
    EXPECT_EQ(clerkGiven, 7);
    ASSERT_NE(m.Director(), nullptr);
    EXPECT_TRUE(m.Director()->ModuleForm->isVisible());

    m.Director()->ModuleForm->showMinimized();
    m.InvokeClerkModeDate(0, 7, 2, 0, 0);
    EXPECT_EQ(made, 1) << "a second invoke brings the open window to the front";
    EXPECT_FALSE(m.Director()->ModuleForm->windowState() & Qt::WindowMinimized);

    m.Director()->AddOpenFormName(QStringLiteral("frmLocation"));
    EXPECT_FALSE(m.UnloadReady()) << "a sub-dialog is open";
    EXPECT_FALSE(m.ShutDown()) << "the window is kept while a sub-dialog is open";
    m.Director()->RemoveOpenFormName(QStringLiteral("frmLocation"));
    EXPECT_TRUE(m.Close());
    m.OnTimerReadyToClose();
    EXPECT_EQ(m.Director(), nullptr) << "freed once closed";
    EXPECT_EQ(m.OpenDialogs(), 0);

    struct Case {
        int clerk;
        bool logon;
        int code;
    };
    for (const Case c : {Case{99, false, 1004}, Case{0, true, 1004}, Case{0, false, 0}}) {
        m.ClerkLogonRequired = [&] { return c.logon; };
        made = 0;
        m.InvokeClerkModeDate(0, c.clerk, 0, 0, 0);
        EXPECT_EQ(m.ResultID(), c.code) << c.clerk;
        EXPECT_EQ(made, c.code == 0 ? 1 : 0) << c.clerk;
    }
    m.Close();
    EXPECT_TRUE(m.ShutDown());
}

TEST_P(LocationModule, TheLibraryOpensTheLocationManagerForAKnownClerk)
{
    const QString path = home_.File(QStringLiteral("Morlaith.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_MORLAITH), path));
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto get = [&](const char* name) {
        void* f = dlsym(library, name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    };
    for (const char* name : {"DialogInvokeHandle", "DialogInvokeHandleClerk", "DialogInvokeHandleClerkMode",
                             "DialogInvokeHandleClerkModeDate", "DialogInvokeHandleClerkFNCorporate", "DialogUnloadReady",
                             "DialogClose", "ResultMessage", "ResultID"})
        get(name);
    auto unloadReady = reinterpret_cast<bool (*)()>(get("DialogUnloadReady"));
    auto close = reinterpret_cast<bool (*)()>(get("DialogClose"));
    auto corporate = reinterpret_cast<void (*)(void*, int32_t)>(get("DialogInvokeHandleClerkFNCorporate"));
    auto result = reinterpret_cast<int32_t (*)()>(get("ResultID"));
    EXPECT_TRUE(unloadReady());
    EXPECT_FALSE(close());
    // Loaded from a toolbar, nobody calls LocalInit: the first invoke makes the application manager.
    corporate(nullptr, 7);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(void*)>(get("LocalInit"))(nullptr), 0) << "Already Initialized.";
    const auto window = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMorlaithRvw") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->windowTitle().startsWith(QLatin1String("Location Manager ("))) << "the corporate edition";
    corporate(nullptr, 99);
    EXPECT_EQ(result(), 1004);
    unsigned char buffer[256] = {};
    reinterpret_cast<void (*)(unsigned char*)>(get("ResultMessage"))(buffer);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer + 1), buffer[0]), "Error invoking Dialog.");
    EXPECT_TRUE(unloadReady());
    EXPECT_TRUE(close());
    // The library's ready timer frees the closed window.
    QElapsedTimer waited;
    waited.start();
    while (window() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(window(), nullptr);
    reinterpret_cast<void (*)()>(get("LocalFinit"))();
    // The library stays loaded: Qt's registries may still point into it.
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationModule, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
