#include "ui/frm_logon.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/settings_record.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk.h"
#include "objects/sales/clerk_security.h"
#include "platform/registry.h"
#include "ui/logged_on_clerk.h"
#include "ui/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

namespace {

QLineEdit* NumberEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QIntValidator(0, 2147483647, e));
    return e;
}

QLineEdit* PasswordEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The whole number in a numeric box; 0 when empty.
int NumberOf(const QLineEdit* e)
{
    QString text = e->text();
    text.remove(QLatin1Char(','));
    return text.trimmed().toInt();
}

void ShowLogonMessage(TLogonOutcome outcome)
{
    if (outcome == TLogonOutcome::Locked)
        ShowMessageBox(TranslateText(QStringLiteral("Your account is locked, please see system administrator.")),
                       TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONWARNING);
    else
        ShowMessageBox(TranslateText(QStringLiteral("Incorrect user or password")), TranslateText(QStringLiteral("Error")),
                       MB_OK | MB_ICONWARNING);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TfrmVMRLogon

TfrmVMRLogon::TfrmVMRLogon(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmVMRLogon"));
    setWindowTitle(QStringLiteral("Logon"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f3a68, stop:1 #6f9cd4); }"
                                         " QLabel, QCheckBox { color: white; }"));
    outer->addWidget(Panel1);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(24, 18, 24, 18);
    Image1 = Label(Panel1, "Image1", QStringLiteral("Logon"));
    QFont f = Image1->font();
    f.setPointSize(16);
    f.setBold(true);
    Image1->setFont(f);
    Image1->hide();
    lblName = Label(Panel1, "lblName", QStringLiteral("Clerk name"));
    txtName = new QLineEdit(Panel1);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblId = Label(Panel1, "lblId", QStringLiteral("Clerk id"));
    nedID = NumberEdit(Panel1, "nedID");
    Label2 = Label(Panel1, "Label2", QStringLiteral("Password"));
    nedPassword = PasswordEdit(Panel1, "nedPassword");
    chkName = new QCheckBox(QStringLiteral("Logon using clerk name"), Panel1);
    chkName->setObjectName(QStringLiteral("chkName"));
    btnUpgrade = Button(Panel1, "btnUpgrade", QStringLiteral("Logon"));
    btnUpgrade->setDefault(true);
    oxButton1 = Button(Panel1, "oxButton1", QStringLiteral("Shutdown"));
    grid->addWidget(Image1, 0, 0, 1, 2);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(txtName, 1, 1);
    grid->addWidget(lblId, 2, 0);
    grid->addWidget(nedID, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(nedPassword, 3, 1);
    grid->addWidget(chkName, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUpgrade);
    buttons->addWidget(oxButton1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    setFixedWidth(340);

    connect(btnUpgrade, &QPushButton::clicked, this, &TfrmVMRLogon::btnLogonClick);
    connect(oxButton1, &QPushButton::clicked, this, &TfrmVMRLogon::Button1Click);
    // Loaded
    LoadLogonSettings();
    chkNamePropertiesEditValueChanged(false);
    connect(chkName, &QCheckBox::toggled, this, [this] { chkNamePropertiesEditValueChanged(true); });
}

QString TfrmVMRLogon::LogonKey()
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Logon\\Properties\\");
}

void TfrmVMRLogon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    chkNamePropertiesEditValueChanged(true); // FormActivate
}

void TfrmVMRLogon::chkNamePropertiesEditValueChanged(bool withFocus)
{
    const bool byName = chkName->isChecked();
    lblName->setVisible(byName);
    txtName->setVisible(byName);
    txtName->setFocusPolicy(byName ? Qt::StrongFocus : Qt::NoFocus);
    lblId->setVisible(!byName);
    nedID->setVisible(!byName);
    nedID->setFocusPolicy(byName ? Qt::NoFocus : Qt::StrongFocus);
    if (withFocus) {
        if (byName)
            (txtName->text().isEmpty() ? static_cast<QWidget*>(txtName) : nedPassword)->setFocus();
        else
            (NumberOf(nedID) == 0 ? static_cast<QWidget*>(nedID) : nedPassword)->setFocus();
    }
    Image1->setVisible(true);
}

bool TfrmVMRLogon::CheckLogon()
{
    if (!CheckOnly)
        ResetLogonClerk();
    TLogonEntry entry;
    entry.ByName = chkName->isChecked();
    entry.Name = txtName->text();
    entry.ID = NumberOf(nedID);
    entry.Password = nedPassword->text();
    LastResult = Check.Check(entry);
    nedPassword->clear();
    if (LastResult.Outcome != TLogonOutcome::Accepted) {
        ShowLogonMessage(LastResult.Outcome);
        return false;
    }
    if (!CheckOnly)
        SetLogonClerk(std::move(LastResult.Clerk), LastResult.ClerkID, LastResult.Name, LastResult.Rights);
    return true;
}

void TfrmVMRLogon::btnLogonClick()
{
    if (CheckLogon())
        accept();
}

void TfrmVMRLogon::Button1Click()
{
    if (!CheckOnly)
        SetLogonClerk(nullptr, 0, QString(), MasterRights); // in force while the program closes
    terminate_ = true;
    reject();
}

void TfrmVMRLogon::done(int r)
{
    SaveLogonSettings();
    QDialog::done(r);
}

void TfrmVMRLogon::LoadLogonSettings()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(LogonKey()))
        return;
    chkName->setChecked(reg.ReadInteger(QStringLiteral("chkName"), 0) != 0);
    txtName->setText(reg.ReadString(QStringLiteral("txtName")));
    const int id = reg.ReadInteger(QStringLiteral("nedID"), 0);
    nedID->setText(id == 0 ? QString() : QString::number(id));
}

