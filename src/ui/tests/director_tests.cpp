// The add/modify dialog run over a real business object on both engines: the order of the
// hooks, the validation protocol (errors first, "*" lines, warnings asked, the second pass),
// read-only OK, a confirmed add storing one row, and the plain-form and log-on directors.

#include "objects/sales/tests/sales_fixture.h"

#include "core/message_box.h"
#include "framework/language.h"
#include "objects/venue/occasion_type.h"
#include "ui/dialog_director.h"
#include "ui/small_dialogs.h"
#include "modal_driver.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bv::test {
namespace {

class TfrmOccasionTypeMod : public TfrmBASEDialog {
public:
    explicit TfrmOccasionTypeMod(QWidget* parent) : TfrmBASEDialog(parent)
    {
        setWindowTitle(QStringLiteral("Occasion Type"));
        auto* grid = new QGridLayout(pnlDialogMain);
        auto* label = new QLabel(QStringLiteral("Description"), pnlDialogMain);
        edtDescription = new QLineEdit(pnlDialogMain);
        edtDescription->setObjectName(QStringLiteral("edtDescription"));
        grid->addWidget(label, 0, 0);
        grid->addWidget(edtDescription, 0, 1);
    }
    QLineEdit* edtDescription;
};

// A concrete director as the back-office dialogs write them, recording its hooks.
class TddOccasionTypeMod : public TddBASEMod {
public:
    explicit TddOccasionTypeMod(QStringList& hooks) : TddBASEMod(nullptr, false), hooks_(hooks)
    {
        CreateForm(form_);
        InitializeFormState(form_, QStringLiteral("Software\\Vemra POS\\Orbisane\\Test\\OccasionTypeMod\\"));
    }
    ~TddOccasionTypeMod() override
    {
        FinalizeFormState();
        DestroyForm(form_);
    }
    void SetOriginalToObject() override
    {
        hooks_ << "SetOriginalToObject";
        Object = &working_;
    }
    void AssignOriginalToObject() override
    {
        hooks_ << "AssignOriginalToObject";
        working_.Assign(Object);
    }
    void BeforeDirect() override
    {
        hooks_ << "BeforeDirect";
        TddBASEMod::BeforeDirect();
    }
    void CopyObjectToGUI() override
    {
        hooks_ << "CopyObjectToGUI";
        form_->edtDescription->setText(working_.Description);
    }
    void BeforeShow() override { hooks_ << "BeforeShow"; }
    void ValidateGUI() override
    {
        ++validations;
        const QString d = form_->edtDescription->text();
        if (d.isEmpty())
            ErrorList << "Description is required.";
        if (d.startsWith("bad")) {
            ErrorList << "Description is not allowed." << "*it may not start with bad";
            WarningList << "Odd description.";
        }
        if (d.startsWith("odd"))
            WarningList << "Odd description.";
    }
    void CopyGUIToObject() override
    {
        hooks_ << "CopyGUIToObject";
        working_.Description = form_->edtDescription->text();
    }
    void AddToList() override
    {
        hooks_ << "AddToList";
        static_cast<TmgrOccasionType*>(Manager)->Add()->Assign(&working_);
        Manager->SetChanged();
    }
    void SaveToList() override
    {
        hooks_ << "SaveToList";
        Object->Assign(&working_);
    }

    TfrmOccasionTypeMod* form_ = nullptr;
    TOccasionType working_;
    int validations = 0;

private:
    QStringList& hooks_;
};

class UiDirectors : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetTranslateHook({});
    }
    // Types a description and presses OK; waits when the form is not the dialog.
    static ModalStep TypeAndOk(const QString& text)
    {
        return [text](QWidget* w) {
            auto* f = dynamic_cast<TfrmOccasionTypeMod*>(w);
            if (!f)
                return false;
            TypeInto(f->edtDescription, text);
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        };
    }
    static ModalStep Press(const char* button)
    {
        return [button](QWidget* w) {
            auto* f = dynamic_cast<TfrmBASEDialog*>(w);
            if (!f)
                return false;
            f->findChild<QPushButton*>(QLatin1String(button))->click();
            return true;
        };
    }
};

