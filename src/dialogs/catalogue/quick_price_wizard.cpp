#include "dialogs/catalogue/quick_price_wizard.h"

#include "core/activity_log.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/product_group.h"
#include "objects/stock/retail.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_category.h"

namespace bv {

using namespace catalogue;

namespace {

constexpr int kHighestLevel = 50;

int LevelOfColumn(const QString& name)
{
    if (!name.startsWith(QLatin1String("fldPL")))
        return 0;
    bool number = false;
    const int level = name.mid(5).toInt(&number);
    return number && level >= 1 && level <= kHighestLevel ? level : 0;
}

} // namespace

double PriceFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("Disabled"))
        return 1000000;
    if (t == QLatin1String("Open"))
        return 1000001;
    return TCommonConvert::StringToFloat(t);
}

void AddPriceLevelColumns(TDevExQuantumGridDirector& grid, TOrganization& organisation, int levels)
{
    const bool limited = organisation.ID != 0 && organisation.DB()->IsLoaded();
    if (limited)
        CompletePriceLevels(organisation);
    for (int n = 1; n <= levels; ++n) {
        QString caption = QStringLiteral("Price ") + QString::number(n);
        if (limited) {
            const TOrganizationPriceLevel* own = organisation.PriceLevels->ObjectByPriceLevelID(n);
            if (!own || !own->Enabled)
                continue;
            caption = own->PriceLevelDescription;
        }
        const QString name = QStringLiteral("fldPL") + QString::number(n);
        grid.AddField(name, caption, 80);
        grid.SetFieldComboItems(name, {QStringLiteral("Disabled"), QStringLiteral("Open")});
        grid.SetFieldEditable(name, true, true);
    }
}

TfrmQuickPriceWizard::TfrmQuickPriceWizard(QWidget* parent) : TfrmCatalogueWizard(parent, "frmQuickPriceWizard", QStringLiteral("Quick Price Wizard"))
{
    pgeStock = AddPage("pgeStock", QStringLiteral("Quick Price"), QStringLiteral("Subtitle"));
    pnlFilter = Named(new QWidget(pgeStock), "pnlFilter");
    auto* filter = new QHBoxLayout(pnlFilter);
    chkIncludeRetail = Check(pnlFilter, "chkIncludeRetail", QStringLiteral("Include Retail"));
    filter->addWidget(chkIncludeRetail);
    filter->addStretch();
    PageBox(pgeStock)->addWidget(pnlFilter);
    cxReview = Named(new TcxGrid(pgeStock), "cxReview");
    PageBox(pgeStock)->addWidget(cxReview, 1);
    resize(820, 520);
}

TddQuickPriceWizard::TddQuickPriceWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    listed_.ReferenceFlag = false;
    levels_.Load();
    levels_.Sort([](const TBASEObject* a, const TBASEObject* b) { return a->ID - b->ID; });
    if (AppMgr && !AppMgr->ShowRetail())
        Frm->pnlFilter->hide();
    QObject::connect(Frm->chkIncludeRetail, &QCheckBox::clicked, Frm, [this] { OnClickRetail(); });
    Frm->Finish = [this] { return FormFinishClick(); };
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->SetOptionMultiSelect(true);
    grid_->AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return GetRecordCount(); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { UpdateGridData(row, column, value); });
}

TddQuickPriceWizard::~TddQuickPriceWizard()
{
    grid_.reset();
    DestroyForm(Frm);
}

void TddQuickPriceWizard::InitializeOrganization(const TOrganization* organisation)
{
    organisation_.Clear();
    organisation_.ID = organisation ? organisation->ID : 0;
    if (organisation_.ID != 0)
        organisation_.Load();
}

void TddQuickPriceWizard::InitializeFilters(const QString& idList)
{
    filters_ = idList;
    SetupReportView();
    ExecuteReloadData();
}

