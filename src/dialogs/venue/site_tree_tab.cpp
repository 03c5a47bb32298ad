#include "dialogs/venue/site_tree_tab.h"

#include "core/activity_log.h"
#include "dialogs/department_dialog.h"
#include "dialogs/department_group_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/venue/terminal_tab.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/library_manager.h"
#include "framework/message_manager.h"
#include "platform/registry.h"
#include "objects/sales/clerk_type.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv {

namespace {

constexpr int KindRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;

QString Quoted(const QString& text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString StateKey() { return DialogKey(QStringLiteral("Morlaith"), QStringLiteral("SiteRvw")); }

// The terminals area for tills, the locations area for the rest.
int AreaOf(TSiteNodeKind kind) { return kind == TSiteNodeKind::Till ? 3 : 4; }

} // namespace

void TSiteTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (event->source() == this && Director && Director->DropAllowed(currentItem(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSiteTreeView::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The director moves the objects and rebuilds the tree; the view moves nothing itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() == this && Director && Director->DropAllowed(currentItem(), target))
        Director->Drop(currentItem(), target);
}

TfrmSiteQuantumTreeListTab::TfrmSiteQuantumTreeListTab(QWidget* parent) : TfrmBASEDevExTab(parent)
{
    setObjectName(QStringLiteral("frmSiteQuantumTreeListTab"));
    auto* entire = new QHBoxLayout(tabBASE);
    entire->setContentsMargins(0, 0, 0, 0);

    auto* left = new QWidget(tabBASE);
    left->setObjectName(QStringLiteral("pnlTabLeft"));
    left->setFixedWidth(190);
    auto* leftBox = new QVBoxLayout(left);
    auto* filters = new QGroupBox(QStringLiteral("Filters"), left);
    auto* filterForm = new QFormLayout(filters);
    cmbOrganization = new QComboBox(filters);
    cmbOrganization->setObjectName(QStringLiteral("cmbOrganization"));
    edtSiteDescription = new QLineEdit(filters);
    edtSiteDescription->setObjectName(QStringLiteral("edtSiteDescription"));
    filterForm->addRow(QStringLiteral("Organisation"), cmbOrganization);
    filterForm->addRow(QStringLiteral("Site Desc"), edtSiteDescription);
    leftBox->addWidget(filters);
    auto* display = new QGroupBox(QStringLiteral("Display"), left);
    auto* displayBox = new QVBoxLayout(display);
    chkHidegroups = new QCheckBox(QStringLiteral("Hide groups"), display);
    chkHidegroups->setObjectName(QStringLiteral("chkHidegroups"));
    displayBox->addWidget(chkHidegroups);
    auto* find = new QFormLayout;
    edtExpandTill = new QLineEdit(display);
    edtExpandTill->setObjectName(QStringLiteral("edtExpandTill"));
    find->addRow(QStringLiteral("Terminal ID"), edtExpandTill);
    displayBox->addLayout(find);
    btnGotoTill = new QPushButton(QStringLiteral("Expand"), display);
    btnGotoTill->setObjectName(QStringLiteral("btnGotoTill"));
    displayBox->addWidget(btnGotoTill);
    leftBox->addWidget(display);
    leftBox->addStretch();
    entire->addWidget(left);

    auto* centre = new QWidget(tabBASE);
    auto* centreBox = new QVBoxLayout(centre);
    centreBox->setContentsMargins(0, 0, 0, 0);
    cxTreeView = new TSiteTreeView(centre);
    cxTreeView->setObjectName(QStringLiteral("cxTreeView"));
    cxTreeView->setHeaderHidden(true);
    cxTreeView->setDragEnabled(true);
    cxTreeView->setAcceptDrops(true);
    cxTreeView->setDropIndicatorShown(true);
    cxTreeView->setDragDropMode(QAbstractItemView::InternalMove);
    cxTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    centreBox->addWidget(cxTreeView, 1);
    auto* footer = new QHBoxLayout;
    JvArrowButton1 = new QToolButton(centre);
    JvArrowButton1->setObjectName(QStringLiteral("JvArrowButton1"));
    JvArrowButton1->setText(QStringLiteral("Add"));
    JvArrowButton1->setPopupMode(QToolButton::InstantPopup);
    mnuAdd = new QMenu(JvArrowButton1);
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuAddOrganization = mnuAdd->addAction(QStringLiteral("Organization"));
    mnuAddSiteGroup = mnuAdd->addAction(QStringLiteral("Site Group"));
    mnuAddSite = mnuAdd->addAction(QStringLiteral("Site"));
    mnuAddLocation = mnuAdd->addAction(QStringLiteral("Location"));
    JvArrowButton1->setMenu(mnuAdd);
    btnModify = new QPushButton(QStringLiteral("&Modify"), centre);
    btnModify->setObjectName(QStringLiteral("btnModify"));
    btnDelete = new QPushButton(QStringLiteral("&Delete"), centre);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    footer->addWidget(JvArrowButton1);
    footer->addWidget(btnModify);
    footer->addWidget(btnDelete);
    footer->addStretch();
    centreBox->addLayout(footer);
    entire->addWidget(centre, 1);

    jvPopup = new QMenu(this);
    jvPopup->setObjectName(QStringLiteral("jvPopup"));
    pAddOrganization = jvPopup->addAction(QStringLiteral("Add Organization"));
    pAddSiteGroup = jvPopup->addAction(QStringLiteral("Add Site Group"));
    pAddSite = jvPopup->addAction(QStringLiteral("Add Site"));
    pAddLocation = jvPopup->addAction(QStringLiteral("Add Location"));
    jvPopup->addSeparator();
    pModify = jvPopup->addAction(QStringLiteral("Modify"));
    pDelete = jvPopup->addAction(QStringLiteral("Delete"));
    jvPopup->addSeparator();
    pReload = jvPopup->addAction(QStringLiteral("Reload"));
    resize(760, 480);
}

TddSiteQuantumTreeListTab::TddSiteQuantumTreeListTab(void* owner) : TReviewTabDirector(owner)
{
    CreateForm(Frm);
    page_ = Frm->tabBASE;
    Frm->cxTreeView->Director = this;
    Organizations.Load();
    Frm->cmbOrganization->addItem(WILDCARDSTRINGALL(), 0);
    for (int i = 0; i < Organizations.GetCount(); ++i)
        Frm->cmbOrganization->addItem(Organizations.GetItem(i)->DisplayString(), Organizations.GetItem(i)->ID);
    // The filters as the user left them.
    {
        Registry reg(RegistryHive::User);
        if (reg.OpenKeyReadOnly(StateKey())) {
            const int index = reg.ReadInteger(QStringLiteral("cmbOrganization.ItemIndex"), 0);
            Frm->cmbOrganization->setCurrentIndex(index >= 0 && index < Frm->cmbOrganization->count() ? index : 0);
            Frm->edtExpandTill->setText(reg.ReadString(QStringLiteral("edtExpandTill.Text")));
            Frm->edtSiteDescription->setText(reg.ReadString(QStringLiteral("edtSiteDescription.Text")));
            Frm->chkHidegroups->setChecked(reg.ReadBool(QStringLiteral("chkHidegroups.Checked")));
        }
    }
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnFilterChange(); });
    QObject::connect(Frm->edtSiteDescription, &QLineEdit::textChanged, Frm, [this] { OnFilterChange(); });
    QObject::connect(Frm->chkHidegroups, &QCheckBox::toggled, Frm, [this] { OnFilterChange(); });
    QObject::connect(Frm->pReload, &QAction::triggered, Frm, [this] { OnFilterChange(); });
    QObject::connect(Frm->btnGotoTill, &QPushButton::clicked, Frm, [this] { GotoTill(); });
    QObject::connect(Frm->btnModify, &QPushButton::clicked, Frm, [this] { OnSelectModify(); });
    QObject::connect(Frm->pModify, &QAction::triggered, Frm, [this] { OnSelectModify(); });
    QObject::connect(Frm->btnDelete, &QPushButton::clicked, Frm, [this] { OnSelectDelete(); });
    QObject::connect(Frm->pDelete, &QAction::triggered, Frm, [this] { OnSelectDelete(); });
    QObject::connect(Frm->cxTreeView, &QTreeWidget::itemDoubleClicked, Frm, [this] { OnSelectModify(); });
    QObject::connect(Frm->cxTreeView, &QWidget::customContextMenuRequested, Frm,
                     [this](const QPoint& at) { Frm->jvPopup->popup(Frm->cxTreeView->viewport()->mapToGlobal(at)); });
    for (auto [menu, popup, add] : {std::tuple{Frm->mnuAddOrganization, Frm->pAddOrganization, &TddSiteQuantumTreeListTab::AddOrganization},
                                    std::tuple{Frm->mnuAddSiteGroup, Frm->pAddSiteGroup, &TddSiteQuantumTreeListTab::AddSiteGroup},
                                    std::tuple{Frm->mnuAddSite, Frm->pAddSite, &TddSiteQuantumTreeListTab::AddSite},
                                    std::tuple{Frm->mnuAddLocation, Frm->pAddLocation, &TddSiteQuantumTreeListTab::AddLocation}}) {
        QObject::connect(menu, &QAction::triggered, Frm, [this, add] { (this->*add)(); });
        QObject::connect(popup, &QAction::triggered, Frm, [this, add] { (this->*add)(); });
    }
    constructing_ = false;
}

