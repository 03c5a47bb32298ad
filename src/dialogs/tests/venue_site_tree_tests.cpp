// The site tree on both engines: its shape under the filters, the removals, the drops its table
// allows, finding a terminal, and a clerk with view-only rights who changes nothing.

#include "dialogs_fixture.h"

#include "dialogs/venue/site_tree_tab.h"
#include "ui/access_rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class SiteTree : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblDepartmentGroupType (ID, Description) values (1, 'Region')");
        Run("insert into tblDepartmentGroup (ID, Description, OrganizationID, DepartmentGroupTypeID) values "
            "(1, 'Coast', 1, 1), (2, 'Hills', 1, 1), (3, 'Plain', 2, 1)");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID, IsDeleted) values "
            "(1, 1, 'Bar', 1, 'N'), (2, 2, 'Deli', 1, 'N'), (3, 3, 'Shop', 2, 'N'), (4, 4, 'Gone', 1, 'Y')");
        Run("insert into tblDepartmentGroupDepartment (DepartmentGroupID, DepartmentID) values (1, 1), (1, 2), (3, 3), (1, 4)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values "
            "(10, 10, 'B1', 'Bar1', 1), (11, 11, 'D1', 'Deli1', 2), (12, 12, 'S1', 'Shop1', 3), (13, 13, 'Old', 'Old', 4)");
        Run("insert into tblTill (ID, LogicalID, LocationID, Description, IsDeleted) values "
            "(21, 6, 10, 'Six', 'N'), (22, 7, 11, 'Seven', 'N'), (23, 8, 12, 'Eight', 'N'), (24, 9, 10, 'Nine', 'Y'), (25, 14, 13, 'Lost', 'N')");
    }
    void TearDown() override
    {
        SetLogonRights(std::nullopt);
        tab_.reset();
        DialogsTest::TearDown();
    }
    TddSiteQuantumTreeListTab& Tab()
    {
        if (!tab_) {
            tab_ = std::make_unique<TddSiteQuantumTreeListTab>();
            tab_->Frm->cmbOrganization->setCurrentIndex(0);
            tab_->Frm->chkHidegroups->setChecked(false);
            tab_->Frm->edtSiteDescription->clear();
            tab_->InitializeSystemClerk(0);
            tab_->ExecuteReloadData();
        }
        return *tab_;
    }
    // Every node as its path ("North/Coast/Bar"), in tree order.
    QStringList Paths()
    {
        QStringList paths;
        QTreeWidgetItemIterator it(Tab().Frm->cxTreeView);
        for (; *it; ++it) {
            QStringList path;
            for (QTreeWidgetItem* n = *it; n; n = n->parent())
                path.prepend(n->text(0));
            paths << path.join('/');
        }
        return paths;
    }
    QTreeWidgetItem* Node(const QString& path)
    {
        QTreeWidgetItemIterator it(Tab().Frm->cxTreeView);
        for (; *it; ++it) {
            QStringList p;
            for (QTreeWidgetItem* n = *it; n; n = n->parent())
                p.prepend(n->text(0));
            if (p.join('/') == path)
                return *it;
        }
        return nullptr;
    }
    std::unique_ptr<TddSiteQuantumTreeListTab> tab_;
};

TEST_P(SiteTree, TheTreeFollowsTheFiltersAndNeverShowsDeletedObjects)
{
    QStringList all = Paths();
    EXPECT_TRUE(all.contains("North/Coast/Bar/Bar1/Six")) << all.join('\n').toStdString();
    EXPECT_TRUE(all.contains("North/Coast/Deli/Deli1/Seven"));
    EXPECT_TRUE(all.contains("North/Hills"));
    EXPECT_TRUE(all.contains("South/Plain/Shop/Shop1/Eight"));
    for (const QString& p : all)
        EXPECT_FALSE(p.contains("Gone") || p.contains("Nine") || p.contains("Lost")) << p.toStdString();
    Grab(Tab().Frm, QStringLiteral("site_tree"));

    Tab().Frm->chkHidegroups->setChecked(true);
    all = Paths();
    EXPECT_TRUE(all.contains("North/Bar/Bar1/Six")) << all.join('\n').toStdString();
    EXPECT_TRUE(all.contains("South/Shop/Shop1/Eight"));
    EXPECT_EQ(all.count("North/Bar"), 1);
    for (const QString& p : all)
        EXPECT_FALSE(p.contains("Coast")) << p.toStdString();

    // One organisation chosen: the other appears without children.
    Tab().Frm->cmbOrganization->setCurrentIndex(Tab().Frm->cmbOrganization->findData(1));
    all = Paths();
    EXPECT_TRUE(all.contains("South"));
    for (const QString& p : all)
        EXPECT_FALSE(p.startsWith("South/")) << p.toStdString();
    EXPECT_TRUE(all.contains("North/Bar/Bar1/Six"));
}

