#pragma once
// The clerk security handler: the stronger logon of the back office and of card data. Per
// clerk a security password (stored as a salted PBKDF2 hash, never in clear), its expiry, a
// lock-out time, an access level (these three encrypted with the database's key) and the
// count of wrong passwords (stored, so a restart does not reset it), in tblClerkSecurity;
// every attempt logged in tblClerkSecurityLog; the card numbers of five tables stored and
// read encrypted. Without the database's key nothing is granted and no card number is stored.

#include "framework/shared_types.h"
#include "objects/password_hash.h"
#include "objects/sales/clerk.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace bv {

// The forms the logon shows, registered by the user interface. Without them the logon is
// refused (and says so in the journal).
class ISecurityLogonForms {
public:
    virtual ~ISecurityLogonForms() = default;
    // The logon form: its logon button calls `validate` until a result other than ltFailed;
    // true when it closed with OK.
    virtual bool ShowLogon(const QString& cancelCaption, bool allowSimple, bool requiresCC, const TValidateLogon& validate) = 0;
    // The new-password wizard, checking each candidate with `history`; nothing when cancelled.
    virtual std::optional<QString> AskNewPassword(const std::function<bool(const QString&)>& history) = 0;
};
ISecurityLogonForms* SecurityLogonForms();
void SetSecurityLogonForms(ISecurityLogonForms* forms);


// Security password hashes older versions stored unbound, bound to their clerks where they
// stand; the number changed.
int BindSecurityHashesToClerks();

// The tables whose column CardNumberEncrypted takes card numbers.
bool IsCardTable(const QString& table);

class TClerkSecurityHandler {
public:
    static constexpr int LockAfterFailures = 7;
    static constexpr int LockMinutes = 30;
    static constexpr int ExpiryDays = 90;
    static constexpr int HistorySize = 5;

    TClerkSecurityHandler();

    // The database's key opens: the security logon and card encryption are available.
    static bool EncryptionAvailable();

    void InitializeClerk(const TClerk& clerk);
    TLoginType RequestLogon(const QString& resource, bool allowSimple, const QString& cancelCaption, bool requiresCC);
    TLoginType ValidateLogon(int clerkLogicalID, const QString& password, bool allowSimple, bool changePassword,
                             bool requiresCC);
    bool CreatePassword();
    // False when the password was used in the clerk's history.
    bool ValidateNewPassword(const QString& password);
    // Checks the history, then stores the password for 90 days, unlocked, count reset. False
    // when refused or not stored.
    bool SetNewPassword(const QString& password);
    // The stored level: 2 administrator, 3 administrator with card rights, else card rights.
    bool SetAccessLevel(int level);

    void LoadSecurityData();
    void UpdateRecord();
    void DisableAccount();
    void LogAccess(const QString& logType, const QString& details, bool success);

    // Card numbers of the card tables, encrypted for the row (or the given authenticator).
    // Reading gives "" when nothing can be read; storing refuses other tables and columns,
    // and refuses when the key does not open.
    QString GetCreditCard(const QString& table, const QString& column, int rowID, int authenticator);
    bool SaveCreditCard(const QString& table, const QString& column, const QString& value, int rowID, int authenticator);

    // What the logon is for, as the log rows name it (RequestLogon sets it).
    void SetResource(const QString& resource) { resource_ = resource; }
    TClerk& Clerk() { return *clerk_; }
    bool HasSecurityPassword() const { return !passwordHash_.isEmpty(); }
    bool IsLocked() const { return timeout_.isValid() && timeout_ != expiry_ && Now() < timeout_; }
    int FailedCount() const { return failedCount_; }
    QDateTime Expiry() const { return expiry_; }
    int AccessLevel() const { return accessLevel_; }

    std::function<QDateTime()> Clock; // the time now; the system clock when empty

private:
    QDateTime Now() const { return Clock ? Clock() : QDateTime::currentDateTime(); }
    void Refuse(const QString& message, const QString& suffix);
    bool TillCodeMatches(const QString& password) const;
    bool WriteRow(const QString& passwordHash);
    void ClearSecurityData();

    std::unique_ptr<TClerk> clerk_;
    int securityID_ = 0;
    QString passwordHash_;
    QDateTime expiry_;
    QDateTime lastLogon_;
    QDateTime timeout_;
    int accessLevel_ = 0;
    int failedCount_ = 0;
    QString resource_;
};

} // namespace bv
