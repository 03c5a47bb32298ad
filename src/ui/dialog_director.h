#pragma once
// Dialog directors of the newer layer: a director owns a code-free form, fills it from a business
// object, checks what was typed (errors block, warnings ask "Is this okay?") and copies it back.
// TDialogDirector is the root; TModifyDialogDirector fixes the add/modify run; TddBASEMod adds the
// standard OK/Cancel/Help form with its placement kept per user; TReviewDialogDirector,
// TddBASEForm and TLoginDialogDirector are the other styles.

#include "framework/application_manager.h"
#include "objects/sales/clerk.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLineEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace bv {

class TBASEObject;
class TBASEObjectManager;

// Placement and registered control state of a form, per user under "<root>Form" (user hive).
class TFormStorage {
public:
    void SetRoot(const QString& root) { root_ = root; }
    QString Root() const { return root_; }
    bool Active = true;
    // A control property kept with the placement.
    void AddStateComponent(QWidget* control, const char* property);
    void Restore(QWidget* form) const;
    void Store(QWidget* form) const;

private:
    QString root_;
    std::vector<std::pair<QPointer<QWidget>, QByteArray>> components_;
};

class TDialogDirector {
public:
    TDialogDirector();
    TDialogDirector(void* owner, bool stayOnTop);
    virtual ~TDialogDirector();
    TDialogDirector(const TDialogDirector&) = delete;
    TDialogDirector& operator=(const TDialogDirector&) = delete;

    virtual void ValidateGUI() {}
    virtual bool ValidateOnFormOK() { return true; }
    virtual void SetupFormCaptions() {}
    virtual void CopyObjectToGUI() {}
    virtual void CopyGUIToObject() {}
    virtual void ExecuteHelp() {}
    virtual void Initialize() {}
    virtual void Finalize() {}
    virtual int Direct() { return 1; }
    virtual void ExecuteOK() {}
    virtual void ExecuteCancel() {}
    virtual void ExecuteApply() {}
    virtual void ExecuteClose(int& /*action*/) {}

    // The opener's form when the opener is a dialog director (tab directors report theirs too).
    QWidget* ParentDirectorComponent() const;
    // Makes the form with the opener's form as parent; false when making it failed.
    template <class F>
    bool CreateForm(F*& form)
    {
        try {
            form = new F(ParentDirectorComponent());
            AdoptForm(form);
            return true;
        } catch (...) {
            return false;
        }
    }
    bool DestroyForm(QWidget* form);
    // Errors and warnings of ValidateGUI reported; true when the input may be taken.
    bool ValidatedGUI();

    void OnFormOK(QWidget* sender);
    void OnSelectOK(QWidget* sender);
    void OnSelectCancel() { ExecuteCancel(); }
    void OnSelectApply() { ExecuteApply(); }
    void OnSelectHelp() { ExecuteHelp(); }
    void OnTimer();

    void* Owner = nullptr;
    QPointer<QWidget> Form;
    bool StayOnTop = false;
    QTimer BeepTimer;
    QStringList ErrorList;
    QStringList WarningList;
    // Counts the beeps (one each 10 s while a report is open).
    int Beeps = 0;

    // Directors alive by their form, so that a tab or sub-dialog finds its opener's form.
    static TDialogDirector* ByForm(const QWidget* form);

protected:
    void AdoptForm(QWidget* form);
    // One report: translated, "*" lines indented, errors first; returns the lines.
    QStringList Report(bool withWarnings);
};

enum TModifyDialogMode : unsigned char { dmAdd = 0, dmModify = 1, dmReadOnly = 2 };

class TfrmBASEDialog;

class TModifyDialogDirector : public TDialogDirector {
public:
    using TDialogDirector::TDialogDirector;
    ~TModifyDialogDirector() override;

    virtual int FormShowModal() { return 2; }
    virtual void SetOriginalToObject() {}
    virtual void AssignOriginalToObject() {}
    virtual void SetObjectChanged() {}
    virtual void AddToList() {}
    virtual void SaveToList() {}
    virtual void BeforeDirect();
    virtual void BeforeShow() {}
    virtual void FormKeyDown(int key);

    void InitializeAdd(TBASEObjectManager* manager);
    void InitializeModify(TBASEObject* object);
    int Direct() override;
    bool DirectBoolean() { return Direct() == 1; }
    bool IsModeAdd() const { return Mode == dmAdd; }
    bool IsModeModify() const { return Mode == dmModify; }
    bool IsModeReadOnly() const { return Mode == dmReadOnly; }
    void SetModeAdd() { Mode = dmAdd; }
    void SetModeModify() { Mode = dmModify; }
    void SetModeReadOnly() { Mode = dmReadOnly; }
    void InitializeFormStateDD(TfrmBASEDialog* form) { DialogForm = form; }

    TBASEObject* Object = nullptr;
    TBASEObjectManager* Manager = nullptr;
    bool ContinueEntry = false;
    TfrmBASEDialog* DialogForm = nullptr;
    TModifyDialogMode Mode = dmReadOnly;

protected:
    bool GUICopied = false; // the confirmed form's controls are in the object already
};

// The standard form of the add/modify dialogs: a main panel for the concrete controls and
// OK, Cancel and Help at the bottom right.
class TfrmBASEDialog : public QDialog {
public:
    explicit TfrmBASEDialog(QWidget* parent = nullptr);

