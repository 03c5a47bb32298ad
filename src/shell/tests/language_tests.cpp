// Texts through the language libraries, and their fallbacks.

#include "core/message_box.h"
#include "framework/application_manager.h"
#include "framework/language.h"
#include "shell/frm_main.h"
#include "shell_fixture.h"

using namespace bv;

namespace {

class LanguageBinding : public test::ShellTest {
protected:
    void TearDown() override
    {
        Language() = saved_;
        test::ShellTest::TearDown();
    }
    LanguageContext saved_ = Language();
};

TEST_F(LanguageBinding, WithoutALibraryEveryTextPassesThroughSilently)
{
    EXPECT_EQ(LanguageText(QStringLiteral("Warning")), QLatin1String("Warning"));
    EXPECT_EQ(GetLanguageFirst(), QLatin1String("English"));
    EXPECT_FALSE(GetLanguageNext().has_value());
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u);
}

TEST_F(LanguageBinding, FileModeTranslatesThroughItsLibraryWithTheLanguageName)
{
    InstallFake(QStringLiteral("Tindravel.dll"));
    Language().LanguageName = [] { return QStringLiteral("Deutsch"); };
    EXPECT_EQ(LanguageText(QStringLiteral("Warning")), QLatin1String("[Deutsch] Warning"));
    EXPECT_EQ(GetLanguageFirst(), QLatin1String("Deutsch"));
    EXPECT_EQ(GetLanguageNext().value_or(QString()), QLatin1String("Francais"));
    EXPECT_FALSE(GetLanguageNext().has_value());
    EXPECT_FALSE(Modules().IsLoaded(QStringLiteral("Sorvelline.dll")));
}

TEST_F(LanguageBinding, DatabaseModeWaitsForTheNewerLayerAndNeverLoadsTheFileModeLibrary)
{
    InstallFake(QStringLiteral("Sorvelline.dll"));
    InstallFake(QStringLiteral("Tindravel.dll"));
    bool up = false;
    SystemSettings().DataMode = 1;
    Language().NewerLayerUp = [&] { return up; };
    EXPECT_EQ(LanguageText(QStringLiteral("Exit")), QLatin1String("Exit"));
    up = true;
    EXPECT_EQ(LanguageText(QStringLiteral("Exit")), QLatin1String("[English] Exit"));
    EXPECT_FALSE(Modules().IsLoaded(QStringLiteral("Tindravel.dll")));
}

TEST_F(LanguageBinding, ALibraryAddedAfterTheFirstCallIsNotTriedAgain)
{
    EXPECT_EQ(LanguageText(QStringLiteral("Exit")), QLatin1String("Exit"));
    InstallFake(QStringLiteral("Tindravel.dll"));
    EXPECT_EQ(LanguageText(QStringLiteral("Exit")), QLatin1String("Exit"));
}

TEST_F(LanguageBinding, TheNewerLayersLabelsAreTranslatedThroughTheDatabaseLibrary)
{
    InstallFake(QStringLiteral("Sorvelline.dll"));
    SystemSettings().DataMode = 1;
    ResetTranslatedConstants();
    EXPECT_EQ(CONST_EVENT_STR(), QLatin1String("Event")); // nothing installed yet
    ResetTranslatedConstants();
    {
        TfrmMain form; // installs the program's translation for both layers
        CreateAppMgr();
        EXPECT_EQ(CONST_EVENT_STR(), QLatin1String("[English] Event"));
        EXPECT_EQ(TranslateText(QStringLiteral("Exit")), QLatin1String("[English] Exit"));
        FreeAppMgr();
    }
    ResetTranslatedConstants();
    EXPECT_EQ(TranslateText(QStringLiteral("Exit")), QLatin1String("Exit"));
}

} // namespace
