// Module windows, tab states, combos, lookup combos and the small dialogs over a real database
// on both engines.

#include "objects/sales/tests/sales_fixture.h"

#include "core/message_box.h"
#include "framework/application_manager.h"
#include "objects/venue/location.h"
#include "ui/combos.h"
#include "ui/dialog_tab_state.h"
#include "ui/lookup_combo.h"
#include "ui/module_window.h"
#include "ui/small_dialogs.h"
#include "ui/tab_director.h"
#include "ui/frm_logon.h"
#include "core/activity_log.h"
#include "modal_driver.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace bv::test {
namespace {

class UiModules : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetTranslateHook({});
    }
    // One organisation and department; no locations or tills yet.
    void Seed()
    {
        for (const char* table : {"tblLocation", "tblTill", "tblDepartment", "tblOrganization", "tblMember", "tblStock"})
            Run(QStringLiteral("delete from ") + QLatin1String(table));
        Run("insert into tblOrganization (ID, Description) values (1, 'Org')");
        Run("insert into tblDepartment (ID, OrganizationID) values (1, 1)");
    }
    // A window of three pages: tags 0, 99 and 77.
    struct Window : TddBASEModuleDevEx {
        Window()
        {
            CreateForm(form);
            for (const char* name : {"Stock", "Hidden", "Fixed"}) {
                auto* page = new QWidget;
                page->setObjectName(QLatin1String(name));
                page->setLayout(new QVBoxLayout);
                page->layout()->addWidget(new QLabel(QStringLiteral("Page ") + QLatin1String(name)));
                form->pgcPseudoForms->addTab(page, QLatin1String(name));
            }
            SetTabEnabled("ddStock", form->pgcPseudoForms->widget(0));
            form->pgcPseudoForms->widget(1)->setProperty("Tag", 99);
            form->pgcPseudoForms->widget(2)->setProperty("Tag", 77);
            InitializeFormState(form, "Software\\Vemra POS\\Orbisane\\Test\\");
            ActivateFormState();
        }
        ~Window() override
        {
            FinalizeFormState();
            DestroyForm(form);
        }
        QStringList PopupNames()
        {
            CreatePopupItems();
            QStringList names;
            for (QAction* a : PopupDirector->GetPopup()->actions())
                names << a->objectName() + (a->isChecked() ? "+" : "-") + (a->isEnabled() ? "" : "!");
            return names;
        }
        TfrmBASEDevExDialog* form = nullptr;
    };
};

TEST_P(UiModules, TheTabPopupHonoursTagsAndKeepsOneTabVisible)
{
    Window w;
    QTabWidget* pages = w.form->pgcPseudoForms;
    EXPECT_EQ(w.PopupNames(), (QStringList{"i0+", "i2+!"})) << "page 99 is never offered, page 77 cannot be unticked";
    w.OnSelectPopupItem(w.PopupDirector->GetMenuItem("i0"));
    EXPECT_FALSE(pages->isTabVisible(0));
    pages->setTabVisible(1, false);
    TakeMessages();
    w.OnSelectPopupItem(w.PopupDirector->GetMenuItem("i2"));
    EXPECT_TRUE(pages->isTabVisible(2));
    EXPECT_EQ(TakeMessages(), QStringList{"At least one tab must be visible"});
    QAction foreign("x");
    foreign.setObjectName("iX");
    w.OnSelectPopupItem(&foreign); // not a number: nothing happens
    EXPECT_TRUE(pages->isTabVisible(2));
}

TEST_P(UiModules, AnUnavailableTabStateHidesItsPageForGood)
{
    ASSERT_TRUE(SetAvailableByTabName("ddStock", false));
    EXPECT_EQ(Count("tblDialogTabState", "TabName = 'ddStock' and Available = 'N'"), 1);
    EXPECT_FALSE(DialogTabAvailableByTabName("ddStock"));
    EXPECT_TRUE(DialogTabAvailableByTabName("ddNoRow"));
    Window w;
    EXPECT_FALSE(w.form->pgcPseudoForms->isTabVisible(0));
    EXPECT_EQ(w.PopupNames(), QStringList{"i2+!"});
    ASSERT_TRUE(SetAvailableByTabName("ddStock", true));
    EXPECT_EQ(Count("tblDialogTabState"), 1) << "the row is updated, not added";
    EXPECT_TRUE(DialogTabAvailableByTabName("ddStock"));
}

