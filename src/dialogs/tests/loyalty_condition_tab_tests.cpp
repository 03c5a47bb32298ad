// The member type's loyalty conditions page, on both engines.

#include "dialogs_fixture.h"

#include "dialogs/members/loyalty_condition_tab.h"

#include <QListWidget>
#include <QTabWidget>

namespace bv::test {
namespace {

class LoyaltyConditionTab : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLoyaltyCondition (ID, Description, OrganizationID) values (1, 'Happy hour', 1), (2, 'Weekend', 1), (3, 'Elsewhere', 2)");
        Run("insert into tblMemberType (ID, LogicalID, Description, OrganizationID) values (5, 5, 'Gold', 1)");
        Run("insert into tblMemberTypeLoyaltyCondition (MemberTypeID, LoyaltyConditionID) values (5, 1), (5, 3)");
    }
    static void Tick(QListWidget* list, const QString& text, bool on)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_P(LoyaltyConditionTab, OnlyTheOrganisationsConditionsAreListedAndATickedAgainRowComesBack)
{
    TMemberType gold;
    gold.ID = 5;
    gold.Load();
    QTabWidget host;
    TddMemberTypeLoyaltyConditionSelTab tab(nullptr);
    tab.InitializePC(&host);
    EXPECT_EQ(host.tabText(0), "Loyalty Conditions");
    tab.InitializeMemberType(&gold);
    QListWidget* list = tab.TabForm()->clsObjects;
    ASSERT_EQ(list->count(), 2) << "the other organisation's condition is not listed";
    EXPECT_EQ(list->item(0)->text(), "Happy hour");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    Tick(list, "Happy hour", false);
    tab.CopyGUIToObject();
    Tick(list, "Happy hour", true);
    Tick(list, "Weekend", true);
    tab.FinalizeMemberType(&gold);
    ASSERT_TRUE(gold.Save());
    EXPECT_EQ(Count("tblMemberTypeLoyaltyCondition", "MemberTypeID = 5 and LoyaltyConditionID = 1"), 1);
    EXPECT_EQ(Count("tblMemberTypeLoyaltyCondition", "MemberTypeID = 5 and LoyaltyConditionID = 2"), 1);
    EXPECT_EQ(Count("tblMemberTypeLoyaltyCondition", "MemberTypeID = 5 and LoyaltyConditionID = 3"), 0) << "stays removed";
    tab.Finalize();
    EXPECT_EQ(host.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoyaltyConditionTab, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