TddSiteQuantumTreeListTab::~TddSiteQuantumTreeListTab()
{
    // The controls live on the page: nothing of them is left once it has gone.
    if (Frm && page_) {
        Registry reg(RegistryHive::User);
        if (reg.OpenKey(StateKey(), true)) {
            reg.WriteInteger(QStringLiteral("cmbOrganization.ItemIndex"), Frm->cmbOrganization->currentIndex());
            reg.WriteString(QStringLiteral("edtExpandTill.Text"), Frm->edtExpandTill->text());
            reg.WriteString(QStringLiteral("edtSiteDescription.Text"), Frm->edtSiteDescription->text());
            reg.WriteBool(QStringLiteral("chkHidegroups.Checked"), Frm->chkHidegroups->isChecked());
        }
        {
            if (auto* pages = qobject_cast<QTabWidget*>(page_->parentWidget() ? page_->parentWidget()->parentWidget() : nullptr);
                pages && pages != Frm->pgcPageControl)
                pages->removeTab(pages->indexOf(page_));
            delete page_.data();
        }
    }
    delete Frm;
}

void TddSiteQuantumTreeListTab::InitializePC(QTabWidget* pageControl)
{
    Initialize();
    if (pageControl)
        pageControl->addTab(Frm->tabBASE, Frm->pgcPageControl->tabText(0));
}