TEST_P(UiDirectors, ConfirmedAddRunsTheHooksInOrderAndStoresOneRow)
{
    QStringList hooks;
    TmgrOccasionType list;
    TddOccasionTypeMod d(hooks);
    d.InitializeAdd(&list);
    DriveModals({[&](QWidget* w) {
                     auto* f = dynamic_cast<TfrmOccasionTypeMod*>(w);
                     if (f)
                         GrabForm(f, "add_modify_dialog");
                     return f != nullptr;
                 },
                 TypeAndOk("Wedding")});
    ASSERT_TRUE(d.DirectBoolean());
    EXPECT_EQ(hooks, (QStringList{"SetOriginalToObject", "BeforeDirect", "CopyObjectToGUI", "BeforeShow", "CopyGUIToObject", "AddToList"}))
        << "the controls are copied into the object once";
    list.Save();
    EXPECT_EQ(Count("tblOccasionType"), 1);
    EXPECT_EQ(Scalar("select Description from tblOccasionType").toString(), "Wedding");
}

TEST_P(UiDirectors, ErrorsAndWarningsKeepTheFormOpenInOneMessageErrorsFirst)
{
    QStringList hooks;
    TmgrOccasionType list;
    TddOccasionTypeMod d(hooks);
    d.InitializeAdd(&list);
    TakeMessages();
    DriveModals({TypeAndOk("bad one"), [&](QWidget* w) {
                     // still open after the report
                     auto* f = dynamic_cast<TfrmOccasionTypeMod*>(w);
                     if (!f)
                         return false;
                     EXPECT_TRUE(f->isVisible());
                     QTest::mouseClick(f->btnCancel, Qt::LeftButton);
                     return true;
                 }});
    EXPECT_EQ(d.Direct(), 2);
    const QStringList shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1) << "one message, no question";
    EXPECT_EQ(shown[0], "Error : Description is not allowed.\n"
                        "              *it may not start with bad\n"
                        "Warning : Odd description.");
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_P(UiDirectors, AcceptedWarningsRunTheCheckTwiceAndRefusedOnesKeepTheForm)
{
    QStringList hooks;
    TmgrOccasionType list;
    TddOccasionTypeMod d(hooks);
    d.InitializeAdd(&list);
    TakeMessages();
    messages_->Answer(IDCANCEL); // the first "Is this okay?" is refused
    messages_->Answer(IDOK);     // the second accepted
    DriveModals({TypeAndOk("odd one"), TypeAndOk("odd one")});
    EXPECT_EQ(d.Direct(), 1);
    const QStringList shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Warning : Odd description.\n\nIs this okay?");
    EXPECT_EQ(d.validations, 3) << "once refused, then twice for the accepted warnings";
    ASSERT_EQ(list.GetCount(), 1);
}

TEST_P(UiDirectors, ReadOnlyOkLeavesTheRowAndModifySavesIt)
{
    {
        TOccasionType t;
        t.Description = "Party";
        ASSERT_TRUE(t.Save());
    }
    TmgrOccasionType list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    QStringList hooks;
    {
        TddOccasionTypeMod d(hooks);
        d.InitializeModify(list.GetItem(0));
        d.SetModeReadOnly();
        DriveModals({TypeAndOk("Changed")});
        EXPECT_EQ(d.Direct(), 1);
        EXPECT_FALSE(hooks.contains("CopyGUIToObject"));
        EXPECT_FALSE(hooks.contains("SaveToList"));
    }
    list.Save();
    EXPECT_EQ(Scalar("select Description from tblOccasionType").toString(), "Party");

    hooks.clear();
    {
        TddOccasionTypeMod d(hooks);
        d.InitializeModify(list.GetItem(0));
        DriveModals({TypeAndOk("Gala")});
        EXPECT_EQ(d.Direct(), 1);
        EXPECT_TRUE(hooks.contains("SaveToList"));
        EXPECT_FALSE(hooks.contains("AddToList"));
    }
    list.Save();
    EXPECT_EQ(Scalar("select Description from tblOccasionType").toString(), "Gala");
}

