#include "dialogs/catalogue/gl_code_wizard.h"

#include "core/activity_log.h"
#include "dialogs/catalogue/catalogue_lookups.h"
#include "dialogs/dialog_pattern.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/stock/stock_list.h"
#include "ui/combos.h"

#include <QAction>
#include <QFormLayout>
#include <set>

namespace bv {

using namespace catalogue;

namespace {

void Fill(QListWidget* list, TBASEObjectManager& objects)
{
    list->clear();
    for (int i = 0; i < objects.GetCount(); ++i) {
        auto* item = new QListWidgetItem(objects.GetItem(i)->DisplayString(), list);
        item->setData(Qt::UserRole, objects.GetItem(i)->ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Items disabled by an earlier pass are cleared and every item enabled again.
void Reset(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (!(item->flags() & Qt::ItemIsEnabled))
            item->setCheckState(Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsEnabled);
    }
}

} // namespace

TfrmGLCodeWizard::TfrmGLCodeWizard(QWidget* parent) : TfrmCatalogueWizard(parent, "frmGLCodeWizard", QStringLiteral("GL Code Wizard"))
{
    pgeGLCodes = AddPage("pgeGLCodes", QStringLiteral("GL Code Selection"), QStringLiteral("Please select a saleable and/or supplier GL code."));
    auto* codes = new QFormLayout;
    PageBox(pgeGLCodes)->addLayout(codes);
    cmbSaleable = Named(new TcxComboBox(pgeGLCodes), "cmbSaleable");
    cmbSupplied = Named(new TcxComboBox(pgeGLCodes), "cmbSupplied");
    cmbOrganization = Named(new TcxComboBox(pgeGLCodes), "cmbOrganization");
    lblOrganization = Label(pgeGLCodes, "lblOrganization", QStringLiteral("Organization"));
    codes->addRow(Label(pgeGLCodes, "lblGLCode", QStringLiteral("Saleable GL Code")), cmbSaleable);
    codes->addRow(Label(pgeGLCodes, "lblSupGLCode", QStringLiteral("Supplier GL Code")), cmbSupplied);
    codes->addRow(lblOrganization, cmbOrganization);
    chkApply = Check(pgeGLCodes, "chkApply", QStringLiteral("Only apply to non-assigned"));
    codes->addRow(chkApply);
    PageBox(pgeGLCodes)->addStretch();
    pgeGroups = AddPage("pgeGroups", QStringLiteral("Groups"), QStringLiteral("Please select the groups to change."));
    cklGroups = Named(new QListWidget(pgeGroups), "cklGroups");
    PageBox(pgeGroups)->addWidget(cklGroups, 1);
    pgeCategories = AddPage("pgeCategories", QStringLiteral("Categories"), QStringLiteral("Please select the categories to change."));
    cklCategories = Named(new QListWidget(pgeCategories), "cklCategories");
    PageBox(pgeCategories)->addWidget(cklCategories, 1);
    pgeFinish = AddPage("pgeFinish", QStringLiteral("Finish"),
                        QStringLiteral("Click finish to assign the selected GL Codes to the selected group/categories."));
    PageBox(pgeFinish)->addStretch();
    ShowPage(0);
    resize(520, 420);
}

TddGLCodeWizard::TddGLCodeWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("GLCodeWiz")));
    organisation_ = std::make_unique<TAutoCombo>(Frm->cmbOrganization, TComboType::ctOrganization, WILDCARDSTRINGNONE());
    saleable_ = std::make_unique<TAutoCombo>(Frm->cmbSaleable, TComboType::ctGLCode, WILDCARDSTRINGNONE());
    supplied_ = std::make_unique<TAutoCombo>(Frm->cmbSupplied, TComboType::ctGLCode, WILDCARDSTRINGNONE());
    organisation_->OnChange = [this](TAutoCombo*) { OnChangeOrganization(); };
    for (QListWidget* list : {Frm->cklGroups, Frm->cklCategories}) {
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* all = Named(new QAction(QStringLiteral("Select All"), list), "pSelectAll");
        auto* none = Named(new QAction(QStringLiteral("Select None"), list), "pSelectNone");
        list->addAction(all);
        list->addAction(none);
        QObject::connect(all, &QAction::triggered, list, [this] { SelectAll(true); });
        QObject::connect(none, &QAction::triggered, list, [this] { SelectAll(false); });
    }
    const bool organisations = ShowOrganizations();
    Frm->lblOrganization->setVisible(organisations);
    Frm->cmbOrganization->setVisible(organisations);
    Frm->CanLeave = [this](int page) { return page != 0 || GLCodeNextButtonClick(); };
    Frm->Entered = [this](int page) {
        if (page == 1)
            pgeGroupsEnterPage();
        else if (page == 2)
            pgeCategoriesEnterPage();
    };
    Frm->Finish = [this] { return FinishButtonClick(); };
}

TddGLCodeWizard::~TddGLCodeWizard()
{
    organisation_.reset();
    saleable_.reset();
    supplied_.reset();
    DestroyForm(Frm);
}

