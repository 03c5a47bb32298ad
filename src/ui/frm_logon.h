#pragma once
// The clerk logon forms: the back office's own logon (`TfrmVMRLogon`), the second logon a
// clerk without a right is offered (`TfrmLogon`), the clerk security logon that hands its
// entries to the security handler (`TfrmClerkSecurityLogon`) and the new-password wizard
// (`TfrmPasswordWizard`). Entries of the last logon are kept per user; passwords never.

#include "framework/shared_types.h"
#include "ui/clerk_logon.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bv {

class TmgrClerk;

class TfrmVMRLogon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVMRLogon(QWidget* parent = nullptr);

    // "\Software\Vemra POS\Morvessa\Logon\Properties\" in the user hive.
    static QString LogonKey();

    // On success the logged-on clerk is set; on failure nobody is logged on.
    bool CheckLogon();
    // Shutdown was pressed: the program ends.
    bool Terminated() const { return terminate_; }

    // Checks the entries without putting a logon in force (the card-data logon).
    bool CheckOnly = false;
    TLogonResult LastResult;

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblId = nullptr;
    QLineEdit* nedID = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* nedPassword = nullptr;
    QCheckBox* chkName = nullptr;
    QPushButton* btnUpgrade = nullptr;
    QPushButton* oxButton1 = nullptr;

    TClerkLogonCheck Check;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chkNamePropertiesEditValueChanged(bool withFocus);
    void btnLogonClick();
    void Button1Click();
    void LoadLogonSettings();
    void SaveLogonSettings();

    bool terminate_ = false;
};

class TfrmLogon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogon(QWidget* parent = nullptr);
    ~TfrmLogon() override;

    void InitializeClerks(TmgrClerk* clerks) { clerks_ = clerks; }
    void InitializeRegistryPath(const QString& root) { root_ = root; }
    void InitializeShutDownCaption(const QString& caption);
    bool ClerkLogon();

    bool LoggedOn = false;
    int LogonClerkID = 0; // the number of the clerk who logged on

    QLabel* lblName = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtClerkID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* chkName = nullptr;
    QPushButton* btnLogon = nullptr;
    QPushButton* btnShutdown = nullptr;

    TClerkLogonCheck Check;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chkNameClick();
    QString StorageKey() const { return root_ + QStringLiteral("frmLogon\\"); }

    TmgrClerk* clerks_ = nullptr;
    QString root_ = QStringLiteral("\\Software\\Vemra POS\\Orbisane\\Logon\\");
};

class TfrmClerkSecurityLogon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClerkSecurityLogon(QWidget* parent = nullptr);
    ~TfrmClerkSecurityLogon() override;

    static QString StorageKey();

    TValidateLogon OnValidateLogon;
    bool SimplePasswordAccepted = false;
    bool CardLevelRequired = false;
    int LogonResult = 0;

    QLabel* lblID = nullptr;
    QLabel* lblPassword = nullptr;
    QLabel* JvLinkLabel1 = nullptr;
    QLineEdit* edtClerkID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* btnLogon = nullptr;
    QPushButton* btnShutdown = nullptr;

    void btnLogonClick();
    void JvLinkLabel1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

class TfrmPasswordWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPasswordWizard(QWidget* parent = nullptr);

    std::function<bool(const QString&)> ValidationCallback;
    // The rule: more than seven characters, letters and digits among them; both texts equal.
    bool ValidatePasswordText();
    void JvWizard1FinishButtonClick();

    QLabel* pgeMain = nullptr; // the page's subtitle
    QLabel* lblPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLabel* lblConfirm = nullptr;
    QLineEdit* edtConfirmPassword = nullptr;
    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;
};

// What the running program's logon needs from these forms.
// The back office's logon: the form, or the security handler in database mode when the key
// opens. True when a clerk (or the master, with no clerks defined) logged on.
bool RequestBackOfficeLogon(QWidget* parent);
// The card-data logon: the security level reached (3 or 4 open card data).
int RequestCardDataLogon(QWidget* parent, const QString& caption, const QString& cancelCaption);
// The clerk of the last card-data logon that opened card data (file mode), for the forms it
// opens; clerk 0 and no rights otherwise.
struct TCardLogonClerk {
    int ClerkID = 0;
    TAccessRights Rights{};
    bool Granted = false;
};
const TCardLogonClerk& LastCardLogon();
// The security handler's forms and the second logon of the rights check, registered.
void InstallLogonForms();
void RemoveLogonForms();

} // namespace bv
