#include "dialogs/catalogue/category_dialog.h"

#include "dialogs/catalogue/catalogue_entries.h"
#include "dialogs/catalogue/catalogue_forms.h"
#include "dialogs/catalogue/category_modifiers.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "objects/sales/product_group.h"
#include "ui/lookup_combo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace bv {

using namespace catalogue;

TfrmCategoryMod::TfrmCategoryMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmCategoryMod"));
    setWindowTitle(QStringLiteral("Add/Modify Category"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    lblLogicalID = Label(pnlDialogMain, "lblLogicalID", QStringLiteral("ID"));
    lblDescription = Label(pnlDialogMain, "lblDescription", QStringLiteral("Description"));
    lblGroup = Label(pnlDialogMain, "lblGroup", QStringLiteral("Group"));
    lblLInk1 = Label(pnlDialogMain, "lblLInk1", QStringLiteral("Link 1"));
    lblLink2 = Label(pnlDialogMain, "lblLink2", QStringLiteral("Link 2"));
    lblRule = Label(pnlDialogMain, "lblRule", QStringLiteral("Rule"));
    lblGenericStockPLU = Label(pnlDialogMain, "lblGenericStockPLU", QStringLiteral("Generic PLU"));
    edtLogicalID = Edit(pnlDialogMain, "edtLogicalID");
    btnGenerateID = Button(pnlDialogMain, "btnGenerateID", QStringLiteral("..."));
    btnGenerateID->setMaximumWidth(30);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(edtLogicalID, 1);
    idRow->addWidget(btnGenerateID);
    top->addRow(lblLogicalID, idRow);
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    top->addRow(lblDescription, edtDescription);
    cxGroup = Named(new TcxExtLookupComboBox(pnlDialogMain), "cxGroup");
    top->addRow(lblGroup, cxGroup);

    grpDetails = Named(new QGroupBox(QStringLiteral("Details"), pnlDialogMain), "grpDetails");
    auto* flags = new QHBoxLayout(grpDetails);
    chkAutoAdd = Check(grpDetails, "chkAutoAdd", QStringLiteral("Auto Add"));
    chkFractional = Check(grpDetails, "chkFractional", QStringLiteral("Fractional"));
    chkNonSale = Check(grpDetails, "chkNonSale", QStringLiteral("Non Sale"));
    chkInstruction = Check(grpDetails, "chkInstruction", QStringLiteral("Instruction"));
    for (QCheckBox* c : {chkAutoAdd, chkFractional, chkNonSale, chkInstruction})
        flags->addWidget(c);
    top->addRow(grpDetails);

    pnlLink1Type = Named(new QWidget(pnlDialogMain), "pnlLink1Type");
    auto* linkType = new QHBoxLayout(pnlLink1Type);
    linkType->setContentsMargins(0, 0, 0, 0);
    rdbLink1Category = Named(new QRadioButton(pnlLink1Type), "rdbLink1Category");
    rdbLink1Product = Named(new QRadioButton(pnlLink1Type), "rdbLink1Product");
    lblLinkTypeCategory = Label(pnlLink1Type, "lblLinkTypeCategory", QStringLiteral("Category"));
    lblLinkTypeProduct = Label(pnlLink1Type, "lblLinkTypeProduct", QStringLiteral("Product"));
    linkType->addWidget(rdbLink1Category);
    linkType->addWidget(lblLinkTypeCategory);
    linkType->addWidget(rdbLink1Product);
    linkType->addWidget(lblLinkTypeProduct);
    linkType->addStretch();
    top->addRow(QString(), pnlLink1Type);
    cmbLink1 = Combo(pnlDialogMain, "cmbLink1");
    cmbLink2 = Combo(pnlDialogMain, "cmbLink2");
    cmbRule = Combo(pnlDialogMain, "cmbRule");
    top->addRow(lblLInk1, cmbLink1);
    top->addRow(lblLink2, cmbLink2);
    top->addRow(lblRule, cmbRule);
    edtPLU = Edit(pnlDialogMain, "edtPLU");
    top->addRow(lblGenericStockPLU, edtPLU);

    pgcModifiers = Named(new QTabWidget(pnlDialogMain), "pgcModifiers");
    main->addWidget(pgcModifiers, 1);
    resize(520, 560);
}

TddCategoryMod::TddCategoryMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("CategoryMod")))
{
    categories_.Load();
    rules_.Load();
    for (int i = 0; i < rules_.GetCount(); ++i)
        if (rules_.GetItem(i)->RuleTypeID == 1)
            rules_.GetItem(i)->SetRemoved();
    rules_.StripRemoved();
    FillCombo(Frm->cmbRule, rules_, WILDCARDSTRINGNULL(), 0);
    group_ = std::make_unique<TAutoGridCombo>(Frm->cxGroup, TComboType::ctGroup);
    group_->AddEllipsis();
    modifiers_ = std::make_unique<TddCategoryModiferQuantumTab>(this);
    modifiers_->InitializePC(Frm->pgcModifiers);
    QObject::connect(Frm->rdbLink1Category, &QRadioButton::clicked, Frm, [this] { ChangeLink1Type(); });
    QObject::connect(Frm->rdbLink1Product, &QRadioButton::clicked, Frm, [this] { ChangeLink1Type(); });
    QObject::connect(Frm->btnGenerateID, &QPushButton::clicked, Frm, [this] { GenerateID(); });
    QObject::connect(Frm->edtDescription, &QLineEdit::textChanged, Frm, [this] { OnChangeDescription(); });
}