TEST_P(UiDirectors, TheReportBeepsEveryTenSecondsWhileOpen)
{
    QStringList hooks;
    TddOccasionTypeMod d(hooks);
    EXPECT_EQ(d.BeepTimer.interval(), 10000);
    EXPECT_FALSE(d.BeepTimer.isActive());
    d.OnTimer();
    EXPECT_EQ(d.Beeps, 1);
}

TEST_P(UiDirectors, TheDatePickerKeepsItsPlacementPerUser)
{
    {
        TddDateTimePicker picker;
        picker.PickerForm->resize(420, 190);
        picker.InitializeDateTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        DriveModals({[&](QWidget* w) {
            if (w != picker.PickerForm)
                return false;
            GrabForm(w, "date_picker");
            picker.PickerForm->btnOk->click();
            return true;
        }});
        EXPECT_EQ(picker.FormShowRealModal(), 1);
        EXPECT_EQ(picker.GetSelectedDate().date(), QDate(2026, 3, 4));
    }
    TddDateTimePicker again;
    again.ActivateFormState();
    EXPECT_EQ(again.PickerForm->size(), QSize(420, 190));
}

INSTANTIATE_TEST_SUITE_P(Engines, UiDirectors, BV_DATABASE_ENGINES, EngineName);

// ---- the plain-form and log-on directors

class TestLogin : public TLoginDialogDirector {
public:
    QStringList Calls;
    QStringList Names, Passwords; // valid ones
    bool ValidLogin() override
    {
        Calls << "ValidLogin";
        return Names.contains(GetLoginFROMGUI());
    }
    bool ValidPassword() override
    {
        Calls << "ValidPassword";
        return Passwords.contains(LoginForm->edtPassword->text());
    }
    void OnMaximumNumberOfLoginAttempts() override { Calls << "Max"; }
    void OnInvalidUserName() override { Calls << "BadName"; }
    void OnInvalidPassword() override { Calls << "BadPassword"; }
};

ModalStep Login(const QString& name, const QString& password, bool ok = true)
{
    return [=](QWidget* w) {
        auto* f = dynamic_cast<TfrmLogin*>(w);
        if (!f)
            return false;
        f->edtLogin->setText(name);
        f->edtPassword->setText(password);
        (ok ? f->btnOk : f->btnCancel)->click();
        return true;
    };
}

TEST(UiLoginDirector, AttemptsEndAtTheThirdAndCancelChecksNothing)
{
    struct Case {
        const char* what;
        std::vector<ModalStep> steps;
        int result;
        QStringList calls;
    } cases[] = {
        {"cancel at once", {Login("", "", false)}, 0, {}},
        {"third attempt passes",
         {Login("x", ""), Login("y", ""), Login("ann", "pw")},
         1,
         {"ValidLogin", "BadName", "ValidLogin", "BadName", "ValidLogin", "ValidPassword"}},
        {"three wrong passwords",
         {Login("ann", "1"), Login("ann", "2"), Login("ann", "3")},
         0,
         {"ValidLogin", "ValidPassword", "BadPassword", "ValidLogin", "ValidPassword", "BadPassword", "ValidLogin", "ValidPassword",
          "BadPassword", "Max"}},
    };
    for (auto& c : cases) {
        TestLogin login;
        login.Names = {"ann"};
        login.Passwords = {"pw"};
        DriveModals(c.steps);
        EXPECT_EQ(login.Direct(), c.result) << c.what;
        EXPECT_EQ(login.Calls, c.calls) << c.what;
    }
}

TEST(UiLoginDirector, FillsTheApplicationManagersLogonSlot)
{
    struct NoLogin : TestLogin {
        bool LoginRequired() override { return false; }
    };
    TApplicationManager manager;
    InstallLoginDialogDirector(manager, std::make_unique<NoLogin>());
    ASSERT_NE(manager.LoginDialogDirector(), nullptr);
    EXPECT_TRUE(manager.LoginDialogDirector()->Direct()) << "no log-on asked: the form is never shown";
}

TEST(UiReviewDirector, DirectOfTheBaseShowsNothing)
{
    TReviewDialogDirector review;
    EXPECT_EQ(review.Direct(), 2);
    TddBASEForm plain;
    EXPECT_EQ(plain.Direct(), 2) << "no form: cancel";
}

} // namespace
} // namespace bv::test
