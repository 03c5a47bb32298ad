#include "links/link_log.h"

#include "core/activity_log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <map>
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

namespace {

// At most this many kinds and addresses are counted at once: spoofed addresses cannot
// make the counts themselves a way to fill memory. Past it, an interval's entries are
// flushed early.
constexpr std::size_t kMaxRefusalEntries = 1024;

struct RefusalEntry {
    qint64 windowStart = 0;
    int suppressed = 0;
    QString line;
};

struct RefusalLog {
    std::mutex mutex;
    std::map<std::pair<QString, QString>, RefusalEntry> entries;
    qint64 intervalMs = 60000;
    std::function<qint64()> clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
};

RefusalLog& Refusals()
{
    static RefusalLog log;
    return log;
}

QString CountLine(const std::pair<QString, QString>& key, const RefusalEntry& e, qint64 intervalMs)
{
    return QStringLiteral("%1 more refused (%2) from %3 in %4 s; the last: %5")
        .arg(e.suppressed)
        .arg(key.first, key.second)
        .arg(intervalMs / 1000)
        .arg(e.line);
}

// Takes out the entries whose interval has ended (all of them when `all`), with the lines to log.
QStringList TakeEnded(RefusalLog& log, qint64 now, bool all)
{
    QStringList lines;
    for (auto it = log.entries.begin(); it != log.entries.end();) {
        if (!all && now - it->second.windowStart < log.intervalMs) {
            ++it;
            continue;
        }
        if (it->second.suppressed > 0)
            lines << CountLine(it->first, it->second, log.intervalMs);
        it = log.entries.erase(it);
    }
    return lines;
}

} // namespace

void LogRefusal(const QString& kind, const QString& address, const QString& line)
{
    RefusalLog& log = Refusals();
    QStringList lines;
    {
        std::lock_guard lock(log.mutex);
        const qint64 now = log.clock();
        const auto key = std::make_pair(kind, address);
        auto it = log.entries.find(key);
        if (it != log.entries.end() && now - it->second.windowStart < log.intervalMs) {
            ++it->second.suppressed;
            it->second.line = line;
            return;
        }
        if (it != log.entries.end()) {
            if (it->second.suppressed > 0)
                lines << CountLine(key, it->second, log.intervalMs);
            log.entries.erase(it);
        }
        if (log.entries.size() >= kMaxRefusalEntries)
            lines << TakeEnded(log, now, true);
        log.entries[key] = RefusalEntry{now, 0, line};
        lines << line;
    }
    for (const QString& l : lines)
        LogShown(l);
}

void FlushRefusals()
{
    RefusalLog& log = Refusals();
    QStringList lines;
    {
        std::lock_guard lock(log.mutex);
        lines = TakeEnded(log, log.clock(), false);
    }
    for (const QString& l : lines)
        LogShown(l);
}

void SetRefusalLogInterval(int seconds)
{
    RefusalLog& log = Refusals();
    std::lock_guard lock(log.mutex);
    log.intervalMs = qint64(qMax(1, seconds)) * 1000;
    log.entries.clear();
}

void SetRefusalClock(std::function<qint64()> clock)
{
    RefusalLog& log = Refusals();
    std::lock_guard lock(log.mutex);
    log.clock = std::move(clock);
    log.entries.clear();
}

} // namespace bv
