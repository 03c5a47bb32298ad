#include "objects/sales/clerk_security.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/message_manager.h"
#include "framework/query.h"


#include <atomic>
#include <vector>

namespace bv {

namespace {

std::atomic<ISecurityLogonForms*> g_forms{nullptr};

const char* const kTable = "tblClerkSecurity";
const QString kCardColumn = QStringLiteral("CardNumberEncrypted");

// Expiry, lock and level are bound to the clerk's row: a value copied to another clerk does not open.
QString Seal(const QString& name, int clerkID, const QString& plain)
{
    return EncryptColumnText(QString::fromLatin1(kTable), name + QLatin1Char('.') + QString::number(clerkID), plain);
}
QString Unseal(const QString& name, int clerkID, const QString& stored)
{
    return DecryptColumnText(QString::fromLatin1(kTable), name + QLatin1Char('.') + QString::number(clerkID), stored);
}

// A security password's hash is bound to its clerk: a hash copied to another clerk's row never matches.
QString ClerkBinding(int clerkID) { return QString::fromLatin1(kTable) + QLatin1Char('#') + QString::number(clerkID); }

QString DateText(const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODateWithMs) : QString(); }
QDateTime DateOf(const QString& text) { return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs); }

} // namespace

int BindSecurityHashesToClerks()
{
    if (!BoDirector())
        return 0;
    int count = 0;
    for (const QString& table : {QStringLiteral("tblClerkSecurity"), QStringLiteral("tblClerkSecurityPasswordLog")}) {
        // Bound hashes have a form of their own: each start reads only what older versions left.
        auto q = BoRun(QStringLiteral("Security hashes"),
                       BoSql{QStringLiteral("select ID, ClerkID, Password from ") + table
                             + QStringLiteral(" where substr(Password, 1, 14) = 'pbkdf2-sha256$'")});
        if (!q || !q->IsSuccessful())
            continue;
        std::vector<std::pair<int, QString>> bound;
        for (q->First(); !q->Eof(); q->Next())
            if (const QString hash = BindSecurityHash(q->Field(2).AsString(), ClerkBinding(q->Field(1).AsInteger())); !hash.isEmpty())
                bound.emplace_back(q->Field(0).AsInteger(), hash);
        for (const auto& [id, hash] : bound) {
            auto u = BoRun(QStringLiteral("Security hashes"),
                           BoSql{QStringLiteral("update ") + table + QStringLiteral(" set Password = ? where ID = ?")}.Bind(hash).Bind(id));
            if (u && u->IsSuccessful())
                ++count;
        }
    }
    if (count > 0)
        LogActivity(QStringLiteral("Security passwords: %1 hashes of an older version are now bound to their clerks").arg(count),
                    {.Show = true});
    return count;
}

ISecurityLogonForms* SecurityLogonForms() { return g_forms.load(); }
void SetSecurityLogonForms(ISecurityLogonForms* forms) { g_forms = forms; }

bool IsCardTable(const QString& table)
{
    static const QStringList tables{QStringLiteral("tblSaleTransaction"), QStringLiteral("tblCapturedSaleNewTransaction"),
                                    QStringLiteral("tblTips"), QStringLiteral("tblCustomerCreditCard"), QStringLiteral("tblTag"),
                                    QStringLiteral("tblSuiteOrderSummaryTransaction"),
                                    QStringLiteral("tblExternalOrderTransaction")};
    return tables.contains(table);
}

TClerkSecurityHandler::TClerkSecurityHandler() : clerk_(std::make_unique<TClerk>()) {}

bool TClerkSecurityHandler::EncryptionAvailable()
{
    TDatabaseDirector* director = BoDirector();
    return director && !director->Settings().KeyPassword.isEmpty() && OpenColumnKey();
}

void TClerkSecurityHandler::InitializeClerk(const TClerk& clerk)
{
    clerk_->Assign(&clerk);
    LoadSecurityData();
}

