#include "ui/dialog_director.h"

#include "framework/bo_manager.h"
#include "framework/bo_object.h"
#include "framework/common_system.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "platform/registry.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

namespace bv {

namespace {
std::map<const QWidget*, TDialogDirector*>& Directors()
{
    static std::map<const QWidget*, TDialogDirector*> directors;
    return directors;
}

QString FormKey(const QString& root)
{
    return root + QStringLiteral("Form");
}
} // namespace

// ---------------------------------------------------------------------------------------
// TFormStorage

void TFormStorage::AddStateComponent(QWidget* control, const char* property)
{
    components_.emplace_back(control, QByteArray(property));
}

void TFormStorage::Restore(QWidget* form) const
{
    if (!Active || root_.isEmpty() || !form)
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(FormKey(root_)))
        return;
    const QByteArray geometry = reg.ReadBinary(QStringLiteral("Placement"));
    if (!geometry.isEmpty())
        form->restoreGeometry(geometry);
    for (const auto& [control, property] : components_)
        if (control && reg.ValueExists(control->objectName() + QLatin1Char('.') + QString::fromLatin1(property)))
            control->setProperty(property.constData(),
                                 reg.ReadString(control->objectName() + QLatin1Char('.') + QString::fromLatin1(property)));
}

void TFormStorage::Store(QWidget* form) const
{
    if (!Active || root_.isEmpty() || !form)
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(FormKey(root_), true))
        return;
    reg.WriteBinary(QStringLiteral("Placement"), form->saveGeometry());
    for (const auto& [control, property] : components_)
        if (control)
            reg.WriteString(control->objectName() + QLatin1Char('.') + QString::fromLatin1(property),
                            control->property(property.constData()).toString());
}

void WaitWhileVisible(QWidget* form)
{
    if (!form)
        return;
    QPointer<QWidget> watched(form);
    QEventLoop loop;
    QTimer poll;
    // A hidden or destroyed form ends the wait; the check runs from the loop, never by sleeping.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!watched || !watched->isVisible())
            loop.quit();
    });
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    poll.start(20);
    if (watched && watched->isVisible())
        loop.exec();
}

// ---------------------------------------------------------------------------------------
// TDialogDirector

TDialogDirector::TDialogDirector()
{
    BeepTimer.setInterval(10000);
    QObject::connect(&BeepTimer, &QTimer::timeout, [this] { OnTimer(); });
}

TDialogDirector::TDialogDirector(void* owner, bool stayOnTop) : TDialogDirector()
{
    Owner = owner;
    StayOnTop = stayOnTop;
}

TDialogDirector::~TDialogDirector()
{
    for (auto it = Directors().begin(); it != Directors().end();)
        it = it->second == this ? Directors().erase(it) : std::next(it);
}

TDialogDirector* TDialogDirector::ByForm(const QWidget* form)
{
    auto it = Directors().find(form);
    return it == Directors().end() ? nullptr : it->second;
}

QWidget* TDialogDirector::ParentDirectorComponent() const
{
    for (const auto& [form, director] : Directors())
        if (director == Owner)
            return const_cast<QWidget*>(form);
    return nullptr;
}

void TDialogDirector::AdoptForm(QWidget* form)
{
    Form = form;
    Directors()[form] = this;
    if (StayOnTop)
        form->setWindowFlag(Qt::WindowStaysOnTopHint);
    SetupFormCaptions();
}

bool TDialogDirector::DestroyForm(QWidget* form)
{
    if (!form)
        return true;
    Directors().erase(form);
    form->hide();
    form->deleteLater();
    return true;
}

void TDialogDirector::OnTimer()
{
    ++Beeps;
    QApplication::beep();
}

QStringList TDialogDirector::Report(bool withWarnings)
{
    QStringList lines;
    for (QString& e : ErrorList) {
        e = GetLanguageStringDLL(e);
        if (e.startsWith(QLatin1Char('*')))
            lines << QString(14, QLatin1Char(' ')) + e;
        else
            lines << CONST_ERROR_STR() + QStringLiteral(" : ") + e;
    }
    if (withWarnings)
        for (QString& w : WarningList) {
            w = GetLanguageStringDLL(w);
            lines << CONST_WARNING_STR() + QStringLiteral(" : ") + w;
        }
    return lines;
}

