// The security logon on both engines: a table of logon cases, the lock that survives a
// restart, the password history, card numbers only through the key, and no secret in clear.

#include "sales_fixture.h"

#include <QDirIterator>

namespace bv::test {
namespace {

class SalesSecurity : public SalesTest {
protected:
    // A clerk with a security password set now (90 days), at the given level.
    TClerkSecurityHandler& Secured(int number, const QString& name, const QString& password, int level = 0,
                                   const QString& tillPassword = {})
    {
        TClerk& clerk = AddClerk(number, name, tillPassword);
        auto handler = std::make_unique<TClerkSecurityHandler>();
        handler->Clock = [this] { return now_; };
        handler->InitializeClerk(clerk);
        EXPECT_TRUE(handler->SetNewPassword(password));
        if (level != 0) {
            EXPECT_TRUE(handler->SetAccessLevel(level));
        }
        handlers_.push_back(std::move(handler));
        return *handlers_.back();
    }
    // A fresh handler, as a program started again would make.
    std::unique_ptr<TClerkSecurityHandler> NewHandler()
    {
        auto h = std::make_unique<TClerkSecurityHandler>();
        h->Clock = [this] { return now_; };
        return h;
    }
    QStringList LogDetails(const QString& type = "L")
    {
        QStringList out;
        auto q = RunQuery(Db(), "log", {"select ResourceDetails, Success from tblClerkSecurityLog where LogType = ? order by ID"}, {type});
        for (q->First(); !q->Eof(); q->Next())
            out << q->Field(0).AsString() + "|" + q->Field(1).AsString();
        return out;
    }

    QDateTime now_ = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    std::vector<std::unique_ptr<TClerkSecurityHandler>> handlers_;
};

TEST_P(SalesSecurity, LogonCases)
{
    Secured(21, "Card clerk", "Secr3t!", 0, "1111");
    Secured(22, "Admin", "Adm1n#", 2);
    Secured(23, "Card admin", "Both+1", 3);
    AddClerk(24, "No security", "2222");
    TClerk& deleted = AddClerk(25, "Gone", "3333");
    deleted.SetRemoved();
    deleted.Save();

    struct Case {
        const char* name;
        int clerk;
        QString password;
        bool simple, requiresCC;
        TLoginType result;
        QString log; // the last logon row: details|success
    };
    const std::vector<Case> cases = {
        {"security password, card rights", 21, "Secr3t!", false, true, ltCCAccess, "Office|Y"},
        {"administrator", 22, "Adm1n#", false, false, ltAdminAccess, "Office|Y"},
        {"administrator without card rights asked for them", 22, "Adm1n#", false, true, ltFailed,
         "Office (Does not have credit card securiry)|N"},
        {"card administrator", 23, "Both+1", false, true, ltCCAdminAccess, "Office|Y"},
        {"till password where it suffices", 21, "1111", true, false, ltSimple, "Office (simple password)|Y"},
        {"blank password where the till password suffices", 24, "", true, false, ltFailed,
         "Office (simple password blank password)|N"},
        {"till password where the security one is needed", 21, "1111", false, false, ltFailed, "Office : Invalid Password|N"},
        {"wrong password", 21, "secr3t!", false, false, ltFailed, "Office : Invalid Password|N"},
        {"clerk without security data", 24, "2222x", false, false, ltFailed, "Office : Invalid password in system|N"},
        {"clerk 0", 0, "Secr3t!", false, false, ltFailed, "Office : Invalid Clerk ID|N"},
        {"unknown clerk", 99, "Secr3t!", false, false, ltFailed, "Office : Invalid Clerk ID|N"},
        {"deleted clerk", 25, "3333", true, false, ltFailed, "Office : Invalid Clerk ID|N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = NewHandler();
        TClerk none;
        h->InitializeClerk(none);
        h->LogAccess("L", "marker", true); // rows before this one belong to earlier cases
        const int before = Count("tblClerkSecurityLog");
        h->SetResource("Office");
        EXPECT_EQ(h->ValidateLogon(c.clerk, c.password, c.simple, false, c.requiresCC), c.result);
        ASSERT_GT(Count("tblClerkSecurityLog"), before);
        EXPECT_EQ(LogDetails().constLast(), c.log);
    }
    // The wrong passwords above counted against clerk 21 only, and its good logon reset nothing it should keep.
    EXPECT_EQ(Scalar("select FailedCount from tblClerkSecurity where ClerkID = (select ID from tblClerk where LogicalID = 21)").toInt(), 2);
}

TEST_P(SalesSecurity, SevenWrongPasswordsLockTheClerkAndTheLockSurvivesARestart)
{
    Secured(21, "Ann", "Secr3t!");
    Secured(22, "Bob", "B0b-pw");
    // Six wrong tries, each in a handler of its own (a restart in between changes nothing).
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(NewHandler()->ValidateLogon(21, "wrong", false, false, false), ltFailed);
        EXPECT_FALSE(TakeMessages().contains("Your account is locked, please see system administrator."));
    }
    // Another clerk's wrong passwords do not count for Ann.
    NewHandler()->ValidateLogon(22, "wrong", false, false, false);
    TakeMessages();
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "wrong", false, false, false), ltFailed);
    EXPECT_EQ(TakeMessages(), QStringList({"Your account is locked, please see system administrator.",
                                           "Invalid Clerk ID / Password provided"}));
    EXPECT_TRUE(LogDetails().contains(" : 7 tries, account locked|N"));

