// Departments: the page of the location manager and the department dialog, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/department_dialog.h"
#include "dialogs/department_tab.h"
#include "ui/small_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class Departments : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, Description) values (1, 'North'), (2, 'South')");
        Run("insert into tblTaxStyle (ID, Description) values (1, 'Added')");
        for (int id = 1; id <= 6; ++id)
            Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (?, ?, ?, 1, 10)",
                {id, id, QStringLiteral("Tax %1").arg(id)});
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID, TaxLevel01) values "
            "(1, 4, 'Bar', 1, 1), (2, 9, 'Kitchen', 2, 1), (3, 2, 'Shop', 1, 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Main bar', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, 10, 'Till 7')");
        // Clerk 7 is bound to organisation 1 and may use Bar and Kitchen.
        Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (5, 5, 'Managers', 1)");
        Run("insert into tblClerk (LogicalID, FullName, ClerkTypeID) values (7, 'Sam', 5)");
        Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (5, 1), (5, 2)");
    }
    // Runs the add on the tab, typing the description into the dialog and pressing OK.
    void AddThroughDialog(TddDepartmentDevExQuantumTab& tab, const QString& description, std::vector<ModalStep> more = {})
    {
        std::vector<ModalStep> steps{[&](QWidget* w) {
            auto* f = Modal<TfrmDepartmentMod>(w);
            if (!f)
                return false;
            Grab(f, QStringLiteral("department_dialog"));
            TypeInto(f->edtDescription, description);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        }};
        steps.insert(steps.end(), more.begin(), more.end());
        DriveModals(std::move(steps));
        tab.ExecuteAddItem();
    }
};

TEST_P(Departments, ANewDepartmentIsStoredWithTheNextLogicalIDAndAnEmptyDefaultLocationList)
{
    TddDepartmentDevExQuantumTab tab;
    tab.InitializeSystemClerk(0, false);
    tab.ExecuteReloadData();
    ASSERT_EQ(tab.GetRecordCount(), 3);
    QString shownID;
    int locationEntries = -1;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentMod>(w);
        if (!f)
            return false;
        shownID = f->edtLogicalID->text();
        locationEntries = f->cmbLocation->count();
        TypeInto(f->edtDescription, QStringLiteral("Terrace"));
        f->cmbTaxLevel[1]->setCurrentIndex(f->cmbTaxLevel[1]->findData(2));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    tab.ExecuteAddItem();
    EXPECT_EQ(shownID, "10");
    EXPECT_EQ(locationEntries, 1) << "only <None>";
    EXPECT_EQ(Scalar("select LogicalID from tblDepartment where Description = 'Terrace'").toInt(), 10);
    EXPECT_EQ(Scalar("select TaxLevel02 from tblDepartment where Description = 'Terrace'").toInt(), 2);
    EXPECT_EQ(tab.GetRecordCount(), 4);
    EXPECT_TRUE(TakeMessages().isEmpty()) << "no clerk type, no question";
}