void TfrmVMRLogon::SaveLogonSettings()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(LogonKey(), true))
        return;
    reg.WriteInteger(QStringLiteral("chkName"), chkName->isChecked() ? 1 : 0);
    reg.WriteString(QStringLiteral("txtName"), txtName->text());
    reg.WriteInteger(QStringLiteral("nedID"), NumberOf(nedID));
}

// ---------------------------------------------------------------------------------------
// TfrmLogon

TfrmLogon::TfrmLogon(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("Logon"));
    auto* grid = new QGridLayout(this);
    lblName = Label(this, "lblName", QStringLiteral("Clerk Name"));
    lblID = Label(this, "lblID", QStringLiteral("Clerk ID"));
    lblPassword = Label(this, "lblPassword", QStringLiteral("Password"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtClerkID = NumberEdit(this, "edtClerkID");
    edtPassword = PasswordEdit(this, "edtPassword");
    chkName = new QCheckBox(QStringLiteral("Logon using clerk name"), this);
    chkName->setObjectName(QStringLiteral("chkName"));
    QFont bold = chkName->font();
    bold.setBold(true);
    chkName->setFont(bold);
    btnLogon = Button(this, "btnLogon", QStringLiteral("Logon"));
    btnLogon->setDefault(true);
    btnShutdown = Button(this, "btnShutdown", QStringLiteral("Cancel"));
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(lblID, 1, 0);
    grid->addWidget(edtClerkID, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(edtPassword, 2, 1);
    grid->addWidget(chkName, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogon);
    buttons->addWidget(btnShutdown);
    grid->addLayout(buttons, 4, 0, 1, 2);
    edtName->hide();
    lblName->hide();
    connect(chkName, &QCheckBox::toggled, this, &TfrmLogon::chkNameClick);
    connect(btnLogon, &QPushButton::clicked, this, [this] {
        LoggedOn = ClerkLogon();
        if (LoggedOn)
            accept();
    });
    connect(btnShutdown, &QPushButton::clicked, this, [this] {
        LoggedOn = false;
        reject();
    });
}

TfrmLogon::~TfrmLogon()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(StorageKey(), true))
        return;
    reg.WriteInteger(QStringLiteral("edtClerkID.Value"), NumberOf(edtClerkID));
    reg.WriteString(QStringLiteral("edtName.Text"), edtName->text());
    reg.WriteInteger(QStringLiteral("chkName.Checked"), chkName->isChecked() ? 1 : 0);
}

