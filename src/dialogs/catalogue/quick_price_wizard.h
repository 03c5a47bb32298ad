#pragma once
// The quick price wizard: saleable items below PLU 19000 (optionally only the given IDs) with
// one price column per level the organisation uses. Edited items are kept once each and
// stored together on Finish; a failure stores none and names the item.

#include "dialogs/catalogue/catalogue_wizard.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <memory>

namespace bv {

class TfrmQuickPriceWizard : public TfrmCatalogueWizard {
public:
    explicit TfrmQuickPriceWizard(QWidget* parent = nullptr);
    QWidget *pgeStock, *pnlFilter;
    QCheckBox* chkIncludeRetail;
    TcxGrid* cxReview;
};

// A price cell's text as stored: "Disabled" 1000000, "Open" 1000001, else the number (0 for text).
double PriceFromText(const QString& text);

// One editable "fldPL<n>" column per price level n (1 to the number of levels): with a loaded
// organisation only its enabled levels, under its names; else all, as "Price <n>".
void AddPriceLevelColumns(TDevExQuantumGridDirector& grid, TOrganization& organisation, int levels);

class TddQuickPriceWizard : public TddBASEForm {
public:
    explicit TddQuickPriceWizard(void* owner);
    ~TddQuickPriceWizard() override;

    void InitializeOrganization(const TOrganization* organisation);
    void InitializeFilters(const QString& idList);
    void SetupReportView();
    void ExecuteReloadData();
    void OnClickRetail();
    int GetRecordCount() const { return listed_.GetCount(); }
    QVariant PopulateGridRow(int row, int column) const;
    void UpdateGridData(int row, int column, const QVariant& value);
    bool FormFinishClick();

    TfrmQuickPriceWizard* Frm = nullptr;
    TDevExQuantumGridDirector& Grid() { return *grid_; }
    TmgrStock& Changed() { return changed_; }
    const QString& Filters() const { return filters_; }
    const TOrganization& OrganizationShown() const { return organisation_; }

private:
    TOrganization organisation_;
    mutable TmgrStock listed_;
    TmgrStock changed_;
    TmgrPriceLevel levels_;
    QString filters_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
