#pragma once
// The external-order customer dialog: organisation (chosen once), a reference number proposed
// from the last one, name and first contact, tax configuration, ship-to and bill-to addresses and
// notes. Where the organisation's option 6001 names a side ("S" ship-to, "B" bill-to), choosing
// that side's state selects the first tax configuration that covers the state.

#include "dialogs/dialog_pattern.h"
#include "objects/venue/external_order.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace bv {

class TfrmExternalOrderCustomerMod : public TfrmBASEDialog {
public:
    explicit TfrmExternalOrderCustomerMod(QWidget* parent = nullptr);
    QLabel *lblOrganization, *lblAutoTaxSelect;
    QComboBox* cmbOrganization;
    QLineEdit *edtReferenceNumber, *edtName, *edtContactName, *edtContact1Phone, *edtContact1Mobile, *edtContact1Fax, *edtContact1Email;
    QPushButton *btnGenerateReference, *btnCopyName, *btnCopyToBillTo, *btnCopyToShipTo;
    TcxComboBox *cmbTaxConfiguration, *cmbShipToState, *cmbBillToState;
    // Lines 1 to 3, zip, phone.
    std::array<QLineEdit*, 5> edtShipTo{}, edtBillTo{};
    QPlainTextEdit* mmoNotes;
    QTabWidget* pgcAddress;
};

class TddExternalOrderCustomerMod : public TddObjectMod<TExternalOrderCustomer, TfrmExternalOrderCustomerMod> {
public:
    explicit TddExternalOrderCustomerMod(void* owner);
    ~TddExternalOrderCustomerMod() override;

    void ChangeSystemClerk() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(0); }

    void OnClick_GenerateReferenceNumber();
    void OnChange_Organization();
    // `side`: 'S' ship-to, 'B' bill-to.
    void OnChange_CountryState(QChar side);

    TAutoCombo *TaxCombo() const { return tax_.get(); }

private:
    TmgrOrganization organisations_;
    std::unique_ptr<TAutoCombo> tax_, shipState_, billState_;
};

bool ExecuteModifyExternalOrderCustomer(TExternalOrderCustomer* customer, void* owner, const TClerk* clerk);
bool ExecuteAddExternalOrderCustomer(TmgrExternalOrderCustomer* list, void* owner, const TClerk* clerk);

} // namespace bv
