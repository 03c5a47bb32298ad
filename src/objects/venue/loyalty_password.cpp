#include "objects/venue/loyalty_password.h"

#include "framework/bo_sql.h"
#include "objects/declared.h"

#include <vector>

namespace bv {

namespace {

const QString kOptionTable = QStringLiteral("tblOrganizationOption");
const QString kOptionColumn = QStringLiteral("Value");
constexpr int kLoyaltyPassword = 187;

bool StoreLoyaltyPassword(int rowID, const QString& password)
{
    const QString stored = EncipherLoyaltyPassword(password);
    if (stored.isEmpty())
        return false;
    auto q = BoRun(QStringLiteral("Loyalty password"),
                   BoSql{QStringLiteral("update tblOrganizationOption set Value = ? where ID = ?")}.Bind(stored).Bind(rowID));
    return q && q->IsSuccessful();
}

} // namespace

QString EncipherLoyaltyPassword(const QString& password)
{
    if (!OpenColumnKey())
        return {};
    try {
        return EncryptColumnText(kOptionTable, kOptionColumn, password);
    } catch (...) {
        return {};
    }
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
    if (const auto clear = TryDecryptColumnText(kOptionTable, kOptionColumn, stored))
        return *clear;
    // Written in clear by an older version: enciphered now.
    StoreLoyaltyPassword(q->Field(0).AsInteger(), stored);
    return stored;
}

int EncipherClearLoyaltyPasswords()
{
    if (!BoDirector())
        return 0;
    auto q = BoRun(QStringLiteral("Loyalty password"),
                   BoSql{QStringLiteral("select ID, Value from tblOrganizationOption where OptionTypeID = ? and Value <> ''")}.Bind(kLoyaltyPassword));
    if (!q || !q->IsSuccessful() || q->IsEmpty() || !OpenColumnKey())
        return 0;
    std::vector<std::pair<int, QString>> clear;
    for (q->First(); !q->Eof(); q->Next())
        if (!TryDecryptColumnText(kOptionTable, kOptionColumn, q->Field(1).AsString()))
            clear.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsString());
    int count = 0;
    for (const auto& [id, value] : clear)
        count += StoreLoyaltyPassword(id, value) ? 1 : 0;
    return count;
}

} // namespace bv
