#include "dialogs/catalogue/price_level_wizard.h"

#include "core/activity_log.h"
#include "dialogs/dialog_pattern.h"
#include "framework/bo_object_gui.h"
#include "framework/common_math.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/stock/stock.h"
#include "ui/combos.h"
#include "ui/progress.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSplitter>
#include <cmath>
#include <set>

namespace bv {

using namespace catalogue;

namespace {

constexpr double kDisabled = 1000000;

// A check list with its heading.
QListWidget* CheckList(QSplitter* splitter, const char* name, const QString& heading)
{
    auto* panel = new QWidget(splitter);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new QLabel(heading, panel));
    auto* list = Named(new QListWidget(panel), name);
    box->addWidget(list, 1);
    splitter->addWidget(panel);
    return list;
}

void FillCheckList(QListWidget* list, TBASEObjectManager& objects)
{
    list->clear();
    for (int i = 0; i < objects.GetCount(); ++i) {
        const TBASEObject* o = objects.GetItem(i);
        auto* item = new QListWidgetItem(o->DisplayString(), list);
        item->setData(Qt::UserRole, o->ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool Enabled(const QListWidgetItem* item) { return item->flags() & Qt::ItemIsEnabled; }
void SetEnabled(QListWidgetItem* item, bool on) { item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled); }

// The price of a level as a value to work with: markers give `marker`.
bool IsMarker(double value) { return value >= kDisabled || value <= -kDisabled; }

} // namespace

double ProjectedPrice(double source, double rate, bool percentage, bool grossMargin, TPriceRounding rounding, double amount)
{
    double projected = source + rate;
    if (percentage)
        projected = grossMargin ? (rate == 100 ? 0 : TCommonMath::SellPriceFromCostPriceAndGrossMarginPercent(source, rate))
                                : source + source * rate / 100;
    if (rounding == prNone || amount == 0)
        return projected;
    // Nine places first, so that an exact multiple is not pushed a step by binary fractions.
    double x = std::round(projected / amount * 1e9) / 1e9;
    if (rounding == prRound)
        x = TCommonMath::RoundDecimal(x, 0);
    else if (rounding == prRoundDown)
        x = TCommonMath::Floor(x);
    else
        x = TCommonMath::Ceil(x);
    return TCommonMath::RoundDecimal(x * amount, 6);
}

TfrmPriceLevelWizard::TfrmPriceLevelWizard(QWidget* parent) : TfrmCatalogueWizard(parent, "frmPriceLevelWizard", QStringLiteral("Price Level Wizard"))
{
    pgePriceLevels = AddPage("pgePriceLevels", QStringLiteral("Price Level Destination"), QStringLiteral("Please select a source and destination Price Level"));
    auto* levels = new QGridLayout;
    PageBox(pgePriceLevels)->addLayout(levels);
    lblCopy = Label(pgePriceLevels, "lblCopy", QStringLiteral("Source Price Level"));
    lblDestination = Label(pgePriceLevels, "lblDestination", QStringLiteral("Destination Price Level"));
    lblOrganization = Label(pgePriceLevels, "lblOrganization", QStringLiteral("Organization"));
    cmbSource = Named(new TcxComboBox(pgePriceLevels), "cmbSource");
    cmbDestination = Named(new TcxComboBox(pgePriceLevels), "cmbDestination");
    cmbOrganization = Named(new TcxComboBox(pgePriceLevels), "cmbOrganization");
    levels->addWidget(lblOrganization, 0, 0);
    levels->addWidget(cmbOrganization, 0, 1);
    levels->addWidget(lblCopy, 1, 0);
    levels->addWidget(cmbSource, 1, 1);
    levels->addWidget(lblDestination, 2, 0);
    levels->addWidget(cmbDestination, 2, 1);
    auto* grpSource = Named(new QGroupBox(QStringLiteral("Price Level Source"), pgePriceLevels), "grpSource");
    auto* sourceBox = new QHBoxLayout(grpSource);
    rdbPriceLevel = Named(new QRadioButton(QStringLiteral("Price Level"), grpSource), "rdbPriceLevel");
    rdbCost = Named(new QRadioButton(QStringLiteral("Cost"), grpSource), "rdbCost");
    rdbGrossMargin = Named(new QRadioButton(QStringLiteral("Gross Margin"), grpSource), "rdbGrossMargin");
    rdbPriceLevel->setChecked(true);
    for (QRadioButton* r : {rdbPriceLevel, rdbCost, rdbGrossMargin})
        sourceBox->addWidget(r);
    PageBox(pgePriceLevels)->addWidget(grpSource);
    auto* types = new QHBoxLayout;
    types->addWidget(Label(pgePriceLevels, "lblStockType", QStringLiteral("Stock Type")));
    chkSupplied = Check(pgePriceLevels, "chkSupplied", QStringLiteral("Supplied"));
    chkRecipe = Check(pgePriceLevels, "chkRecipe", QStringLiteral("Recipe"));
    chkOther = Check(pgePriceLevels, "chkOther", QStringLiteral("Other"));
    chkRetail = Check(pgePriceLevels, "chkRetail", QStringLiteral("Retail"));
    for (QCheckBox* c : {chkSupplied, chkRecipe, chkOther, chkRetail}) {
        c->setChecked(true);
        types->addWidget(c);
    }
    PageBox(pgePriceLevels)->addLayout(types);
    chkPriceOverride = Check(pgePriceLevels, "chkPriceOverride", QStringLiteral("Include Price Override's"));
    PageBox(pgePriceLevels)->addWidget(chkPriceOverride);
    PageBox(pgePriceLevels)->addStretch();

    pgeStockFamalies = AddPage("pgeStockFamalies", QStringLiteral("Stock selection"), QStringLiteral("Please select the Stock Families/Groups/Categories to change"));
    auto* splitter = new QSplitter(Qt::Horizontal, pgeStockFamalies);
    clsGroups = CheckList(splitter, "clsGroups", QStringLiteral("Groups"));
    clsCategories = CheckList(splitter, "clsCategories", QStringLiteral("Categories"));
    clsFamilies = CheckList(splitter, "clsFamilies", QStringLiteral("Families"));
    PageBox(pgeStockFamalies)->addWidget(splitter, 1);

    pgeFinish = AddPage("pgeFinish", QStringLiteral("Confirmation"), QStringLiteral("Subtitle"));
    auto* grpDefinition = Named(new QGroupBox(QStringLiteral("Definition"), pgeFinish), "grpDefinition");
    auto* definition = new QHBoxLayout(grpDefinition);
    rdbFixed = Named(new QRadioButton(QStringLiteral("Fixed"), grpDefinition), "rdbFixed");
    rdbPercentage = Named(new QRadioButton(QStringLiteral("Percentage"), grpDefinition), "rdbPercentage");
    rdbFixed->setChecked(true);
    edtRate = Edit(grpDefinition, "edtRate");
    definition->addWidget(rdbFixed);
    definition->addWidget(rdbPercentage);
    definition->addWidget(edtRate);
    auto* grpRounding = Named(new QGroupBox(QStringLiteral("Rounding"), grpDefinition), "grpRounding");
    auto* rounding = new QHBoxLayout(grpRounding);
    chkRounding = Check(grpRounding, "chkRounding", QStringLiteral("Rounding"));
    edtRounding = Edit(grpRounding, "edtRounding");
    rdoRound = Named(new QRadioButton(QStringLiteral("Round Up/Down"), grpRounding), "rdoRound");
    rdoRoundUp = Named(new QRadioButton(QStringLiteral("Round Up"), grpRounding), "rdoRoundUp");
    rdoRoundDown = Named(new QRadioButton(QStringLiteral("Round Down"), grpRounding), "rdoRoundDown");
    rdoRound->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{chkRounding, edtRounding, rdoRound, rdoRoundUp, rdoRoundDown})
        rounding->addWidget(w);
    definition->addWidget(grpRounding);
    PageBox(pgeFinish)->addWidget(grpDefinition);
    cxReview = Named(new TcxGrid(pgeFinish), "cxReview");
    PageBox(pgeFinish)->addWidget(cxReview, 1);
    ShowPage(0);
    resize(760, 560);
}

TddPriceLevelWizard::TddPriceLevelWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("PriceLevelWizard")));
    source_ = std::make_unique<TAutoCombo>(Frm->cmbSource, TComboType::ctPriceLevel, WILDCARDSTRINGNULL());
    destination_ = std::make_unique<TAutoCombo>(Frm->cmbDestination, TComboType::ctPriceLevel, WILDCARDSTRINGNULL());
    organisation_ = std::make_unique<TAutoCombo>(Frm->cmbOrganization, TComboType::ctOrganization, WILDCARDSTRINGNULL());
    organisation_->OnChange = [this](TAutoCombo*) { OnChangeOrganization(); };
    const auto sourceChanged = [this] { Frm->cmbSource->setEnabled(Frm->rdbPriceLevel->isChecked()); };
    for (QRadioButton* r : {Frm->rdbPriceLevel, Frm->rdbCost, Frm->rdbGrossMargin})
        QObject::connect(r, &QRadioButton::clicked, Frm, sourceChanged);
    const auto calculation = [this] {
        Frm->edtRate->setPlaceholderText(Frm->rdbPercentage->isChecked() ? QStringLiteral("0.00%") : QStringLiteral("$0.00"));
        grid_->RefreshGrid();
    };
    for (QRadioButton* r : {Frm->rdbFixed, Frm->rdbPercentage, Frm->rdoRound, Frm->rdoRoundUp, Frm->rdoRoundDown})
        QObject::connect(r, &QRadioButton::clicked, Frm, calculation);
    for (QLineEdit* e : {Frm->edtRate, Frm->edtRounding})
        QObject::connect(e, &QLineEdit::textChanged, Frm, calculation);
    QObject::connect(Frm->clsFamilies, &QListWidget::itemChanged, Frm, [this] { SetGroupsEnabled(); });
    QObject::connect(Frm->clsGroups, &QListWidget::itemChanged, Frm, [this] { SetCategoriesEnabled(); });
    for (QListWidget* list : {Frm->clsFamilies, Frm->clsGroups, Frm->clsCategories}) {
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* all = new QAction(QStringLiteral("Select All"), list);
        auto* none = new QAction(QStringLiteral("Select None"), list);
        list->addAction(all);
        list->addAction(none);
        QObject::connect(all, &QAction::triggered, list, [this, list] { SelectAll(list, true); });
        QObject::connect(none, &QAction::triggered, list, [this, list] { SelectAll(list, false); });
    }
    Frm->CanLeave = [this](int page) { return page != 0 || PriceLevelsNextButtonClick(); };
    Frm->Entered = [this](int page) {
        if (page == 2)
            FinishEnterPage();
    };
    Frm->Finish = [this] { return FormFinishClick(); };
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->SetOptionBand(true);
    grid_->AddBand(QStringLiteral("Stock"));
    grid_->AddBand(QStringLiteral("Details"));
    grid_->AddField(QStringLiteral("fldCode"), QStringLiteral("Code"), 80, QStringLiteral("Stock"));
    grid_->AddField(QStringLiteral("fldStock"), QStringLiteral("Stock"), 120, QStringLiteral("Stock"));
    grid_->AddFieldInteger(QStringLiteral("fldPLU"), QStringLiteral("PLU"), 80, QStringLiteral("Stock"));
    grid_->AddField(QStringLiteral("fldCategory"), QStringLiteral("Category"), 120, QStringLiteral("Stock"));
    grid_->AddFieldCurrency(QStringLiteral("fldSourceData"), QStringLiteral("Source Price/Cost"), 100, QStringLiteral("Details"), 2);
    grid_->AddFieldCurrency(QStringLiteral("fldDestData"), QStringLiteral("Dest Price"), 80, QStringLiteral("Details"), 2);
    grid_->AddFieldCurrency(QStringLiteral("fldProjected"), QStringLiteral("Projected Price"), 100, QStringLiteral("Details"), 2);
    grid_->AssignDataSource([this](int row, int column) { return Cell(row, column); }, [this] { return int(rows_.size()); });
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
    LoadLists();
}

