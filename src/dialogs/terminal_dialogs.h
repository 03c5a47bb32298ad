#pragma once
// Small terminal dialogs: the swap wizard (two terminals whose identities the caller exchanges;
// pairs that cannot be swapped are refused), the terminal option dialog and the terminal type
// selection (types 254 and 255).

#include "dialogs/dialog_pattern.h"
#include "objects/venue/port_type.h"
#include "objects/venue/till.h"

class QComboBox;
class QListWidget;
class QRadioButton;

namespace bv {

class TfrmTillSwap : public TfrmBASEDialog {
public:
    explicit TfrmTillSwap(QWidget* parent = nullptr);
    QComboBox *cmbTerminalA, *cmbTerminalB;
};

class TddTillSwap : public TModifyDialogDirector {
public:
    explicit TddTillSwap(void* owner);
    ~TddTillSwap() override;

    // The terminals above logical ID 5 (of the organisation's locations when it has an ID).
    void InitOrganization(int organisationID);
    void ValidateGUI() override;
    void ExecuteHelp() override { OpenHelpContext(400); }
    int FormShowModal() override { return Frm->exec() == QDialog::Accepted ? 1 : 2; }
    // The chosen terminals, null while none is chosen.
    TTill* GetTillA() const { return Chosen(Frm->cmbTerminalA); }
    TTill* GetTillB() const { return Chosen(Frm->cmbTerminalB); }

    TfrmTillSwap* Frm = nullptr;

private:
    TTill* Chosen(const QComboBox* combo) const;
    TmgrTill tills_;
};

class TfrmTillOption : public TfrmBASEDialog {
public:
    explicit TfrmTillOption(QWidget* parent = nullptr);
    QRadioButton *rdbDrawerDetection, *rdbKitchenMonitor, *rdbSleepMode;
};

class TddTillOption : public TModifyDialogDirector {
public:
    explicit TddTillOption(void* owner);
    ~TddTillOption() override;
    void InitializeOrganization(int) {}
    int FormShowModal() override { return Frm->exec() == QDialog::Accepted ? 1 : 2; }
    TfrmTillOption* Frm = nullptr;
};

class TfrmTerminalTypeSelect : public QDialog {
public:
    explicit TfrmTerminalTypeSelect(QWidget* parent = nullptr);
    QListWidget* lbData;
    QPushButton *btnOK, *btnCancel;
};

class TddTerminalTypeSelect {
public:
    explicit TddTerminalTypeSelect(QWidget* owner);
    ~TddTerminalTypeSelect();
    // The chosen type's ID on OK, else 0.
    int Direct();
    void SetSizeable();
    void SetMultiSelect();
    void SetSize(int height, int width);

    TfrmTerminalTypeSelect* Frm = nullptr;

private:
    TmgrTerminalType types_;
};

} // namespace bv