    // The right password is refused while locked, by a handler that never saw the failures.
    now_ = now_.addSecs(29 * 60);
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "Secr3t!", false, false, false), ltFailed);
    EXPECT_EQ(LogDetails().constLast(), " : Account locked|N");
    EXPECT_EQ(NewHandler()->ValidateLogon(22, "B0b-pw", false, false, false), ltCCAccess) << "Bob is not locked";
    now_ = now_.addSecs(2 * 60);
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "Secr3t!", false, false, false), ltCCAccess);
}

TEST_P(SalesSecurity, ExpiredPasswordsAndTheHistoryOfFive)
{
    TClerkSecurityHandler& ann = Secured(21, "Ann", "pw-1");
    now_ = now_.addDays(91);
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "pw-1", false, false, false), ltFailed);
    EXPECT_EQ(LogDetails().constLast(), " : Password expired|N");

    for (const QString p : {"pw-2", "pw-3", "pw-4", "pw-5"})
        ASSERT_TRUE(ann.SetNewPassword(p));
    EXPECT_FALSE(ann.SetNewPassword("pw-5")) << "the current password";
    EXPECT_FALSE(ann.SetNewPassword("pw-1")) << "the fifth-newest is in the history too";
    EXPECT_TRUE(ann.SetNewPassword("pw-6"));
    EXPECT_TRUE(ann.SetNewPassword("pw-1")) << "now sixth-newest";
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "pw-1", false, false, false), ltCCAccess) << "a new password starts 90 days again";
}

TEST_P(SalesSecurity, AHashOnlyOpensForItsOwnClerk)
{
    Secured(21, "Ann", "Ann-pw-1");
    Secured(22, "Bob", "Bob-pw-2");
    const auto clerkRow = [this](int number) { return Scalar("select ID from tblClerk where LogicalID = ?", {number}); };
    const auto Run = [this](const QString& sql, const QVariantList& params) {
        auto q = RunQuery(Db(), "test", {sql}, params);
        ASSERT_TRUE(q->IsSuccessful()) << q->ErrorText().toStdString();
    };
    // Ann's hash copied into Bob's row does not let Ann's password in as Bob.
    Run("update tblClerkSecurity set Password = (select Password from tblClerkSecurity where ClerkID = ?) where ClerkID = ?",
        {clerkRow(21), clerkRow(22)});
    EXPECT_EQ(NewHandler()->ValidateLogon(22, "Ann-pw-1", false, false, false), ltFailed);
    EXPECT_EQ(NewHandler()->ValidateLogon(21, "Ann-pw-1", false, false, false), ltCCAccess);
    // A hash of an older version (not bound) is bound to its clerk at start, and then opens.
    Run("update tblClerkSecurity set Password = ? where ClerkID = ?", {HashSecurityPassword("Bob-pw-3"), clerkRow(22)});
    EXPECT_EQ(NewHandler()->ValidateLogon(22, "Bob-pw-3", false, false, false), ltFailed) << "an unbound hash is refused";
    EXPECT_EQ(BindSecurityHashesToClerks(), 1) << "Bob's row (the history rows are bound already)";
    EXPECT_EQ(BindSecurityHashesToClerks(), 0) << "once only";
    EXPECT_EQ(NewHandler()->ValidateLogon(22, "Bob-pw-3", false, false, false), ltCCAccess);
}