TEST_P(Departments, AClerkOfAnOrganisationSeesItsDepartmentsAndIsAskedToLinkANewOne)
{
    TddDepartmentDevExQuantumTab tab;
    tab.InitializeSystemClerk(7, false);
    tab.ExecuteReloadData();
    ASSERT_EQ(tab.GetRecordCount(), 1) << "organisation 1 and the clerk type's departments: Bar";
    EXPECT_EQ(tab.PopulateGridRow(0, 0).toString(), "Bar");

    bool organisationLocked = false;
    messages_->Answer(IDNO);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentMod>(w);
        if (!f)
            return false;
        organisationLocked = !f->cmbOrganization->isEnabled() && f->cmbOrganization->currentData().toInt() == 1;
        TypeInto(f->edtDescription, QStringLiteral("Patio"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    tab.ExecuteAddItem();
    EXPECT_TRUE(organisationLocked);
    EXPECT_EQ(TakeMessages(), QStringList{"Add \"Patio\" to clerk type \"Managers\" available Departments?"});
    EXPECT_EQ(Scalar("select OrganizationID from tblDepartment where Description = 'Patio'").toInt(), 1);
    EXPECT_EQ(Count("tblDepartmentClerkType", "DepartmentID = (select ID from tblDepartment where Description = 'Patio')"), 0);
    EXPECT_EQ(tab.GetRecordCount(), 1) << "not linked, so not listed";

    messages_->Answer(IDYES);
    AddThroughDialog(tab, QStringLiteral("Deck"));
    EXPECT_EQ(Count("tblDepartmentClerkType", "ClerkTypeID = 5 and DepartmentID = (select ID from tblDepartment where Description = 'Deck')"), 1);
    EXPECT_EQ(tab.GetRecordCount(), 2);
}

TEST_P(Departments, TaxLevelsOneToFourChangedAskTheTillsForTheirTaxes)
{
    struct Case {
        int level; // combo index 0..7
        int updates;
    };
    for (const Case c : {Case{1, 1}, Case{4, 0}}) {
        Run("delete from tblTillUpdate");
        TddDepartmentDevExQuantumTab tab;
        tab.InitializeSystemClerk(0, false);
        tab.ExecuteReloadData();
        SelectRows(tab, {RowOf(tab, 0, "Bar")});
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmDepartmentMod>(w);
            if (!f)
                return false;
            QComboBox* combo = f->cmbTaxLevel[std::size_t(c.level)];
            combo->setCurrentIndex(combo->findData(c.level == 1 ? 3 : 5));
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        }});
        tab.ExecuteModifyItem();
        EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 2"), c.updates) << "tax level " << c.level + 1;
    }
    EXPECT_EQ(Scalar("select TaxLevel02 from tblDepartment where ID = 1").toInt(), 3);
    EXPECT_EQ(Scalar("select TaxLevel05 from tblDepartment where ID = 1").toInt(), 5);
}

TEST_P(Departments, ADepartmentWithALocationIsRefusedWhileTheOthersAreDeleted)
{
    TddDepartmentDevExQuantumTab tab;
    tab.InitializeSystemClerk(0, false);
    tab.ExecuteReloadData();
    SelectRows(tab, {RowOf(tab, 0, "Bar"), RowOf(tab, 0, "Shop")});
    QStringList listed;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDeleteObjectDevExQuantum>(w);
        if (!f)
            return false;
        f->btnDeleteAll->click();
        return true;
    }});
    tab.ExecuteDeleteItem();
    EXPECT_EQ(TakeMessages(), QStringList{"Department \"Bar\" is assigned to a location and cannot be deleted."});
    EXPECT_EQ(Scalar("select IsDeleted from tblDepartment where ID = 1").toString(), "N");
    EXPECT_EQ(Scalar("select IsDeleted from tblDepartment where ID = 3").toString(), "Y");
    EXPECT_EQ(tab.GetRecordCount(), 2);
}

TEST_P(Departments, TheDialogRefusesWhatCannotBeStored)
{
    struct Case {
        QString description;
        QString error; // empty: accepted
    };
    const Case cases[] = {
        {"", "Error : Must enter a Description."},
        {"Kitchen", "Error : Description already exists. "},
        {QString(65, 'x'), "Error : Description must not be longer than 64 characters."},
        {QString(64, 'y'), ""},
    };
    for (const Case& c : cases) {
        TmgrDepartment list;
        TddDepartmentMod director(nullptr);
        director.InitializeAdd(&list);
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmDepartmentMod>(w);
            if (!f)
                return false;
            TypeInto(f->edtDescription, c.description);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }});
        EXPECT_EQ(director.DirectBoolean(), c.error.isEmpty()) << c.description.toStdString();
        const QStringList shown = TakeMessages();
        EXPECT_EQ(shown.isEmpty() ? QString() : shown.front().trimmed(), c.error.trimmed()) << c.description.toStdString();
        EXPECT_EQ(list.GetCount(), c.error.isEmpty() ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Departments, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
