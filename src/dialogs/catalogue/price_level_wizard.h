#pragma once
// The price level wizard: the prices of many stock items at one destination level, worked out
// from another level's price or the current cost with a fixed or percentage change and an
// optional rounding. Items are chosen by family, group and category and by stock type; Finish
// stores every projected price in one transaction, or none of them.

#include "dialogs/catalogue/catalogue_wizard.h"
#include "objects/sales/clerk.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_list.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <memory>

class QGroupBox;
class QRadioButton;

namespace bv {

class TAutoCombo;
class TcxComboBox;

class TfrmPriceLevelWizard : public TfrmCatalogueWizard {
public:
    explicit TfrmPriceLevelWizard(QWidget* parent = nullptr);
    QWidget *pgePriceLevels, *pgeStockFamalies, *pgeFinish;
    QLabel *lblOrganization, *lblCopy, *lblDestination;
    TcxComboBox *cmbSource, *cmbDestination, *cmbOrganization;
    QRadioButton *rdbPriceLevel, *rdbCost, *rdbGrossMargin;
    QCheckBox *chkSupplied, *chkRecipe, *chkOther, *chkRetail, *chkPriceOverride;
    QListWidget *clsGroups, *clsCategories, *clsFamilies;
    QRadioButton *rdbFixed, *rdbPercentage, *rdoRound, *rdoRoundUp, *rdoRoundDown;
    QLineEdit *edtRate, *edtRounding;
    QCheckBox* chkRounding;
    TcxGrid* cxReview;
};

struct TPriceLevelWizardObject {
    TStock* Stock = nullptr;
    double SourceValue = 0;
    double DestinationPrice = 0;
};

enum TPriceRounding { prNone, prRound, prRoundUp, prRoundDown };

// The new price from a source value: a fixed change, or a percentage (of a price, or as gross
// margin over a cost; a margin of 100 gives 0), then rounded to a multiple of `amount`.
double ProjectedPrice(double source, double rate, bool percentage, bool grossMargin, TPriceRounding rounding, double amount);

class TddPriceLevelWizard : public TddBASEForm {
public:
    explicit TddPriceLevelWizard(void* owner);
    ~TddPriceLevelWizard() override;

    void InitializeSystemClerk(const TClerk* clerk);
    void OnChangeOrganization();
    void LoadLists();
    bool PriceLevelsNextButtonClick();
    void SetGroupsEnabled();
    void SetCategoriesEnabled();
    void SelectAll(QListWidget* list, bool checked);
    void FinishEnterPage();
    double GetProjectedPrice(const TPriceLevelWizardObject& row) const;
    // Every projected price stored in one transaction; false (nothing stored, the item named) on a failure.
    bool FormFinishClick();

    TfrmPriceLevelWizard* Frm = nullptr;
    TAutoCombo& Source() { return *source_; }
    TAutoCombo& Destination() { return *destination_; }
    TAutoCombo& Organization() { return *organisation_; }
    const std::vector<TPriceLevelWizardObject>& Rows() const { return rows_; }

private:
    int SelectedOrganizationID() const;
    QVariant Cell(int row, int column) const;

    TClerk clerk_;
    std::unique_ptr<TAutoCombo> source_, destination_, organisation_;
    TmgrStockFamily families_;
    TmgrStockCategory categories_;
    TmgrGroup groups_;
    TmgrStock candidates_;
    std::vector<TPriceLevelWizardObject> rows_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
