#pragma once
// The back-office logon's check of a clerk id or name and till code, against the clerks of
// the mode: the local store's "Clerks" in file mode, the clerk objects in database mode. The
// code is compared only with its salted hash. Wrong codes count per clerk in the store; the
// seventh in a row locks the clerk for 30 minutes, across restarts. Each failure is
// journaled with the clerk's number, never with what was typed.

#include "objects/password_hash.h"
#include "objects/sales/clerk.h"
#include "ui/access_rights.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace bv {

struct TLogonEntry {
    bool ByName = false;
    QString Name;
    int ID = 0;
    QString Password;
};

enum class TLogonOutcome { Accepted, Unknown, Refused, Locked };

struct TLogonResult {
    TLogonOutcome Outcome = TLogonOutcome::Refused;
    std::unique_ptr<TClerk> Clerk; // database mode
    int ClerkID = 0;
    QString Name;
    TAccessRights Rights{};
};

class TClerkLogonCheck {
public:
    static constexpr int LockAfterFailures = 7;
    static constexpr int LockMinutes = 30;

    explicit TClerkLogonCheck(QString localStore = QStringLiteral("Kestrum32DB")) : localStore_(std::move(localStore)) {}

    // The clerks with a number other than 0 in the mode's table.
    int ClerkCount() const;
    TLogonResult Check(const TLogonEntry& entry);

    std::function<QDateTime()> Clock; // the time now; the system clock when empty

private:
    struct Candidate {
        int Key = 0; // row id
        int Number = 0;
        QString Name;
        int Type = 0;
        QString Hash;
        int Failures = 0;
        QDateTime LockedUntil;
        std::unique_ptr<TClerk> Object;
    };
    std::vector<Candidate> Candidates(const TLogonEntry& entry) const;
    void RecordFailure(const Candidate& c);
    void ClearFailures(const Candidate& c);
    void StoreFailures(const Candidate& c, int failures, const QDateTime& lockedUntil);
    TAccessRights RightsOf(Candidate& c) const;
    QDateTime Now() const { return Clock ? Clock() : QDateTime::currentDateTime(); }

    QString localStore_;
};

// Database mode: the rights of a clerk's type (its access areas open, the rest closed but
// area 0); full rights without a type; a type that is not stored grants nothing.
TAccessRights ClerkTypeRights(TClerk& clerk);

// Hashes for clerks that have none yet, from their stored codes: file mode over "Clerks"
// (the local store in shape), database mode over tblClerk (the key open; a till code still
// in clear is encrypted in place). One journal line gives the count. Returns the count.
int UpgradeClerkCodeHashes(const QString& localStore = QStringLiteral("Kestrum32DB"));

} // namespace bv
