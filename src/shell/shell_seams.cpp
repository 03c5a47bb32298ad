#include "shell/shell_seams.h"

#include "core/activity_log.h"

namespace bv {

void TSeamCheck::ReportMissing(const QString& name)
{
    if (reported_.contains(name))
        return;
    reported_.insert(name);
    LogActivity(QStringLiteral("No handler for ") + name, 0, 1, 1, 0);
}

} // namespace bv