TddPriceLevelWizard::~TddPriceLevelWizard()
{
    grid_.reset();
    source_.reset();
    destination_.reset();
    organisation_.reset();
    DestroyForm(Frm);
}

int TddPriceLevelWizard::SelectedOrganizationID() const
{
    const TBASEObject* o = organisation_->SelectedObject();
    return o && o->ID != 0 ? o->ID : 0;
}

void TddPriceLevelWizard::InitializeSystemClerk(const TClerk* clerk)
{
    if (!clerk)
        return;
    clerk_.Assign(clerk);
    source_->InitializeSystemClerk(&clerk_);
    destination_->InitializeSystemClerk(&clerk_);
    if (const int organisation = ClerkOrganizationID(clerk_)) {
        TOrganization o;
        o.ID = organisation;
        o.Load();
        organisation_->SelectedObject()->Assign(&o);
        organisation_->UpdateSelectedObject();
    }
    LoadLists();
}

void TddPriceLevelWizard::OnChangeOrganization()
{
    TOrganization o;
    o.ID = SelectedOrganizationID();
    if (o.ID != 0)
        o.Load();
    source_->InitializeOrganization(&o);
    destination_->InitializeOrganization(&o);
    LoadLists();
}

void TddPriceLevelWizard::LoadLists()
{
    if (const int organisation = SelectedOrganizationID()) {
        families_.Flt()->OrganizationID = organisation;
        categories_.Flt()->OrganizationID = organisation;
        groups_.Flt()->OrganizationID = organisation;
    }
    families_.Reload();
    categories_.Reload();
    groups_.Reload();
    const QSignalBlocker f(Frm->clsFamilies), g(Frm->clsGroups), c(Frm->clsCategories);
    FillCheckList(Frm->clsFamilies, families_);
    FillCheckList(Frm->clsCategories, categories_);
    FillCheckList(Frm->clsGroups, groups_);
}

