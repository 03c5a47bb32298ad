#include "dataaccess/global_database.h"

#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

namespace bv {

TDatabaseDirector& GlobalDirector()
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(QStringLiteral("No connection to the GLOBAL database."));
    return *director;
}

QVariant RunProcedure(const QString& name, const QVariantList& args) { return Procedures().Call(GlobalDirector(), name, args); }

} // namespace bv