void TddSiteQuantumTreeListTab::InitializeCaption(const QString& text)
{
    if (auto* pages = qobject_cast<QTabWidget*>(Frm->tabBASE->parentWidget() ? Frm->tabBASE->parentWidget()->parentWidget() : nullptr))
        pages->setTabText(pages->indexOf(Frm->tabBASE), text);
}

void TddSiteQuantumTreeListTab::InitializeSystemClerk(int clerkNumber)
{
    Clerk.Clear();
    Clerk.SetNew();
    Clerk.LogicalID = clerkNumber;
    if (clerkNumber != 0) {
        Clerk.LoadByLogicalID() = true;
        Clerk.Load();
        Clerk.LoadByLogicalID() = false;
    }
}

void TddSiteQuantumTreeListTab::OnFilterChange()
{
    if (!constructing_)
        ExecuteReloadData();
}

void TddSiteQuantumTreeListTab::ExecuteReloadData()
{
    DoResetTimeoutTimer();
    const int organisation = Frm->cmbOrganization->currentData().toInt();
    SiteGroups.Flt()->Clear();
    Sites.Flt()->Clear();
    Locations.Flt()->Clear();
    Tills.Flt()->Clear();
    if (organisation != 0) {
        SiteGroups.Flt()->OrganizationID = organisation;
        Sites.Flt()->OrganizationID = organisation;
        Locations.Flt()->OrganizationID = organisation;
    }
    if (const QString description = Frm->edtSiteDescription->text().trimmed(); !description.isEmpty())
        Sites.Flt()->Description = description;
    TClerkType* type = Clerk.DB()->IsLoaded() ? Clerk.GetClerkType() : nullptr;
    if (type && type->DB()->IsLoaded()) {
        Sites.Flt()->ClerkTypeID = type->ID;
        Locations.Flt()->ClerkTypeID = type->ID;
        if (type->OrganizationID != 0)
            Tills.Flt()->ClerkTypeOrganizationID = type->OrganizationID;
    }
    SiteGroups.Reload();
    Sites.Reload();
    Locations.Reload();
    Tills.Reload();
    PopulateTreeList();
}

