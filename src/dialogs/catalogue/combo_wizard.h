#pragma once
// The combo wizard of the back office, sizes page only: a list of size names to add to, rename
// and delete from. Finish closes with OK and stores nothing.

#include "dialogs/catalogue/catalogue_wizard.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

#include <QGroupBox>
#include <memory>

namespace bv {

class TfrmComboWizard2 : public TfrmCatalogueWizard {
public:
    explicit TfrmComboWizard2(QWidget* parent = nullptr);
    QWidget *pgeComboSizes, *pgeItems, *pgeOption1, *pgeOption2, *pgeOptions, *pgeSummary;
    QLineEdit* edtSizeCategory;
    QPushButton *btnSizeAdd, *btnSizeDelete;
    TcxGrid* cxSizes;
    // The pages after the sizes: laid out, without behaviour yet, so their controls are disabled.
    QWidget *pnlStockHeader, *pnlStockMain, *pnlStockModifiers;
    QLabel* lblCategory;
    QLineEdit *edtStockCategory, *edtOption1Category, *edtOption2Category;
    QPushButton *btnStockAdd, *btnStockDelete, *btnOption1Add, *btnOption1Delete, *btnOption2Add, *btnOption2Delete;
    QGroupBox* grpStockCreation;
    QLabel *lblStartingPLU, *lblPLUOffset, *lblPLUOffsetWarnng, *lblGroup, *lblGLCode;
    QLineEdit *edtStartingPLU, *edtPLUOffset;
    QComboBox *cmbGroup, *cmbGLCode;
    QPushButton *btnAddGroup, *btnAddGLCode;
    TcxGrid* cxBase;
    QWidget *pnlStockGrid, *pnlRules, *pnlUpsizes;
    QLabel *lblStock, *lblRules, *lblUpsizes;
};

struct TGridObject {
    QString Description;
};

class TddComboWizard : public TddBASEForm {
public:
    explicit TddComboWizard(void* owner);
    ~TddComboWizard() override;

    void InitializeOrganization(const TOrganization* organisation);
    void OnSizeAdd();
    void OnSizeDelete();

    TfrmComboWizard2* Frm = nullptr;
    const std::vector<TGridObject>& Sizes() const { return sizes_; }
    TDevExQuantumGridDirector& Grid() { return *grid_; }

private:
    TOrganization organisation_;
    std::vector<TGridObject> sizes_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
