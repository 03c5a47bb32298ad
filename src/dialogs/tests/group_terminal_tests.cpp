// Through their entry points: the department group dialog, the terminal swap wizard and the
// terminal type selection.

#include "dialogs_fixture.h"

#include "dialogs/department_group_dialog.h"
#include "dialogs/terminal_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace bv::test {
namespace {

class GroupsAndTerminals : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, Description) values (1, 'North')");
        Run("insert into tblDepartmentGroupType (ID, Description) values (1, 'Region')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1), (2, 2, 'Deli', 1), (3, 3, 'Shop', 1)");
        // A selects B, B selects C, C holds the deli; B is used by user "bee".
        Run("insert into tblDepartmentGroup (ID, Description, OrganizationID, DepartmentGroupTypeID, Username) values "
            "(1, 'A', 1, 1, ''), (2, 'B', 1, 1, 'bee'), (3, 'C', 1, 1, '')");
        Run("insert into tblDepartmentGroupDepartmentGroup (DepartmentGroupID, SelDepartmentGroupID) values (1, 2), (2, 3)");
        Run("insert into tblDepartmentGroupDepartment (DepartmentGroupID, DepartmentID) values (3, 2)");
        Run("insert into tblAccessAreaOnline (ID, Description, ParentID) values (1, 'Reports', 0), (2, 'Sales', 1), (3, 'Daily', 2)");
    }
    static QListWidgetItem* Item(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_P(GroupsAndTerminals, AGroupShowsWhatItsSubGroupsHoldAndKeepsItsPasswordAsAHash)
{
    TOrganization north;
    north.ID = 1;
    north.Load();
    TDepartmentGroup a;
    a.ID = 1;
    QStringList groupsListed;
    bool deliTickedAndDisabled = false, cTickedAndDisabled = false, passwordEmptyAndMasked = false;
    QStringList shown;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentGroupMod>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("department_group_dialog"));
        for (int i = 0; i < f->cklDepartmentGroups->count(); ++i)
            groupsListed << f->cklDepartmentGroups->item(i)->text();
        QListWidgetItem* deli = Item(f->cklDepartments, "Deli");
        QListWidgetItem* c = Item(f->cklDepartmentGroups, "C");
        deliTickedAndDisabled = deli && deli->checkState() == Qt::Checked && !(deli->flags() & Qt::ItemIsEnabled);
        cTickedAndDisabled = c && c->checkState() == Qt::Checked && !(c->flags() & Qt::ItemIsEnabled);
        passwordEmptyAndMasked = f->edtPassword->text().isEmpty() && f->edtPassword->echoMode() == QLineEdit::Password;
        Item(f->cklDepartments, "Shop")->setCheckState(Qt::Checked);
        // A username another group has is refused.
        TypeInto(f->edtUsername, QStringLiteral("bee"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        shown = TakeMessages();
        TypeInto(f->edtUsername, QStringLiteral("ay"));
        TypeInto(f->edtPassword, QStringLiteral("s3cret"));
        // Only the third level is ticked: its parent and grandparent come with it.
        QTreeWidgetItemIterator it(f->cltAccessAreas);
        for (; *it; ++it)
            if ((*it)->text(0) == QLatin1String("Daily"))
                (*it)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyDepartmentGroup(&a, nullptr, &north));
    EXPECT_EQ(groupsListed, (QStringList{"B", "C"})) << "never itself";
    EXPECT_TRUE(deliTickedAndDisabled) << "the deli through B and C";
    EXPECT_TRUE(cTickedAndDisabled);
    EXPECT_TRUE(passwordEmptyAndMasked);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Must enter a unique username.")) << shown[0].toStdString();
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(Count("tblDepartmentGroupDepartment", "DepartmentGroupID = 1"), 1) << "the shop only; the deli is B's";
    EXPECT_EQ(Count("tblDepartmentGroupAccessAreaOnline", "DepartmentGroupID = 1"), 3);
    const QString stored = Scalar("select Password from tblDepartmentGroup where ID = 1").toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("s3cret"));
    TDepartmentGroup logon;
    EXPECT_TRUE(logon.LoadByLogon("ay", "s3cret"));

    // Opened again and confirmed without typing a password: the hash stays.
    TDepartmentGroup again;
    again.ID = 1;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentGroupMod>(w);
        if (!f)
            return false;
        EXPECT_TRUE(f->edtPassword->text().isEmpty()) << "the hash is never shown";
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyDepartmentGroup(&again, nullptr, &north));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(Scalar("select Password from tblDepartmentGroup where ID = 1").toString(), stored);
    EXPECT_FALSE(LogLines().join('\n').contains("s3cret"));
}

