#include "dialogs/department_group_dialog.h"

#include "framework/bo_object_gui.h"
#include "framework/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

constexpr int kGenerations = 4;

QWidget* ListPage(QListWidget*& list, const char* name)
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    list = new QListWidget(page);
    list->setObjectName(QLatin1String(name));
    box->addWidget(list, 1);
    box->addWidget(new QLabel(QStringLiteral("* Disabled items have automatically been selected through your selections"), page));
    return page;
}

// Keeps the link of every ticked, enabled item and removes the others.
template <class L>
void ApplyTicks(const QListWidget* list, L& links)
{
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        auto* link = links.ObjectByLinkedID(id);
        const bool wanted = item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled);
        if (wanted && !link)
            links.Add()->LinkedID = id;
        else if (wanted && link->IsRemoved())
            link->SetChanged();
        else if (!wanted && link)
            link->SetRemoved();
    }
    links.SetChanged();
}

template <class L>
bool Linked(const L& links, int id)
{
    const auto* link = links.ObjectByLinkedID(id);
    return link && !link->IsRemoved();
}

} // namespace

TfrmDepartmentGroupMod::TfrmDepartmentGroupMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmDepartmentGroupMod"));
    setWindowTitle(QStringLiteral("Add/Modify Department Group"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    cmbOrganization = new QComboBox(pnlDialogMain);
    cmbOrganization->setObjectName(QStringLiteral("cmbOrganization"));
    cmbType = new QComboBox(pnlDialogMain);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlDialogMain);
    top->addRow(QStringLiteral("Description"), edtDescription);
    top->addRow(lblOrganization, cmbOrganization);
    top->addRow(QStringLiteral("Type"), cmbType);
    main->addLayout(top);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    tabDepartmentGroups = ListPage(cklDepartmentGroups, "cklDepartmentGroups");
    tabDepartments = ListPage(cklDepartments, "cklDepartments");
    pgcDetails->addTab(tabDepartmentGroups, QStringLiteral("Department Groups"));
    pgcDetails->addTab(tabDepartments, QStringLiteral("Departments"));
    tabWebInterface = new QWidget;
    auto* web = new QFormLayout(tabWebInterface);
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(tabWebInterface);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtName = edit("edtName");
    edtUsername = edit("edtUsername");
    edtPassword = edit("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtCode = edit("edtCode");
    chkAllowWindowsLogon = new QCheckBox(QStringLiteral("Allow Windows Logon"), tabWebInterface);
    web->addRow(QStringLiteral("Name"), edtName);
    web->addRow(QStringLiteral("Username"), edtUsername);
    web->addRow(QStringLiteral("Password"), edtPassword);
    web->addRow(QStringLiteral("Code"), edtCode);
    web->addRow(chkAllowWindowsLogon);
    auto* areas = new QGroupBox(QStringLiteral("Access Areas"), tabWebInterface);
    auto* areasBox = new QVBoxLayout(areas);
    cltAccessAreas = new QTreeWidget(areas);
    cltAccessAreas->setObjectName(QStringLiteral("cltAccessAreas"));
    cltAccessAreas->setHeaderHidden(true);
    areasBox->addWidget(cltAccessAreas);
    web->addRow(areas);
    pgcDetails->addTab(tabWebInterface, QStringLiteral("Web Interface"));
    main->addWidget(pgcDetails, 1);
    resize(460, 520);
}

TddDepartmentGroupMod::TddDepartmentGroupMod(void* owner)
    : TddObjectMod(owner, DialogKey(QStringLiteral("Skelvard"), QStringLiteral("DepartmentGroupMod")))
{
    Loading = true;
    organisations_.Load();
    organisations_.GUI()->LoadComboBox(Frm->cmbOrganization);
    Frm->cmbOrganization->setCurrentIndex(-1);
    types_.Load();
    types_.GUI()->LoadComboBox(Frm->cmbType);
    Frm->cmbType->setCurrentIndex(-1);
    areas_.Load();
    AddAccessAreas(nullptr, 0);
    Loading = false;
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->cklDepartmentGroups, &QListWidget::itemChanged, Frm, [this] { OnTickGroup(); });
    QObject::connect(Frm->cklDepartments, &QListWidget::itemChanged, Frm, [this] { OnTickDepartment(); });
}

void TddDepartmentGroupMod::AddAccessAreas(QTreeWidgetItem* parent, int parentID)
{
    std::vector<TAccessAreaOnline*> level;
    for (int i = 0; i < areas_.GetCount(); ++i)
        if (areas_.GetItem(i)->ParentID == parentID && areas_.GetItem(i)->ID != parentID)
            level.push_back(areas_.GetItem(i));
    std::sort(level.begin(), level.end(), [](auto* a, auto* b) { return a->DisplayString() < b->DisplayString(); });
    for (TAccessAreaOnline* area : level) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Frm->cltAccessAreas);
        node->setText(0, area->Description);
        node->setData(0, Qt::UserRole, area->ID);
        node->setCheckState(0, Qt::Unchecked);
        AddAccessAreas(node, area->ID);
    }
}

