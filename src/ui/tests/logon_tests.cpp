// The logon forms on both engines: the security logon with the till password through its
// hash, the second logon of the rights check, the database-mode logon form when the key does
// not open, and the first start's hashing of the stored codes.

#include "objects/sales/tests/sales_fixture.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "objects/password_hash.h"
#include "ui/clerk_logon.h"
#include "ui/frm_logon.h"
#include "ui/logged_on_clerk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace bv::test {
namespace {

class UiLogon : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SystemSettings().DataMode = 1;
        ActivityWindowQueue().Clear(); // lines of earlier cases
        InstallLogonForms();
        ResetLogonClerk();
    }
    void TearDown() override
    {
        RemoveLogonForms();
        ResetLogonClerk();
        SystemSettings().DataMode = 0;
        SalesTest::TearDown();
    }

    // Steps run in order on each modal form as it comes up; a step returns false to wait.
    using Step = std::function<bool(QWidget*)>;
    void Drive(std::vector<Step> steps)
    {
        auto pending = std::make_shared<std::vector<Step>>(std::move(steps));
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [pending, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (pending->empty()) {
                timer->deleteLater();
                return;
            }
            const Step step = pending->front();
            if (step(modal))
                pending->erase(pending->begin());
            if (pending->empty())
                timer->deleteLater();
        });
        timer->start();
    }
    static void Type(QLineEdit* e, const QString& text)
    {
        e->clear();
        QTest::keyClicks(e, text);
    }
    static void Grab(QWidget* form, const QString& name)
    {
        form->grab().save(QDir::temp().filePath(QStringLiteral("bv_") + name + QStringLiteral(".png")));
    }
    QStringList JournalLines()
    {
        QStringList out;
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        for (const ZAD_Struct& l : ActivityWindowQueue().Lines())
            out << l.Text;
        return out;
    }
};

