#include "dialogs/catalogue/modifier_plu_wizard.h"

#include "core/activity_log.h"
#include "dialogs/catalogue/quick_price_wizard.h"
#include "dialogs/dialog_pattern.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_ingredient.h"
#include "ui/lookup_combo.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace bv {

using namespace catalogue;

namespace {

constexpr int kSystemPLUs = 19000;
constexpr int kHighestLevel = 50;

// The PLUs below the system range held by items, anywhere or in the organisation: one bound query.
std::set<int> UsedPLUs(int organizationID)
{
    BoSql sql{QStringLiteral("select distinct PLU from tblStock where PLU > 0 and PLU < ?")};
    sql.Bind(kSystemPLUs);
    if (organizationID != 0)
        sql.Add(QStringLiteral(" and CategoryID in (select C.ID from tblCategory C join tblGroup G on (G.ID = C.GroupID) "
                               "where G.OrganizationID = ?)"),
                organizationID);
    std::set<int> used;
    auto q = BoRun(QStringLiteral("PLU Modifier Wizard"), sql);
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            used.insert(q->Field(0).AsInteger());
    return used;
}

} // namespace

int FirstFreePLURun(const std::set<int>& usedAnywhere, const std::set<int>& usedInOrganization, int count)
{
    if (count <= 0)
        count = 1;
    int bound = 1;
    while (bound + count - 1 < kSystemPLUs) {
        int candidate = bound;
        while (candidate < kSystemPLUs && usedAnywhere.count(candidate))
            ++candidate;
        if (candidate + count - 1 >= kSystemPLUs)
            return 0;
        int taken = 0;
        for (int plu = candidate; plu < candidate + count; ++plu)
            if (usedInOrganization.count(plu)) {
                taken = plu;
                break;
            }
        if (taken == 0)
            return candidate;
        bound = taken + 1;
    }
    return 0;
}

TfrmAutoModifierPLUWizard::TfrmAutoModifierPLUWizard(QWidget* parent)
    : TfrmCatalogueWizard(parent, "frmAutoModifierPLUWizard", QStringLiteral("PLU Modifier Wizard"))
{
    pgeDefintion = AddPage("pgeDefintion", QStringLiteral("Modifier PLU Definition"),
                           QStringLiteral("Please enter the following information to auto create PLU's  based on the selected category modifiers."));
    auto* form = new QFormLayout;
    PageBox(pgeDefintion)->addLayout(form);
    cxCategory = Named(new TcxExtLookupComboBox(pgeDefintion), "cxCategory");
    cxStock = Named(new TcxExtLookupComboBox(pgeDefintion), "cxStock");
    edtPrefix = Edit(pgeDefintion, "edtPrefix");
    edtPLU = Edit(pgeDefintion, "edtPLU");
    btnGeneratePLU = Button(pgeDefintion, "btnGeneratePLU", QStringLiteral("..."));
    btnGeneratePLU->setMaximumWidth(30);
    auto* pluRow = new QHBoxLayout;
    pluRow->addWidget(edtPLU, 1);
    pluRow->addWidget(btnGeneratePLU);
    form->addRow(Label(pgeDefintion, "lblStockCategory", QStringLiteral("Category")), cxCategory);
    form->addRow(Label(pgeDefintion, "lblSuppliedItem", QStringLiteral("Supplied Item")), cxStock);
    form->addRow(Label(pgeDefintion, "lblDescriptionPrefix", QStringLiteral("Description Prefix")), edtPrefix);
    form->addRow(Label(pgeDefintion, "lblStartPLU", QStringLiteral("Start PLU")), pluRow);
    PageBox(pgeDefintion)->addStretch();
    pgeStock = AddPage("pgeStock", QStringLiteral("Stock To Create"), QString());
    lblSelectedStockDefinition = Label(pgeStock, "lblSelectedStockDefinition", QString());
    PageBox(pgeStock)->addWidget(lblSelectedStockDefinition);
    cxReview = Named(new TcxGrid(pgeStock), "cxReview");
    PageBox(pgeStock)->addWidget(cxReview, 1);
    ShowPage(0);
    resize(760, 480);
}

