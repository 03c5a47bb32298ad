// The department dialog's link lists, franchise fees, default keypad, budget template, rosters
// and loyalty disclaimer, stored with the department on both engines.

#include "dialogs_fixture.h"

#include "dialogs/department_dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace bv::test {
namespace {

class DepartmentLists : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Staff', 1), (2, 2, 'Managers', 1), (3, 3, 'Elsewhere', 2)");
        Run("insert into tblKeypad (ID, LogicalID, Description, OrganizationID) values (4, 4, 'Bar keys', 1)");
        Run("insert into tblExpense (ID, Description) values (6, 'Rent'), (7, 'Power')");
        Run("insert into tblFranchiseFee (ID, Description) values (8, 'Brand'), (9, 'Marketing')");
        Run("insert into tblRosterType (ID, Description, OrganizationID) values (5, 'Weekend', 1)");
        Run("insert into tblBudgetTemplate (ID, Description, OrganizationID) values (3, 'Monthly', 1)");
        Run("insert into tblDepartmentClerkType (DepartmentID, ClerkTypeID) values (1, 1)");
        Run("insert into tblDepartmentFranchiseFee (DepartmentID, FranchiseFeeID, FeeRate) values (1, 8, 5)");
    }
    static QListWidgetItem* Item(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static int FeeRow(QTableWidget* grid, const QString& fee)
    {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1)->text() == fee)
                return row;
        return -1;
    }
};

