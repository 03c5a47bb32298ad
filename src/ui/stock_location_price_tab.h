#pragma once
// The stock item dialog's tab of prices at single locations and price levels: a grid review tab
// over a working copy of the item's location prices; Add, Modify and Delete through the location
// price dialog; the copy goes back into the item when the dialog copies its form back.

#include "ui/tab_director.h"

namespace bv {

class TStock;
class TmgrStockLocationPriceLevel;
class TStockLocationPriceLevel;

class TfrmStockLocationPriceRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockLocationPriceRvwTab(QWidget* parent = nullptr);
};

class TddStockLocationPriceRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockLocationPriceRvwTab(void* owner = nullptr);
    ~TddStockLocationPriceRvwTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return static_cast<int>(shown_.size()); }

    void InitializeStock(TStock* stock);
    void FinalizeStock(TStock* stock);
    TStockLocationPriceLevel* SelectedData() const;
    TmgrStockLocationPriceLevel* Prices() const { return prices_.get(); }

private:
    int OrganisationID();

    TfrmStockLocationPriceRvwTab* form_ = nullptr;
    TStock* stock_ = nullptr;
    std::unique_ptr<TmgrStockLocationPriceLevel> prices_;
    std::vector<TStockLocationPriceLevel*> shown_;
};

} // namespace bv