void TddSiteQuantumTreeListTab::PopulateTreeList()
{
    QTreeWidget* tree = Frm->cxTreeView;
    tree->setUpdatesEnabled(false);
    tree->clear();
    const bool hideGroups = Frm->chkHidegroups->isChecked();
    // Ordered, so that each object's rows come together and it gets one node (a site in two
    // groups comes once under its organisation when groups are hidden).
    BoSql sql{QStringLiteral("select O.ID as OID, DG.ID as DGID, D.ID as DID, L.ID as LID, T.ID as TID"),
                               QStringLiteral("from tblOrganization O"),
                               QStringLiteral(" left outer join tblDepartmentGroup DG on (DG.OrganizationID = O.ID)"),
                               QStringLiteral(" left outer join tblDepartmentGroupDepartment DGD on (DGD.DepartmentGroupID = DG.ID)"),
                               QStringLiteral(" left outer join tblDepartment D on (DGD.DepartmentID = D.ID) and (ISNULL(D.IsDeleted,'N' ) = 'N' )"),
                               QStringLiteral(" left outer join tblLocation L on (L.DepartmentID = D.ID) and (ISNULL(L.IsDeleted,'N' ) = 'N' )"),
                               QStringLiteral(" left outer join tblTill T on (T.LocationID = L.ID) and (ISNULL(T.IsDeleted,'N' ) = 'N' )")};
    sql.Add(hideGroups ? QStringLiteral("order by O.ID, D.ID, L.ID, T.ID") : QStringLiteral("order by O.ID, DG.ID, D.ID, L.ID, T.ID"));
    BoQueryPtr q = BoRun(QStringLiteral(" PopulateTreeList"), sql);
    if (!q || !q->IsSuccessful()) {
        tree->setUpdatesEnabled(true);
        return;
    }
    const auto node = [](QTreeWidgetItem* parent, QTreeWidget* top, TSiteNodeKind kind, const TBASEObject* object) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(top);
        item->setText(0, object ? object->DisplayString() : QStringLiteral("<unassigned tills>"));
        item->setData(0, KindRole, int(kind));
        item->setData(0, IdRole, object ? object->ID : 0);
        return item;
    };
    // The node made for each level of the previous row, and the IDs it had.
    int lastID[5] = {-1, -1, -1, -1, -1};
    QTreeWidgetItem* lastNode[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QTreeWidgetItem* unassigned = nullptr;
    // The site nodes directly under an organisation (groups hidden), so a site shows once.
    QHash<QPair<int, int>, QTreeWidgetItem*> hiddenGroupSites;
    const TBASEObjectManager* managers[5] = {&Organizations, &SiteGroups, &Sites, &Locations, &Tills};
    const TSiteNodeKind kinds[5] = {TSiteNodeKind::Organization, TSiteNodeKind::SiteGroup, TSiteNodeKind::Site, TSiteNodeKind::Location,
                                    TSiteNodeKind::Till};
    const QString columns[5] = {QStringLiteral("OID"), QStringLiteral("DGID"), QStringLiteral("DID"), QStringLiteral("LID"), QStringLiteral("TID")};
    for (q->First(); !q->Eof(); q->Next()) {
        int ids[5];
        for (int i = 0; i < 5; ++i)
            ids[i] = q->FieldByName(columns[i]).AsInteger();
        if (ids[0] == 0) {
            if (TBASEObject* till = Tills.ObjectByID(ids[4])) {
                if (!unassigned)
                    unassigned = node(nullptr, tree, TSiteNodeKind::Unassigned, nullptr);
                node(unassigned, tree, TSiteNodeKind::Till, till);
            }
            continue;
        }
        bool changed = false;
        QTreeWidgetItem* parent = nullptr;
        for (int level = 0; level < 5; ++level) {
            if (level == 1 && hideGroups)
                continue;
            // A level below one that changed is new too.
            changed = changed || ids[level] != lastID[level];
            if (!changed) {
                parent = lastNode[level];
                if (!parent)
                    break;
                continue;
            }
            lastID[level] = ids[level];
            lastNode[level] = nullptr;
            for (int below = level + 1; below < 5; ++below)
                lastID[below] = -1, lastNode[below] = nullptr;
            TBASEObject* object = ids[level] != 0 ? managers[level]->ObjectByID(ids[level]) : nullptr;
            if (!object)
                break;
            if (level == 2 && hideGroups) {
                // Groups hidden: one node per site under its organisation.
                const QPair<int, int> key{ids[0], ids[2]};
                QTreeWidgetItem*& site = hiddenGroupSites[key];
                if (!site)
                    site = node(parent, tree, kinds[level], object);
                lastNode[level] = site;
                parent = site;
                continue;
            }
            lastNode[level] = node(parent, tree, kinds[level], object);
            parent = lastNode[level];
        }
    }
    tree->setUpdatesEnabled(true);
}