TEST_P(SalesSecurity, WithoutTheKeyNothingIsGrantedAndNoCardNumberIsStored)
{
    Secured(21, "Ann", "Secr3t!", 3);
    Exec({"CREATE TABLE IF NOT EXISTS tblTips (" + IdentityColumn() + ", CardNumberEncrypted text)", "insert into tblTips (CardNumberEncrypted) values (NULL)"});
    const int tip = Scalar("select max(ID) from tblTips").toInt();

    TClerkSecurityHandler withKey;
    ASSERT_TRUE(withKey.SaveCreditCard("tblTips", "CardNumberEncrypted", "4111111111111111", tip, 0));
    EXPECT_EQ(withKey.GetCreditCard("tblTips", "CardNumberEncrypted", tip, 0), "4111111111111111");
    EXPECT_FALSE(withKey.SaveCreditCard("tblClerk", "Password", "x", 1, 0)) << "only the card tables";
    EXPECT_FALSE(withKey.SaveCreditCard("tblTips", "ID", "x", tip, 0));
    EXPECT_TRUE(withKey.GetCreditCard("tblTips", "CardNumberEncrypted", tip, 7).isEmpty()) << "bound to its authenticator";

    // The same database opened with another key password.
    TDatabaseSettings wrong = settings_;
    wrong.KeyPassword = "not the key";
    TDatabaseDirector other(QStringLiteral("GLOBAL"), wrong);
    ASSERT_TRUE(other.Open());
    SetBoDirector(&other);
    TClerkSecurityHandler noKey;
    EXPECT_FALSE(TClerkSecurityHandler::EncryptionAvailable());
    EXPECT_EQ(noKey.RequestLogon("Office", false, "Close", false), ltFailed);
    EXPECT_EQ(noKey.ValidateLogon(21, "Secr3t!", false, false, false), ltFailed);
    EXPECT_FALSE(noKey.SaveCreditCard("tblTips", "CardNumberEncrypted", "5500000000000004", tip, 0));
    EXPECT_TRUE(noKey.GetCreditCard("tblTips", "CardNumberEncrypted", tip, 0).isEmpty());
    SetBoDirector(director_.get());
    EXPECT_EQ(withKey.GetCreditCard("tblTips", "CardNumberEncrypted", tip, 0), "4111111111111111") << "nothing overwritten";
}

TEST_P(SalesSecurity, NoSecretInClearInAnyTableOrLog)
{
    const QStringList secrets{"Secr3t!", "Till-7788", "4111111111111111"};
    TClerkSecurityHandler& ann = Secured(21, "Ann", secrets[0], 3, secrets[1]);
    NewHandler()->ValidateLogon(21, secrets[0], false, false, false);
    NewHandler()->ValidateLogon(21, secrets[1], true, false, false);
    NewHandler()->ValidateLogon(21, "Secr3t?", false, false, false);
    Exec({"CREATE TABLE IF NOT EXISTS tblTag (" + IdentityColumn() + ", CardNumberEncrypted text)", "insert into tblTag (CardNumberEncrypted) values (NULL)"});
    ann.SaveCreditCard("tblTag", "CardNumberEncrypted", secrets[2], Scalar("select max(ID) from tblTag").toInt(), 0);

    QStringList text;
    const std::vector<std::pair<QString, QStringList>> columns = {
        {"tblClerk", {"Password", "FullName", "Code", "Notes"}},
        {"tblClerkSecurity", {"Password", "Expiry", "Timeout", "AccessLevel"}},
        {"tblClerkSecurityPasswordLog", {"Password"}},
        {"tblClerkSecurityLog", {"LogType", "ResourceDetails"}},
        {"tblTag", {"CardNumberEncrypted"}},
    };
    for (const auto& [table, names] : columns) {
        auto q = RunQuery(Db(), "dump", {"select " + names.join(", ") + " from " + table}, {});
        ASSERT_TRUE(q->IsSuccessful()) << table.toStdString();
        for (q->First(); !q->Eof(); q->Next())
            for (int i = 0; i < names.size(); ++i)
                text << q->Field(i).AsString();
    }
    text << LogLines() << TakeMessages();
    QDirIterator files(home_.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (f.open(QIODevice::ReadOnly))
            text << QString::fromLatin1(f.readAll());
    }
    for (const QString& secret : secrets)
        EXPECT_FALSE(text.join('\n').contains(secret)) << secret.toStdString();
}