void TClerkSecurityHandler::ClearSecurityData()
{
    securityID_ = 0;
    passwordHash_.clear();
    expiry_ = lastLogon_ = timeout_ = QDateTime();
    accessLevel_ = 0;
    failedCount_ = 0;
}

void TClerkSecurityHandler::LoadSecurityData()
{
    ClearSecurityData();
    if (clerk_->ID == 0 || !EncryptionAvailable())
        return;
    auto q = BoRun(QStringLiteral("LoadSecurityData"),
                   BoSql{QStringLiteral("select ID, Password, Expiry, Timeout, AccessLevel, LastLogon, FailedCount from tblClerkSecurity"),
                         QStringLiteral("where ClerkID = ?")}
                       .Bind(clerk_->ID));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return;
    const int id = clerk_->ID;
    securityID_ = q->FieldByName(QStringLiteral("ID")).AsInteger();
    passwordHash_ = q->FieldByName(QStringLiteral("Password")).AsString();
    expiry_ = DateOf(Unseal(QStringLiteral("Expiry"), id, q->FieldByName(QStringLiteral("Expiry")).AsString()));
    timeout_ = DateOf(Unseal(QStringLiteral("Timeout"), id, q->FieldByName(QStringLiteral("Timeout")).AsString()));
    accessLevel_ = IntegerOrZero(Unseal(QStringLiteral("AccessLevel"), id, q->FieldByName(QStringLiteral("AccessLevel")).AsString()));
    lastLogon_ = q->FieldByName(QStringLiteral("LastLogon")).AsDateTime();
    failedCount_ = q->FieldByName(QStringLiteral("FailedCount")).AsInteger();
    // A row whose dates do not open (altered, or moved from another clerk) opens nothing.
    if (!expiry_.isValid())
        passwordHash_.clear();
}

bool TClerkSecurityHandler::WriteRow(const QString& passwordHash)
{
    const int id = clerk_->ID;
    if (id == 0 || !EncryptionAvailable())
        return false;
    BoSql values;
    values.Bind(passwordHash)
        .Bind(Seal(QStringLiteral("Expiry"), id, DateText(expiry_)))
        .Bind(Seal(QStringLiteral("Timeout"), id, DateText(timeout_)))
        .Bind(Seal(QStringLiteral("AccessLevel"), id, QString::number(accessLevel_)))
        .Bind(failedCount_)
        .Bind(id);
    BoSql update{QStringLiteral("update tblClerkSecurity set Password = ?, Expiry = ?, Timeout = ?, AccessLevel = ?, FailedCount = ?"),
                 QStringLiteral("where ClerkID = ?")};
    update.Append(values);
    auto q = BoRun(QStringLiteral("ClerkSecurity update"), update);
    if (q && q->IsSuccessful() && q->GetRowsAffected() == 0) {
        BoSql insert{QStringLiteral("insert into tblClerkSecurity (Password, Expiry, Timeout, AccessLevel, FailedCount, ClerkID)"),
                     QStringLiteral("values (?, ?, ?, ?, ?, ?)")};
        insert.Append(values);
        q = BoRun(QStringLiteral("ClerkSecurity insert"), insert);
    }
    const bool ok = q && q->IsSuccessful();
    if (!ok)
        LogActivity(QStringLiteral("The security data of clerk ") + QString::number(clerk_->LogicalID)
                        + QStringLiteral(" could not be stored: ") + (q ? q->ErrorText() : QString()),
                    {.Show = true});
    return ok;
}

void TClerkSecurityHandler::UpdateRecord()
{
    if (clerk_->ID == 0)
        return;
    WriteRow(passwordHash_);
    LoadSecurityData();
}

void TClerkSecurityHandler::DisableAccount()
{
    if (clerk_->ID == 0)
        return;
    BoRun(QStringLiteral("DisableAccount"),
          BoSql{QStringLiteral("update tblClerkSecurity set Password = NULL, Expiry = NULL, Timeout = NULL where ClerkID = ?")}.Bind(
              clerk_->ID));
    LoadSecurityData();
}

