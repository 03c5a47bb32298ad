#include "objects/venue/occasion_type.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"

namespace bv {

const TDeclaration<TOccasionType>& TOccasionType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TOccasionType> d("tblOccasionType");
        d.Reference = true;
        d.Integer("LogicalID", &TOccasionType::LogicalID).Text("Description", &TOccasionType::Description);
        return d;
    }();
    return d;
}

bool TOccasionType::Save()
{
    const bool unchanged = DB()->IsLoaded();
    const bool saved = TDeclaredObject::Save();
    if (!unchanged)
        SetTerminalUpdate(0, 30, 0, 0);
    return saved;
}

TOccasionType* TmgrOccasionType::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TOccasionType& o) { return o.LogicalID == logicalID; });
}

void SetTerminalUpdate(int a, int kind, int c, int d)
{
    const QString name = QStringLiteral("ban_tblBanquetUpdate_AddUpdate");
    if (!Procedures().Contains(name) || !BoDirector()) {
        LogActivity(name + QStringLiteral(" is not handled: the banquet update queue is not built (kind ")
                        + QString::number(kind) + QLatin1Char(')'), {.ReplaceLast = true, .Show = true});
        return;
    }
    // The procedure takes the thing's number first and the terminal third.
    Procedures().Call(*BoDirector(), name, {c, kind, a, d});
}

} // namespace bv
