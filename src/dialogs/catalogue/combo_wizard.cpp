#include "dialogs/catalogue/combo_wizard.h"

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
    // The other pages are laid out but have no behaviour of their own.
    pgeItems = AddPage("pgeItems", QStringLiteral("Combo Items"), QString());
    pgeOption1 = AddPage("pgeOption1", QStringLiteral("Option 1"), QString());
    pgeOption2 = AddPage("pgeOption2", QStringLiteral("Option 2"), QString());
    pgeOptions = AddPage("pgeOptions", QStringLiteral("Stock Creation"), QString());
    pgeSummary = AddPage("pgeSummary", QStringLiteral("Summary"), QString());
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