TEST_P(GroupsAndTerminals, TheSwapWizardRefusesPairsThatCannotBeSwapped)
{
    Run("insert into tblTerminalType (ID, Description) values (1, 'Keyboard'), (2, 'Printer'), (4, 'Touch'), (254, 'Remote'), (255, 'Kiosk')");
    Run("insert into tblTill (LogicalID, Description, TerminalTypeID, RAMVersion) values "
        "(10, 'K1', 1, 3), (11, 'T1', 4, 3), (12, 'P1', 2, 3), (13, 'K2', 1, 4), (3, 'Low', 1, 3)");
    struct Case {
        QString a, b;
        QStringList errors;
        bool warns;
    };
    const Case cases[] = {
        {"", "", {"Please select terminal A. ", "Please select terminal B. ", "Please select two different terminals. "}, false},
        {"K1", "T1", {}, false},
        {"K1", "P1", {"Please select terminals of same type. "}, false},
        {"K1", "K1", {"Please select two different terminals. "}, false},
        {"K1", "K2", {}, true},
    };
    for (const Case& c : cases) {
        TddTillSwap swap(nullptr);
        swap.InitOrganization(0);
        ASSERT_EQ(swap.Frm->cmbTerminalA->count(), 4) << "above logical ID 5 only";
        const auto choose = [](QComboBox* combo, const QString& name) {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemText(i).startsWith(name + "  "))
                    combo->setCurrentIndex(i);
        };
        choose(swap.Frm->cmbTerminalA, c.a);
        choose(swap.Frm->cmbTerminalB, c.b);
        swap.ErrorList.clear();
        swap.WarningList.clear();
        swap.ValidateGUI();
        EXPECT_EQ(swap.ErrorList, c.errors) << c.a.toStdString() << "/" << c.b.toStdString();
        EXPECT_EQ(swap.WarningList, c.warns ? QStringList{"RAM Version mis-match."} : QStringList{});
    }
    // A RAM mismatch asks; accepted, the wizard closes with OK and names both terminals.
    TddTillSwap swap(nullptr);
    swap.InitOrganization(0);
    messages_->Answer(IDOK);
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmTillSwap>(w);
        if (!f)
            return false;
        Grab(f, QStringLiteral("terminal_swap"));
        f->cmbTerminalA->setCurrentIndex(f->cmbTerminalA->findText("K1", Qt::MatchStartsWith));
        f->cmbTerminalB->setCurrentIndex(f->cmbTerminalB->findText("K2", Qt::MatchStartsWith));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    EXPECT_EQ(swap.Direct(), 1);
    EXPECT_TRUE(TakeMessages().join('\n').contains("RAM Version mis-match."));
    ASSERT_NE(swap.GetTillA(), nullptr);
    EXPECT_EQ(swap.GetTillA()->Description, "K1");
    EXPECT_EQ(swap.GetTillB()->Description, "K2");

    // The type selection offers 254 and 255; Cancel gives 0.
    for (const bool ok : {true, false}) {
        TddTerminalTypeSelect select(nullptr);
        QStringList offered;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmTerminalTypeSelect>(w);
            if (!f)
                return false;
            for (int i = 0; i < f->lbData->count(); ++i)
                offered << f->lbData->item(i)->text();
            f->lbData->setCurrentRow(1);
            (ok ? f->btnOK : f->btnCancel)->click();
            return true;
        }});
        EXPECT_EQ(select.Direct(), ok ? 255 : 0);
        EXPECT_EQ(offered, (QStringList{"Remote", "Kiosk"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GroupsAndTerminals, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