// The logon form and password wizard as a clerk would fill them.
struct TypedForms : ISecurityLogonForms {
    QList<std::pair<int, QString>> logons; // tried in order until one is accepted
    std::optional<QString> newPassword;
    int wizardShown = 0;
    bool ShowLogon(const QString&, bool allowSimple, bool requiresCC, const TValidateLogon& validate) override
    {
        for (const auto& [clerk, password] : logons)
            if (validate(clerk, password, allowSimple, false, requiresCC) != ltFailed)
                return true;
        return false;
    }
    std::optional<QString> AskNewPassword(const std::function<bool(const QString&)>& history) override
    {
        ++wizardShown;
        return newPassword && history(*newPassword) ? newPassword : std::nullopt;
    }
};

TEST_P(SalesSecurity, TheLogonFormAndTheExpiryQuestion)
{
    TypedForms forms;
    SetSecurityLogonForms(&forms);
    Secured(21, "Ann", "pw-1", 3, "1111");
    struct Case {
        const char* name;
        qint64 secondsBeforeExpiry;
        QList<std::pair<int, QString>> typed;
        bool asked;
        bool answerYes;
        TLoginType result;
        int wizard;
    };
    const std::vector<Case> cases = {
        {"wrong then right", 30 * 86400, {{21, "nope"}, {21, "pw-1"}}, false, false, ltCCAdminAccess, 0},
        {"13 days and some hours left: asked, declined", 13 * 86400 + 5 * 3600, {{21, "pw-1"}}, true, false, ltCCAdminAccess, 0},
        {"exactly 14 days left", 14 * 86400, {{21, "pw-1"}}, false, false, ltCCAdminAccess, 0},
        {"asked and accepted: the wizard", 3 * 86400, {{21, "pw-1"}}, true, true, ltCCAdminAccess, 1},
        {"the till password", 1 * 86400, {{21, "1111"}}, false, false, ltSimple, 0},
        {"cancelled", 30 * 86400, {}, false, false, ltFailed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("update tblClerkSecurity set FailedCount = 0");
        auto h = NewHandler();
        TClerk ann;
        ann.LogicalID = 21;
        ann.LoadByKey = true;
        ann.Load();
        h->InitializeClerk(ann);
        now_ = h->Expiry().addSecs(-c.secondsBeforeExpiry);
        forms.logons = c.typed;
        forms.newPassword = "pw-2";
        forms.wizardShown = 0;
        TakeMessages();
        if (c.asked)
            messages_->Answer(c.answerYes ? IDOK : IDCANCEL);
        EXPECT_EQ(h->RequestLogon("Office", true, "Close", false), c.result);
        EXPECT_EQ(forms.wizardShown, c.wizard);
        const QStringList shown = TakeMessages();
        const bool asked = std::any_of(shown.begin(), shown.end(), [](const QString& m) { return m.startsWith("Your password will expire in "); });
        EXPECT_EQ(asked, c.asked);
        if (QString(c.name).startsWith("13 days")) {
            EXPECT_TRUE(shown.contains("Your password will expire in 14 days. Do you want to change your password now?.")) << shown.join('|').toStdString();
        }
    }
    SetSecurityLogonForms(nullptr);
    EXPECT_EQ(Count("tblClerkSecurityPasswordLog"), 2) << "the wizard's password was stored once";
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesSecurity, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