bool TDialogDirector::ValidatedGUI()
{
    ErrorList.clear();
    WarningList.clear();
    ValidateGUI();
    QStringList lines = Report(true);
    bool result = true;
    if (!ErrorList.isEmpty()) {
        BeepTimer.start();
        try {
            VemraMessages().ShowModal(lines.join(QLatin1Char('\n')), vmkError);
        } catch (...) {
            BeepTimer.stop();
            throw;
        }
        BeepTimer.stop();
        result = false;
    } else if (!lines.isEmpty()) {
        lines << QString() << GetLanguageStringDLL(QStringLiteral("Is this okay?"));
        BeepTimer.start();
        result = TCommonGUI::ConfirmDialog(lines.join(QLatin1Char('\n')));
        BeepTimer.stop();
    }
    if (result && !WarningList.isEmpty()) {
        // The warnings were accepted: the input is checked once more, errors alone count now.
        ErrorList.clear();
        WarningList.clear();
        ValidateGUI();
        const QStringList errors = Report(false);
        if (!errors.isEmpty()) {
            BeepTimer.start();
            VemraMessages().ShowModal(errors.join(QLatin1Char('\n')), vmkError);
            BeepTimer.stop();
            result = false;
        }
    }
    return result;
}

void TDialogDirector::OnSelectOK(QWidget* sender)
{
    QWidget* w = sender ? sender->window() : nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        if (ValidatedGUI())
            dialog->done(QDialog::Accepted);
        else
            dialog->setResult(0);
    }
}

void TDialogDirector::OnFormOK(QWidget* sender)
{
    if (ValidateOnFormOK()) {
        OnSelectOK(sender);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(sender ? sender->window() : nullptr))
        dialog->setResult(0);
}

// ---------------------------------------------------------------------------------------
// TModifyDialogDirector

TModifyDialogDirector::~TModifyDialogDirector()
{
    Finalize();
}

void TModifyDialogDirector::InitializeAdd(TBASEObjectManager* manager)
{
    Mode = dmAdd;
    SetOriginalToObject();
    Manager = manager;
}

void TModifyDialogDirector::InitializeModify(TBASEObject* object)
{
    Mode = dmModify;
    Object = object;
    AssignOriginalToObject();
    Manager = object ? object->Manager() : nullptr;
}

void TModifyDialogDirector::BeforeDirect()
{
    if (!DialogForm)
        return;
    DialogForm->OnKeyDown = [this](int key) { FormKeyDown(key); };
    DialogForm->setWindowTitle(GetLanguageStringDLL(DialogForm->windowTitle()));
    AssignObjectProperties(DialogForm);
}

void TModifyDialogDirector::FormKeyDown(int key)
{
    if (key == Qt::Key_F1)
        ExecuteHelp();
}

int TModifyDialogDirector::Direct()
{
    GUICopied = false;
    BeforeDirect();
    CopyObjectToGUI();
    BeforeShow();
    const int r = FormShowModal();
    if (r != 1)
        return r;
    // A read-only dialog shows the object; OK takes nothing from it.
    if (Mode == dmReadOnly)
        return r;
    if (!GUICopied)
        CopyGUIToObject();
    // An add's working object has no list of its own: the list given to InitializeAdd stays.
    if (!Manager && Object && Object->Manager())
        Manager = Object->Manager();
    if (Manager) {
        if (Mode == dmAdd)
            AddToList();
        else
            SaveToList();
    }
    if (Object)
        Object->SetChanged();
    return r;
}

// ---------------------------------------------------------------------------------------
// TfrmBASEDialog