TEST_P(SiteTree, RemovingDetachesTillsAndLocationsAndUnlinksSites)
{
    const struct {
        const char* path;
        const char* question;
        const char* check;
    } cases[] = {
        {"North/Coast/Bar/Bar1/Six", "Sure to remove till 'Six'?", "select count(*) from tblTill where ID = 21 and LocationID = 0 and IsDeleted = 'N'"},
        {"North/Coast/Deli/Deli1", "Sure to remove location 'Deli1'?", "select count(*) from tblLocation where ID = 11 and DepartmentID = 0"},
        {"South/Plain/Shop", "Sure to remove site 'Shop'?",
         "select 1 - count(*) from tblDepartmentGroupDepartment where DepartmentGroupID = 3 and DepartmentID = 3"},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* node = Node(c.path);
        ASSERT_NE(node, nullptr) << c.path;
        Tab().Frm->cxTreeView->setCurrentItem(node);
        Tab().ExecuteDeleteItem();
        EXPECT_EQ(TakeMessages(), QStringList{c.question});
        EXPECT_EQ(Scalar(c.check).toInt(), 1) << c.path;
        EXPECT_EQ(Node(c.path), nullptr) << c.path;
    }
    EXPECT_EQ(Count("tblDepartment", "ID = 3 and IsDeleted = 'N'"), 1) << "the site itself stays";
    // A site group cannot be removed here.
    Tab().Frm->cxTreeView->setCurrentItem(Node("North/Hills"));
    Tab().ExecuteDeleteItem();
    EXPECT_TRUE(TakeMessages().isEmpty());
    EXPECT_EQ(Count("tblDepartmentGroup", "ID = 2"), 1);
}

TEST_P(SiteTree, DropsFollowTheTable)
{
    const struct {
        const char* dragged;
        const char* target;
        bool allowed;
    } cases[] = {
        {"North/Coast/Bar", "North/Coast", false},              // already its group
        {"North/Coast/Bar", "South/Plain", false},              // a group of another organisation
        {"North/Coast/Bar/Bar1", "North/Coast/Bar", false},     // already its site
        {"North/Coast/Bar/Bar1", "South/Plain/Shop", false},    // a site of another organisation
        {"North/Coast/Bar/Bar1/Six", "North/Coast/Bar/Bar1", false},
        {"North/Coast", "North/Hills", false},                  // groups are not dragged
        {"North/Coast/Bar/Bar1/Six", "North/Hills", false},     // a till goes only onto a location
        {"North/Coast/Bar", "North/Hills", true},
        {"North/Coast/Bar/Bar1", "North/Coast/Deli", true},
        {"North/Coast/Deli/Deli1/Seven", "South/Plain/Shop/Shop1", true},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* dragged = Node(c.dragged);
        QTreeWidgetItem* target = Node(c.target);
        ASSERT_TRUE(dragged && target) << c.dragged << " -> " << c.target;
        EXPECT_EQ(Tab().DropAllowed(dragged, target), c.allowed) << c.dragged << " -> " << c.target;
        EXPECT_EQ(Tab().Drop(dragged, target), c.allowed) << c.dragged << " -> " << c.target;
    }
    EXPECT_EQ(Count("tblDepartmentGroupDepartment", "DepartmentGroupID = 2 and DepartmentID = 1"), 1);
    EXPECT_EQ(Count("tblDepartmentGroupDepartment", "DepartmentGroupID = 1 and DepartmentID = 1"), 1) << "its other links stay";
    EXPECT_EQ(Scalar("select DepartmentID from tblLocation where ID = 10").toInt(), 2);
    EXPECT_EQ(Scalar("select LocationID from tblTill where ID = 22").toInt(), 12);
    const QStringList all = Paths();
    EXPECT_TRUE(all.contains("North/Hills/Bar")) << all.join('\n').toStdString();
    EXPECT_TRUE(all.contains("North/Coast/Deli/Bar1/Six"));
    EXPECT_TRUE(all.contains("South/Plain/Shop/Shop1/Seven"));
}

TEST_P(SiteTree, FindingATerminalSelectsItsNodeOrSaysItIsNotThere)
{
    Tab().Frm->cxTreeView->collapseAll();
    Tab().Frm->edtExpandTill->setText("7.6");
    QTest::mouseClick(Tab().Frm->btnGotoTill, Qt::LeftButton);
    QTreeWidgetItem* found = Tab().Frm->cxTreeView->currentItem();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(0), "Seven");
    EXPECT_TRUE(found->parent()->isExpanded() && found->parent()->parent()->parent()->isExpanded());
    Tab().Frm->edtExpandTill->setText("12");
    QTest::mouseClick(Tab().Frm->btnGotoTill, Qt::LeftButton);
    EXPECT_EQ(TakeMessages(), QStringList{"Could not find Terminal ID 12"});
}

TEST_P(SiteTree, AClerkWithViewOnlyRightsChangesNothing)
{
    TAccessRights rights{};
    rights.fill(aaViewOnly);
    SetLogonRights(rights);
    const struct {
        const char* dragged;
        const char* target;
    } drops[] = {{"North/Coast/Bar", "North/Hills"}, {"North/Coast/Bar/Bar1", "North/Coast/Deli"}, {"North/Coast/Bar/Bar1/Six", "North/Coast/Deli/Deli1"}};
    for (const auto& d : drops)
        EXPECT_FALSE(Tab().Drop(Node(d.dragged), Node(d.target))) << d.dragged;
    for (const char* path : {"North", "North/Coast/Bar/Bar1/Six", "North/Coast/Bar/Bar1", "North/Coast/Bar"}) {
        Tab().Frm->cxTreeView->setCurrentItem(Node(path));
        Tab().ExecuteDeleteItem();
    }
    const QStringList refusals = TakeMessages();
    EXPECT_EQ(refusals.size(), 7) << refusals.join('\n').toStdString();
    for (const QString& r : refusals)
        EXPECT_TRUE(r.startsWith("Access denied")) << r.toStdString();
    EXPECT_EQ(Count("tblDepartmentGroupDepartment"), 4);
    EXPECT_EQ(Scalar("select DepartmentID from tblLocation where ID = 10").toInt(), 1);
    EXPECT_EQ(Scalar("select LocationID from tblTill where ID = 21").toInt(), 10);
    EXPECT_EQ(Count("tblOrganization"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SiteTree, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
