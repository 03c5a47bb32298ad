#pragma once
// The tax level dialog. A confirmed change never overwrites a tax level: the old row stays,
// flagged deleted, the edited level is stored as a new row with its exceptions, and
// sp_tblTaxLevel_Delete moves what used the old level onto the new one, all in one transaction.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/price_level.h"
#include "objects/sales/tax_level.h"
#include "objects/stock/stock_category.h"
#include "objects/venue/organization.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QTabWidget;

namespace bv {

class TfrmTaxLevelMod : public TfrmBASEDialog {
public:
    explicit TfrmTaxLevelMod(QWidget* parent = nullptr);
    QLineEdit *edtLogicalID, *edtDescription, *edtTaxRate, *edtMinThreshold;
    QPushButton* btnNewLogicalID;
    QComboBox *cmbTaxStyle, *cmbOrganization;
    QLabel* lblOrganization;
    QRadioButton *rdbNet, *rdbGross;
    QCheckBox *chkDisplayTax, *chkActive;
    std::array<QRadioButton*, 5> rdbThreshold{}; // None, <= quantity, >= quantity, <= amount, >= amount
    // Where the level applies: a ticked item is not an exception.
    QTabWidget* pgcDetails;
    QListWidget *chbPriceLevels, *chbCategories;
    QMenu *jvPopupPL, *jvPopupC;
    QAction *pSelectAllPL, *pSelectNonePL, *pSelectAllC, *pSelectNoneC;
};

class TddTaxLevelMod : public TddObjectMod<TTaxLevel, TfrmTaxLevelMod> {
public:
    explicit TddTaxLevelMod(void* owner);

    void ChangeSystemClerk() override;
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(516); }
    // All price levels, the organisation's own names for them, and both lists filled.
    void InitializeData();

private:
    // With `fromCombo` the organisation is read from its combo first.
    void PopulateOrganizations(bool fromCombo);
    void TickExceptions();

    TmgrTaxStyle styles_;
    TmgrOrganization organisations_;
    TmgrPriceLevel priceLevels_;
    TmgrStockCategory categories_;
    TOrganization organisation_;
};

// Runs the dialog on the tax level; on OK stores it as described above. False on Cancel, and on a
// failure (shown), which leaves the stored tax level as it was.
bool ExecuteModifyTaxLevel(TTaxLevel* taxLevel, void* owner, const TClerk* clerk);

// sp_tblTaxLevel_Delete(old, new): the departments' tax levels moved from the old level to the new.
void RegisterTaxLevelProcedures();

} // namespace bv