TEST_P(UiModules, TheCatalogueCompletesOnceAndKeepsAvailability)
{
    CreateAppMgr();
    TmgrDialogTabState states;
    states.Load();
    states.CompleteObjects();
    const int known = states.GetCount();
    ASSERT_GT(known, 20);
    states.SetAvailableByTabName("ddStock", false);
    states.SetChanged();
    states.Save();
    EXPECT_EQ(Count("tblDialogTabState"), known);
    TmgrDialogTabState again;
    again.Load();
    again.CompleteObjects();
    EXPECT_EQ(again.GetCount(), known);
    EXPECT_FALSE(again.GetAvailableByTabName("ddStock"));
    EXPECT_EQ(again.ObjectByTabName("ddStock")->DisplayTabName, "Stock");
    EXPECT_EQ(again.ObjectByTabName("ddComm"), nullptr) << "names compare exactly";
    EXPECT_NE(again.ObjectByTabName("ddComm "), nullptr);
    const int id = again.ObjectByTabName("ddStock")->ID;
    EXPECT_FALSE(DialogTabNameExists(id, "ddStock"));
    EXPECT_TRUE(DialogTabNameExists(id + 100000, "ddStock"));
    FreeAppMgr();
}

TEST_P(UiModules, ToolbarArgumentsAndTheModelessRun)
{
    Window w;
    w.SetToolBarEnabled(true, false, false, true, true, true, false);
    EXPECT_TRUE(w.form->dxPrint->isEnabled());
    EXPECT_FALSE(w.form->dxPreview->isEnabled());
    EXPECT_EQ(w.form->dxBar->orientation(), Qt::Vertical);
    w.SetStatusBarText("ready", 0);
    ASSERT_TRUE(w.DirectModeless());
    EXPECT_TRUE(w.form->isVisible()) << "the modeless run returns at once";
    EXPECT_FALSE(w.ModelessClosed);
    GrabForm(w.form, "module_window");
    w.form->dxExit->trigger();
    EXPECT_TRUE(w.ModelessClosed);
    w.AddOpenFormName("frmA");
    EXPECT_TRUE(w.OpenFormNamesExist());
    w.RemoveOpenFormName("FRMA");
    EXPECT_FALSE(w.OpenFormNamesExist());
}

TEST_P(UiModules, TheSimulatedModalRunWaitsInAnEventLoop)
{
    Window w;
    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    QTimer::singleShot(150, [&] { w.form->close(); });
    EXPECT_TRUE(w.DirectFakeModal());
    EXPECT_TRUE(timerRan) << "timers (and links) keep running meanwhile";
}

// ---- combos

TEST_P(UiModules, AutoComboListsOnFirstDropDownAndValidates)
{
    Seed();
    for (int id = 1; id <= 6; ++id)
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (?, ?, ?, ?, 1)",
            {id, id, QString("L%1").arg(id), QString("Zone %1").arg(7 - id)});
    TcxComboBox box;
    TAutoCombo combo(&box, TComboType::ctLocation, " <All>");
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), " <All>");
    EXPECT_FALSE(combo.ListLoaded());
    combo.ComboDropDown();
    ASSERT_GE(combo.List()->GetCount(), 5);
    ASSERT_EQ(box.count(), 1 + combo.List()->GetCount());
    EXPECT_EQ(box.itemText(0), " <All>");
    EXPECT_EQ(box.itemText(1), "Zone 1") << "sorted by display string";
    int changes = 0;
    combo.OnChange = [&](TAutoCombo*) { ++changes; };
    box.setCurrentIndex(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.SelectedObject()->DisplayString(), "Zone 2");
    QStringList errors;
    EXPECT_TRUE(combo.ValidateSelection(&errors));
    box.setCurrentIndex(0);
    EXPECT_FALSE(combo.ValidateSelection(&errors));
    EXPECT_EQ(errors, QStringList{"You must select a Location."});

    TcxComboBox locked;
    TAutoCombo blocked(&locked, TComboType::ctLocation, "Please select a Department first");
    blocked.Locked = true;
    TakeMessages();
    blocked.ForceReload();
    EXPECT_EQ(TakeMessages(), QStringList{"Please select a Department first."});
    EXPECT_FALSE(blocked.ListLoaded());

    CreateAppMgr().SetApplicationType(atFennaroCorporate);
    TcxComboBox sites;
    TAutoCombo department(&sites, TComboType::ctDepartment, {});
    errors.clear();
    department.ValidateSelection(&errors);
    EXPECT_EQ(errors, QStringList{"You must select a Site."});
    FreeAppMgr();

    // The ellipsis reaches the kind's dialog only through the factory the back-office dialogs fill.
    TcxComboBox categories;
    TAutoCombo category(&categories, TComboType::ctCategory, {});
    category.AddEllipsis();
    ActivityWindowQueue().Clear();
    category.ComboButtonClick(1);
    bool logged = false;
    {
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        for (const auto& l : ActivityWindowQueue().Lines())
            logged = logged || l.Text.contains("No handler for ExecuteAddCategory");
    }
    EXPECT_TRUE(logged);
}