TfrmBASEDialog::TfrmBASEDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBASEDialog"));
    setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    pgcDialog = new QTabWidget(this);
    pgcDialog->setObjectName(QStringLiteral("pgcDialog"));
    pgcDialog->tabBar()->hide();
    pgcDialog->setDocumentMode(true);
    tabDialog = new QWidget;
    tabDialog->setObjectName(QStringLiteral("tabDialog"));
    pgcDialog->addTab(tabDialog, QString());
    auto* sheet = new QVBoxLayout(tabDialog);
    sheet->setContentsMargins(0, 0, 0, 0);
    pnlDialogMain = new QFrame(tabDialog);
    pnlDialogMain->setObjectName(QStringLiteral("pnlDialogMain"));
    sheet->addWidget(pnlDialogMain, 1);
    pnlDialogBottom = new QFrame(tabDialog);
    pnlDialogBottom->setObjectName(QStringLiteral("pnlDialogBottom"));
    auto* bottom = new QHBoxLayout(pnlDialogBottom);
    bottom->setContentsMargins(0, 6, 0, 0);
    bottom->addStretch();
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlDialogBottom);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    btnHelp = button("btnHelp", QStringLiteral("Help"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    sheet->addWidget(pnlDialogBottom);
    layout->addWidget(pgcDialog);
}

void TfrmBASEDialog::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        OnKeyDown(event->key());
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// TddBASEMod

TddBASEMod::TddBASEMod() = default;

TddBASEMod::TddBASEMod(void* owner, bool stayOnTop) : TModifyDialogDirector(owner, stayOnTop) {}

void TddBASEMod::ExecuteHelpFile()
{
    if (AppMgr)
        AppMgr->Help().CallTopic(QString());
}

bool TddBASEMod::ExecuteFormOkay()
{
    return true; // the OK handler copied the controls already
}

void TddBASEMod::InitializeFormState(TfrmBASEDialog* form, const QString& registryRoot)
{
    ModForm = form;
    InitializeFormStateDD(form);
    // The director's handlers replace the form's own: OK is taken only after validation.
    QObject::disconnect(form->btnOk, nullptr, form, nullptr);
    QObject::disconnect(form->btnCancel, nullptr, form, nullptr);
    QObject::connect(form->btnOk, &QPushButton::clicked, form, [this] { OnSelectButtonOK(); });
    QObject::connect(form->btnCancel, &QPushButton::clicked, form, [this] { OnSelectButtonCancel(); });
    QObject::connect(form->btnHelp, &QPushButton::clicked, form, [this] { OnSelectButtonHelp(); });
    if (registryRoot.isEmpty() || !UseFormState)
        form->jvFormStorage.Active = false;
    if (UseFormState) {
        form->jvFormStorage.SetRoot(registryRoot);
        DefineStateComponents();
    }
}

void TddBASEMod::DefineStateComponents()
{
    try {
        DefineAdditionalStateComponents();
    } catch (...) {
        throw std::runtime_error(("TddBASEMod ( " + std::string(typeid(*this).name()) + " ) : ComponentStates not defined"));
    }
}

void TddBASEMod::ActivateFormState()
{
    if (ModForm)
        ModForm->jvFormStorage.Restore(ModForm);
}

void TddBASEMod::FinalizeFormState()
{
    if (ModForm && UseFormState)
        ModForm->jvFormStorage.Store(ModForm);
}

int TddBASEMod::FormShowRealModal()
{
    if (!ModForm)
        return 0;
    try {
        if (UseFormState) {
            ActivateFormState();
            RestoreAdditionalStateComponents();
        }
        ModForm->setWindowFlags((ModForm->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)
                                & ~Qt::WindowMinimizeButtonHint);
        FormOK = false;
        ModForm->exec();
        return FormOK ? 1 : 2;
    } catch (const std::exception& e) {
        VemraMessages().ShowTimed(QStringLiteral("Error creating form: ") + QString::fromUtf8(e.what()), 3);
        return 0;
    }
}

int TddBASEMod::FormShowFakeModal()
{
    if (!ModForm)
        return 0;
    try {
        ActivateFormState();
        RestoreAdditionalStateComponents();
        FormOK = false;
        ModForm->show();
        WaitWhileVisible(ModForm);
        return FormOK ? 1 : 2;
    } catch (const std::exception& e) {
        VemraMessages().ShowTimed(QStringLiteral("Error creating form: ") + QString::fromUtf8(e.what()), 3);
        return 0;
    }
}

void TddBASEMod::OnSelectButtonOK()
{
    if (Mode == dmReadOnly) {
        // Nothing may change: the form closes as confirmed, nothing is copied.
        FormOK = true;
        if (ModForm)
            ModForm->done(QDialog::Accepted);
        ContinueEntry = false;
        return;
    }
    // Copied before the check so that ValidateGUI may look at the object; the run takes this copy.
    CopyGUIToObject();
    GUICopied = true;
    if (ValidatedGUI()) {
        FormOK = true;
        if (ModForm)
            ModForm->done(QDialog::Accepted);
        ExecuteFormOkay();
    } else {
        FormOK = false;
        if (ModForm)
            ModForm->setResult(0);
    }
    ContinueEntry = false;
}

void TddBASEMod::OnSelectButtonCancel()
{
    FormOK = false;
    if (ModForm)
        ModForm->done(QDialog::Rejected);
    ExecuteFormCancel();
    ContinueEntry = false;
}

void TddBASEMod::SetEditColorValid(QLineEdit* edit, bool valid)
{
    if (!edit)
        return;
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, valid ? QApplication::palette().color(QPalette::Base)
                                     : QApplication::palette().color(QPalette::ToolTipBase));
    edit->setPalette(p);
}