int TddGLCodeWizard::OrganizationID() const
{
    const TBASEObject* o = organisation_->SelectedObject();
    return o ? o->ID : 0;
}

void TddGLCodeWizard::InitializeOrganization(const TOrganization* organisation)
{
    if (!organisation || organisation->ID == 0)
        return;
    TOrganization stored;
    if (!LoadOrganization(organisation->ID, stored))
        return;
    organisation_->SelectedObject()->Assign(&stored);
    organisation_->UpdateSelectedObject();
    OnChangeOrganization();
}

void TddGLCodeWizard::OnChangeOrganization()
{
    groups_.Clear();
    groups_.SetNew();
    categories_.Clear();
    categories_.SetNew();
    TOrganization o;
    o.ID = OrganizationID();
    if (o.ID != 0)
        o.Load();
    saleable_->InitializeOrganization(&o);
    supplied_->InitializeOrganization(&o);
}

bool TddGLCodeWizard::GLCodeNextButtonClick()
{
    const auto chosen = [](TAutoCombo& c) { return c.SelectedObject() && c.SelectedObject()->ID != 0; };
    if (chosen(*saleable_) || chosen(*supplied_))
        return true;
    VemraMessages().ShowModal(QStringLiteral("You must select at least one GL Code to continue."));
    return false;
}

void TddGLCodeWizard::pgeGroupsEnterPage()
{
    if (!groups_.IsLoaded()) {
        groups_.Flt()->Clear();
        groups_.Flt()->OrganizationID = OrganizationID();
        groups_.Reload();
        Fill(Frm->cklGroups, groups_);
    }
    Reset(Frm->cklGroups);
}

void TddGLCodeWizard::pgeCategoriesEnterPage()
{
    if (!categories_.IsLoaded()) {
        categories_.Flt()->Clear();
        categories_.Flt()->OrganizationID = OrganizationID();
        categories_.Reload();
        Fill(Frm->cklCategories, categories_);
    }
    Reset(Frm->cklCategories);
    std::set<int> groups;
    for (int id : CheckedIDs(Frm->cklGroups))
        groups.insert(id);
    for (int i = 0; i < Frm->cklCategories->count(); ++i) {
        if (!groups.count(categories_.GetItem(i)->Group->ID))
            continue;
        QListWidgetItem* item = Frm->cklCategories->item(i);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
}

void TddGLCodeWizard::SelectAll(bool checked)
{
    if (Frm->Page() == 1)
        CheckAll(Frm->cklGroups, checked, false);
    else
        CheckAll(Frm->cklCategories, checked, true);
}

bool TddGLCodeWizard::FinishButtonClick()
{
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Are you sure you wish to perform a GL Code change for the selected group/categories?")))
        return false;
    return PerformSwap();
}

bool TddGLCodeWizard::PerformSwap()
{
    const int saleable = saleable_->SelectedObject() ? saleable_->SelectedObject()->ID : 0;
    const int supplied = supplied_->SelectedObject() ? supplied_->SelectedObject()->ID : 0;
    const bool onlyUnassigned = Frm->chkApply->isChecked();
    // Each category once: a checked group's categories are disabled on their own page.
    std::vector<int> categoryIDs;
    std::set<int> seen;
    const auto take = [&](int id) {
        if (seen.insert(id).second)
            categoryIDs.push_back(id);
    };
    for (int groupID : CheckedIDs(Frm->cklGroups)) {
        TmgrStockCategory ofGroup;
        ofGroup.Flt()->GroupID = groupID;
        ofGroup.Reload();
        for (int i = 0; i < ofGroup.GetCount(); ++i)
            take(ofGroup.GetItem(i)->ID);
    }
    for (int i = 0; i < Frm->cklCategories->count(); ++i) {
        const QListWidgetItem* item = Frm->cklCategories->item(i);
        if (item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled))
            take(item->data(Qt::UserRole).toInt());
    }
    QString current;
    const bool stored = InOneTransaction([&] {
        for (int categoryID : categoryIDs) {
            TmgrStock items;
            items.Flt()->CategoryID = categoryID;
            items.Reload();
            for (int i = 0; i < items.GetCount(); ++i) {
                TStock* stock = items.GetItem(i);
                current = stock->DisplayString();
                if (saleable != 0 && (!onlyUnassigned || stock->SaleableGLCodeID == 0))
                    stock->SaleableGLCodeID = saleable;
                if (supplied != 0 && (!onlyUnassigned || stock->SuppliedGLCodeID == 0))
                    stock->SuppliedGLCodeID = supplied;
                stock->SetChanged();
                stock->DB()->SetChanged();
                if (!stock->Save())
                    return false;
            }
        }
        return true;
    });
    if (!stored) {
        LogActivity(QStringLiteral("GL Code Wizard: \"") + current + QStringLiteral("\" could not be saved; no GL code was changed"));
        VemraMessages().ShowModal(QStringLiteral("\"") + current + QStringLiteral("\" could not be saved; no GL code was changed."));
    }
    return stored;
}

} // namespace bv