TSiteNodeKind TddSiteQuantumTreeListTab::KindOf(const QTreeWidgetItem* node)
{
    return node ? TSiteNodeKind(node->data(0, KindRole).toInt()) : TSiteNodeKind::Unassigned;
}

TBASEObject* TddSiteQuantumTreeListTab::ObjectOf(const QTreeWidgetItem* node) const
{
    if (!node)
        return nullptr;
    const int id = node->data(0, IdRole).toInt();
    switch (KindOf(node)) {
    case TSiteNodeKind::Organization: return Organizations.ObjectByID(id);
    case TSiteNodeKind::SiteGroup: return SiteGroups.ObjectByID(id);
    case TSiteNodeKind::Site: return Sites.ObjectByID(id);
    case TSiteNodeKind::Location: return Locations.ObjectByID(id);
    case TSiteNodeKind::Till: return Tills.ObjectByID(id);
    default: return nullptr;
    }
}

QTreeWidgetItem* TddSiteQuantumTreeListTab::SelectedNode() const
{
    QTreeWidgetItem* node = Frm->cxTreeView->currentItem();
    if (!node && !Frm->cxTreeView->selectedItems().isEmpty())
        node = Frm->cxTreeView->selectedItems().front();
    return node;
}

TOrganization* TddSiteQuantumTreeListTab::OrganizationOfSelection() const
{
    QTreeWidgetItem* node = SelectedNode();
    return node && KindOf(node) == TSiteNodeKind::Organization ? static_cast<TOrganization*>(ObjectOf(node)) : nullptr;
}

