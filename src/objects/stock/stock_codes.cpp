// New codes and PLUs. A candidate is taken only when a row of tblStockNumberClaim could be
// inserted for it: the table's unique index decides between two writers, and the loser
// goes on to the next candidate. A taken value is skipped by the insert itself (no error), so a
// claim inside the caller's transaction never aborts it on PostgreSQL.

#include "objects/stock/stock_list.h"

#include "framework/common_convert.h"

namespace bv {

namespace {

bool Claim(const QString& kind, int scope, const QString& value)
{
    auto q = BoRun(QStringLiteral("TStock.Claim"),
                   BoSql{QStringLiteral("insert into tblStockNumberClaim (Kind, Scope, Value) values (?, ?, ?) on conflict do nothing")}
                       .Bind(kind)
                       .Bind(scope)
                       .Bind(value));
    return q && q->IsSuccessful() && q->GetRowsAffected() == 1;
}

constexpr int kMaxTries = 1000;

} // namespace

QString TStock::GetMaxCode() const
{
    return BoScalar(QStringLiteral("TStock.GetMaxCode"),
                    BoSql{QStringLiteral("select Code from tblStock where ID in (select max(ID) from tblStock where PLU < 19000)")},
                    QStringLiteral("Code"))
        .toString();
}

QString TStock::GenerateNewCode()
{
    QString code = GetMaxCode();
    for (int i = 0; i < kMaxTries; ++i) {
        code = TCommonConvert::AlphaNumericIncrement(code);
        if (!StockCodeExists(ID, code) && Claim(QStringLiteral("C"), 0, code)) {
            Code = code;
            return code;
        }
    }
    return {};
}

int TStock::GenerateNewPLU(int organizationID)
{
    const QString inOrganization = QStringLiteral(
        "(PLU < 19000) and (CategoryID in (select ID from tblCategory where GroupID in (select ID from tblGroup where "
        "OrganizationID = ? ) ) )");
    int plu = DB()->GetIntegerFieldMax(QStringLiteral("PLU"),
                                       BoSql{QStringLiteral("where ") + inOrganization}.Bind(organizationID)) + 1;
    for (int i = 0; i < kMaxTries; ++i) {
        if (plu > 18999) {
            // The highest is taken: the lowest free number, claims included.
            plu = BoScalar(QStringLiteral("TStock.GenerateNewPLU"),
                           BoSql{QStringLiteral("select min(N) as N from (select 1 as N union all select PLU + 1 from tblStock where ")
                                 + inOrganization
                                 + QStringLiteral(" union all select CAST(Value AS integer) + 1 from tblStockNumberClaim where Kind = 'P' and Scope = ?) "
                                                  "X where N < 19000 and N not in (select PLU from tblStock where ")
                                 + inOrganization
                                 + QStringLiteral(") and N not in (select CAST(Value AS integer) from tblStockNumberClaim where Kind = 'P' and Scope = ?)")}
                               .Bind(organizationID)
                               .Bind(organizationID)
                               .Bind(organizationID)
                               .Bind(organizationID),
                           QStringLiteral("N"))
                      .toInt();
            if (plu <= 0 || plu > 18999) {
                PLU = 0;
                return 0;
            }
        }
        if (!StockPLUExists_ByOrganization(ID, plu, organizationID) && Claim(QStringLiteral("P"), organizationID, QString::number(plu))) {
            PLU = plu;
            return plu;
        }
        ++plu;
    }
    PLU = 0;
    return 0;
}

} // namespace bv
