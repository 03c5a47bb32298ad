// The module's frame in this process: starting twice, finishing twice, the edition switch and
// the host's output procedure.

#include "data_access_fixture.h"

#include "framework/application_manager.h"

namespace bv::test {
namespace {

class ModuleFrame : public DataAccessTest {
protected:
    void TearDown() override
    {
        if (AppMgr)
            FreeAppMgr();
        Sarnveld().OutputProcedure = nullptr;
        DataAccessTest::TearDown();
    }
    static inline QStringList lines_;
};

TEST_P(ModuleFrame, StartingAndFinishingTwiceSaySoAndTheEditionSwitchTakesTwoValues)
{
    PointRegistryAtTestDatabase();
    TSarnveldInterface& s = Sarnveld();
    ASSERT_EQ(AppMgr, nullptr);
    lines_.clear();
    // With a callback the host hears the application manager's messages.
    EXPECT_TRUE(s.Initialize([](const char* const* lines, int32_t count) {
        for (int i = 0; i < count; ++i)
            lines_ << QString::fromLatin1(lines[i]);
    }));
    EXPECT_EQ(s.ResultID(), 0);
    EXPECT_EQ(s.ResultMessageText(), "Sarnveld : Initialized.");
    ASSERT_NE(AppMgr, nullptr);
    EXPECT_FALSE(s.Initialize(nullptr));
    EXPECT_EQ(s.ResultID(), 1002);
    EXPECT_EQ(s.Message(), "Already Initialized.");

    struct Case {
        int mode;
        TApplicationType type;
    };
    AppMgr->SetApplicationType(atBrenvault);
    for (const Case c : {Case{2, atBrenvault}, Case{1, atFennaroCorporate}, Case{-1, atFennaroCorporate}, Case{0, atOrbisane}}) {
        s.SarnveldMode(c.mode);
        EXPECT_EQ(AppMgr->GetApplicationType(), c.type) << "mode " << c.mode;
    }
    VemraMessages().Show(QStringLiteral("hello host"), vmkError);
    EXPECT_TRUE(lines_.contains("hello host")) << lines_.join("; ").toStdString();

    s.Finalize();
    EXPECT_EQ(s.ResultID(), 0);
    EXPECT_EQ(s.Message(), "Finalized");
    EXPECT_EQ(AppMgr, nullptr);
    s.Finalize();
    EXPECT_EQ(s.ResultID(), 1092);
    EXPECT_EQ(s.Message(), "Already Finalized.");
}

INSTANTIATE_TEST_SUITE_P(Engines, ModuleFrame, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