TEST_P(UiModules, LookupCombosBindTheirConditionsAndLeaveOutReservedRows)
{
    Seed();
    for (int id = 1; id <= 5; ++id)
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (?, ?, ?, ?, 1)",
            {id, id, QString("L%1").arg(id), QString("Zone %1").arg(id)});
    for (int id = 1; id <= 7; ++id)
        Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (?, ?, ?, 4)", {id, id, QString("T%1").arg(id)});
    Run("insert into tblMember (ID, LogicalID, NameFirst, NameLast) values (1, 1, 'Pat', 'O''Neil')");
    Run("insert into tblMember (ID, LogicalID, NameFirst, NameLast) values (2, 2, 'Sam', 'Lee')");
    Run("insert into tblStock (ID, PLU, Description, CategoryID, IsDeleted) values (1, 19500, 'Gone', 0, 'Y')");
    Run("insert into tblStock (ID, PLU, Description, CategoryID, IsDeleted) values (2, 100, 'Cola', 0, 'N')");

    const auto keys = [](TAutoGridCombo& c) {
        QList<int> ids;
        for (int r = 0; r < c.Director().RowCount(); ++r)
            ids << c.Director().RowValue(r, "KFID").toInt();
        return ids;
    };
    TcxExtLookupComboBox locationBox, tillBox, memberBox, stockBox;
    TAutoGridCombo locations(&locationBox, TComboType::ctLocation);
    ASSERT_TRUE(locations.Execute());
    EXPECT_EQ(keys(locations), (QList<int>{4, 5})) << "locations 1-3 are never offered";
    TAutoGridCombo tills(&tillBox, TComboType::ctTill);
    ASSERT_TRUE(tills.Execute());
    EXPECT_EQ(keys(tills), (QList<int>{6, 7})) << "terminals 1-5 are not offered without a condition";
    TAutoGridCombo members(&memberBox, TComboType::ctMember);
    ASSERT_TRUE(members.Execute({{"M.NameLast", "=", "O'Neil"}}));
    EXPECT_EQ(keys(members), QList<int>{1});
    EXPECT_FALSE(members.LastSql.contains("O'Neil")) << "the value is bound";
    EXPECT_FALSE(members.Execute({{"M.NameLast = '' or 1", "=", 1}})) << "a condition must name a column";
    ASSERT_TRUE(members.Execute());
    members.SetKeyField(2);
    EXPECT_EQ(members.GetFieldValue(), 2);
    EXPECT_EQ(memberBox.currentText(), "Sam Lee");
    QStringList errors;
    EXPECT_TRUE(members.ValidateSelection(&errors));
    members.SetKeyField(0);
    EXPECT_EQ(members.GetFieldValue(), 0);
    EXPECT_FALSE(members.ValidateSelection(&errors));
    EXPECT_EQ(errors, QStringList{"You must select a Member."});
    TAutoGridCombo stock(&stockBox, TComboType::ctStock);
    ASSERT_TRUE(stock.Execute());
    EXPECT_EQ(keys(stock), QList<int>{2}) << "a deleted item is never offered, whatever its PLU";
    locations.Director().ApplyLikeFilter("DESCR", "one 5");
    EXPECT_EQ(keys(locations), QList<int>{5});
}

// ---- small dialogs

