#pragma once
// The category dialog: number (1 to 255, unique over every organisation), description (unique
// within the group's organisation), group, the four till flags, two links (to categories, or
// the first to a product), the rule and the modifiers page.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/rule.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_stub.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bv {

class TAutoGridCombo;
class TcxExtLookupComboBox;
class TddCategoryModiferQuantumTab;

class TfrmCategoryMod : public TfrmBASEDialog {
public:
    explicit TfrmCategoryMod(QWidget* parent = nullptr);
    QLabel *lblDescription, *lblLogicalID, *lblGroup, *lblLInk1, *lblLink2, *lblRule, *lblLinkTypeCategory, *lblLinkTypeProduct,
        *lblGenericStockPLU;
    QLineEdit *edtLogicalID, *edtDescription, *edtPLU;
    QPushButton* btnGenerateID; // the logical ID's button
    TcxExtLookupComboBox* cxGroup;
    QGroupBox* grpDetails;
    QCheckBox *chkAutoAdd, *chkFractional, *chkNonSale, *chkInstruction;
    QWidget* pnlLink1Type;
    QRadioButton *rdbLink1Category, *rdbLink1Product;
    QComboBox *cmbLink1, *cmbLink2, *cmbRule;
    QTabWidget* pgcModifiers;
};

class TddCategoryMod : public TddObjectMod<TStockCategory, TfrmCategoryMod> {
public:
    explicit TddCategoryMod(void* owner);
    ~TddCategoryMod() override;

    void ChangeSystemClerk() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(505); }
    void AddToList() override;
    void SaveToList() override;

    void GenerateID();
    void ChangeLink1Type();
    TAutoGridCombo& GroupLookup() { return *group_; }
    TddCategoryModiferQuantumTab& ModifierTab() { return *modifiers_; }

private:
    void OnChangeDescription();
    static void AdoptModifiers(TStockCategory& category);
    TmgrStockCategory categories_;
    TmgrStockStub products_;
    TmgrRule rules_;
    std::unique_ptr<TAutoGridCombo> group_;
    std::unique_ptr<TddCategoryModiferQuantumTab> modifiers_;
};

// The entries the lookups' ellipsis reaches; the caller saves.
bool ExecuteModifyCategory(TStockCategory* category, void* owner, const TClerk* clerk);
bool ExecuteAddCategory(TmgrStockCategory* list, void* owner, const TClerk* clerk);

} // namespace bv
