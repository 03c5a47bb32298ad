#pragma once
// "Wizard Selection": the list that starts one of the stock wizards, and the operations that
// start each of them directly (the delivery dialog asks for quick prices of a few items).

#include "objects/sales/clerk.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace bv {

class TfrmStockWizardSelection : public QDialog {
public:
    explicit TfrmStockWizardSelection(QWidget* parent = nullptr);
    QWidget *pnlDialogMain, *pnlDialogBottom;
    QLabel* lblWizards;
    QListWidget* lstWizards;
    QPushButton *btnOk, *btnCancel, *btnHelp;
};

class TddStockWizardSelection : public TddBASEForm {
public:
    explicit TddStockWizardSelection(void* owner);
    ~TddStockWizardSelection() override;

    void InitializeSystemClerk(const TClerk* clerk);
    void PopulateWizards();
    void OnClickOK();
    void OnClickCancel();

    bool ExecutePriceLevelWizard();
    bool ExecuteGLCodeWizard();
    bool ExecuteComboWizard();
    // `filter`: stock IDs separated by commas, or empty for all.
    bool ExecuteQuickPriceWizard(const QString& filter);
    bool ExecuteModiferPLUWizard();
    // The retail editor in add mode (through the object-dialog factory).
    bool ExecuteRetailWizard();

    TfrmStockWizardSelection* Frm = nullptr;
    // The operation OK ran last, and its result.
    QString LastStarted;
    bool LastResult = false;

private:
    void ClerkOrganization(TOrganization& organisation);
    TClerk clerk_;
};

} // namespace bv