void TddSiteQuantumTreeListTab::ExecuteModifyItem()
{
    QTreeWidgetItem* node = SelectedNode();
    TBASEObject* object = ObjectOf(node);
    if (!object)
        return;
    switch (KindOf(node)) {
    case TSiteNodeKind::Organization: {
        object->ActivateSubjects(true, false);
        FlagFormOpen(QStringLiteral("frmOrganizationMod"));
        bool ok = false;
        {
            TddOrganizationMod director(this);
            director.InitializeModify(object);
            ok = director.DirectBoolean();
        }
        FlagFormClose(QStringLiteral("frmOrganizationMod"));
        if (ok) {
            Organizations.DB()->SetDirty();
            Organizations.SetChanged();
            Organizations.Save();
            ExecuteReloadData();
        }
        break;
    }
    case TSiteNodeKind::SiteGroup: {
        object->ActivateSubjects(true, false);
        FlagFormOpen(QStringLiteral("frmDepartmentGroupMod"));
        bool ok = false;
        {
            TddDepartmentGroupMod director(this);
            director.InitializeModify(object);
            ok = director.DirectBoolean();
        }
        FlagFormClose(QStringLiteral("frmDepartmentGroupMod"));
        if (ok) {
            SiteGroups.DB()->SetDirty();
            SiteGroups.SetChanged();
            SiteGroups.Save();
            ExecuteReloadData();
        }
        break;
    }
    case TSiteNodeKind::Site: {
        object->ActivateSubjects(true, false);
        FlagFormOpen(QStringLiteral("frmDepartmentMod"));
        bool ok = false;
        {
            TddDepartmentMod director(this);
            director.InitializeModify(object);
            ok = director.DirectBoolean();
        }
        FlagFormClose(QStringLiteral("frmDepartmentMod"));
        if (ok) {
            Sites.DB()->SetDirty();
            Sites.SetChanged();
            Sites.Save();
            ExecuteReloadData();
        }
        break;
    }
    case TSiteNodeKind::Location:
        InvokeModuleLocation(quintptr(Frm), object->ID, Clerk.LogicalID);
        ExecuteReloadData();
        break;
    case TSiteNodeKind::Till: ModifyTill(*static_cast<TTill*>(object)); break;
    default: break;
    }
}

void TddSiteQuantumTreeListTab::ModifyTill(const TTill& till)
{
    using TillDialog = int (*)(unsigned long long window, int tillID);
    if (!tillLibrary_) {
        tillLibrary_ = std::make_unique<TDynamicDLLManager>(QStringLiteral("Brackwen.dll"));
        tillDialog_ = tillLibrary_->IsValid() ? tillLibrary_->GetProcedureAddress(QStringLiteral("TillInvokeDialogHandle")) : nullptr;
    }
    if (!tillDialog_) {
        VemraMessages().ShowModal(QStringLiteral("Error finding procedure TillInvokeDialogHandle"), vmkError);
        return;
    }
    int result = 0;
    try {
        result = reinterpret_cast<TillDialog>(tillDialog_)(quintptr(Frm), till.ID);
    } catch (...) {
        result = -1;
    }
    if (result < 0)
        VemraMessages().ShowModal(QStringLiteral("Error calling TillInvokeDialogHandle"), vmkError);
}

void TddSiteQuantumTreeListTab::ExecuteDeleteItem()
{
    QTreeWidgetItem* node = SelectedNode();
    TBASEObject* object = ObjectOf(node);
    if (!object)
        return;
    const TSiteNodeKind kind = KindOf(node);
    const QString name = Quoted(object->DisplayString());
    QString question;
    switch (kind) {
    case TSiteNodeKind::Organization: question = QStringLiteral("Sure to remove organization ") + name + QStringLiteral("?"); break;
    case TSiteNodeKind::Till: question = QStringLiteral("Sure to remove till ") + name + QStringLiteral("?"); break;
    case TSiteNodeKind::Location: question = QStringLiteral("Sure to remove location ") + name + QStringLiteral("?"); break;
    case TSiteNodeKind::Site:
        // Only a site under a site group: its link to the group goes.
        if (KindOf(node->parent()) != TSiteNodeKind::SiteGroup)
            return;
        question = QStringLiteral("Sure to remove site ") + name + QStringLiteral("?");
        break;
    default: return;
    }
    if (!FullAccessOrRefuse(AreaOf(kind), QStringLiteral("removing ") + object->DisplayString()))
        return;
    if (!VemraMessages().ShowConfirm(question))
        return;
    bool stored = false;
    switch (kind) {
    case TSiteNodeKind::Organization:
        object->SetRemoved();
        stored = InOneTransaction([&] { return SaveStored(*object); });
        Organizations.DB()->SetDirty();
        break;
    case TSiteNodeKind::Till: {
        auto* till = static_cast<TTill*>(object);
        till->LocationID = 0;
        till->SetChanged();
        stored = InOneTransaction([&] { return TillSaved(*till); });
        Tills.DB()->SetDirty();
        break;
    }
    case TSiteNodeKind::Location: {
        auto* location = static_cast<TLocation*>(object);
        location->DepartmentID = 0;
        location->SetChanged();
        stored = InOneTransaction([&] { return SaveStored(*location); });
        Locations.DB()->SetDirty();
        break;
    }
    case TSiteNodeKind::Site: {
        auto* group = static_cast<TDepartmentGroup*>(ObjectOf(node->parent()));
        if (!group)
            return;
        group->ActivateSubjects(true, false);
        if (TDepartmentGroupDepartment* link = group->Departments->ObjectByDepartmentID(object->ID))
            link->SetRemoved();
        group->Departments->SetChanged();
        group->SetChanged();
        stored = InOneTransaction([&] { return SaveStored(*group); });
        SiteGroups.DB()->SetDirty();
        break;
    }
    default: break;
    }
    if (!stored)
        VemraMessages().ShowModal(QStringLiteral("Not removed: ") + object->DisplayString(), vmkError);
    if (kind == TSiteNodeKind::Organization) {
        Organizations.Reload();
        Frm->cmbOrganization->blockSignals(true);
        const int chosen = Frm->cmbOrganization->currentData().toInt();
        Frm->cmbOrganization->clear();
        Frm->cmbOrganization->addItem(WILDCARDSTRINGALL(), 0);
        for (int i = 0; i < Organizations.GetCount(); ++i)
            Frm->cmbOrganization->addItem(Organizations.GetItem(i)->DisplayString(), Organizations.GetItem(i)->ID);
        Frm->cmbOrganization->setCurrentIndex(std::max(0, Frm->cmbOrganization->findData(chosen)));
        Frm->cmbOrganization->blockSignals(false);
    }
    ExecuteReloadData();
}