TEST_P(UiLogon, SecurityLogonTakesTheTillPasswordThroughItsHashAndOffersANewPassword)
{
    TClerk& clerk = AddClerk(21, "Ann", "1234", {5});
    {
        TClerkSecurityHandler h;
        h.InitializeClerk(clerk);
        ASSERT_TRUE(h.SetNewPassword("Secr3t!"));
    }
    ASSERT_TRUE(Scalar("select PasswordHash from tblClerk where LogicalID = 21").toString().startsWith("pbkdf2-sha256$"));
    const int logRows = Count("tblClerkSecurityLog");
    bool wizardShown = false, logonStayed = false;
    QWidget* first = nullptr;
    auto security = [](QWidget* w) { return qobject_cast<TfrmClerkSecurityLogon*>(w); };
    Drive({
        [&](QWidget* w) { // a wrong password
            auto* f = security(w);
            if (!f)
                return false;
            Grab(f, "clerk_security_logon");
            EXPECT_EQ(f->btnShutdown->text(), "Shutdown");
            Type(f->edtClerkID, "21");
            Type(f->edtPassword, "999");
            QTest::mouseClick(f->btnLogon, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            return true;
        },
        [&](QWidget* w) { // the security password, then "Change Security Password"
            auto* f = security(w);
            if (!f)
                return false;
            Type(f->edtPassword, "Secr3t!");
            first = f;
            // The link's click waits in the wizard: let this tick end so the next one drives it.
            QTimer::singleShot(0, f, [f] { f->JvLinkLabel1Click(); });
            return true;
        },
        [&](QWidget* w) { // (reached from inside the link's click) the wizard
            auto* wizard = qobject_cast<TfrmPasswordWizard*>(w);
            if (!wizard)
                return false;
            wizardShown = true;
            Grab(wizard, "password_wizard");
            Type(wizard->edtNewPassword, "N3w-pass");
            Type(wizard->edtConfirmPassword, "N3w-pass");
            EXPECT_TRUE(wizard->btnFinish->isEnabled());
            QTest::mouseClick(wizard->btnFinish, Qt::LeftButton);
            return true;
        },
        [&](QWidget* w) { // the till password with a leading zero
            auto* f = security(w);
            if (!f)
                return false;
            logonStayed = f == first;
            Type(f->edtClerkID, "21");
            Type(f->edtPassword, "01234");
            QTest::mouseClick(f->btnLogon, Qt::LeftButton);
            return true;
        },
    });
    ASSERT_TRUE(RequestBackOfficeLogon(nullptr));
    EXPECT_TRUE(wizardShown);
    EXPECT_TRUE(logonStayed);
    EXPECT_EQ(TakeMessages().first(), "Invalid Clerk ID / Password provided");
    EXPECT_GT(Count("tblClerkSecurityLog"), logRows);
    EXPECT_EQ(Count("tblClerkSecurityLog", "Success = 'N' and ResourceDetails = ?", {"Credit cards : Invalid Password"}), 1);
    EXPECT_EQ(Count("tblClerkSecurityPasswordLog"), 2) << "the new password is stored";
    EXPECT_EQ(LoggedOnClerk().ClerkID, 21);
    ASSERT_TRUE(LoggedOnClerk().Clerk);
    EXPECT_EQ(LoggedOnClerk().Clerk->FullName, "Ann");
    EXPECT_EQ(LoggedOnClerk().Rights[5], 0);
    EXPECT_EQ(LoggedOnClerk().Rights[4], 1);

    // Cancel ("Shutdown") ends the program: the logon answers false.
    Drive({[&](QWidget* w) {
        auto* f = security(w);
        if (!f)
            return false;
        QTest::mouseClick(f->btnShutdown, Qt::LeftButton);
        return true;
    }});
    EXPECT_FALSE(RequestBackOfficeLogon(nullptr));
}

TEST_P(UiLogon, ClerkWithoutTheRightGetsASecondLogon)
{
    TClerk& without = AddClerk(31, "No stock", "1", {});
    AddClerk(32, "Stock", " 1234", {5});
    AddClerk(33, "Blank", "", {5});
    struct Case {
        const char* what;
        QString id, password;
        bool cancel;
        bool allowed;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"a clerk with the right", "32", "01234", false, true, {"You do not have access rights to Stock"}},
        {"cancel", "", "", true, false, {"You do not have access rights to Stock"}},
        {"empty code, empty entry", "33", "", false, true, {"You do not have access rights to Stock"}},
        {"empty code, 0", "33", "0", false, true, {"You do not have access rights to Stock"}},
        {"empty code, 5", "33", "5", true, false, {"You do not have access rights to Stock", "Incorrect password"}},
        {"unknown clerk", "99", "1", true, false, {"You do not have access rights to Stock", "Incorrect Clerk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeMessages();
        Drive({[&](QWidget* w) {
            auto* f = qobject_cast<TfrmLogon*>(w);
            if (!f)
                return false;
            EXPECT_EQ(f->btnShutdown->text(), "Close");
            Grab(f, "logon");
            if (!c.id.isEmpty()) {
                f->chkName->setChecked(false);
                Type(f->edtClerkID, c.id);
                Type(f->edtPassword, c.password);
                QTest::mouseClick(f->btnLogon, Qt::LeftButton);
            }
            if (c.cancel)
                QTest::mouseClick(f->btnShutdown, Qt::LeftButton);
            return true;
        }});
        EXPECT_EQ(ClerkHasRights("Stock", 5, without), c.allowed);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
}

TEST_P(UiLogon, WithoutTheKeyTheLogonFormChecksTheClerkObjectsByHash)
{
    AddClerk(41, "Ann", "1234", {5});
    TClerk& gone = AddClerk(42, "Bob", "77", {});
    Run("update tblClerk set ClerkTypeID = 9999 where ID = ?", {gone.ID}); // a type that is not stored
    TClerkLogonCheck check;
    QDateTime now(QDate(2026, 5, 4), QTime(10, 0));
    check.Clock = [&] { return now; };
    struct Case {
        const char* what;
        TLogonEntry entry;
        TLogonOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"by number", {false, {}, 41, "1234"}, TLogonOutcome::Accepted},
        {"by name", {true, "Ann", 0, "01234"}, TLogonOutcome::Accepted},
        {"a name that is SQL", {true, "Ann' or '1'='1", 0, "1234"}, TLogonOutcome::Unknown},
        {"wrong code", {false, {}, 41, "4321"}, TLogonOutcome::Refused},
        {"unknown", {false, {}, 99, "1234"}, TLogonOutcome::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check.Check(c.entry).Outcome, c.outcome);
    }
    TLogonResult ann = check.Check({false, {}, 41, "1234"});
    ASSERT_TRUE(ann.Clerk);
    EXPECT_EQ(ann.Rights[5], 0);
    EXPECT_EQ(ann.Rights[6], 1);
    TLogonResult bob = check.Check({false, {}, 42, "77"});
    ASSERT_EQ(bob.Outcome, TLogonOutcome::Accepted);
    TAccessRights none;
    none.fill(1);
    none[0] = 0;
    EXPECT_EQ(bob.Rights, none) << "a missing clerk type grants nothing";

    // Seven wrong codes in a row lock Ann, in the database; the lock ends after 30 minutes.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(check.Check({false, {}, 41, "1"}).Outcome, TLogonOutcome::Refused);
    EXPECT_EQ(check.Check({false, {}, 41, "1"}).Outcome, TLogonOutcome::Locked);
    TClerkLogonCheck restarted;
    restarted.Clock = [&] { return now.addSecs(29 * 60); };
    EXPECT_EQ(restarted.Check({false, {}, 41, "1234"}).Outcome, TLogonOutcome::Locked);
    restarted.Clock = [&] { return now.addSecs(31 * 60); };
    EXPECT_EQ(restarted.Check({false, {}, 41, "1234"}).Outcome, TLogonOutcome::Accepted);
    EXPECT_TRUE(JournalLines().filter("Clerk logon: clerk 41 locked for 30 minutes after 7 wrong passwords").size() == 1);
}

TEST_P(UiLogon, FirstStartHashesStoredCodesAndEncryptsCodesStillInClear)
{
    AddClerk(51, "Ann", "2468", {5});
    TClerk& old = AddClerk(52, "Bob", "", {5});
    // A database from before hashes: no hash, and one code still in clear.
    Run("update tblClerk set PasswordHash = NULL");
    Run("update tblClerk set Password = '13579' where ID = ?", {old.ID});
    EXPECT_EQ(UpgradeClerkCodeHashes(), 2);
    EXPECT_TRUE(JournalLines().filter("Clerk logon: 2 clerk codes hashed").size() == 1);
    EXPECT_EQ(UpgradeClerkCodeHashes(), 0) << "only once";
    EXPECT_EQ(Count("tblClerk", "PasswordHash like 'pbkdf2-sha256$%'"), 2);
    EXPECT_EQ(Count("tblClerk", "Password = '13579'"), 0);
    TmgrClerk clerks;
    EXPECT_EQ(clerks.ObjectByLogicalID(52)->Password, "13579") << "the tills still read the code";
    TClerkLogonCheck check;
    EXPECT_EQ(check.Check({false, {}, 51, "2468"}).Outcome, TLogonOutcome::Accepted);
    EXPECT_EQ(check.Check({false, {}, 52, "13579"}).Outcome, TLogonOutcome::Accepted);
    // No code typed or stored shows in clear in the hash column, the journal or the log.
    auto q = RunQuery(Db(), "scan", {"select PasswordHash, Password from tblClerk"}, {});
    QStringList stored;
    for (q->First(); !q->Eof(); q->Next())
        stored << q->Field(0).AsString() << q->Field(1).AsString();
    const QString all = stored.join('|') + JournalLines().join('|') + LogLines().join('|');
    for (const char* code : {"2468", "13579"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(code))) << code;
}

INSTANTIATE_TEST_SUITE_P(Engines, UiLogon, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
