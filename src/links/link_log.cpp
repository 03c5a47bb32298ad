#include "links/link_log.h"

#include "core/activity_log.h"

#include <QElapsedTimer>
#include <mutex>

namespace bv {

void LogShown(const QString& text)
{
    LogActivity(text, {.ReplaceLast = true, .Show = true});
}

qint32 TickCount()
{
    static QElapsedTimer since;
    static std::once_flag started;
    std::call_once(started, [] { since.start(); });
    return static_cast<qint32>(since.elapsed());
}

} // namespace bv
