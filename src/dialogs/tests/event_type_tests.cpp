// Event types through their entry functions, as the site's other modules open them, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/events/event_type_dialog.h"
#include "framework/application_manager.h"
#include "ui/combos.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace bv::test {
namespace {

class EventTypes : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterBackOfficeDialogs();
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription) values (10, 10, 'BAR1', 'Main bar'), (11, 11, 'KSK', 'Kiosk')");
        Run("insert into tblEventType (ID, Code, Description, NonProfitStaffRate) values (1, 'FB', 'Football', 5)");
        Run("insert into tblEventTypeLocation (EventTypeID, LocationID) values (1, 11)");
    }
    static int RowOfLocation(TddEventTypeLocationSelDevExTab& tab, const QString& name) { return RowOf(tab, 1, name); }
};

TEST_P(EventTypes, TickingAgainKeepsOneRowAndTheStaffRateIsStoredWhole)
{
    TmgrEventType list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    TEventType* football = list.GetItem(0);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmEventTypeMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("event_type_dialog"));
        auto* director = dynamic_cast<TddEventTypeMod*>(TDialogDirector::ByForm(f));
        auto* tab = director->LocationTab();
        const int bar = RowOfLocation(*tab, QStringLiteral("Main bar")), kiosk = RowOfLocation(*tab, QStringLiteral("Kiosk"));
        EXPECT_EQ(tab->PopulateGridRow(kiosk, 0).toBool(), true);
        tab->UpdateGridData(bar, 0, true);
        tab->UpdateGridData(bar, 0, false);
        tab->UpdateGridData(bar, 0, true);
        tab->UpdateGridData(kiosk, 0, false);
        TypeInto(f->edtNonProfitStaffRate, QStringLiteral("12.7%"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunObjectDialog(QStringLiteral("ExecuteModifyEventType"), football, &list, nullptr, nullptr));
    ASSERT_TRUE(football->Save());
    EXPECT_EQ(Count("tblEventTypeLocation", "EventTypeID = 1 and LocationID = 10"), 1);
    EXPECT_EQ(Count("tblEventTypeLocation", "EventTypeID = 1"), 1);
    EXPECT_EQ(Scalar("select NonProfitStaffRate from tblEventType where ID = 1").toDouble(), 12.0);

    // Added on the loaded list, with the same description refused first.
    QStringList shown;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmEventTypeMod>(w);
        if (!f)
            return false;
        TypeInto(f->edtDescription, QStringLiteral("Football"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        shown = TakeMessages();
        TypeInto(f->edtDescription, QStringLiteral("Concert"));
        auto* tab = dynamic_cast<TddEventTypeMod*>(TDialogDirector::ByForm(f))->LocationTab();
        tab->SelectAll(true);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(RunObjectDialog(QStringLiteral("ExecuteAddEventType"), nullptr, &list, nullptr, nullptr));
    list.Save();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].trimmed(), "Error : Description already exists.");
    EXPECT_EQ(Count("tblEventTypeLocation", "EventTypeID = (select ID from tblEventType where Description = 'Concert')"), 2);
}

TEST_P(EventTypes, WithoutEventsItIsTheParLevelDialog)
{
    // The edition is the process's: later tests run without one again.
    const std::unique_ptr<void, void (*)(void*)> edition(&CreateAppMgr(), [](void*) { FreeAppMgr(); });
    AppMgr->SetApplicationType(atBrenvault);
    TmgrEventType list;
    list.Load();
    QString caption;
    bool detailsShown = true;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmEventTypeMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("par_level_dialog"));
        caption = f->windowTitle();
        detailsShown = f->pnlDetails->isVisible();
        TypeInto(f->edtDescription, QString(65, QLatin1Char('p')));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        f->reject();
        return true;
    }});
    EXPECT_FALSE(ExecuteAddEventType(&list, nullptr, nullptr));
    EXPECT_EQ(caption, "Add/Modify Par Level");
    EXPECT_FALSE(detailsShown);
    const QStringList errors = TakeMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].trimmed(), "Error : Description must not be longer than 64 characters.");
    AppMgr->SetApplicationType(atOrbisane);
}

INSTANTIATE_TEST_SUITE_P(Engines, EventTypes, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