void TClerkSecurityHandler::LogAccess(const QString& logType, const QString& details, bool success)
{
    if (!EncryptionAvailable())
        return;
    const QDateTime now = Now();
    BoRun(QStringLiteral("LogAccess"),
          BoSql{QStringLiteral("insert into tblClerkSecurityLog (ClerkID, LogType, Occured, Success, ResourceDetails)"),
                QStringLiteral("values (?, ?, ?, ?, ?)")}
              .Bind(clerk_->ID)
              .Bind(logType)
              .Bind(now)
              .Bind(BooleanText(success))
              .Bind(details));
    if (logType == QLatin1String("L") && success && clerk_->ID != 0)
        BoRun(QStringLiteral("LogAccess"),
              BoSql{QStringLiteral("update tblClerkSecurity set LastLogon = ? where ClerkID = ?")}.Bind(now).Bind(clerk_->ID));
}

void TClerkSecurityHandler::Refuse(const QString& message, const QString& suffix)
{
    LogAccess(QStringLiteral("L"), resource_ + suffix, false);
    VemraMessages().ShowModal(message, vmkError, true);
}

TLoginType TClerkSecurityHandler::RequestLogon(const QString& resource, bool allowSimple, const QString& cancelCaption,
                                               bool requiresCC)
{
    // Without the key no security data can be checked: nothing is granted.
    if (!EncryptionAvailable()) {
        LogActivity(QStringLiteral("Clerk security logon refused: the database key does not open"), {.Show = true});
        return ltFailed;
    }
    resource_ = resource;
    ISecurityLogonForms* forms = SecurityLogonForms();
    if (!forms) {
        LogActivity(QStringLiteral("Clerk security logon for ") + resource
                        + QStringLiteral(" is not handled: no logon form is registered"),
                    {.Show = true});
        return ltFailed;
    }
    TLoginType result = ltFailed;
    const TValidateLogon validate = [&](int clerk, const QString& password, bool simple, bool change, bool cc) {
        const TLoginType r = ValidateLogon(clerk, password, simple, change, cc);
        if (!change)
            result = r;
        return r;
    };
    if (!forms->ShowLogon(cancelCaption, allowSimple, requiresCC, validate) || result == ltFailed)
        return ltFailed;
    if (result != ltSimple) {
        const qint64 days = qAbs(Now().secsTo(expiry_)) / 86400;
        if (days < 14
            && VemraMessages().ShowConfirm(QStringLiteral("Your password will expire in ") + QString::number(days + 1)
                                           + QStringLiteral(" days. ") + QStringLiteral("Do you want to change your password now?.")))
            CreatePassword();
    }
    return result;
}

// The till code is compared through its hash only; a clerk without one has no till code to match.
bool TClerkSecurityHandler::TillCodeMatches(const QString& password) const
{
    return !clerk_->Password.trimmed().isEmpty() && VerifyClerkCode(password, clerk_->PasswordHash);
}