bool TddPriceLevelWizard::PriceLevelsNextButtonClick()
{
    const auto chosen = [](TAutoCombo& c) { return c.SelectedObject() && c.SelectedObject()->ID != 0; };
    if (Frm->rdbPriceLevel->isChecked() && !chosen(*source_)) {
        VemraMessages().ShowModal(QStringLiteral("Please select a source price level. "));
        return false;
    }
    if (!chosen(*destination_)) {
        VemraMessages().ShowModal(QStringLiteral("Please select a destination price level. "));
        return false;
    }
    return true;
}

void TddPriceLevelWizard::SetGroupsEnabled()
{
    {
        const QSignalBlocker block(Frm->clsGroups);
        for (int i = 0; i < Frm->clsGroups->count(); ++i) {
            QListWidgetItem* item = Frm->clsGroups->item(i);
            if (!Enabled(item))
                item->setCheckState(Qt::Unchecked);
            SetEnabled(item, true);
        }
        for (int i = 0; i < Frm->clsFamilies->count(); ++i) {
            if (Frm->clsFamilies->item(i)->checkState() != Qt::Checked)
                continue;
            const QString groupIDs = families_.GetItem(i)->GetStockFamilyGroupIDs();
            std::set<int> ids;
            for (const QString& id : groupIDs.split(QLatin1Char(','), Qt::SkipEmptyParts))
                ids.insert(id.trimmed().toInt());
            for (int g = 0; g < Frm->clsGroups->count(); ++g) {
                QListWidgetItem* item = Frm->clsGroups->item(g);
                if (ids.count(item->data(Qt::UserRole).toInt())) {
                    SetEnabled(item, false);
                    item->setCheckState(Qt::Checked);
                }
            }
        }
    }
    SetCategoriesEnabled();
}