TddAutoModifierPLUWizard::TddAutoModifierPLUWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    levels_.Load();
    levels_.Sort([](const TBASEObject* a, const TBASEObject* b) { return a->ID - b->ID; });
    category_ = std::make_unique<TAutoGridCombo>(Frm->cxCategory, TComboType::ctCategory);
    category_->AddEllipsis();
    stock_ = std::make_unique<TAutoGridCombo>(Frm->cxStock, TComboType::ctStock);
    stock_->AddEllipsis();
    category_->OnChange = [this](TAutoGridCombo*) { OnChangeCategory(); };
    stock_->OnChange = [this](TAutoGridCombo*) { OnChangeStock(); };
    Frm->cxStock->setEnabled(false);
    QObject::connect(Frm->btnGeneratePLU, &QPushButton::clicked, Frm, [this] { OnGeneratePLU(); });
    Frm->CanLeave = [this](int page) { return page != 0 || OnDefintionNextButtonClick(); };
    Frm->Entered = [this](int page) {
        if (page == 1)
            OnStockEnterPage();
    };
    Frm->Finish = [this] { return FormFinishClick(); };
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->SetOptionMultiSelect(true);
    grid_->AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return generated_.GetCount(); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { UpdateGridData(row, column, value); });
}

TddAutoModifierPLUWizard::~TddAutoModifierPLUWizard()
{
    grid_.reset();
    category_.reset();
    stock_.reset();
    DestroyForm(Frm);
}

void TddAutoModifierPLUWizard::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        clerk_.Assign(clerk);
}

void TddAutoModifierPLUWizard::BeforeDirect()
{
    TddBASEForm::BeforeDirect();
    SetupReportView();
    category_->InitializeSystemClerk(&clerk_);
    category_->Execute();
}

TStockCategory* TddAutoModifierPLUWizard::Category() const
{
    auto* c = dynamic_cast<TStockCategory*>(category_->SelectedObject());
    return c && c->ID != 0 && c->DB()->IsLoaded() ? c : nullptr;
}

TStock* TddAutoModifierPLUWizard::Supplied() const
{
    auto* s = dynamic_cast<TStock*>(stock_->SelectedObject());
    return s && s->ID != 0 && s->DB()->IsLoaded() ? s : nullptr;
}

int TddAutoModifierPLUWizard::OrganizationID() const
{
    TStockCategory* c = Category();
    if (!c || !c->Group || c->Group->ID == 0)
        return 0;
    TGroup group;
    group.ID = c->Group->ID;
    group.Load();
    return group.DB()->IsLoaded() ? group.Organization->ID : 0;
}

void TddAutoModifierPLUWizard::SetupReportView()
{
    grid_->ClearFields();
    grid_->AddFieldInteger(QStringLiteral("fldPLU"), QStringLiteral("PLU"), 60);
    grid_->AddField(QStringLiteral("fldTillDescription"), QStringLiteral("Terminal Description"), 100);
    grid_->AddField(QStringLiteral("fldDescription"), QStringLiteral("Description"), 120);
    grid_->AddFieldInteger(QStringLiteral("fldRecipeQty"), QStringLiteral("Recipe Qty"), 80);
    grid_->AddField(QStringLiteral("fldBarcode"), QStringLiteral("Barcode"), 80);
    for (const char* name : {"fldTillDescription", "fldDescription", "fldRecipeQty", "fldBarcode"})
        grid_->SetFieldEditable(QLatin1String(name), true, true);
    TOrganization organisation;
    organisation.ID = ClerkOrganizationID(clerk_);
    if (organisation.ID != 0)
        organisation.Load();
    AddPriceLevelColumns(*grid_, organisation, levels_.GetCount());
}

