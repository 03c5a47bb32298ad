#include "ui/clerk_logon.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/query.h"
#include "objects/declared.h"
#include "objects/password_hash.h"
#include "objects/sales/clerk.h"
#include "ui/logged_on_clerk.h"

#include <cstring>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace bv {

namespace {

QString TimeText(const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODate) : QString(); }
QDateTime TimeOf(const QString& text) { return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate); }

// Rights of a file-mode clerk type: its access bytes; none at all when the type is missing.
TAccessRights FileTypeRights(int type)
{
    if (type == 0)
        return MasterRights;
    TAccessRights rights;
    rights.fill(aaNone);
    const ListStruct* types = Tables().ClerkTypes;
    if (const char* record = types && type > 0 ? FindRecordById(types, quint32(type)) : nullptr) {
        ClerkTypeStruct ct;
        std::memcpy(&ct, record, sizeof ct);
        if (ct.ID == type)
            std::memcpy(rights.data(), ct.Access, rights.size());
    }
    return rights;
}

} // namespace

int TClerkLogonCheck::ClerkCount() const
{
    if (IsDatabaseMode())
        return ClerkCountRows();
    QSqlQuery q(QSqlDatabase::database(localStore_, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Clerks WHERE ID <> 0")) || !q.next()) {
        // A store that cannot be read does not open the back office as master.
        LogActivity(QStringLiteral("Clerk logon: the clerks cannot be read: ") + q.lastError().text(), {.Show = true});
        return -1;
    }
    return q.value(0).toInt();
}

std::vector<TClerkLogonCheck::Candidate> TClerkLogonCheck::Candidates(const TLogonEntry& entry) const
{
    std::vector<Candidate> out;
    if (IsDatabaseMode()) {
        TmgrClerk clerks;
        if (entry.ByName)
            clerks.Flt()->FullName = entry.Name;
        else
            clerks.Flt()->LogicalIDList = QString::number(entry.ID);
        clerks.Reload();
        for (int i = 0; i < clerks.GetCount(); ++i) {
            const TClerk* clerk = clerks.GetItem(i);
            // The filter is exact; an empty name or number 0 finds nobody.
            if ((entry.ByName && clerk->FullName != entry.Name) || (!entry.ByName && clerk->LogicalID != entry.ID)
                || clerk->LogicalID == 0)
                continue;
            Candidate c;
            c.Key = clerk->ID;
            c.Number = clerk->LogicalID;
            c.Name = clerk->FullName;
            c.Hash = clerk->PasswordHash;
            c.Object = std::make_unique<TClerk>();
            c.Object->Assign(clerk);
            auto q = BoRun(QStringLiteral("Clerk logon"),
                           BoSql{QStringLiteral("select LogonFailures, LogonLockedUntil from tblClerk where ID = ?")}.Bind(c.Key));
            if (q && q->IsSuccessful() && !q->IsEmpty()) {
                c.Failures = q->Field(0).AsInteger();
                c.LockedUntil = TimeOf(q->Field(1).AsString());
            }
            out.push_back(std::move(c));
        }
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(localStore_, false));
    q.prepare(entry.ByName ? QStringLiteral("SELECT ID, Name, Type, PasswordHash, LogonFailures, LogonLockedUntil FROM Clerks "
                                            "WHERE Name = ? ORDER BY ID")
                           : QStringLiteral("SELECT ID, Name, Type, PasswordHash, LogonFailures, LogonLockedUntil FROM Clerks "
                                            "WHERE ID = ? ORDER BY ID"));
    q.addBindValue(entry.ByName ? QVariant(entry.Name) : QVariant(entry.ID));
    if (!q.exec()) {
        LogActivity(QStringLiteral("Clerk logon: the clerks cannot be read: ") + q.lastError().text(), {.Show = true});
        return out;
    }
    while (q.next()) {
        Candidate c;
        c.Key = c.Number = q.value(0).toInt();
        if (c.Number == 0)
            continue;
        c.Name = q.value(1).toString();
        c.Type = q.value(2).toInt();
        c.Hash = q.value(3).toString();
        c.Failures = q.value(4).toInt();
        c.LockedUntil = TimeOf(q.value(5).toString());
        out.push_back(std::move(c));
    }
    return out;
}

void TClerkLogonCheck::StoreFailures(const Candidate& c, int failures, const QDateTime& lockedUntil)
{
    if (IsDatabaseMode()) {
        BoRun(QStringLiteral("Clerk logon"),
              BoSql{QStringLiteral("update tblClerk set LogonFailures = ?, LogonLockedUntil = ? where ID = ?")}
                  .Bind(failures)
                  .Bind(TimeText(lockedUntil))
                  .Bind(c.Key));
        return;
    }
    QSqlQuery q(QSqlDatabase::database(localStore_, false));
    q.prepare(QStringLiteral("UPDATE Clerks SET LogonFailures = ?, LogonLockedUntil = ? WHERE ID = ?"));
    q.addBindValue(failures);
    q.addBindValue(TimeText(lockedUntil));
    q.addBindValue(c.Key);
    if (!q.exec())
        LogActivity(QStringLiteral("Clerk logon: the wrong passwords of clerk %1 cannot be stored: ").arg(c.Number)
                        + q.lastError().text(),
                    {.Show = true});
}

void TClerkLogonCheck::RecordFailure(const Candidate& c)
{
    const int failures = c.Failures + 1;
    if (failures >= LockAfterFailures) {
        StoreFailures(c, 0, Now().addSecs(LockMinutes * 60));
        LogActivity(QStringLiteral("Clerk logon: clerk %1 locked for %2 minutes after %3 wrong passwords")
                        .arg(c.Number)
                        .arg(LockMinutes)
                        .arg(failures),
                    {.Show = true});
        return;
    }
    StoreFailures(c, failures, c.LockedUntil);
    LogActivity(QStringLiteral("Clerk logon: wrong password for clerk %1").arg(c.Number), {.Show = true});
}

void TClerkLogonCheck::ClearFailures(const Candidate& c)
{
    if (c.Failures != 0 || c.LockedUntil.isValid())
        StoreFailures(c, 0, QDateTime());
}

TAccessRights ClerkTypeRights(TClerk& clerk)
{
    TClerkType* type = clerk.GetClerkType();
    if (!type || type->ID == 0)
        return MasterRights;
    TAccessRights rights;
    rights.fill(aaNone);
    rights[0] = aaFull;
    // A type that is not stored grants nothing.
    if (!type->DB()->IsLoaded())
        return rights;
    type->ActivateSubjects(true, true);
    for (int i = 0; i < type->AccessAreas->GetCount(); ++i) {
        const auto* area = static_cast<const TClerkTypeAccessArea*>(type->AccessAreas->GetItem(i));
        if (area->AccessAreaID >= 0 && area->AccessAreaID < int(rights.size()))
            rights[std::size_t(area->AccessAreaID)] = aaFull;
    }
    return rights;
}

TAccessRights TClerkLogonCheck::RightsOf(Candidate& c) const
{
    return IsDatabaseMode() ? ClerkTypeRights(*c.Object) : FileTypeRights(c.Type);
}

TLogonResult TClerkLogonCheck::Check(const TLogonEntry& entry)
{
    TLogonResult result;
    std::vector<Candidate> candidates = Candidates(entry);
    const QDateTime now = Now();
    Candidate* firstOpen = nullptr;
    for (Candidate& c : candidates) {
        if (c.LockedUntil.isValid() && now < c.LockedUntil)
            continue;
        if (!firstOpen)
            firstOpen = &c;
        if (c.Hash.isEmpty() || !VerifyClerkCode(entry.Password, c.Hash))
            continue;
        ClearFailures(c);
        result.Outcome = TLogonOutcome::Accepted;
        result.Rights = RightsOf(c);
        result.ClerkID = c.Number;
        result.Name = c.Name;
        result.Clerk = std::move(c.Object);
        LogActivity(QStringLiteral("Clerk logon: clerk %1 logged on").arg(c.Number));
        return result;
    }
    if (!candidates.empty() && !firstOpen) {
        result.Outcome = TLogonOutcome::Locked;
        LogActivity(QStringLiteral("Clerk logon: clerk %1 is locked").arg(candidates.front().Number), {.Show = true});
        return result;
    }
    if (firstOpen) {
        RecordFailure(*firstOpen);
        const bool lockedNow = firstOpen->Failures + 1 >= LockAfterFailures;
        result.Outcome = lockedNow ? TLogonOutcome::Locked : TLogonOutcome::Refused;
    } else {
        result.Outcome = TLogonOutcome::Unknown;
        LogActivity(entry.ByName ? QStringLiteral("Clerk logon: no clerk of that name")
                                 : QStringLiteral("Clerk logon: no clerk %1").arg(entry.ID),
                    {.Show = true});
    }
    return result;
}

namespace {

int UpgradeLocalClerks(const QString& localStore)
{
    QSqlDatabase db = QSqlDatabase::database(localStore, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, Password FROM Clerks WHERE PasswordHash IS NULL OR PasswordHash = ''")))
        return 0;
    std::vector<std::pair<int, QString>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toInt(), q.value(1).toString());
    int count = 0;
    for (const auto& [id, code] : rows) {
        QSqlQuery u(db);
        u.prepare(QStringLiteral("UPDATE Clerks SET PasswordHash = ? WHERE ID = ?"));
        u.addBindValue(HashClerkCode(code));
        u.addBindValue(id);
        if (u.exec())
            ++count;
    }
    return count;
}

int UpgradeDatabaseClerks()
{
    if (!BoDirector() || !OpenColumnKey())
        return 0;
    const QString table = QStringLiteral("tblClerk");
    auto q = BoRun(QStringLiteral("Clerk hashes"),
                   BoSql{QStringLiteral("select ID, Password from tblClerk where PasswordHash is null or PasswordHash = ''")});
    if (!q || !q->IsSuccessful())
        return 0;
    std::vector<std::pair<int, QString>> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsString());
    int count = 0;
    for (const auto& [id, stored] : rows) {
        std::optional<QString> plain = TryDecryptRowText(table, QStringLiteral("Password"), id, stored);
        // An older version's value, not yet sealed to its row.
        if (!plain && !IsRowSealed(stored))
            plain = TryDecryptColumnText(table, QStringLiteral("Password"), stored);
        // Codes in clear are digits; anything else the key does not open is left alone.
        static const QRegularExpression digits(QStringLiteral("^\\s*\\d*\\s*$"));
        if (!plain && !digits.match(stored).hasMatch()) {
            LogActivity(QStringLiteral("Clerk logon: the code of clerk row %1 does not open; not hashed").arg(id), {.Show = true});
            continue;
        }
        const QString code = plain ? *plain : stored;
        BoSql update{QStringLiteral("update tblClerk set PasswordHash = ?")};
        update.Bind(HashClerkCode(code));
        // A code still in clear is encrypted where it stands.
        if (!plain && !stored.isEmpty())
            update.Add(QStringLiteral(", Password = ?"), EncryptRowText(table, QStringLiteral("Password"), id, stored));
        update.Add(QStringLiteral("where ID = ?"), id);
        auto u = BoRun(QStringLiteral("Clerk hashes"), update);
        if (u && u->IsSuccessful())
            ++count;
    }
    return count;
}

} // namespace

int UpgradeClerkCodeHashes(const QString& localStore)
{
    int count = 0;
    try {
        count = IsDatabaseMode() ? UpgradeDatabaseClerks() : UpgradeLocalClerks(localStore);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Clerk logon: hashing the clerks' codes failed: ") + QString::fromUtf8(e.what()), {.Show = true});
    }
    if (count > 0)
        LogActivity(QStringLiteral("Clerk logon: %1 clerk codes hashed").arg(count), {.Show = true});
    return count;
}

} // namespace bv