void TddPriceLevelWizard::SetCategoriesEnabled()
{
    const QSignalBlocker block(Frm->clsCategories);
    for (int i = 0; i < Frm->clsCategories->count(); ++i) {
        QListWidgetItem* item = Frm->clsCategories->item(i);
        if (!Enabled(item))
            item->setCheckState(Qt::Unchecked);
        SetEnabled(item, true);
    }
    std::set<int> groups;
    for (int id : CheckedIDs(Frm->clsGroups))
        groups.insert(id);
    for (int i = 0; i < Frm->clsCategories->count(); ++i) {
        if (!groups.count(categories_.GetItem(i)->Group->ID))
            continue;
        QListWidgetItem* item = Frm->clsCategories->item(i);
        SetEnabled(item, false);
        item->setCheckState(Qt::Checked);
    }
}

void TddPriceLevelWizard::SelectAll(QListWidget* list, bool checked)
{
    {
        const QSignalBlocker block(list);
        CheckAll(list, checked, !checked);
    }
    if (list == Frm->clsFamilies)
        SetGroupsEnabled();
    else if (list == Frm->clsGroups)
        SetCategoriesEnabled();
}

void TddPriceLevelWizard::FinishEnterPage()
{
    if (Frm->rdbGrossMargin->isChecked()) {
        Frm->rdbPercentage->setChecked(true);
        Frm->rdbFixed->setEnabled(false);
    } else
        Frm->rdbFixed->setEnabled(true);
    rows_.clear();
    candidates_.Clear();
    {
        TmgrStock loaded;
        const auto add = [&](const std::function<void(TfltStock&)>& filter) {
            loaded.Flt()->Clear();
            filter(*loaded.Flt());
            loaded.Reload();
            loaded.ExportStock(&candidates_);
        };
        for (int i = 0; i < Frm->clsFamilies->count(); ++i)
            if (Frm->clsFamilies->item(i)->checkState() == Qt::Checked)
                add([&](TfltStock& f) { f.FamilyID = Frm->clsFamilies->item(i)->data(Qt::UserRole).toInt(); });
        for (int i = 0; i < Frm->clsGroups->count(); ++i) {
            const QListWidgetItem* item = Frm->clsGroups->item(i);
            if (item->checkState() == Qt::Checked && Enabled(item))
                add([&](TfltStock& f) {
                    f.GroupID = item->data(Qt::UserRole).toInt();
                    f.TypeRetail = bfUnfiltered;
                });
        }
        for (int i = 0; i < Frm->clsCategories->count(); ++i) {
            const QListWidgetItem* item = Frm->clsCategories->item(i);
            if (item->checkState() == Qt::Checked && Enabled(item))
                add([&](TfltStock& f) {
                    f.CategoryID = item->data(Qt::UserRole).toInt();
                    f.TypeRetail = bfUnfiltered;
                });
        }
    }
    const int sourceLevel = source_->SelectedObject() ? source_->SelectedObject()->ID : 0;
    const int destinationLevel = destination_->SelectedObject() ? destination_->SelectedObject()->ID : 0;
    for (int i = 0; i < candidates_.GetCount(); ++i) {
        TStock* stock = candidates_.GetItem(i);
        if (stock->IsRemoved())
            continue;
        stock->Mapper()->CostColumns = false;
        const bool taken = (stock->IsSupplied() && Frm->chkSupplied->isChecked())
                           || ((stock->IsRecipe() || stock->IsCoupon()) && Frm->chkRecipe->isChecked())
                           || (stock->IsOther() && Frm->chkOther->isChecked()) || (stock->IsRetail() && Frm->chkRetail->isChecked());
        if (!taken)
            continue;
        TPriceLevelWizardObject row;
        row.Stock = stock;
        if (Frm->rdbPriceLevel->isChecked()) {
            row.SourceValue = stock->Price(sourceLevel);
            if (IsMarker(row.SourceValue))
                continue;
        } else
            row.SourceValue = stock->GetBaseUnitCurrentCost();
        row.DestinationPrice = stock->Price(destinationLevel);
        if (IsMarker(row.DestinationPrice))
            row.DestinationPrice = 0;
        rows_.push_back(row);
    }
    grid_->RefreshGrid();
}