bool TddSiteQuantumTreeListTab::DropAllowed(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const
{
    if (!dragged || !target || dragged == target)
        return false;
    const TBASEObject* object = ObjectOf(dragged);
    const TBASEObject* onto = ObjectOf(target);
    if (!object || !onto || dragged->parent() == target)
        return false;
    const TSiteNodeKind kind = KindOf(dragged), targetKind = KindOf(target);
    if (kind == TSiteNodeKind::Site && targetKind == TSiteNodeKind::SiteGroup) {
        auto* group = const_cast<TDepartmentGroup*>(static_cast<const TDepartmentGroup*>(onto));
        const auto* site = static_cast<const TDepartment*>(object);
        if (group->OrganizationID != site->OrganizationID)
            return false;
        group->ActivateSubjects(true, false);
        const TDepartmentGroupDepartment* link = group->Departments->ObjectByDepartmentID(site->ID);
        return !link || link->IsRemoved();
    }
    if (kind == TSiteNodeKind::Location && targetKind == TSiteNodeKind::Site) {
        const auto* location = static_cast<const TLocation*>(object);
        const auto* site = static_cast<const TDepartment*>(onto);
        const TDepartment* current = static_cast<TDepartment*>(Sites.ObjectByID(location->DepartmentID));
        int organisation = current ? current->OrganizationID : 0;
        if (!current && location->DepartmentID != 0) {
            TDepartment loaded;
            loaded.ID = location->DepartmentID;
            loaded.Load();
            organisation = loaded.OrganizationID;
        }
        return site->ID != location->DepartmentID && site->OrganizationID == organisation;
    }
    if (kind == TSiteNodeKind::Till && targetKind == TSiteNodeKind::Location)
        return static_cast<const TTill*>(object)->LocationID != onto->ID;
    return false;
}

bool TddSiteQuantumTreeListTab::Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!DropAllowed(dragged, target))
        return false;
    TBASEObject* object = ObjectOf(dragged);
    TBASEObject* onto = ObjectOf(target);
    const TSiteNodeKind kind = KindOf(dragged);
    if (!FullAccessOrRefuse(AreaOf(kind), QStringLiteral("moving ") + object->DisplayString()))
        return false;
    bool stored = false;
    switch (kind) {
    case TSiteNodeKind::Site: {
        auto* group = static_cast<TDepartmentGroup*>(onto);
        group->ActivateSubjects(true, false);
        if (TDepartmentGroupDepartment* link = group->Departments->ObjectByDepartmentID(object->ID))
            link->SetUnRemoved();
        else
            group->Departments->Add()->DepartmentID = object->ID;
        group->Departments->SetChanged();
        group->SetChanged();
        stored = InOneTransaction([&] { return SaveStored(*group); });
        SiteGroups.DB()->SetDirty();
        break;
    }
    case TSiteNodeKind::Location: {
        auto* location = static_cast<TLocation*>(object);
        location->DepartmentID = onto->ID;
        location->SetChanged();
        stored = InOneTransaction([&] { return SaveStored(*location); });
        Locations.DB()->SetDirty();
        break;
    }
    case TSiteNodeKind::Till: {
        auto* till = static_cast<TTill*>(object);
        till->LocationID = onto->ID;
        till->SetChanged();
        stored = InOneTransaction([&] { return TillSaved(*till); });
        Tills.DB()->SetDirty();
        break;
    }
    default: break;
    }
    if (!stored)
        VemraMessages().ShowModal(QStringLiteral("Not moved: ") + object->DisplayString(), vmkError);
    ExecuteReloadData();
    return stored;
}

