// The location manager window: its pages by edition and tab states, its caption, the toolbar
// rules and the reload of each page that comes on top.

#include "dialogs_fixture.h"

#include "dialogs/location_manager.h"
#include "framework/application_manager.h"
#include "ui/dialog_tab_state.h"

#include <QAction>
#include <QTabWidget>

namespace bv::test {
namespace {

class LocationManager : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblDepartment (ID, LogicalID, Description) values (1, 1, 'Bar')");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Main bar', 1)");
    }
    void TearDown() override
    {
        if (AppMgr)
            FreeAppMgr();
        DialogsTest::TearDown();
    }
    static QStringList Pages(const TddMorlaithRvw& w)
    {
        QStringList pages;
        QTabWidget* tabs = w.Frm->pgcPseudoForms;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                pages << tabs->tabText(i);
        return pages;
    }
};

TEST_P(LocationManager, ThePagesAndCaptionFollowTheEdition)
{
    CreateAppMgr().SetApplicationType(atOrbisane);
    const QString numbers = QStringLiteral(" (") + AppMgr->Version().VersionAsString() + QLatin1Char('.') + AppMgr->Version().BuildAsString() + ")";
    {
        // One organisation: organisations are not shown.
        TLocationManagerWindow made = MakeLocationManager();
        EXPECT_FALSE(AppMgr->ShowOrganizations());
        auto& w = static_cast<TddMorlaithRvw&>(*made.Director);
        EXPECT_EQ(w.Frm->windowTitle(), QStringLiteral("Locations") + numbers);
        EXPECT_EQ(Pages(w), (QStringList{"Departme&nts", "&Locations", "&Terminals", "Location &Types", "&Seat Assignments"}));
        Grab(w.Frm, QStringLiteral("location_manager"));
    }
    AppMgr->SetApplicationType(atFennaroCorporate);
    {
        TddMorlaithRvw w;
        EXPECT_TRUE(w.Frm->windowTitle().startsWith("Location Manager ("));
        EXPECT_EQ(Pages(w), (QStringList{"&Sites", "&Locations", "&Report Groups", "&Site Management", "&Seat Assignments"}));
    }
    ASSERT_TRUE(SetAvailableByTabName("ddLocation", false));
    AppMgr->SetApplicationType(atOrbisane);
    {
        TddMorlaithRvw w;
        EXPECT_EQ(Pages(w), (QStringList{"Departme&nts", "&Terminals", "Location &Types", "&Seat Assignments"}));
    }
    ASSERT_TRUE(SetAvailableByTabName("ddTill", false));
    {
        TddMorlaithRvw w;
        EXPECT_EQ(Pages(w), (QStringList{"Departme&nts", "Location &Types", "&Seat Assignments"}));
    }
    // Two organisations: no departments page.
    Run("insert into tblOrganization (ID, Description) values (1, 'North'), (2, 'South')");
    {
        TLocationManagerWindow made = MakeLocationManager();
        EXPECT_EQ(Pages(static_cast<TddMorlaithRvw&>(*made.Director)), (QStringList{"Location &Types", "&Seat Assignments"}));
    }
}

TEST_P(LocationManager, EachPageReloadsWhenItComesOnTopAndCopyIsOnlyForLocations)
{
    TddMorlaithRvw w;
    w.InitializeSystemClerk(0);
    QTabWidget* pages = w.Frm->pgcPseudoForms;
    ASSERT_EQ(w.TabOnTop(), w.Departments.get());
    EXPECT_EQ(w.Departments->GetRecordCount(), 1);
    EXPECT_FALSE(w.Frm->dxCopy->isEnabled());
    pages->setCurrentIndex(1);
    EXPECT_EQ(w.TabOnTop(), w.Locations.get());
    EXPECT_TRUE(w.Frm->dxCopy->isEnabled());
    EXPECT_EQ(w.Locations->GetRecordCount(), 1);
    Run("insert into tblDepartment (ID, LogicalID, Description) values (2, 2, 'Kitchen')");
    pages->setCurrentIndex(2);
    EXPECT_FALSE(w.Frm->dxCopy->isEnabled());
    pages->setCurrentIndex(0);
    EXPECT_EQ(w.Departments->GetRecordCount(), 2) << "reloaded on coming back";
    EXPECT_FALSE(w.Frm->dxCopy->isEnabled());
    // Copy on the toolbar copies the focused location only from the locations page.
    w.Frm->dxCopy->setEnabled(true);
    w.Frm->dxCopy->trigger();
    EXPECT_EQ(Count("tblLocation", "Description like 'Copy of%'"), 0);
    pages->setCurrentIndex(1);
    SelectRows(*w.Locations, {0});
    w.Frm->dxCopy->trigger();
    EXPECT_EQ(Count("tblLocation", "Description = 'Copy of Bar1'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationManager, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
