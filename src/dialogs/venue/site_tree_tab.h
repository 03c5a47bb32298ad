#pragma once
// The site tree: organisations, their site groups, sites, locations and terminals as one tree.
// Objects are added, changed and removed from it, and sites, locations and terminals move by
// drag and drop. Removing, detaching and moving need full rights on terminals or locations.

#include "objects/sales/clerk.h"
#include "objects/venue/department.h"
#include "objects/venue/department_links.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "framework/library_manager.h"
#include "ui/tab_director.h"

#include <QPointer>
#include <QTreeWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace bv {

class TddSiteQuantumTreeListTab;

enum class TSiteNodeKind { Organization = 1, SiteGroup, Site, Location, Till, Unassigned };

// The tree, whose drops its director judges and carries out.
class TSiteTreeView : public QTreeWidget {
public:
    explicit TSiteTreeView(QWidget* parent = nullptr) : QTreeWidget(parent) {}
    TddSiteQuantumTreeListTab* Director = nullptr;

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TfrmSiteQuantumTreeListTab : public TfrmBASEDevExTab {
public:
    explicit TfrmSiteQuantumTreeListTab(QWidget* parent = nullptr);
    TSiteTreeView* cxTreeView;
    QToolButton* JvArrowButton1;
    QMenu* mnuAdd;
    QAction *mnuAddOrganization, *mnuAddSiteGroup, *mnuAddSite, *mnuAddLocation;
    QPushButton *btnModify, *btnDelete, *btnGotoTill;
    QMenu* jvPopup;
    QAction *pAddOrganization, *pAddSiteGroup, *pAddSite, *pAddLocation, *pModify, *pDelete, *pReload;
    QComboBox* cmbOrganization;
    QLineEdit *edtSiteDescription, *edtExpandTill;
    QCheckBox* chkHidegroups;
};

class TddSiteQuantumTreeListTab : public TReviewTabDirector {
public:
    explicit TddSiteQuantumTreeListTab(void* owner = nullptr);
    ~TddSiteQuantumTreeListTab() override;

    void InitializePC(QTabWidget* pageControl) override;
    void InitializeCaption(const QString& text);
    void InitializeSystemClerk(int clerkNumber);
    void ExecuteReloadData() override;
    void ExecuteReloadDataFromExternal() { ExecuteReloadData(); }
    void ExecuteRefreshData() override { PopulateTreeList(); }
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override {}
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;

    void AddOrganization();
    void AddSiteGroup();
    void AddSite();
    void AddLocation();
    // Finds the terminal of the logical ID in `edtExpandTill`: its node is expanded and selected.
    bool GotoTill();

    // The node's kind and object (null for none).
    static TSiteNodeKind KindOf(const QTreeWidgetItem* node);
    TBASEObject* ObjectOf(const QTreeWidgetItem* node) const;
    // Whether the dragged node may be dropped on the target, and the drop itself.
    bool DropAllowed(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;
    bool Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

    void PopulateTreeList();
    QTreeWidgetItem* SelectedNode() const;

    TfrmSiteQuantumTreeListTab* Frm = nullptr;
    TClerk Clerk;
    TmgrOrganization Organizations;
    TmgrDepartmentGroup SiteGroups;
    TmgrDepartment Sites;
    TmgrLocation Locations;
    TmgrTill Tills;
    // Called when the tree's page changes (the location manager's own page change).
    std::function<void()> OnChange;
    std::function<void(void*, const QString&)> OnFormOpen, OnFormClose;

private:
    void FlagFormOpen(const QString& name)
    {
        if (OnFormOpen)
            OnFormOpen(this, name);
    }
    void FlagFormClose(const QString& name)
    {
        if (OnFormClose)
            OnFormClose(this, name);
    }
    void OnFilterChange();
    // The organisation of the selected node, or above it; null for none.
    TOrganization* OrganizationOfSelection() const;
    void ModifyTill(const TTill& till);

    bool constructing_ = true;
    QPointer<QWidget> page_; // the tree's page, wherever it was placed
    std::unique_ptr<TDynamicDLLManager> tillLibrary_; // the till library, bound once
    void* tillDialog_ = nullptr;
};

} // namespace bv
