#include "framework/table_state.h"

#include "framework/db_director.h"
#include "framework/db_messages.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <QElapsedTimer>

namespace bv {

TTableStateManager::TTableStateManager(TDatabaseDirector& director) : director_(director)
{
    clock_ = [] {
        static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
        return timer.elapsed();
    };
}

void TTableStateManager::SetCheckInterval(int ms)
{
    std::lock_guard lock(mutex_);
    intervalMs_ = ms;
}

void TTableStateManager::SetCheckInterval(const QString& table, int ms)
{
    std::lock_guard lock(mutex_);
    At(table).intervalMs = ms;
}

void TTableStateManager::SetClock(std::function<qint64()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

TTableStateManager::Entry& TTableStateManager::At(const QString& table) { return tables_[table.toLower()]; }

void TTableStateManager::MarkLoaded(const QString& table, const QDateTime& serverTime)
{
    const QDateTime at = serverTime.isValid() ? serverTime : director_.ServerNow();
    std::lock_guard lock(mutex_);
    At(table).lastLoaded = at;
}

QDateTime TTableStateManager::LastLoaded(const QString& table)
{
    std::lock_guard lock(mutex_);
    return At(table).lastLoaded;
}

QDateTime TTableStateManager::LastChanged(const QString& table)
{
    {
        std::lock_guard lock(mutex_);
        Entry& e = At(table);
        const int interval = e.intervalMs >= 0 ? e.intervalMs : intervalMs_;
        if (e.checked && clock_() - e.checkedAt < interval)
            return e.lastChanged;
    }
    // Asked outside the lock: other threads keep answering from memory meanwhile.
    auto q = RunQuery(director_, "Query_tblTableStates_LastChanged",
                      {"select LastUpdate from tblTableStates where TableName = ?"}, {table});
    std::lock_guard lock(mutex_);
    Entry& e = At(table);
    if (q->IsSuccessful()) {
        e.lastChanged = q->IsEmpty() ? QDateTime() : q->FieldByName("LastUpdate").AsDateTime();
        e.checked = true;
        e.checkedAt = clock_();
    }
    return e.lastChanged;
}

bool TTableStateManager::IsDirty(const QString& table, const QDateTime& since)
{
    if (!director_.ChangeTracking)
        return false;
    const QDateTime base = since.isValid() ? since : LastLoaded(table);
    if (!base.isValid())
        return true;
    const QDateTime changed = LastChanged(table);
    return changed.isValid() && changed > base;
}

void TTableStateManager::SetDirty(const QString& table)
{
    try {
        Procedures().Call(director_, "sp_tblTableStates_Update", {table});
    } catch (const Exception& e) {
        LogDatabaseActivity(QStringLiteral("Cannot mark %1 changed: %2").arg(table, e.Message()));
    }
    std::lock_guard lock(mutex_);
    At(table).checked = false;
}

qint64 TTableStateManager::NextTableKey(const QString& table)
{
    return Procedures().Call(director_, "spGenUniqueTableID", {table}).toLongLong();
}

} // namespace bv
