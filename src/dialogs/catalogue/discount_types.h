#pragma once
// Discount types of an organisation: the page inside the organisation dialog and the dialog
// that adds or changes one. Every discount type the dialog confirms posts a system update
// (kind 7) to its organisation's tills when the page saves it.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/discount_type.h"
#include "objects/sales/price_level.h"
#include "objects/venue/organization.h"
#include "ui/tab_director.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace bv {

class TfrmDiscountTypeMod : public TfrmBASEDialog {
public:
    explicit TfrmDiscountTypeMod(QWidget* parent = nullptr);
    QLabel* lblOrganization;
    QLineEdit *edtLogicalID, *edtDescription, *edtPercentage;
    QComboBox *cmbPriceLevel, *cmbOrganization;
};

class TddDiscountTypeMod : public TddObjectMod<TDiscountType, TfrmDiscountTypeMod> {
public:
    explicit TddDiscountTypeMod(void* owner);
    void InitializeOrganization(const TOrganization* organisation);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    // The till-update mark is no column: it is set on the caller's object too.
    void AddToList() override;
    void SaveToList() override;

private:
    // The levels the organisation has enabled, under its own names; all of them without one.
    void FillPriceLevels();
    TmgrOrganization organisations_;
    TmgrPriceLevel priceLevels_;
};

class TfrmDiscountTypeDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmDiscountTypeDevExQuantumTab(QWidget* parent = nullptr);
};

class TddDiscountTypeDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddDiscountTypeDevExQuantumTab(void* owner = nullptr);
    ~TddDiscountTypeDevExQuantumTab() override;

    // The organisation whose discount types the page lists (read from the database by its ID).
    void AssignOrganization(const TOrganization* organisation);
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { types_.Save(); }
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(false); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return types_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TmgrDiscountType& Types() { return types_; }

private:
    bool RunDialog(TDiscountType* type); // null: add
    TfrmDiscountTypeDevExQuantumTab* form_ = nullptr;
    TmgrDiscountType types_;
    TOrganization organisation_;
};

} // namespace bv