void TddDepartmentGroupMod::InitializeOrganization(TOrganization* organisation)
{
    if (!organisation || !organisation->DB()->IsLoaded())
        return;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation->ID));
    Frm->lblOrganization->setEnabled(false);
    Frm->cmbOrganization->setEnabled(false);
    OnChangeOrganization();
}

void TddDepartmentGroupMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (ShowSites()) {
        Frm->setWindowTitle(QStringLiteral("Add/Modify Site Group"));
        Frm->pgcDetails->setTabText(Frm->pgcDetails->indexOf(Frm->tabDepartments), QStringLiteral("Sites"));
        Frm->pgcDetails->setTabText(Frm->pgcDetails->indexOf(Frm->tabDepartmentGroups), QStringLiteral("Site Groups"));
    } else {
        Frm->pgcDetails->setTabVisible(Frm->pgcDetails->indexOf(Frm->tabWebInterface), false);
    }
}

void TddDepartmentGroupMod::Reach(std::set<int>& groups, std::set<int>& departments)
{
    std::set<int> front;
    for (int i = 0; i < Working.DepartmentGroups->GetCount(); ++i)
        if (!Working.DepartmentGroups->GetItem(i)->IsRemoved())
            front.insert(Working.DepartmentGroups->GetItem(i)->LinkedID);
    for (int generation = 0; generation < kGenerations && !front.empty(); ++generation) {
        std::set<int> next;
        for (int id : front) {
            TDepartmentGroup group;
            group.ID = id;
            group.Load();
            group.ActivateSubjects(true, false);
            for (int i = 0; i < group.DepartmentGroups->GetCount(); ++i)
                if (!group.DepartmentGroups->GetItem(i)->IsRemoved()) {
                    const int sub = group.DepartmentGroups->GetItem(i)->LinkedID;
                    if (groups.insert(sub).second)
                        next.insert(sub);
                }
            for (int i = 0; i < group.Departments->GetCount(); ++i)
                if (!group.Departments->GetItem(i)->IsRemoved())
                    departments.insert(group.Departments->GetItem(i)->DepartmentID);
        }
        front = std::move(next);
    }
}

void TddDepartmentGroupMod::PopulateSelected()
{
    std::set<int> groups, departments;
    Reach(groups, departments);
    const bool wasLoading = std::exchange(Loading, true);
    for (QListWidget* list : {Frm->cklDepartmentGroups, Frm->cklDepartments})
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const int id = item->data(Qt::UserRole).toInt();
            const bool reached = list == Frm->cklDepartmentGroups ? groups.count(id) > 0 : departments.count(id) > 0;
            item->setFlags(reached ? (item->flags() & ~Qt::ItemIsEnabled) : (item->flags() | Qt::ItemIsEnabled));
            const bool own = list == Frm->cklDepartmentGroups
                                 ? Linked(*Working.DepartmentGroups, id)
                                 : Working.Departments->ObjectByDepartmentID(id) && !Working.Departments->ObjectByDepartmentID(id)->IsRemoved();
            item->setCheckState(reached || own ? Qt::Checked : Qt::Unchecked);
        }
    Loading = wasLoading;
}

void TddDepartmentGroupMod::LoadAvailableGroups()
{
    groups_.Clear();
    groups_.Flt()->Clear();
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.DB()->IsLoaded()) {
        groups_.Flt()->OrganizationID = organisation.ID;
        groups_.Reload();
    }
    const bool wasLoading = std::exchange(Loading, true);
    Frm->cklDepartmentGroups->clear();
    for (int i = 0; i < groups_.GetCount(); ++i) {
        TDepartmentGroup* g = groups_.GetItem(i);
        if (g->ID == Working.ID && Working.ID != 0)
            continue;
        auto* item = new QListWidgetItem(g->DisplayString(), Frm->cklDepartmentGroups);
        item->setData(Qt::UserRole, g->ID);
        item->setCheckState(Qt::Unchecked);
    }
    Frm->cklDepartmentGroups->setCurrentRow(0);
    Loading = wasLoading;
}

void TddDepartmentGroupMod::LoadAvailableDepartments()
{
    departments_.Clear();
    departments_.Flt()->Clear();
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.DB()->IsLoaded()) {
        departments_.Flt()->OrganizationID = organisation.ID;
        departments_.Reload();
    }
    const bool wasLoading = std::exchange(Loading, true);
    Frm->cklDepartments->clear();
    for (int i = 0; i < departments_.GetCount(); ++i) {
        auto* item = new QListWidgetItem(departments_.GetItem(i)->DisplayString(), Frm->cklDepartments);
        item->setData(Qt::UserRole, departments_.GetItem(i)->ID);
        item->setCheckState(Qt::Unchecked);
    }
    Frm->cklDepartments->setCurrentRow(0);
    Loading = wasLoading;
    // Links into another organisation go as soon as the lists are rebuilt.
    if (Working.OrganizationID != 0) {
        for (int i = 0; i < Working.Departments->GetCount(); ++i) {
            TDepartment d;
            d.ID = Working.Departments->GetItem(i)->DepartmentID;
            d.Load();
            if (d.OrganizationID != 0 && d.OrganizationID != Working.OrganizationID)
                Working.Departments->GetItem(i)->SetRemoved();
        }
        for (int i = 0; i < Working.DepartmentGroups->GetCount(); ++i) {
            TDepartmentGroup g;
            g.ID = Working.DepartmentGroups->GetItem(i)->LinkedID;
            g.Load();
            if (g.OrganizationID != 0 && g.OrganizationID != Working.OrganizationID)
                Working.DepartmentGroups->GetItem(i)->SetRemoved();
        }
        Working.Departments->SetChanged();
        Working.DepartmentGroups->SetChanged();
    }
    PopulateSelected();
}