double TddPriceLevelWizard::GetProjectedPrice(const TPriceLevelWizardObject& row) const
{
    TPriceRounding rounding = prNone;
    if (Frm->chkRounding->isChecked())
        rounding = Frm->rdoRound->isChecked() ? prRound : Frm->rdoRoundDown->isChecked() ? prRoundDown : Frm->rdoRoundUp->isChecked() ? prRoundUp : prNone;
    return ProjectedPrice(row.SourceValue, Frm->edtRate->text().trimmed().toDouble(), Frm->rdbPercentage->isChecked(),
                          Frm->rdbGrossMargin->isChecked(), rounding, Frm->edtRounding->text().trimmed().toDouble());
}

QVariant TddPriceLevelWizard::Cell(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const TPriceLevelWizardObject& r = rows_[std::size_t(row)];
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("fldCode"))
        return r.Stock->Code;
    if (name == QLatin1String("fldStock"))
        return r.Stock->DisplayString();
    if (name == QLatin1String("fldPLU"))
        return r.Stock->PLU;
    if (name == QLatin1String("fldCategory"))
        return DisplayOf<TStockCategory>(r.Stock->CategoryID);
    if (name == QLatin1String("fldSourceData"))
        return r.SourceValue;
    if (name == QLatin1String("fldDestData"))
        return r.DestinationPrice;
    if (name == QLatin1String("fldProjected"))
        return GetProjectedPrice(r);
    return {};
}

bool TddPriceLevelWizard::FormFinishClick()
{
    const int destinationLevel = destination_->SelectedObject() ? destination_->SelectedObject()->ID : 0;
    TddProgress* progress = AppProgress();
    if (progress) {
        progress->Activate(); // shown only while active
        progress->Start(int(rows_.size()), false, QStringLiteral("Price Level Wizard"));
    }
    QString current;
    const bool stored = InOneTransaction([&] {
        for (const TPriceLevelWizardObject& row : rows_) {
            current = row.Stock->DisplayString();
            row.Stock->SetPriceByPriceLevelID(destinationLevel, GetProjectedPrice(row));
            row.Stock->SetChanged();
            if (!row.Stock->Save())
                return false;
            if (progress)
                progress->Increment();
        }
        return true;
    });
    if (progress) {
        progress->Stop();
        progress->Deactivate();
    }
    if (!stored) {
        LogActivity(QStringLiteral("Price Level Wizard: \"") + current + QStringLiteral("\" could not be saved; no price was stored"));
        VemraMessages().ShowModal(QStringLiteral("The price of \"") + current + QStringLiteral("\" could not be saved; no price was stored."));
        // What is in memory no longer matches the database: read it again.
        FinishEnterPage();
        return false;
    }
    candidates_.DB()->SetDirty();
    return true;
}

} // namespace bv