TLoginType TClerkSecurityHandler::ValidateLogon(int clerkLogicalID, const QString& password, bool allowSimple,
                                                bool changePassword, bool requiresCC)
{
    // 1. The clerk, by number; deleted clerks are not found.
    clerk_->Clear();
    ClearSecurityData();
    clerk_->LogicalID = clerkLogicalID;
    clerk_->LoadByKey = true;
    if (clerkLogicalID != 0)
        clerk_->Load();
    clerk_->LoadByKey = false;
    if (clerkLogicalID == 0 || !clerk_->DB()->IsLoaded()) {
        clerk_->Clear();
        Refuse(QStringLiteral("Invalid clerk ID / Password provided"), QStringLiteral(" : Invalid Clerk ID"));
        return ltFailed;
    }
    // 2. The till password, where it suffices; never an empty one.
    if (allowSimple) {
        if (password.isEmpty()) {
            Refuse(QStringLiteral("Clerks with blank password are rejected access."),
                   QStringLiteral(" (simple password blank password)"));
            return ltFailed;
        }
        if (TillCodeMatches(password)) {
            LogAccess(QStringLiteral("L"), resource_ + QStringLiteral(" (simple password)"), true);
            return ltSimple;
        }
    }
    // 3. The security data.
    LoadSecurityData();
    if (!HasSecurityPassword()) {
        Refuse(QStringLiteral("Invalid password in system, please see system administrator."),
               QStringLiteral(" : Invalid password in system"));
        return ltFailed;
    }
    // 4. A wrong password counts against this clerk, in the database; the seventh locks.
    if (!VerifySecurityPassword(password, passwordHash_, ClerkBinding(clerk_->ID))) {
        BoRun(QStringLiteral("ClerkSecurity failure"),
              BoSql{QStringLiteral("update tblClerkSecurity set FailedCount = FailedCount + 1 where ClerkID = ?")}.Bind(clerk_->ID));
        LoadSecurityData();
        if (failedCount_ >= LockAfterFailures) {
            VemraMessages().ShowModal(QStringLiteral("Your account is locked, please see system administrator."), vmkError, true);
            const int tries = failedCount_;
            timeout_ = Now().addSecs(LockMinutes * 60);
            failedCount_ = 0;
            UpdateRecord();
            LogAccess(QStringLiteral("L"), resource_ + QStringLiteral(" : %1 tries, account locked").arg(tries), false);
        } else if (!allowSimple && TillCodeMatches(password)) {
            Refuse(QStringLiteral("Your security password is required for this feature."),
                   QStringLiteral(" Enter security password, not simple"));
        }
        Refuse(QStringLiteral("Invalid Clerk ID / Password provided"), QStringLiteral(" : Invalid Password"));
        return ltFailed;
    }
    // 5. Locked.
    if (IsLocked()) {
        Refuse(QStringLiteral("Your account is locked, please see system administrator."), QStringLiteral(" : Account locked"));
        return ltFailed;
    }
    // 6. Expired.
    if (Now() > expiry_) {
        Refuse(QStringLiteral("Your account has expired, please see system administrator for new password."),
               QStringLiteral(" : Password expired"));
        return ltFailed;
    }
    // 7. Good: the count starts again.
    if (failedCount_ != 0) {
        BoRun(QStringLiteral("ClerkSecurity reset"),
              BoSql{QStringLiteral("update tblClerkSecurity set FailedCount = 0 where ClerkID = ?")}.Bind(clerk_->ID));
        failedCount_ = 0;
    }
    const TLoginType result = accessLevel_ == 2 ? ltAdminAccess : accessLevel_ == 3 ? ltCCAdminAccess : ltCCAccess;
    // 8. Card rights.
    if (requiresCC && result == ltAdminAccess) {
        Refuse(QStringLiteral("You dont have a credit card security level."), QStringLiteral(" (Does not have credit card securiry)"));
        return ltFailed;
    }
    // 9.
    if (resource_ != QLatin1String("Clerk Security"))
        LogAccess(QStringLiteral("L"), resource_, true);
    if (changePassword)
        CreatePassword();
    return result;
}

bool TClerkSecurityHandler::ValidateNewPassword(const QString& password)
{
    if (clerk_->ID == 0)
        return false;
    auto q = BoRun(QStringLiteral("ValidateNewPassword"),
                   BoSql{QStringLiteral("select Password from tblClerkSecurityPasswordLog where ClerkID = ? order by Added desc, ID desc")}
                       .Bind(clerk_->ID));
    if (!q || !q->IsSuccessful())
        return false;
    int checked = 0;
    for (q->First(); !q->Eof() && checked < HistorySize; q->Next(), ++checked)
        if (VerifySecurityPassword(password, q->Field(0).AsString(), ClerkBinding(clerk_->ID)))
            return false;
    return true;
}