TddCategoryMod::~TddCategoryMod()
{
    modifiers_.reset();
    group_.reset();
}

void TddCategoryMod::ChangeSystemClerk() { group_->InitializeSystemClerk(&SystemClerk); }

void TddCategoryMod::GenerateID()
{
    const int unused = Working.DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 255, {});
    if (unused > 0)
        Frm->edtLogicalID->setText(QString::number(unused));
}

void TddCategoryMod::OnChangeDescription() { SetEditColorValid(Frm->edtDescription, ValidEditLength(Frm->edtDescription, 1, 16)); }

void TddCategoryMod::ChangeLink1Type()
{
    if (Frm->rdbLink1Category->isChecked()) {
        for (QComboBox* c : {Frm->cmbLink1, Frm->cmbLink2}) {
            categories_.GUI()->LoadComboBoxWildcard(c, WILDCARDSTRINGNONE());
            c->model()->sort(0);
        }
        Frm->cmbLink2->setEnabled(true);
        return;
    }
    products_.Flt()->Clear();
    products_.Flt()->CategoryID = Working.ID;
    products_.Flt()->CategoryMatch = 2;
    products_.Flt()->PLUExists = bfFilterYes;
    products_.Reload();
    products_.GUI()->LoadComboBoxWildcard(Frm->cmbLink1, WILDCARDSTRINGNONE());
    Frm->cmbLink2->clear();
    Frm->cmbLink2->setEnabled(false);
}

void TddCategoryMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    if (Working.LogicalID < 1)
        GenerateID();
    Frm->edtDescription->setText(Working.Description);
    TGroup* group = Working.GetGroup();
    if (group && group->ID != 0) {
        TGroup stored;
        stored.ID = group->ID;
        stored.Load();
        if (stored.DB()->IsLoaded() && stored.Organization->ID != 0)
            group_->InitializeOrganizationFilter(stored.Organization->ID);
    }
    group_->Execute();
    group_->SetKeyField(group ? group->ID : 0);
    Frm->chkAutoAdd->setChecked(Working.AutoAdd);
    Frm->chkFractional->setChecked(Working.Fractional);
    Frm->chkNonSale->setChecked(Working.NonSale);
    Frm->chkInstruction->setChecked(Working.Instruction);
    Frm->rdbLink1Category->setChecked(true);
    if (Working.Link1->IsLinkTypeProduct())
        Frm->rdbLink1Product->setChecked(true);
    ChangeLink1Type();
    const auto select = [](QComboBox* combo, int id) {
        const int index = combo->findData(id);
        combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
    };
    select(Frm->cmbLink1, Working.Link1->LinkID());
    select(Frm->cmbLink2, Working.Link2->LinkID());
    select(Frm->cmbRule, Working.Rule ? Working.Rule->ID : 0);
    modifiers_->InitializeCategory(&Working);
    Frm->lblGenericStockPLU->hide();
    Frm->edtPLU->hide();
    Loading = false;
}