TEST_P(DepartmentLists, TheListsFeesKeypadTemplateRostersAndDisclaimerAreStoredWithTheDepartment)
{
    TOrganization north;
    north.ID = 1;
    north.Load();
    TDepartment bar;
    bar.ID = 1;
    QStringList clerkTypesListed;
    QString ignoredRate;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentMod>(w);
        if (!f)
            return false;
        for (int i = 0; i < f->cklClerkTypes->count(); ++i)
            clerkTypesListed << f->cklClerkTypes->item(i)->text() + (f->cklClerkTypes->item(i)->checkState() == Qt::Checked ? "+" : "");
        Item(f->cklClerkTypes, "Staff")->setCheckState(Qt::Unchecked);
        Item(f->cklClerkTypes, "Managers")->setCheckState(Qt::Checked);
        Item(f->cklKeypads, "Bar keys")->setCheckState(Qt::Checked);
        Item(f->cklExpense, "Power")->setCheckState(Qt::Checked);
        QTableWidget* fees = f->cxReview;
        const int marketing = FeeRow(fees, "Marketing"), brand = FeeRow(fees, "Brand");
        fees->item(marketing, 2)->setText("9.99"); // not enabled: ignored
        ignoredRate = fees->item(marketing, 2)->text();
        fees->item(marketing, 0)->setCheckState(Qt::Checked);
        fees->item(marketing, 2)->setText("2.5");
        fees->item(marketing, 3)->setCheckState(Qt::Checked);
        fees->item(brand, 0)->setCheckState(Qt::Unchecked);
        f->cmbKeypad->setCurrentIndex(f->cmbKeypad->findData(4));
        f->cmbBudgetTemplate->setCurrentIndex(f->cmbBudgetTemplate->findData(3));
        f->cmbRosterType[0]->showPopup();
        f->cmbRosterType[0]->setCurrentIndex(f->cmbRosterType[0]->findData(5));
        f->cmbRosterType[0]->hidePopup();
        f->mmoLoyaltyDisclaimer->setPlainText("Points expire after a year.");
        Grab(f, QStringLiteral("department_dialog_lists"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyDepartment(&bar, nullptr, &north));
    ASSERT_TRUE(bar.Save());
    EXPECT_EQ(clerkTypesListed, (QStringList{"Staff+", "Managers"})) << "the organisation's clerk types, the linked one ticked";
    EXPECT_EQ(ignoredRate, "0.00");
    EXPECT_EQ(Count("tblDepartmentClerkType", "DepartmentID = 1"), 1);
    EXPECT_EQ(Count("tblDepartmentClerkType", "DepartmentID = 1 and ClerkTypeID = 2"), 1);
    EXPECT_EQ(Count("tblDepartmentKeypad", "DepartmentID = 1 and KeypadID = 4"), 1);
    EXPECT_EQ(Count("tblDepartmentExpense", "DepartmentID = 1 and ExpenseID = 7"), 1);
    EXPECT_EQ(Count("tblDepartmentExpense", "DepartmentID = 1"), 1);
    EXPECT_EQ(Count("tblDepartmentFranchiseFee", "DepartmentID = 1"), 1);
    EXPECT_EQ(Count("tblDepartmentFranchiseFee", "DepartmentID = 1 and FranchiseFeeID = 9 and FeeRate = 2.5 and IsGross = 'Y'"), 1);
    EXPECT_EQ(Count("tblDepartment", "ID = 1 and DefaultKeypadID = 4 and BudgetTemplateID = 3 and SundayRosterTypeID = 5 "
                                      "and MondayRosterTypeID = 0 and LoyaltyDisclaimer = 'Points expire after a year.'"),
              1);
}

TEST_P(DepartmentLists, JobCodesMemberTypesAndTheWeeklyTakingsTypeAreStoredWithTheDepartment)
{
    Run("insert into tblJobCode (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Barista', 1), (2, 2, 'Cook', 1), "
        "(3, 3, 'Driver', 2)");
    Run("insert into tblMemberType (ID, LogicalID, Description) values (1, 1, 'Gold'), (2, 2, 'Silver')");
    Run("insert into tblWeeklyTakingsType (ID, Description) values (4, 'Bars')");
    Run("insert into tblDepartmentJobCode (DepartmentID, JobCodeID) values (1, 1)");
    Run("insert into tblDepartmentmemberType (DepartmentID, MemberTypeID) values (1, 1)");
    TOrganization north;
    north.ID = 1;
    north.Load();
    TDepartment bar;
    bar.ID = 1;
    QStringList jobCodesListed, memberTypesListed;
    const auto listed = [](QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "");
        return texts;
    };
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDepartmentMod>(w);
        if (!f)
            return false;
        jobCodesListed = listed(f->cklJobCodes);
        memberTypesListed = listed(f->cklMemberTypes);
        Item(f->cklJobCodes, "Barista")->setCheckState(Qt::Unchecked);
        Item(f->cklJobCodes, "Cook")->setCheckState(Qt::Checked);
        // Unticked and ticked again: the stored link stays, no second one.
        Item(f->cklMemberTypes, "Gold")->setCheckState(Qt::Unchecked);
        Item(f->cklMemberTypes, "Gold")->setCheckState(Qt::Checked);
        Item(f->cklMemberTypes, "Silver")->setCheckState(Qt::Checked);
        f->cmbWeeklyTakingsType->setCurrentIndex(f->cmbWeeklyTakingsType->findData(4));
        f->pgcDetails->setCurrentWidget(f->tabMemberTypes);
        Grab(f, QStringLiteral("department_dialog_member_types"));
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        return true;
    }});
    const int goldLink = Scalar("select ID from tblDepartmentmemberType where MemberTypeID = 1").toInt();
    ASSERT_TRUE(ExecuteModifyDepartment(&bar, nullptr, &north));
    ASSERT_TRUE(bar.Save());
    EXPECT_EQ(jobCodesListed, (QStringList{"Barista+", "Cook"})) << "the organisation's job codes, the linked one ticked";
    EXPECT_EQ(memberTypesListed, (QStringList{"Gold+", "Silver"}));
    EXPECT_EQ(Count("tblDepartmentJobCode", "DepartmentID = 1"), 1);
    EXPECT_EQ(Count("tblDepartmentJobCode", "DepartmentID = 1 and JobCodeID = 2"), 1);
    EXPECT_EQ(Count("tblDepartmentmemberType", "DepartmentID = 1"), 2);
    EXPECT_EQ(Scalar("select ID from tblDepartmentmemberType where MemberTypeID = 1").toInt(), goldLink);
    EXPECT_EQ(Count("tblDepartment", "ID = 1 and WeeklyTakingsTypeID = 4"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DepartmentLists, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