bool TddBASEMod::ValidEditLength(const QLineEdit* edit, int min, int max)
{
    if (!edit)
        return false;
    const auto n = edit->text().trimmed().size();
    return n >= min && n <= max;
}

void TddBASEMod::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        SystemClerk.Assign(clerk);
    ChangeSystemClerk();
}

// ---------------------------------------------------------------------------------------
// Review, plain-form and log-on directors

void TReviewDialogDirector::Hourglass(const std::function<void()>& run)
{
    TCommonGUI::CursorHourglass();
    run();
    TCommonGUI::CursorDefault();
}

void TddBASEForm::BeforeDirect()
{
    if (!PlainForm)
        return;
    PlainForm->setWindowTitle(GetLanguageStringDLL(PlainForm->windowTitle()));
    AssignObjectProperties(PlainForm);
}

int TddBASEForm::Direct()
{
    BeforeDirect();
    CopyObjectToGUI();
    const int r = FormShowModal();
    if (r == 1)
        CopyGUIToObject();
    return r;
}

int TddBASEForm::FormShowModal()
{
    if (!PlainForm)
        return 2;
    try {
        ActivateFormState();
        RestoreAdditionalStateComponents();
        return PlainForm->exec() == QDialog::Accepted ? 1 : 2;
    } catch (const std::exception& e) {
        VemraMessages().ShowTimed(QStringLiteral("Error creating form: ") + QString::fromUtf8(e.what()), 3);
        return 2;
    }
}

int TddBASEForm::FormShowFakeModal()
{
    if (!PlainForm)
        return 2;
    ActivateFormState();
    RestoreAdditionalStateComponents();
    PlainForm->show();
    WaitWhileVisible(PlainForm);
    return FormOK ? 1 : 2;
}

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    auto* grid = new QGridLayout(pnlDialogMain);
    lblLogin = new QLabel(QStringLiteral("Login"), pnlDialogMain);
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    lblPassword = new QLabel(QStringLiteral("Password"), pnlDialogMain);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtLogin = new QLineEdit(pnlDialogMain);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtPassword = new QLineEdit(pnlDialogMain);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(lblLogin, 0, 0);
    grid->addWidget(edtLogin, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtPassword, 1, 1);
}

TLoginDialogDirector::TLoginDialogDirector() : LoginForm(new TfrmLogin) {}

TLoginDialogDirector::~TLoginDialogDirector()
{
    delete LoginForm;
}

QString TLoginDialogDirector::GetLoginFROMGUI()
{
    LoginName = LoginForm->edtLogin->text();
    return LoginName;
}

int TLoginDialogDirector::Direct()
{
    if (!LoginRequired())
        return 1;
    bool ok = false;
    for (int attempt = 1; attempt <= MaximumAttempts && !ok; ++attempt) {
        if (LoginForm->exec() != QDialog::Accepted)
            return 0;
        ok = ValidLogin();
        if (!ok)
            OnInvalidUserName();
        else {
            ok = ValidPassword();
            if (!ok)
                OnInvalidPassword();
        }
        if (!ok && attempt >= MaximumAttempts)
            OnMaximumNumberOfLoginAttempts();
    }
    return ok ? 1 : 0;
}

namespace {
class TLoginSlot final : public TApplicationLogon {
public:
    explicit TLoginSlot(std::unique_ptr<TLoginDialogDirector> director) : director_(std::move(director)) {}
    bool Direct() override { return director_->DirectBoolean(); }

private:
    std::unique_ptr<TLoginDialogDirector> director_;
};
} // namespace

void InstallLoginDialogDirector(TApplicationManager& manager, std::unique_ptr<TLoginDialogDirector> director)
{
    manager.SetLoginDialogDirector(std::make_unique<TLoginSlot>(std::move(director)));
}

} // namespace bv