bool TClerkSecurityHandler::SetNewPassword(const QString& password)
{
    if (clerk_->ID == 0 || password.isEmpty() || !EncryptionAvailable() || !ValidateNewPassword(password))
        return false;
    const QString hash = HashSecurityPassword(password, ClerkBinding(clerk_->ID));
    if (hash.isEmpty())
        return false;
    const QDateTime now = Now();
    auto q = BoRun(QStringLiteral("SavePasswordLog"),
                   BoSql{QStringLiteral("insert into tblClerkSecurityPasswordLog (ClerkID, Password, Added) values (?, ?, ?)")}
                       .Bind(clerk_->ID)
                       .Bind(hash)
                       .Bind(now));
    if (!q || !q->IsSuccessful())
        return false;
    const int level = accessLevel_;
    expiry_ = now.addDays(ExpiryDays);
    timeout_ = expiry_;
    accessLevel_ = level;
    failedCount_ = 0;
    const bool ok = WriteRow(hash);
    LoadSecurityData();
    return ok;
}

bool TClerkSecurityHandler::CreatePassword()
{
    ISecurityLogonForms* forms = SecurityLogonForms();
    if (!forms) {
        LogActivity(QStringLiteral("A new security password is not handled: no password form is registered"), {.Show = true});
        return false;
    }
    const std::optional<QString> password = forms->AskNewPassword([this](const QString& p) { return ValidateNewPassword(p); });
    return password && SetNewPassword(*password);
}

bool TClerkSecurityHandler::SetAccessLevel(int level)
{
    if (clerk_->ID == 0 || securityID_ == 0)
        return false;
    accessLevel_ = level;
    const bool ok = WriteRow(passwordHash_);
    LoadSecurityData();
    return ok;
}

QString TClerkSecurityHandler::GetCreditCard(const QString& table, const QString& column, int rowID, int authenticator)
{
    if (!IsCardTable(table) || column != kCardColumn) {
        LogActivity(QStringLiteral("Card number read refused: ") + table + QLatin1Char('.') + column
                        + QStringLiteral(" is not a card column"),
                    {.Show = true});
        return {};
    }
    if (!EncryptionAvailable()) {
        LogActivity(QStringLiteral("Card number of ") + table + QStringLiteral(" not read: the database key does not open"), {.Show = true});
        return {};
    }
    if (clerk_->ID != 0)
        LogAccess(QStringLiteral("G"), table + QStringLiteral(" (%1) : Get credit card ").arg(rowID), true);
    auto q = BoRun(QStringLiteral("GetCreditCard"),
                   BoSql{QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ID = ?")}.Bind(rowID));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return {};
    const int auth = authenticator != 0 ? authenticator : rowID;
    return DecryptColumnText(table, column + QLatin1Char('.') + QString::number(auth), q->Field(0).AsString());
}

bool TClerkSecurityHandler::SaveCreditCard(const QString& table, const QString& column, const QString& value, int rowID,
                                           int authenticator)
{
    if (!IsCardTable(table) || column != kCardColumn) {
        LogActivity(QStringLiteral("Card number not stored: ") + table + QLatin1Char('.') + column
                        + QStringLiteral(" is not a card column"),
                    {.Show = true});
        return false;
    }
    // Never in clear: without the key the number is not stored at all.
    if (!EncryptionAvailable()) {
        LogActivity(QStringLiteral("Card number of ") + table + QStringLiteral(" not stored: the database key does not open"), {.Show = true});
        return false;
    }
    if (clerk_->ID != 0)
        LogAccess(QStringLiteral("S"), table + QStringLiteral(" (%1) : Save credit card ").arg(rowID), true);
    const int auth = authenticator != 0 ? authenticator : rowID;
    auto q = BoRun(QStringLiteral("SaveCreditCard"),
                   BoSql{QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ? where ID = ?")}
                       .Bind(EncryptColumnText(table, column + QLatin1Char('.') + QString::number(auth), value))
                       .Bind(rowID));
    return q && q->IsSuccessful() && q->GetRowsAffected() > 0;
}

} // namespace bv
