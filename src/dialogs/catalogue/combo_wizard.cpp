#include "dialogs/catalogue/combo_wizard.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace bv {

using namespace catalogue;

TfrmComboWizard2::TfrmComboWizard2(QWidget* parent) : TfrmCatalogueWizard(parent, "frmComboWizard2", QStringLiteral("Combo Wizard"))
{
    pgeComboSizes = AddPage("pgeComboSizes", QStringLiteral("Combo Sizes"), QStringLiteral("Please enter the sizes the combo is offered in."));
    auto* category = new QHBoxLayout;
    category->addWidget(Label(pgeComboSizes, "Label1", QStringLiteral("Category")));
    edtSizeCategory = Edit(pgeComboSizes, "edtSizeCategory");
    category->addWidget(edtSizeCategory, 1);
    PageBox(pgeComboSizes)->addLayout(category);
    auto* buttons = new QHBoxLayout;
    btnSizeAdd = Button(pgeComboSizes, "btnSizeAdd", QStringLiteral("Add"));
    btnSizeDelete = Button(pgeComboSizes, "btnSizeDelete", QStringLiteral("Delete"));
    buttons->addWidget(btnSizeAdd);
    buttons->addWidget(btnSizeDelete);
    buttons->addStretch();
    PageBox(pgeComboSizes)->addLayout(buttons);
    cxSizes = Named(new TcxGrid(pgeComboSizes), "cxSizes");
    PageBox(pgeComboSizes)->addWidget(cxSizes, 1);
    // The other pages are laid out but have no behaviour of their own: their controls are disabled.
    pgeItems = AddPage("pgeItems", QStringLiteral("Combo Items"), QString());
    pnlStockHeader = Named(new QWidget(pgeItems), "pnlStockHeader");
    auto* header = new QHBoxLayout(pnlStockHeader);
    lblCategory = Label(pnlStockHeader, "lblCategory", QStringLiteral("Category"));
    edtStockCategory = Edit(pnlStockHeader, "edtStockCategory");
    header->addWidget(lblCategory);
    header->addWidget(edtStockCategory, 1);
    pnlStockMain = Named(new QWidget(pgeItems), "pnlStockMain");
    pnlStockModifiers = Named(new QWidget(pnlStockMain), "pnlStockModifiers");
    auto* stockButtons = new QHBoxLayout(pnlStockModifiers);
    btnStockAdd = Button(pnlStockModifiers, "btnStockAdd", QStringLiteral("Add"));
    btnStockDelete = Button(pnlStockModifiers, "btnStockDelete", QStringLiteral("Delete"));
    stockButtons->addWidget(btnStockAdd);
    stockButtons->addWidget(btnStockDelete);
    stockButtons->addStretch();
    (new QVBoxLayout(pnlStockMain))->addWidget(pnlStockModifiers);
    PageBox(pgeItems)->addWidget(pnlStockHeader);
    PageBox(pgeItems)->addWidget(pnlStockMain, 1);
    const auto optionPage = [this](const char* page, const QString& title, const char* label, const char* edit, const char* add,
                                   const char* remove, QLineEdit*& category, QPushButton*& addButton, QPushButton*& deleteButton) {
        QWidget* p = AddPage(page, title, QString());
        auto* row = new QHBoxLayout;
        row->addWidget(Label(p, label, QStringLiteral("Category")));
        category = Edit(p, edit);
        row->addWidget(category, 1);
        addButton = Button(p, add, QStringLiteral("Add"));
        deleteButton = Button(p, remove, QStringLiteral("Delete"));
        row->addWidget(addButton);
        row->addWidget(deleteButton);
        PageBox(p)->addLayout(row);
        PageBox(p)->addStretch();
        return p;
    };
    pgeOption1 = optionPage("pgeOption1", QStringLiteral("Option 1"), "Label2", "edtOption1Category", "btnOption1Add", "btnOption1Delete",
                            edtOption1Category, btnOption1Add, btnOption1Delete);
    pgeOption2 = optionPage("pgeOption2", QStringLiteral("Option 2"), "Label3", "edtOption2Category", "btnOption2Add", "btnOption2Delete",
                            edtOption2Category, btnOption2Add, btnOption2Delete);
    pgeOptions = AddPage("pgeOptions", QStringLiteral("Stock Creation"), QString());
    grpStockCreation = Named(new QGroupBox(QStringLiteral("Stock Creation"), pgeOptions), "grpStockCreation");
    auto* creation = new QGridLayout(grpStockCreation);
    lblStartingPLU = Label(grpStockCreation, "lblStartingPLU", QStringLiteral("Starting PLU"));
    edtStartingPLU = Edit(grpStockCreation, "edtStartingPLU");
    lblPLUOffset = Label(grpStockCreation, "lblPLUOffset", QStringLiteral("PLU Offset"));
    edtPLUOffset = Edit(grpStockCreation, "edtPLUOffset");
    lblPLUOffsetWarnng = Label(grpStockCreation, "lblPLUOffsetWarnng", QString());
    lblGroup = Label(grpStockCreation, "lblGroup", QStringLiteral("Group"));
    cmbGroup = Combo(grpStockCreation, "cmbGroup");
    btnAddGroup = Button(grpStockCreation, "btnAddGroup", QStringLiteral("..."));
    lblGLCode = Label(grpStockCreation, "lblGLCode", QStringLiteral("GL Code"));
    cmbGLCode = Combo(grpStockCreation, "cmbGLCode");
    btnAddGLCode = Button(grpStockCreation, "btnAddGLCode", QStringLiteral("..."));
    creation->addWidget(lblStartingPLU, 0, 0);
    creation->addWidget(edtStartingPLU, 0, 1);
    creation->addWidget(lblPLUOffset, 1, 0);
    creation->addWidget(edtPLUOffset, 1, 1);
    creation->addWidget(lblPLUOffsetWarnng, 1, 2);
    creation->addWidget(lblGroup, 2, 0);
    creation->addWidget(cmbGroup, 2, 1);
    creation->addWidget(btnAddGroup, 2, 2);
    creation->addWidget(lblGLCode, 3, 0);
    creation->addWidget(cmbGLCode, 3, 1);
    creation->addWidget(btnAddGLCode, 3, 2);
    cxBase = Named(new TcxGrid(pgeOptions), "cxBase");
    PageBox(pgeOptions)->addWidget(grpStockCreation);
    PageBox(pgeOptions)->addWidget(cxBase, 1);
    pgeSummary = AddPage("pgeSummary", QStringLiteral("Summary"), QString());
    const auto panel = [this](const char* name, const char* label, const QString& caption, QLabel*& shown) {
        QWidget* p = Named(new QWidget(pgeSummary), name);
        shown = Label(p, label, caption);
        (new QVBoxLayout(p))->addWidget(shown);
        PageBox(pgeSummary)->addWidget(p, 1);
        return p;
    };
    pnlStockGrid = panel("pnlStockGrid", "lblStock", QStringLiteral("Stock"), lblStock);
    pnlRules = panel("pnlRules", "lblRules", QStringLiteral("Rules"), lblRules);
    pnlUpsizes = panel("pnlUpsizes", "lblUpsizes", QStringLiteral("Upsizes"), lblUpsizes);
    for (QWidget* inert : {pnlStockHeader, pnlStockMain, static_cast<QWidget*>(edtOption1Category), static_cast<QWidget*>(btnOption1Add),
                           static_cast<QWidget*>(btnOption1Delete), static_cast<QWidget*>(edtOption2Category),
                           static_cast<QWidget*>(btnOption2Add), static_cast<QWidget*>(btnOption2Delete),
                           static_cast<QWidget*>(grpStockCreation), static_cast<QWidget*>(cxBase)})
        inert->setEnabled(false);
    ShowPage(0);
    resize(520, 420);
}