void TddCategoryMod::CopyGUIToObject()
{
    bool number = false;
    const int logicalID = Frm->edtLogicalID->text().trimmed().toInt(&number);
    Working.LogicalID = number ? logicalID : 0;
    Working.Description = Frm->edtDescription->text();
    TGroup group;
    group.ID = group_->GetFieldValue();
    if (group.ID != 0)
        group.Load();
    Working.SetGroup(&group);
    Working.AutoAdd = Frm->chkAutoAdd->isChecked();
    Working.Fractional = Frm->chkFractional->isChecked();
    Working.NonSale = Frm->chkNonSale->isChecked();
    Working.Instruction = Frm->chkInstruction->isChecked();
    const TCategoryLinkType chosen = Frm->rdbLink1Category->isChecked() ? ltCategory : ltStock;
    const auto link = [chosen](TStockCategoryLink& l, const QComboBox* combo) {
        const int id = combo->count() > 0 && combo->currentIndex() > 0 ? combo->currentData().toInt() : 0;
        l.Clear();
        l.LinkType = id != 0 ? chosen : ltUnknown;
        if (id != 0) {
            l.SetLinkID(id);
            l.Activate();
        }
    };
    link(*Working.Link1, Frm->cmbLink1);
    link(*Working.Link2, Frm->cmbLink2);
    const int rule = ComboID(Frm->cmbRule);
    Working.Rule->Clear();
    Working.Rule->ID = rule;
    if (rule != 0)
        Working.Rule->Load();
    Working.GetModifiers().Assign(&modifiers_->Modifiers());
    for (int i = 0; i < Working.Modifiers->GetCount(); ++i)
        Working.Modifiers->GetItem(i)->Owner = &Working;
    Working.Modifiers->SetChanged();
    Working.ModifiersChanged = modifiers_->Changed;
}

void TddCategoryMod::ValidateGUI()
{
    CopyGUIToObject();
    if (Working.LogicalID < 1 || Working.LogicalID > 255)
        ErrorList << QStringLiteral("Logical ID must be a number between 1 and ") + QString::number(255) + QStringLiteral(".");
    else if (CategoryLogicalIDExists(Working.ID, Working.LogicalID))
        ErrorList << QStringLiteral("Logical ID already exists. ");
    const QString description = Frm->edtDescription->text().trimmed();
    const TGroup* group = Working.Group.get();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (CategoryNameExists(Working.ID, description, group ? group->Organization->ID : 0))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (!group || group->ID == 0 || !group->DB()->IsLoaded())
        ErrorList << QStringLiteral("Must select a Group.");
}

// The copied modifiers belong to the category they were copied into.
void TddCategoryMod::AdoptModifiers(TStockCategory& category)
{
    TmgrStockCategoryModifier& modifiers = category.GetModifiers();
    modifiers.Owner = &category;
    for (int i = 0; i < modifiers.GetCount(); ++i)
        modifiers.GetItem(i)->Owner = &category;
    modifiers.SetChanged();
}

void TddCategoryMod::AddToList()
{
    if (!Manager)
        return;
    TBASEObject* added = Manager->Add();
    added->ActivateSubjects(true, false);
    added->Assign(&Working);
    AdoptModifiers(*static_cast<TStockCategory*>(added));
    added->SetManager(Manager);
    added->SetChanged();
    Manager->SetChanged();
}

void TddCategoryMod::SaveToList()
{
    if (Object && Object != &Working) {
        Object->Assign(&Working);
        AdoptModifiers(*static_cast<TStockCategory*>(Object));
    }
    if (Manager)
        Manager->SetChanged();
}

bool ExecuteModifyCategory(TStockCategory* category, void* owner, const TClerk* clerk)
{
    return catalogue::RunModify<TddCategoryMod>(category, owner, clerk);
}

bool ExecuteAddCategory(TmgrStockCategory* list, void* owner, const TClerk* clerk) { return catalogue::RunAdd<TddCategoryMod>(list, owner, clerk); }

} // namespace bv