void TfrmLogon::InitializeShutDownCaption(const QString& caption)
{
    btnShutdown->setText(caption);
}

void TfrmLogon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LoggedOn = false;
    Registry reg(RegistryHive::User);
    if (reg.OpenKeyReadOnly(StorageKey())) {
        const int id = reg.ReadInteger(QStringLiteral("edtClerkID.Value"), 0);
        edtClerkID->setText(id == 0 ? QString() : QString::number(id));
        edtName->setText(reg.ReadString(QStringLiteral("edtName.Text")));
        chkName->setChecked(reg.ReadInteger(QStringLiteral("chkName.Checked"), 0) != 0);
    }
    chkNameClick();
    if (NumberOf(edtClerkID) != 0 || !edtName->text().trimmed().isEmpty())
        edtPassword->setFocus();
    raise();
}

void TfrmLogon::chkNameClick()
{
    const bool byName = chkName->isChecked();
    lblName->setVisible(byName);
    edtName->setVisible(byName);
    lblID->setVisible(!byName);
    edtClerkID->setVisible(!byName);
}

bool TfrmLogon::ClerkLogon()
{
    TLogonEntry entry;
    entry.ByName = chkName->isChecked();
    entry.Name = edtName->text();
    entry.ID = NumberOf(edtClerkID);
    entry.Password = edtPassword->text();
    edtPassword->clear();
    const TLogonResult r = Check.Check(entry);
    switch (r.Outcome) {
    case TLogonOutcome::Accepted:
        LogonClerkID = r.ClerkID;
        return true;
    case TLogonOutcome::Unknown:
        VemraMessages().ShowModal(QStringLiteral("Incorrect Clerk"));
        return false;
    case TLogonOutcome::Locked:
        VemraMessages().ShowModal(QStringLiteral("Your account is locked, please see system administrator."), vmkError, true);
        return false;
    case TLogonOutcome::Refused:
        break;
    }
    VemraMessages().ShowModal(QStringLiteral("Incorrect password"));
    return false;
}

// ---------------------------------------------------------------------------------------
// TfrmClerkSecurityLogon

TfrmClerkSecurityLogon::TfrmClerkSecurityLogon(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmClerkSecurityLogon"));
    setWindowTitle(QStringLiteral("Logon"));
    auto* grid = new QGridLayout(this);
    lblID = Label(this, "lblID", QStringLiteral("Clerk ID"));
    lblPassword = Label(this, "lblPassword", QStringLiteral("Password"));
    JvLinkLabel1 = Label(this, "JvLinkLabel1", QStringLiteral("<a href=\"change\">Change Security Password</a>"));
    JvLinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    edtClerkID = NumberEdit(this, "edtClerkID");
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnLogon = Button(this, "btnLogon", QStringLiteral("Logon"));
    btnLogon->setDefault(true);
    btnShutdown = Button(this, "btnShutdown", QStringLiteral("Cancel"));
    grid->addWidget(lblID, 0, 0);
    grid->addWidget(edtClerkID, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    grid->addWidget(JvLinkLabel1, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogon);
    buttons->addWidget(btnShutdown);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(btnLogon, &QPushButton::clicked, this, &TfrmClerkSecurityLogon::btnLogonClick);
    connect(btnShutdown, &QPushButton::clicked, this, &QDialog::reject);
    connect(JvLinkLabel1, &QLabel::linkActivated, this, &TfrmClerkSecurityLogon::JvLinkLabel1Click);
    Registry reg(RegistryHive::User);
    if (reg.OpenKeyReadOnly(StorageKey())) {
        const int id = reg.ReadInteger(QStringLiteral("edtClerkID.Value"), 0);
        edtClerkID->setText(id == 0 ? QString() : QString::number(id));
    }
}

TfrmClerkSecurityLogon::~TfrmClerkSecurityLogon()
{
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(StorageKey(), true))
        reg.WriteInteger(QStringLiteral("edtClerkID.Value"), NumberOf(edtClerkID));
}

