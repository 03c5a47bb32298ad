#include "intake/sale_import_services.h"

#include "core/activity_log.h"
#include "platform/service_registry.h"

namespace bv {

ISaleImportObjects* SaleImportObjects()
{
    return Services().Get<ISaleImportObjects>();
}

void LogImportNotHandled(const QString& what, quint16 terminal, quint16 saleId)
{
    LogActivity(QStringLiteral("Sale import: %1 not handled, terminal %2, sale id %3").arg(what).arg(terminal).arg(saleId));
}

bool IsMovementKind(qint32 kind)
{
    return (kind >= 8 && kind <= 15) || kind == 21 || kind == 23;
}

bool IsStockLineKind(qint32 kind)
{
    return (kind >= 8 && kind <= 15) || kind == 18 || (kind >= 21 && kind <= 23);
}

bool IsCashCountKind(qint32 kind)
{
    return kind == SaleKind::CashCount || kind == SaleKind::TemporaryCashCount;
}

SaleImportState::SaleImportState()
    : ClerkElement(QStringLiteral("<CLERKID>0</CLERKID>")), MemberElement(QStringLiteral("<MEMBERID>0</MEMBERID>"))
{
}

} // namespace bv
