#pragma once
// The GL code dialog: a general-ledger account code, unique across every organisation, of one
// organisation or system wide.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/money_lookups.h"
#include "objects/venue/organization.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace bv {

class TfrmGLCodeMod : public TfrmBASEDialog {
public:
    explicit TfrmGLCodeMod(QWidget* parent = nullptr);
    QLabel *lblCode, *lblDescription, *lblOrganization, *lblOptions;
    QLineEdit *edtCode, *edtDescription;
    QComboBox* cmbOrganization;
    QCheckBox *chkSubContractor, *chkNoAdjustments, *chkNoCoupons;
};

class TddGLCodeMod : public TddObjectMod<TGLCode, TfrmGLCodeMod> {
public:
    explicit TddGLCodeMod(void* owner);
    void BeforeDirect() override;
    void ChangeSystemClerk() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(514); }

private:
    TmgrOrganization organisations_;
};

} // namespace bv
