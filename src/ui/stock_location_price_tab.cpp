#include "ui/stock_location_price_tab.h"

#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/common_convert.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_price_level.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"

#include <QTableView>

namespace bv {

TfrmStockLocationPriceRvwTab::TfrmStockLocationPriceRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockLocationPriceRvwTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Recipe"));
    pnlTabMainFooter->show();
    pnlTabFooter->hide();
}

TddStockLocationPriceRvwTab::TddStockLocationPriceRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    ExecuteFooterVisible(true);
    DisableReload();
    prices_ = std::make_unique<TmgrStockLocationPriceLevel>();
    prices_->GUI()->ShowRemovedInactive = false; // removed entries are hidden
    SetupReportView();
    InitializeFormState(QStringLiteral("Software\\Vemra POS\\Orbisane\\Welcarn\\StockLocationPriceRvw\\"));
    ActivateFormState();
}

TddStockLocationPriceRvwTab::~TddStockLocationPriceRvwTab()
{
    Finalize();
    shown_.clear();
    prices_.reset();
    delete form_;
}

void TddStockLocationPriceRvwTab::SetupReportView()
{
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddField(QStringLiteral("StkLocDescription"), QStringLiteral("Location"), 100);
    GridDirector->AddField(QStringLiteral("StkPriceLevel"), QStringLiteral("Price Level"), 100);
    GridDirector->AddField(QStringLiteral("Price"), QStringLiteral("Price"), 80);
    SetupReportViewDefaults();
}

void TddStockLocationPriceRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    prices_->Clear();
    if (stock) {
        prices_->Flt()->StockID = stock->ID;
        prices_->Stock = stock;
        if (stock->LocationPrices)
            prices_->Assign(stock->LocationPrices.get());
    }
    ExecuteRefreshData();
    ExecuteReloadData();
}

void TddStockLocationPriceRvwTab::FinalizeStock(TStock* stock)
{
    if (!stock)
        return;
    stock->CreateLocationPrices().Assign(prices_.get()); // removed entries included: the item's save deletes them
}

TStockLocationPriceLevel* TddStockLocationPriceRvwTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(row)] : nullptr;
}

void TddStockLocationPriceRvwTab::ExecuteReloadData()
{
    if (prices_->IsChanged())
        ExecuteSaveData();
    ExecuteRefreshData();
}

void TddStockLocationPriceRvwTab::ExecuteRefreshData()
{
    shown_.clear();
    for (int i = 0; i < prices_->GetCount(); ++i)
        if (!prices_->GetItem(i)->IsRemoved())
            shown_.push_back(prices_->GetItem(i));
    if (GridDirector)
        GridDirector->RefreshGrid();
}

int TddStockLocationPriceRvwTab::OrganisationID()
{
    TClerkType* type = SystemClerk.GetClerkType();
    return type && type->DB()->IsLoaded() ? type->OrganizationID : 0;
}

QVariant TddStockLocationPriceRvwTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return {};
    TStockLocationPriceLevel* entry = shown_[static_cast<std::size_t>(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("StkLocDescription"))
        return entry->Location ? entry->Location->DisplayString() : QString();
    if (name == QLatin1String("StkPriceLevel")) {
        if (const int org = OrganisationID(); org != 0) {
            TOrganization organisation;
            organisation.ID = org;
            organisation.Load();
            organisation.ActivateSubjects(true, false);
            if (organisation.PriceLevels)
                if (const TOrganizationPriceLevel* own = organisation.PriceLevels->ObjectByPriceLevelID(entry->PriceLevelID))
                    return own->DisplayString();
        }
        TPriceLevel* level = entry->GetPriceLevel();
        return level ? level->DisplayString() : QString();
    }
    if (name == QLatin1String("Price")) {
        if (entry->Price == 1000001)
            return QStringLiteral("Open");
        if (entry->Price == 1000000)
            return QStringLiteral("Disabled");
        return TDevExQuantumGridDirector::CurrencySymbol() + TCommonConvert::FloatToNPlaceString(entry->Price, 2);
    }
    return {};
}

void TddStockLocationPriceRvwTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    if (OrganisationID() == 0) {
        VemraMessages().ShowModal(QStringLiteral("Please select a category."));
        return;
    }
    bool again = false;
    do {
        if (stock_)
            stock_->CreateLocationPrices().Assign(prices_.get());
        FlagFormOpen(QStringLiteral("TddStockLocationPriceMod"));
        RunObjectDialog(QStringLiteral("TddStockLocationPriceMod.Add"), nullptr, prices_.get(), &SystemClerk, form_, &again);
        FlagFormClose(QStringLiteral("TddStockLocationPriceMod"));
        ExecuteRefreshData();
    } while (again);
}

void TddStockLocationPriceRvwTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TStockLocationPriceLevel* entry = SelectedData();
    if (!entry) {
        VemraMessages().ShowTimed(QStringLiteral("No Stock selected."), 3);
        return;
    }
    entry->ActivateSubjects(true, false);
    if (stock_)
        stock_->CreateLocationPrices().Assign(prices_.get());
    bool again = false;
    FlagFormOpen(QStringLiteral("TddStockLocationPriceMod"));
    RunObjectDialog(QStringLiteral("TddStockLocationPriceMod.Modify"), entry, prices_.get(), &SystemClerk, form_, &again);
    FlagFormClose(QStringLiteral("TddStockLocationPriceMod"));
    if (again)
        ExecuteAddItem();
    else
        ExecuteRefreshData();
}

void TddStockLocationPriceRvwTab::ExecuteDeleteItem()
{
    DoResetTimeoutTimer();
    TStockLocationPriceLevel* entry = SelectedData();
    if (!entry) {
        VemraMessages().ShowTimed(QStringLiteral("No Location Price selected."), 3);
        return;
    }
    if (entry->GUI())
        entry->GUI()->ShowRemovedInactive = false;
    entry->SetRemoved();
    prices_->SetChanged();
    ExecuteRefreshData();
}

} // namespace bv