void TddAutoModifierPLUWizard::OnChangeCategory()
{
    TStockCategory* c = Category();
    if (!c)
        return;
    stock_->InitializeSystemClerk(&clerk_);
    stock_->InitializeOrganizationFilter(OrganizationID());
    stock_->Execute({{QStringLiteral("S.StockType"), QStringLiteral("="), QStringLiteral("S")},
                     {QStringLiteral("S.CategoryID"), QStringLiteral("="), c->ID}},
                    true);
    Frm->cxStock->setEnabled(true);
}

void TddAutoModifierPLUWizard::OnChangeStock()
{
    TStock* s = Supplied();
    if (s && Frm->edtPrefix->text().isEmpty())
        Frm->edtPrefix->setText(s->DisplayString());
}

bool TddAutoModifierPLUWizard::TestValidStartPLUs(int start, int& next)
{
    next = start;
    TStockCategory* c = Category();
    if (!c)
        return true;
    c->ActivateSubjects(true, false);
    const int organisation = OrganizationID();
    TmgrStockCategoryModifier& modifiers = c->GetModifiers();
    for (int i = 0; i < modifiers.GetCount(); ++i) {
        if (modifiers.GetItem(i)->IsRemoved())
            continue;
        if (StockPLUExists_ByOrganization(0, next, organisation))
            return false;
        ++next;
    }
    return true;
}

void TddAutoModifierPLUWizard::OnGeneratePLU()
{
    TStockCategory* c = Category();
    if (!c) {
        VemraMessages().ShowModal(QStringLiteral("You must select a category first."));
        return;
    }
    c->ActivateSubjects(true, false);
    int count = 0;
    for (int i = 0; i < c->GetModifiers().GetCount(); ++i)
        count += c->GetModifiers().GetItem(i)->IsRemoved() ? 0 : 1;
    if (count == 0) {
        VemraMessages().ShowModal(QStringLiteral("Selected category has no modifiers assigned to it."));
        return;
    }
    const int start = FirstFreePLURun(UsedPLUs(0), UsedPLUs(OrganizationID()), count);
    if (start == 0) {
        VemraMessages().ShowModal(QStringLiteral("No run of %1 free PLUs is left below 19000.").arg(count));
        return;
    }
    Frm->edtPLU->setText(QString::number(start));
}

bool TddAutoModifierPLUWizard::OnDefintionNextButtonClick()
{
    QStringList errors;
    if (!category_->ValidateSelection(&errors) || !stock_->ValidateSelection(&errors)) {
        VemraMessages().ShowModal(errors.join(QLatin1Char('\n')));
        return false;
    }
    if (Frm->edtPrefix->text().isEmpty()) {
        VemraMessages().ShowModal(QStringLiteral("You must enter a Description Prefix."));
        return false;
    }
    const int start = Frm->edtPLU->text().trimmed().toInt();
    if (start == 0) {
        VemraMessages().ShowModal(QStringLiteral("You must enter a start PLU greater than 0."));
        return false;
    }
    int next = 0;
    if (!TestValidStartPLUs(start, next)) {
        VemraMessages().ShowModal(QStringLiteral("You must select a valid start PLU."));
        return false;
    }
    return true;
}