void TddQuickPriceWizard::SetupReportView()
{
    grid_->ClearFields();
    grid_->AddField(QStringLiteral("fldStock"), QStringLiteral("Stock"), 120);
    grid_->AddField(QStringLiteral("fldCategory"), QStringLiteral("Category"), 120);
    grid_->AddField(QStringLiteral("fldGroup"), QStringLiteral("Group"), 120);
    if (ShowOrganizations())
        grid_->AddField(QStringLiteral("fldOrgan"), CONST_ORGANIZATION_STR(), 120);
    grid_->AddField(QStringLiteral("fldRetail"), QStringLiteral("Retail"), 120);
    grid_->SetFieldVisible(QStringLiteral("fldRetail"), Frm->chkIncludeRetail->isChecked());
    grid_->AddFieldInteger(QStringLiteral("fldPLU"), QStringLiteral("PLU"), 50);
    AddPriceLevelColumns(*grid_, organisation_, levels_.GetCount());
}

void TddQuickPriceWizard::ExecuteReloadData()
{
    listed_.Clear();
    TfltStock& f = *listed_.Flt();
    f.Clear();
    if (organisation_.ID != 0 && organisation_.DB()->IsLoaded())
        f.OrganizationID = organisation_.ID;
    f.PLUExists = bfFilterYes;
    f.Saleable = bfFilterYes;
    f.TypeRetail = Frm->chkIncludeRetail->isChecked() ? bfUnfiltered : bfFilterNo;
    if (!filters_.trimmed().isEmpty())
        f.IDs = filters_;
    listed_.Reload();
    // Items at or above the system range are never offered.
    for (int i = 0; i < listed_.GetCount(); ++i)
        if (listed_.GetItem(i)->PLU >= 19000)
            listed_.GetItem(i)->SetRemoved();
    listed_.StripRemoved();
    grid_->RefreshGrid();
}

void TddQuickPriceWizard::OnClickRetail()
{
    grid_->SetFieldVisible(QStringLiteral("fldRetail"), Frm->chkIncludeRetail->isChecked());
    ExecuteReloadData();
}

QVariant TddQuickPriceWizard::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= listed_.GetCount())
        return {};
    TStock* stock = listed_.GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (const int level = LevelOfColumn(name))
        return stock->PriceDescription(level);
    if (name == QLatin1String("fldStock"))
        return stock->DisplayString();
    if (name == QLatin1String("fldPLU"))
        return stock->PLU;
    if (name == QLatin1String("fldRetail"))
        return DisplayOf<TRetail>(stock->RetailID);
    TStockCategory category;
    category.ID = stock->CategoryID;
    if (category.ID != 0)
        category.Load();
    if (name == QLatin1String("fldCategory"))
        return category.DB()->IsLoaded() ? category.DisplayString() : QString();
    TGroup group;
    group.ID = category.Group ? category.Group->ID : 0;
    if (group.ID != 0)
        group.Load();
    if (name == QLatin1String("fldGroup"))
        return group.DB()->IsLoaded() ? group.DisplayString() : QString();
    if (name == QLatin1String("fldOrgan"))
        return group.DB()->IsLoaded() ? DisplayOf<TOrganization>(group.Organization->ID) : QString();
    return {};
}

void TddQuickPriceWizard::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= listed_.GetCount())
        return;
    const int level = LevelOfColumn(grid_->FieldNameByIndex(column));
    if (level == 0)
        return;
    TStock* stock = listed_.GetItem(row);
    stock->SetPriceByPriceLevelID(level, PriceFromText(value.toString()));
    stock->SetChanged();
    TStock* copy = changed_.Find([&](const TStock& s) { return s.ID == stock->ID; });
    if (!copy)
        copy = changed_.Add();
    copy->Assign(stock);
    copy->ActivateSubjects(true, false);
    copy->GetPriceLevels().Assign(&stock->GetPriceLevels());
    copy->GetPriceLevels().SetChanged();
    copy->SetChanged();
}

bool TddQuickPriceWizard::FormFinishClick()
{
    QString current;
    const bool stored = InOneTransaction([&] {
        for (int i = 0; i < changed_.GetCount(); ++i) {
            TStock* stock = changed_.GetItem(i);
            current = stock->DisplayString();
            if (!stock->Save())
                return false;
        }
        return true;
    });
    if (!stored) {
        LogActivity(QStringLiteral("Quick Price Wizard: \"") + current + QStringLiteral("\" could not be saved; no price was stored"));
        VemraMessages().ShowModal(QStringLiteral("The prices of \"") + current + QStringLiteral("\" could not be saved; no price was stored."));
        return false;
    }
    listed_.DB()->SetDirty();
    return true;
}

} // namespace bv