bool TddSiteQuantumTreeListTab::GotoTill()
{
    bool ok = false;
    const int number = int(Frm->edtExpandTill->text().trimmed().toDouble(&ok));
    QTreeWidgetItemIterator it(Frm->cxTreeView);
    for (; *it; ++it) {
        if (KindOf(*it) != TSiteNodeKind::Till)
            continue;
        const auto* till = static_cast<const TTill*>(ObjectOf(*it));
        if (!till || till->LogicalID != number)
            continue;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            up->setExpanded(true);
        Frm->cxTreeView->setFocus();
        Frm->cxTreeView->setCurrentItem(*it);
        (*it)->setSelected(true);
        return true;
    }
    VemraMessages().ShowModal(QStringLiteral("Could not find Terminal ID ") + QString::number(number));
    return false;
}

void TddSiteQuantumTreeListTab::AddOrganization()
{
    FlagFormOpen(QStringLiteral("frmOrganizationMod"));
    bool ok = false;
    {
        TddOrganizationMod director(this);
        director.InitializeAdd(&Organizations);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmOrganizationMod"));
    if (!ok)
        return;
    Organizations.Save();
    const int chosen = Frm->cmbOrganization->currentData().toInt();
    Frm->cmbOrganization->blockSignals(true);
    Frm->cmbOrganization->clear();
    Frm->cmbOrganization->addItem(WILDCARDSTRINGALL(), 0);
    Organizations.Reload();
    for (int i = 0; i < Organizations.GetCount(); ++i)
        Frm->cmbOrganization->addItem(Organizations.GetItem(i)->DisplayString(), Organizations.GetItem(i)->ID);
    Frm->cmbOrganization->setCurrentIndex(std::max(0, Frm->cmbOrganization->findData(chosen)));
    Frm->cmbOrganization->blockSignals(false);
    ExecuteReloadData();
}

void TddSiteQuantumTreeListTab::AddSiteGroup()
{
    FlagFormOpen(QStringLiteral("frmDepartmentGroupMod"));
    bool ok = false;
    {
        TddDepartmentGroupMod director(this);
        director.InitializeAdd(&SiteGroups);
        if (TOrganization* organisation = OrganizationOfSelection())
            director.InitializeOrganization(organisation);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmDepartmentGroupMod"));
    if (!ok)
        return;
    SiteGroups.Save();
    ExecuteReloadData();
}

void TddSiteQuantumTreeListTab::AddSite()
{
    FlagFormOpen(QStringLiteral("frmDepartmentMod"));
    bool ok = false;
    {
        TddDepartmentMod director(this);
        director.InitializeAdd(&Sites);
        if (TOrganization* organisation = OrganizationOfSelection())
            director.InitializeOrganization(organisation);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmDepartmentMod"));
    if (!ok)
        return;
    Sites.Save();
    ExecuteReloadData();
}

void TddSiteQuantumTreeListTab::AddLocation()
{
    InvokeModuleLocation(quintptr(Frm), 0, Clerk.LogicalID);
    ExecuteReloadData();
}

} // namespace bv
