#pragma once
// Change tracking: per table, when it last changed on the server (tblTableStates) and
// when this process last loaded it, so cached lists reload only when someone changed
// the table. The database is asked at most once per check interval per table.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <mutex>

namespace bv {

class TDatabaseDirector;

class TTableStateManager {
public:
    explicit TTableStateManager(TDatabaseDirector& director);

    static constexpr int DefaultCheckIntervalMs = 5000;
    void SetCheckInterval(int ms);                      // every table without its own
    void SetCheckInterval(const QString& table, int ms); // one table
    // Milliseconds of a steady clock; tests step it by hand.
    void SetClock(std::function<qint64()> clock);

    // Stamps the table as loaded now (the server's time), or at the given server time.
    void MarkLoaded(const QString& table, const QDateTime& serverTime = {});
    // The server time of this process's last load of any row of the table; invalid when never.
    QDateTime LastLoaded(const QString& table);
    // When the table last changed on the server, as known (asked again once per interval).
    QDateTime LastChanged(const QString& table);
    // Changed on the server after `since`; with no `since`, after this process last loaded it
    // (a table never loaded is dirty). Always false with change tracking off.
    bool IsDirty(const QString& table, const QDateTime& since = {});
    // Stamps the table changed on the server, for every workstation.
    void SetDirty(const QString& table);

    // The table part of a two-part key (key mode 4): the table's key counter.
    qint64 NextTableKey(const QString& table);

private:
    struct Entry {
        QDateTime lastLoaded;
        QDateTime lastChanged;
        qint64 checkedAt = 0;
        bool checked = false;
        int intervalMs = -1;
    };
    Entry& At(const QString& table); // under mutex_

    TDatabaseDirector& director_;
    std::mutex mutex_;
    QHash<QString, Entry> tables_; // lower-case name
    int intervalMs_ = DefaultCheckIntervalMs;
    std::function<qint64()> clock_;
};

} // namespace bv