TddComboWizard::TddComboWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    Frm->Finish = [] { return true; };
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxSizes, true);
    grid_->SetOptionFooter(false);
    grid_->AddField(QStringLiteral("sgDescription"), QStringLiteral("Description"), 150);
    grid_->SetFieldEditable(QStringLiteral("sgDescription"), true, true);
    grid_->AssignDataSource(
        [this](int row, int) -> QVariant { return row >= 0 && row < int(sizes_.size()) ? QVariant(sizes_[std::size_t(row)].Description) : QVariant(); },
        [this] { return int(sizes_.size()); });
    grid_->AssignDataUpdate([this](int row, int, const QVariant& value) {
        if (row >= 0 && row < int(sizes_.size()))
            sizes_[std::size_t(row)].Description = value.toString();
    });
    QObject::connect(Frm->btnSizeAdd, &QPushButton::clicked, Frm, [this] { OnSizeAdd(); });
    QObject::connect(Frm->btnSizeDelete, &QPushButton::clicked, Frm, [this] { OnSizeDelete(); });
    for (const char* size : {"Sml", "Med", "Lrg"})
        sizes_.push_back({QLatin1String(size)});
    grid_->RefreshGrid();
}

TddComboWizard::~TddComboWizard()
{
    grid_.reset();
    DestroyForm(Frm);
}

void TddComboWizard::InitializeOrganization(const TOrganization* organisation)
{
    organisation_.Clear();
    organisation_.ID = organisation ? organisation->ID : 0;
    if (organisation_.ID != 0) {
        organisation_.Reload();
        organisation_.ActivateSubjects(true, false);
    }
}

void TddComboWizard::OnSizeAdd()
{
    sizes_.push_back({QStringLiteral("Size ") + QString::number(sizes_.size() + 1)});
    grid_->RefreshGrid();
}

void TddComboWizard::OnSizeDelete()
{
    const int row = grid_->SelectedIndex();
    if (row < 0 || row >= int(sizes_.size()))
        return;
    sizes_.erase(sizes_.begin() + row);
    grid_->RefreshGrid();
}

} // namespace bv