QString TfrmClerkSecurityLogon::StorageKey()
{
    return QStringLiteral("\\Software\\Vemra POS\\Orbisane\\ClerkSecurity\\frmLogon\\");
}

void TfrmClerkSecurityLogon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (NumberOf(edtClerkID) > 0)
        edtPassword->setFocus();
}

void TfrmClerkSecurityLogon::btnLogonClick()
{
    if (!OnValidateLogon)
        return;
    const QString password = edtPassword->text();
    edtPassword->clear();
    LogonResult = OnValidateLogon(NumberOf(edtClerkID), password, SimplePasswordAccepted, false, CardLevelRequired);
    if (LogonResult != ltFailed)
        accept();
}

void TfrmClerkSecurityLogon::JvLinkLabel1Click()
{
    if (!OnValidateLogon)
        return;
    const QString password = edtPassword->text();
    edtPassword->clear();
    LogonResult = OnValidateLogon(NumberOf(edtClerkID), password, false, true, false);
}

// ---------------------------------------------------------------------------------------
// TfrmPasswordWizard

TfrmPasswordWizard::TfrmPasswordWizard(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmPasswordWizard"));
    setWindowTitle(QStringLiteral("Password"));
    auto* grid = new QGridLayout(this);
    pgeMain = Label(this, "pgeMain",
                    QStringLiteral("Please enter a new password.  Passwords must be longer than seven characters, contain letters and "
                                   "numbers and not match last four used passwords for account."));
    pgeMain->setWordWrap(true);
    lblPassword = Label(this, "lblPassword", QStringLiteral("New Password"));
    edtNewPassword = new QLineEdit(this);
    edtNewPassword->setObjectName(QStringLiteral("edtNewPassword"));
    edtNewPassword->setEchoMode(QLineEdit::Password);
    lblConfirm = Label(this, "lblConfirm", QStringLiteral("Confirm Password"));
    edtConfirmPassword = new QLineEdit(this);
    edtConfirmPassword->setObjectName(QStringLiteral("edtConfirmPassword"));
    edtConfirmPassword->setEchoMode(QLineEdit::Password);
    btnFinish = Button(this, "btnFinish", QStringLiteral("&OK"));
    btnCancel = Button(this, "btnCancel", QStringLiteral("Cancel"));
    grid->addWidget(pgeMain, 0, 0, 1, 2);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtNewPassword, 1, 1);
    grid->addWidget(lblConfirm, 2, 0);
    grid->addWidget(edtConfirmPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedWidth(380);
    btnFinish->setEnabled(false);
    connect(edtNewPassword, &QLineEdit::textChanged, this, [this] { btnFinish->setEnabled(ValidatePasswordText()); });
    connect(edtConfirmPassword, &QLineEdit::textChanged, this, [this] { btnFinish->setEnabled(ValidatePasswordText()); });
    connect(btnFinish, &QPushButton::clicked, this, &TfrmPasswordWizard::JvWizard1FinishButtonClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtNewPassword->setFocus();
}

bool TfrmPasswordWizard::ValidatePasswordText()
{
    // What the page tells the user: longer than seven characters, with letters and digits.
    const QString text = edtNewPassword->text();
    const auto colour = [](QLineEdit* e, bool bad) { e->setStyleSheet(bad ? QStringLiteral("color: red;") : QString()); };
    bool letter = false, digit = false;
    for (const QChar c : text) {
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    if (text.size() <= 7 || !letter || !digit) {
        colour(edtNewPassword, true);
        return false;
    }
    colour(edtNewPassword, false);
    const bool same = text == edtConfirmPassword->text();
    colour(edtConfirmPassword, !same);
    return same;
}

void TfrmPasswordWizard::JvWizard1FinishButtonClick()
{
    setResult(0);
    if (!btnFinish->isEnabled() || !ValidationCallback)
        return;
    if (ValidationCallback(edtNewPassword->text())) {
        accept();
        return;
    }
    VemraMessages().ShowModal(QStringLiteral("Password has already been used in last 4 passwords setup."));
    edtNewPassword->clear();
    edtConfirmPassword->clear();
    btnFinish->setEnabled(false);
    edtNewPassword->setFocus();
}

// ---------------------------------------------------------------------------------------
// The program's logon

namespace {

class TSecurityLogonForms final : public ISecurityLogonForms {
public:
    bool ShowLogon(const QString& cancelCaption, bool allowSimple, bool requiresCC, const TValidateLogon& validate) override
    {
        TfrmClerkSecurityLogon form(QApplication::activeWindow());
        form.SimplePasswordAccepted = allowSimple;
        form.CardLevelRequired = requiresCC;
        form.OnValidateLogon = validate;
        if (!cancelCaption.isEmpty())
            form.btnShutdown->setText(cancelCaption);
        return form.exec() == QDialog::Accepted;
    }
    std::optional<QString> AskNewPassword(const std::function<bool(const QString&)>& history) override
    {
        TfrmPasswordWizard wizard(QApplication::activeWindow());
        wizard.ValidationCallback = history;
        if (wizard.exec() != QDialog::Accepted)
            return std::nullopt;
        return wizard.edtNewPassword->text();
    }
};

TSecurityLogonForms g_securityForms;

bool SecurityHandlerLogon()
{
    return IsDatabaseMode() && TClerkSecurityHandler::EncryptionAvailable();
}

} // namespace

bool RequestBackOfficeLogon(QWidget* parent)
{
    ResetLogonClerk();
    UpgradeClerkCodeHashes();
    if (SecurityHandlerLogon()) {
        TClerkSecurityHandler handler;
        if (handler.RequestLogon(QStringLiteral("Credit cards"), true, QStringLiteral("Shutdown"), false) == ltFailed) {
            SetLogonClerk(nullptr, 0, QString(), MasterRights); // in force while the program closes
            return false;
        }
        auto clerk = std::make_unique<TClerk>();
        clerk->Assign(&handler.Clerk());
        const TAccessRights rights = ClerkTypeRights(*clerk);
        const int number = clerk->LogicalID;
        const QString name = clerk->FullName;
        SetLogonClerk(std::move(clerk), number, name, rights);
        return true;
    }
    TfrmVMRLogon form(parent);
    const int clerks = form.Check.ClerkCount();
    if (clerks == 0) {
        SetLogonClerk(nullptr, 0, QStringLiteral("Master"), MasterRights);
        LogActivity(QStringLiteral("Clerk logon: no clerks are defined; logged on as master"), {.Show = true});
        return true;
    }
    form.exec();
    return !form.Terminated() && LoggedOnClerk().RightsInForce;
}

namespace {
TCardLogonClerk g_cardLogon;
} // namespace

int RequestCardDataLogon(QWidget* parent, const QString& caption, const QString& cancelCaption)
{
    if (IsDatabaseMode()) {
        TClerkSecurityHandler handler;
        return handler.RequestLogon(caption, true, cancelCaption, false);
    }
    // File mode: the logon form again; a clerk whose type opens the System area reaches level 4.
    g_cardLogon = {};
    TfrmVMRLogon form(parent);
    form.CheckOnly = true;
    form.oxButton1->setText(cancelCaption);
    if (form.exec() != QDialog::Accepted || form.Terminated())
        return ltFailed;
    const quint8 system = form.LastResult.Rights[std::size_t(MapAccessArea(9))];
    if (system != aaFull)
        return ltFailed;
    g_cardLogon = {form.LastResult.ClerkID, form.LastResult.Rights, true};
    return ltCCAdminAccess;
}

const TCardLogonClerk& LastCardLogon()
{
    return g_cardLogon;
}

void InstallLogonForms()
{
    SetSecurityLogonForms(&g_securityForms);
    SetClerkLogonAgain([]() -> std::optional<int> {
        TfrmLogon form(QApplication::activeWindow());
        form.InitializeShutDownCaption(QStringLiteral("Close"));
        form.exec();
        if (!form.LoggedOn)
            return std::nullopt;
        return form.LogonClerkID;
    });
}

void RemoveLogonForms()
{
    if (SecurityLogonForms() == &g_securityForms)
        SetSecurityLogonForms(nullptr);
    SetClerkLogonAgain(nullptr);
}

} // namespace bv