void TddDepartmentGroupMod::OnTickGroup()
{
    if (Loading)
        return;
    ApplyTicks(Frm->cklDepartmentGroups, *Working.DepartmentGroups);
    PopulateSelected();
}

void TddDepartmentGroupMod::OnTickDepartment()
{
    if (Loading)
        return;
    for (int i = 0; i < Frm->cklDepartments->count(); ++i) {
        const QListWidgetItem* item = Frm->cklDepartments->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        TDepartmentGroupDepartment* link = Working.Departments->ObjectByDepartmentID(id);
        const bool wanted = item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled);
        if (wanted && !link)
            Working.Departments->Add()->DepartmentID = id;
        else if (wanted && link->IsRemoved())
            link->SetChanged();
        else if (!wanted && link)
            link->SetRemoved();
    }
    Working.Departments->SetChanged();
    PopulateSelected();
}

void TddDepartmentGroupMod::OnChangeOrganization()
{
    if (Loading)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    LoadAvailableGroups();
    LoadAvailableDepartments();
}

void TddDepartmentGroupMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtDescription->setText(Working.Description);
    Frm->edtName->setText(Working.Name);
    Frm->edtUsername->setText(Working.Username);
    // The stored password is a hash: nothing of it is shown.
    Frm->edtPassword->clear();
    Frm->chkAllowWindowsLogon->setChecked(Working.AllowWindowsLogon);
    Frm->edtCode->setText(Working.Code);
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(Working.OrganizationID));
    Frm->cmbType->setCurrentIndex(Frm->cmbType->findData(Working.DepartmentGroupTypeID));
    LoadAvailableGroups();
    LoadAvailableDepartments();
    for (QTreeWidgetItemIterator it(Frm->cltAccessAreas); *it; ++it)
        (*it)->setCheckState(0, Linked(*Working.AccessAreasOnline, (*it)->data(0, Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    Loading = false;
}

void TddDepartmentGroupMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.Name = Frm->edtName->text();
    Working.Username = Frm->edtUsername->text();
    if (!Frm->edtPassword->text().isEmpty())
        Working.SetPassword(Frm->edtPassword->text());
    Working.AllowWindowsLogon = Frm->chkAllowWindowsLogon->isChecked();
    Working.Code = Frm->edtCode->text();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.DepartmentGroupTypeID = ComboID(Frm->cmbType);
    // A checked area checks its parent and grandparent.
    for (QTreeWidgetItemIterator it(Frm->cltAccessAreas); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked) {
            QTreeWidgetItem* up = (*it)->parent();
            for (int level = 0; up && level < 2; ++level, up = up->parent())
                up->setCheckState(0, Qt::Checked);
        }
    for (int i = 0; i < Working.AccessAreasOnline->GetCount(); ++i)
        Working.AccessAreasOnline->GetItem(i)->SetRemoved();
    for (QTreeWidgetItemIterator it(Frm->cltAccessAreas); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked)
            continue;
        const int id = (*it)->data(0, Qt::UserRole).toInt();
        if (auto* link = Working.AccessAreasOnline->ObjectByLinkedID(id))
            link->SetChanged();
        else
            Working.AccessAreasOnline->Add()->LinkedID = id;
    }
    Working.AccessAreasOnline->SetChanged();
}

void TddDepartmentGroupMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (DepartmentGroupDescriptionExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (ComboID(Frm->cmbOrganization) == 0)
        ErrorList << QStringLiteral("Must select an Organization.");
    if (ComboID(Frm->cmbType) == 0)
        ErrorList << QStringLiteral("Must select a Type.");
    const QString username = Frm->edtUsername->text().trimmed();
    if (!username.isEmpty() && DepartmentGroupUsernameExists(Working.ID, username))
        ErrorList << QStringLiteral("Must enter a unique username.");
}

bool ExecuteModifyDepartmentGroup(TDepartmentGroup* group, void* owner, TOrganization* organisation)
{
    if (!group)
        return false;
    group->Load();
    group->ActivateSubjects(true, false);
    TddDepartmentGroupMod director(owner);
    director.InitializeModify(group);
    director.InitializeOrganization(organisation);
    return director.DirectBoolean();
}

bool ExecuteAddDepartmentGroup(TmgrDepartmentGroup* list, void* owner, TOrganization* organisation)
{
    TddDepartmentGroupMod director(owner);
    director.InitializeAdd(list);
    director.InitializeOrganization(organisation);
    return director.DirectBoolean();
}

} // namespace bv