    QTabWidget* pgcDialog = nullptr;
    QWidget* tabDialog = nullptr;
    QFrame* pnlDialogMain = nullptr;
    QFrame* pnlDialogBottom = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    TFormStorage jvFormStorage;
    std::function<void(int key)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TddBASEMod : public TModifyDialogDirector {
public:
    TddBASEMod();
    TddBASEMod(void* owner, bool stayOnTop);

    virtual void DefineAdditionalStateComponents() {}
    virtual void RestoreAdditionalStateComponents() {}
    virtual void ExecuteHelpFile();
    virtual void ChangeSystemClerk() {}
    virtual bool ExecuteFormOkay();
    virtual bool ExecuteFormCancel() { return true; }

    void ExecuteHelp() override { ExecuteHelpFile(); }
    int FormShowModal() override { return FormShowRealModal(); }

    void InitializeFormState(TfrmBASEDialog* form, const QString& registryRoot);
    int FormShowRealModal();
    // Shown modelessly; waits in a local event loop until the form is hidden.
    int FormShowFakeModal();
    void ActivateFormState();
    void FinalizeFormState();
    void DefineStateComponents();
    bool IsAdd() const { return Mode == dmAdd; }

    void OnSelectButtonOK();
    void OnSelectButtonCancel();
    void OnSelectButtonHelp() { ExecuteHelpFile(); }

    static void SetEditColorValid(QLineEdit* edit, bool valid);
    static bool ValidEditLength(const QLineEdit* edit, int min, int max);
    void InitializeSystemClerk(const TClerk* clerk);
    void ExecuteOnDialogClose()
    {
        if (OnDialogClose)
            OnDialogClose(this);
    }

    bool UseFormState = true;
    bool FormOK = false;
    TfrmBASEDialog* ModForm = nullptr;
    bool Loading = false;
    std::function<void(TddBASEMod*)> OnDialogClose;
    TClerk SystemClerk;
};

class TCaderwynModifyDialogDirector : public TModifyDialogDirector {
public:
    using TModifyDialogDirector::TModifyDialogDirector;
    static void SetEditColorValid(QLineEdit* edit, bool valid) { TddBASEMod::SetEditColorValid(edit, valid); }
    static bool ValidEditLength(const QLineEdit* edit, int min, int max) { return TddBASEMod::ValidEditLength(edit, min, max); }
};

class TReviewDialogDirector : public TDialogDirector {
public:
    using TDialogDirector::TDialogDirector;
    int Direct() override { return 2; }
    virtual void ExecuteFilter() {}
    virtual void ExecuteRefresh() {}
    virtual void ExecuteAddItem() {}
    virtual void ExecuteModifyItem() {}
    virtual void ExecuteDeleteItem() {}
    virtual void SaveData() {}
    virtual void ReloadData() {}
    virtual void RefreshData() {}

    void OnSelectFilter() { Hourglass([this] { ExecuteFilter(); }); }
    void OnSelectRefresh() { Hourglass([this] { ExecuteRefresh(); }); }
    void OnSelectAdd() { Hourglass([this] { ExecuteAddItem(); }); }
    void OnSelectModify() { Hourglass([this] { ExecuteModifyItem(); }); }
    void OnSelectDelete() { Hourglass([this] { ExecuteDeleteItem(); }); }

private:
    static void Hourglass(const std::function<void()>& run);
};

class TddBASEForm : public TDialogDirector {
public:
    using TDialogDirector::TDialogDirector;
    virtual void DefineAdditionalStateComponents() {}
    virtual void RestoreAdditionalStateComponents() {}
    virtual void BeforeDirect();

    void InitializeForm(QDialog* form) { PlainForm = form; }
    void InitializeFormState(QDialog* form, const QString&) { PlainForm = form; }
    void ActivateFormState() {}
    void FinalizeFormState() {}
    int Direct() override;
    bool DirectBoolean() { return Direct() == 1; }
    int FormShowModal();
    int FormShowFakeModal();
    void ExecuteOnDialogClose()
    {
        if (OnDialogClose)
            OnDialogClose(this);
    }

    bool FormOK = false;
    QPointer<QDialog> PlainForm;
    std::function<void(TddBASEForm*)> OnDialogClose;
};

class TfrmLogin : public TfrmBASEDialog {
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    QLabel* lblLogin = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtLogin = nullptr;
    QLineEdit* edtPassword = nullptr;
};

// The log-on protocol: up to MaximumAttempts tries; a concrete director says what is valid.
// InstallLoginDialogDirector puts one in the application manager's log-on slot.
class TLoginDialogDirector : public TDialogDirector {
public:
    TLoginDialogDirector();
    ~TLoginDialogDirector() override;
    virtual bool ValidLogin() = 0;
    virtual bool ValidPassword() = 0;
    virtual void OnMaximumNumberOfLoginAttempts() {}
    virtual void OnInvalidUserName() {}
    virtual void OnInvalidPassword() {}
    virtual bool LoginRequired() { return true; }

    // The log-on loop: 1 when an attempt passed, 0 when cancelled or out of attempts.
    int Direct() override;
    bool DirectBoolean() { return Direct() == 1; }
    QString GetLoginFROMGUI();

    TfrmLogin* LoginForm = nullptr;
    int MaximumAttempts = 3;
    QString LoginName;
};

// AppMgr runs the director as its start's logon and frees it with itself.
void InstallLoginDialogDirector(TApplicationManager& manager, std::unique_ptr<TLoginDialogDirector> director);

// Runs `show` for a form shown modelessly and waits in a local event loop (timers and links
// keep running) until the form is hidden or destroyed.
void WaitWhileVisible(QWidget* form);

} // namespace bv