void TddAutoModifierPLUWizard::OnStockEnterPage()
{
    TStock* supplied = Supplied();
    TStockCategory* category = Category();
    if (!supplied || !category)
        return;
    supplied->ActivateSubjects(true, false);
    Frm->lblSelectedStockDefinition->setText(QStringLiteral("Supplied Item: ") + supplied->DisplayString() + QStringLiteral("   (")
                                             + supplied->BaseUnitDisplayStringSingular() + QStringLiteral(")"));
    int plu = Frm->edtPLU->text().trimmed().toInt();
    generated_.Clear();
    const int organisation = OrganizationID();
    const std::set<int> used = UsedPLUs(organisation);
    QString code;
    TmgrStockCategoryModifier& modifiers = category->GetModifiers();
    for (int i = 0; i < modifiers.GetCount(); ++i) {
        const TStockCategoryModifier* modifier = modifiers.GetItem(i);
        if (modifier->IsRemoved())
            continue;
        TStock* item = generated_.Add();
        item->ActivateSubjects(true, false);
        item->Base = generated_.GetCount() == 1;
        if (code.isEmpty())
            code = item->GenerateNewCode();
        else
            code = TCommonConvert::AlphaNumericIncrement(code);
        item->Code = code;
        item->PLU = plu;
        do
            ++plu;
        while (plu < kSystemPLUs && used.count(plu));
        item->Description = Frm->edtPrefix->text() + QStringLiteral(" ") + modifier->DisplayString();
        item->ShortDescription = item->Description.left(16);
        item->CategoryID = category->ID;
        item->StockType = stRecipe;
        item->Saleable = true;
        TStockIngredient* line = item->Ingredients->Add();
        line->ParentStock = item;
        line->IngredientQuantity.Stock->Assign(supplied);
        line->IngredientQuantity.Amount = modifier->RecipeQty;
        line->SetChanged();
        item->Ingredients->SetChanged();
        item->ChargeableItemID = supplied->ID;
        for (int level = 1; level <= kHighestLevel; ++level)
            item->SetPriceByPriceLevelID(level, 1000000);
        item->SetChanged();
    }
    grid_->RefreshGrid();
}

QVariant TddAutoModifierPLUWizard::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= generated_.GetCount())
        return {};
    TStock* item = generated_.GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("fldPLU"))
        return item->PLU;
    if (name == QLatin1String("fldTillDescription"))
        return item->ShortDescription;
    if (name == QLatin1String("fldDescription"))
        return item->Description;
    if (name == QLatin1String("fldRecipeQty"))
        return item->Ingredients->GetCount() > 0 ? item->Ingredients->GetItem(0)->IngredientQuantity.Amount : 0.0;
    if (name == QLatin1String("fldBarcode"))
        return item->GetBarcodesAsString();
    if (name.startsWith(QLatin1String("fldPL")))
        return item->PriceDescription(name.mid(5).toInt());
    return {};
}

void TddAutoModifierPLUWizard::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= generated_.GetCount())
        return;
    TStock* item = generated_.GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("fldTillDescription"))
        item->ShortDescription = value.toString().left(16);
    else if (name == QLatin1String("fldDescription"))
        item->Description = value.toString();
    else if (name == QLatin1String("fldRecipeQty") && item->Ingredients->GetCount() > 0) {
        item->Ingredients->GetItem(0)->IngredientQuantity.Amount = value.toString().toInt();
        item->Ingredients->GetItem(0)->SetChanged();
    } else if (name == QLatin1String("fldBarcode"))
        item->SetBarcodesAsString(value.toString());
    else if (name.startsWith(QLatin1String("fldPL"))) {
        const int level = name.mid(5).toInt();
        if (level < 1 || level > kHighestLevel)
            return;
        item->SetPriceByPriceLevelID(level, PriceFromText(value.toString()));
    } else
        return;
    item->SetChanged();
}

bool TddAutoModifierPLUWizard::FormFinishClick()
{
    QString current;
    const bool stored = InOneTransaction([&] {
        for (int i = 0; i < generated_.GetCount(); ++i) {
            TStock* item = generated_.GetItem(i);
            current = item->DisplayString();
            item->SetChanged();
            // A save that reports success without its row is a failure too.
            if (!item->Save() || BoScalar(QStringLiteral("PLU Modifier Wizard"),
                                          BoSql{QStringLiteral("select count(*) as N from tblStock where ID = ?")}.Bind(item->ID),
                                          QStringLiteral("N"))
                                         .toInt() != 1)
                return false;
        }
        return true;
    });
    if (!stored) {
        LogActivity(QStringLiteral("PLU Modifier Wizard: \"") + current + QStringLiteral("\" could not be saved; no item was stored"));
        VemraMessages().ShowModal(QStringLiteral("\"") + current + QStringLiteral("\" could not be saved; no item was stored."));
        // The items are made again, so that none keeps an ID of the rolled-back run.
        OnStockEnterPage();
        return false;
    }
    generated_.DB()->SetDirty();
    return true;
}

} // namespace bv
