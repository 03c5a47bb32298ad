#include "objects/venue/loyalty_password.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "objects/declared.h"

#include <tuple>
#include <vector>

namespace bv {

namespace {

const QString kOptionTable = QStringLiteral("tblOrganizationOption");
const QString kOptionColumn = QStringLiteral("Value");
// The authenticator of a sealed password names the organisation's row.
const QString kSealTable = QStringLiteral("tblOrganization");
const QString kSealColumn = QStringLiteral("LoyaltyPassword");
constexpr int kLoyaltyPassword = 187;

// The clear password of a value not sealed yet: enciphered under the option column by an older
// version, or written in clear before that.
QString UnsealedPlain(const QString& stored)
{
    if (const auto old = TryDecryptColumnText(kOptionTable, kOptionColumn, stored))
        return *old;
    return stored;
}

bool StoreSealed(int rowID, int organizationID, const QString& plain)
{
    const QString stored = EncipherLoyaltyPassword(plain, organizationID);
    if (stored.isEmpty())
        return false;
    auto q = BoRun(QStringLiteral("Loyalty password"),
                   BoSql{QStringLiteral("update tblOrganizationOption set Value = ? where ID = ?")}.Bind(stored).Bind(rowID));
    return q && q->IsSuccessful();
}

} // namespace

QString EncipherLoyaltyPassword(const QString& password, int organizationID)
{
    if (password.isEmpty() || !OpenColumnKey())
        return {};
    try {
        return organizationID > 0 ? EncryptRowText(kSealTable, kSealColumn, organizationID, password)
                                  : EncryptColumnText(kOptionTable, kOptionColumn, password);
    } catch (...) {
        return {};
    }
}

QString SealLoyaltyPassword(int organizationID, const QString& stored)
{
    if (organizationID <= 0 || stored.isEmpty() || IsRowSealed(stored) || !OpenColumnKey())
        return stored;
    const QString sealed = EncipherLoyaltyPassword(UnsealedPlain(stored), organizationID);
    return sealed.isEmpty() ? stored : sealed;
}

QString OrganizationLoyaltyPassword(int organizationID)
{
    auto q = BoRun(QStringLiteral("Loyalty password"),
                   BoSql{QStringLiteral("select ID, Value from tblOrganizationOption where OrganizationID = ? and OptionTypeID = ?")}
                       .Bind(organizationID)
                       .Bind(kLoyaltyPassword));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return {};
    const QString stored = q->Field(1).AsString();
    if (stored.isEmpty() || !OpenColumnKey())
        return {};
    if (IsRowSealed(stored)) {
        if (const auto plain = TryDecryptRowText(kSealTable, kSealColumn, organizationID, stored))
            return *plain;
        LogActivity(QStringLiteral("The loyalty password of organisation %1 does not open (copied from another organisation?); read as empty")
                        .arg(organizationID),
                    {.ReplaceLast = true, .Show = true});
        return {};
    }
    // Stored by an older version: sealed now.
    const QString plain = UnsealedPlain(stored);
    StoreSealed(q->Field(0).AsInteger(), organizationID, plain);
    return plain;
}

int EncipherClearLoyaltyPasswords()
{
    if (!BoDirector())
        return 0;
    auto q = BoRun(QStringLiteral("Loyalty password"),
                   BoSql{QStringLiteral("select ID, OrganizationID, Value from tblOrganizationOption where OptionTypeID = ?"
                                        " and Value <> '' and substr(Value, 1, 1) <> '#'")}
                       .Bind(kLoyaltyPassword));
    if (!q || !q->IsSuccessful() || q->IsEmpty() || !OpenColumnKey())
        return 0;
    std::vector<std::tuple<int, int, QString>> unsealed;
    for (q->First(); !q->Eof(); q->Next())
        unsealed.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsInteger(), UnsealedPlain(q->Field(2).AsString()));
    int count = 0;
    for (const auto& [id, organization, plain] : unsealed)
        count += organization > 0 && StoreSealed(id, organization, plain) ? 1 : 0;
    return count;
}

} // namespace bv
