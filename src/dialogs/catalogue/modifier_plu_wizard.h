#pragma once
// The PLU modifier wizard: one saleable recipe item per modifier of a category, each the
// modifier's recipe quantity of one supplied item of the category, with consecutive free PLUs,
// generated codes and "<prefix> <modifier>" as description. Finish stores them all in one
// transaction, or none.

#include "dialogs/catalogue/catalogue_wizard.h"
#include "objects/sales/clerk.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <memory>
#include <set>

namespace bv {

class TAutoGridCombo;
class TcxExtLookupComboBox;

class TfrmAutoModifierPLUWizard : public TfrmCatalogueWizard {
public:
    explicit TfrmAutoModifierPLUWizard(QWidget* parent = nullptr);
    QWidget *pgeDefintion, *pgeStock;
    TcxExtLookupComboBox *cxCategory, *cxStock;
    QLineEdit *edtPrefix, *edtPLU;
    QPushButton* btnGeneratePLU; // the start PLU's button
    QLabel* lblSelectedStockDefinition;
    TcxGrid* cxReview;
};

// The lowest start of `count` consecutive PLUs below 19000: the start used by no item at all,
// every PLU of the run free in the organisation. 0 when no run is left.
int FirstFreePLURun(const std::set<int>& usedAnywhere, const std::set<int>& usedInOrganization, int count);

class TddAutoModifierPLUWizard : public TddBASEForm {
public:
    explicit TddAutoModifierPLUWizard(void* owner);
    ~TddAutoModifierPLUWizard() override;

    void InitializeSystemClerk(const TClerk* clerk);
    void BeforeDirect() override;
    void SetupReportView();
    void OnChangeCategory();
    void OnChangeStock();
    // Whether the category's modifiers fit from `start`; `next` is the first PLU taken, if any.
    bool TestValidStartPLUs(int start, int& next);
    void OnGeneratePLU();
    bool OnDefintionNextButtonClick();
    void OnStockEnterPage();
    QVariant PopulateGridRow(int row, int column) const;
    void UpdateGridData(int row, int column, const QVariant& value);
    // Every generated item stored in one transaction; false (none stored, the item named) on failure.
    bool FormFinishClick();

    TfrmAutoModifierPLUWizard* Frm = nullptr;
    TAutoGridCombo& CategoryLookup() { return *category_; }
    TAutoGridCombo& StockLookup() { return *stock_; }
    TmgrStock& Generated() { return generated_; }

private:
    TStockCategory* Category() const;
    TStock* Supplied() const;
    int OrganizationID() const;

    TClerk clerk_;
    std::unique_ptr<TAutoGridCombo> category_, stock_;
    TmgrStock generated_;
    TmgrPriceLevel levels_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
