#pragma once
// The GL code wizard: a saleable and/or supplier GL code given to every stock item of the chosen
// groups and categories (optionally only where none is set yet), all in one transaction.

#include "dialogs/catalogue/catalogue_wizard.h"
#include "objects/sales/clerk.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"

#include <memory>

namespace bv {

class TAutoCombo;
class TcxComboBox;

class TfrmGLCodeWizard : public TfrmCatalogueWizard {
public:
    explicit TfrmGLCodeWizard(QWidget* parent = nullptr);
    QWidget *pgeGLCodes, *pgeGroups, *pgeCategories, *pgeFinish;
    QLabel *lblOrganization;
    TcxComboBox *cmbSaleable, *cmbSupplied, *cmbOrganization;
    QCheckBox* chkApply;
    QListWidget *cklGroups, *cklCategories;
};

class TddGLCodeWizard : public TddBASEForm {
public:
    explicit TddGLCodeWizard(void* owner);
    ~TddGLCodeWizard() override;

    void InitializeOrganization(const TOrganization* organisation);
    void OnChangeOrganization();
    bool GLCodeNextButtonClick();
    void pgeGroupsEnterPage();
    void pgeCategoriesEnterPage();
    void SelectAll(bool checked);
    // Asks, then stores; false when declined or when nothing could be stored.
    bool FinishButtonClick();
    // The codes given to every item of the chosen groups and categories, in one transaction.
    bool PerformSwap();

    TfrmGLCodeWizard* Frm = nullptr;
    TAutoCombo& Saleable() { return *saleable_; }
    TAutoCombo& Supplied() { return *supplied_; }

private:
    int OrganizationID() const;
    TClerk clerk_;
    std::unique_ptr<TAutoCombo> organisation_, saleable_, supplied_;
    TmgrGroup groups_;
    TmgrStockCategory categories_;
};

} // namespace bv
