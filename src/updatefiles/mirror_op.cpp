#include "updatefiles/mirror_op.h"

#include "core/activity_log.h"

namespace bv {

bool MirrorOp(const char* operation, const std::function<bool()>& body)
{
    try {
        return body();
    } catch (const TStoreError& e) {
        LogActivity(QStringLiteral("%1, %2: %3").arg(QLatin1String(operation), e.Table(), e.Message()));
    } catch (const Exception& e) {
        LogActivity(QStringLiteral("%1: %2").arg(QLatin1String(operation), e.Message()));
    }
    return false;
}

bool RunCommonMirror(QSqlDatabase& db, const char* operation, const TCommonMirror& sql, quint32 key, quint32 formerId,
                     const QVariantList& updateValues, const QVariantList& insertValues)
{
    return MirrorOp(operation, [&] {
        if (key == 0) {
            RunStore(db, sql.Table, sql.Delete, {formerId});
            return true;
        }
        if (RunStore(db, sql.Table, sql.Update, updateValues).numRowsAffected() == 0)
            RunStore(db, sql.Table, sql.Insert, insertValues);
        return true;
    });
}

} // namespace bv
