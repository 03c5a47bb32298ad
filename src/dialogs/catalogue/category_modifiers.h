#pragma once
// A category's modifiers: the ordered page inside the category dialog (add, modify, delete,
// up, down) and the dialog of one modifier. The page's list goes to the category on the
// category dialog's OK, except that a delete is stored at once.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_category.h"
#include "ui/tab_director.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace bv {

class TfrmCategoryModifierMod : public TfrmBASEDialog {
public:
    explicit TfrmCategoryModifierMod(QWidget* parent = nullptr);
    QLineEdit *edtDescription, *edtRecipeQty;
    QCheckBox* chkDefaultModifier;
};

class TddCategoryModifierMod : public TddObjectMod<TStockCategoryModifier, TfrmCategoryModifierMod> {
public:
    explicit TddCategoryModifierMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
};

class TfrmCategoryModiferQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmCategoryModiferQuantumTab(QWidget* parent = nullptr);
    QPushButton *btnMoveUp, *btnMoveDown;
};

class TddCategoryModiferQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddCategoryModiferQuantumTab(void* owner);
    ~TddCategoryModiferQuantumTab() override;

    void InitializeCategory(TStockCategory* category);
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override;
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void OnSelectMoveUp() { Move(-1); }
    void OnSelectMoveDown() { Move(1); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return int(rows_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;
    TStockCategoryModifier* SelectedData() const;

    TmgrStockCategoryModifier& Modifiers() { return modifiers_; }
    bool Changed = false;
    TfrmCategoryModiferQuantumTab* TabForm() const { return form_; }

private:
    void RunDialog(TStockCategoryModifier* modifier); // null: add
    void Move(int step);
    TfrmCategoryModiferQuantumTab* form_ = nullptr;
    TStockCategory* category_ = nullptr;
    TmgrStockCategoryModifier modifiers_;
    std::vector<TStockCategoryModifier*> rows_;
};

} // namespace bv