TEST_P(UiModules, SmallDialogsTable)
{
    int a = 1, b = 2;
    { // select list: Cancel returns nothing
        TddSelectListQuantum list;
        list.AddItem("First", &a);
        list.AddItem("Second", &b);
        DriveModals({[&](QWidget* w) {
            if (w != list.SelectForm)
                return false;
            GrabForm(w, "select_list");
            list.GridDirector->GridView()->selectAll();
            list.SelectForm->btnCancel->click();
            return true;
        }});
        EXPECT_FALSE(list.Direct());
        EXPECT_EQ(list.GetNextSelectedObject(), nullptr);
    }
    { // select list: a double-click takes the row
        TddSelectListQuantum list;
        list.AddItem("First", &a);
        list.AddItem("Second", &b);
        DriveModals({[&](QWidget* w) {
            if (w != list.SelectForm)
                return false;
            QTableView* view = list.GridDirector->GridView();
            view->selectRow(1);
            emit view->doubleClicked(view->model()->index(1, 0));
            return true;
        }});
        EXPECT_TRUE(list.Direct());
        EXPECT_EQ(list.GetNextSelectedObject(), &b);
        EXPECT_EQ(list.GetNextSelectedObject(), nullptr);
    }
    for (bool deleteAll : {true, false}) { // delete confirmation
        TddDeleteObjectDevExQuantum confirm;
        confirm.AddObject(10, 0, "Ten");
        confirm.AddObject(11, 1, "Eleven");
        confirm.AddObject(12, 1, "Eleven again");
        ASSERT_EQ(confirm.DeleteObjects.size(), 2u) << "one row per record index";
        confirm.InitializeObjectList();
        DriveModals({[&](QWidget* w) {
            if (w != confirm.DeleteForm)
                return false;
            GrabForm(w, "delete_confirmation");
            (deleteAll ? confirm.DeleteForm->btnDeleteAll : confirm.DeleteForm->btnCancel)->click();
            return true;
        }});
        EXPECT_EQ(confirm.Direct(), deleteAll ? 1 : 2);
        for (const auto& d : confirm.DeleteObjects)
            EXPECT_EQ(d.Selected, deleteAll);
    }
    { // the new-password rule
        TfrmPasswordWizard wizard;
        const struct {
            const char* password;
            bool ok;
        } cases[] = {{"abcdefgh", false}, {"1234567890", false}, {"abc1234", false}, {"abcd1234", true}, {"Secr3t!x", true}};
        for (const auto& c : cases) {
            wizard.edtNewPassword->setText(c.password);
            wizard.edtConfirmPassword->setText(c.password);
            EXPECT_EQ(wizard.btnFinish->isEnabled(), c.ok) << c.password;
        }
        wizard.edtConfirmPassword->setText("abcd1235");
        EXPECT_FALSE(wizard.btnFinish->isEnabled());
        GrabForm(&wizard, "password_wizard");
    }
    { // edit string list: Enter adds the typed line, even an empty one
        TddEditStringList edit;
        edit.EditForm->show();
        TypeInto(edit.EditForm->edtString, "one");
        QTest::keyClick(edit.EditForm->edtString, Qt::Key_Return);
        QTest::keyClick(edit.EditForm->edtString, Qt::Key_Return);
        EXPECT_EQ(edit.GetStrings(), (QStringList{"one", ""}));
        GrabForm(edit.EditForm, "edit_string_list");
    }
}

TEST(UiHelpers, StopwatchesAndCheckLists)
{
    TStopwatchDirector watches;
    watches.Start(3);
    EXPECT_EQ(watches.Msecs(3), 0) << "running";
    QTest::qWait(60);
    watches.Stop(3);
    EXPECT_GE(watches.Msecs(3), 50);
    EXPECT_LT(watches.Msecs(3), 5000);
    EXPECT_EQ(watches.Msecs(0), 0);
    EXPECT_EQ(watches.Msecs(11), 0);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    watches.SetStartDateTime(4, start);
    watches.SetStopDateTime(4, start.addSecs(25 * 3600));
    EXPECT_EQ(watches.Msecs(4), 25LL * 3600 * 1000) << "the true elapsed time, not modulo a day";

    QListWidget box;
    TCheckListDirector list(&box);
    ASSERT_TRUE(list.Bound());
    list.AddItem("Beer", false);
    list.AddItem("Wine", false);
    list.AddItem("beer", true);
    EXPECT_TRUE(list.GetItemByIndex(0)) << "a text already there checks the earlier item";
    EXPECT_FALSE(list.GetItemByIndex(2));
    EXPECT_TRUE(list.GetItemByName("BEER"));
    EXPECT_TRUE(list.SetItemByName("none", true));
    EXPECT_EQ(list.CountChecked(), 1);
    QComboBox other;
    EXPECT_FALSE(TCheckListDirector(&other).Bound());
}

INSTANTIATE_TEST_SUITE_P(Engines, UiModules, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
