#pragma once
// The rows of the open-table store in either data mode, as the table handlers use them: a
// stored table with its items held while one message is handled, each with what must be
// written back (`EditState`: 0 nothing, 1 write, 2 delete), the per-host counters and the
// per-terminal memory of the last packet stored. Database mode works on tblTable,
// tblTableItem2 and tblHostPacket through the store thread's "GLOBAL" connection; file mode
// on the local store's tblTable, tblTableItem and tblTableMasterPacket. Every value is bound.
// Failures throw bv::Exception; the handler rolls its transaction back.

#include "updatefiles/table_store.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace bv {

class TDatabaseDirector;

// A stored table; the fields after `Row` exist in database mode only.
struct TStoreTable {
    TBVTable Row;
    QString SearchData;
    QString Name;
    QDateTime Timeout;
    qint32 LastTillLogicalID = 0;
    bool Stored = false; // a row of the store
};

using TStoreItems = std::vector<TBVTableItem>;

// Which tables of a host a list selects: bounds on LogicalID (inclusive), a clerk (0: all),
// texts the Name or the SearchData must contain.
struct TTableFilter {
    qint32 Host = 0;
    std::optional<qint32> Lowest;
    std::optional<qint32> Highest;
    qint32 Clerk = 0;
    std::optional<QString> NameLike;
    std::optional<QString> SearchLike;
    bool EitherText = false; // a name matching either text is enough
    bool ByLogicalID = true; // else in the order stored
};

class ITableRows {
public:
    virtual ~ITableRows() = default;
    virtual bool DatabaseMode() const = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    // The table of `host` numbered `logical`; false when none is stored.
    virtual bool FindTable(qint32 host, qint32 logical, TStoreTable& table) = 0;
    // Its items in ID order.
    virtual TStoreItems LoadItems(qint32 tableID) = 0;
    virtual std::vector<TStoreTable> ListTables(const TTableFilter& filter) = 0;
    // Writes by EditState; an inserted table gets its ID and `Stored`, a deleted one loses them.
    virtual void WriteTable(TStoreTable& table) = 0;
    virtual void WriteItem(TBVTableItem& item) = 0;

    // The host's counters, read and advanced at once. File mode has one for orders and
    // automatic numbers.
    virtual qint32 NextOrderNumber(qint32 host) = 0;
    virtual qint32 NextAutoNumber(qint32 host) = 0;
    virtual qint32 NextPacketNumber(qint32 host) = 0;

    // The terminal's last stored packet is this one; otherwise it becomes the last.
    virtual bool RepeatsLastPacket(qint32 terminal, qint32 host, qint32 logical, qint32 packet) = 0;

    // The covers of the host's table: database mode the first item of the product (any
    // multiple of 20000 on it) with a quantity; file mode the sum over items of exactly `plu`.
    virtual qint32 Covers(qint32 host, qint32 logical, qint32 plu) = 0;
    // The till's description, empty when there is no such till (database mode).
    virtual QString TillDescription(qint32) { return {}; }
};

class TDatabaseTableRows final : public ITableRows {
public:
    explicit TDatabaseTableRows(TDatabaseDirector& director) : d_(director) {}
    bool DatabaseMode() const override { return true; }
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool FindTable(qint32 host, qint32 logical, TStoreTable& table) override;
    TStoreItems LoadItems(qint32 tableID) override;
    std::vector<TStoreTable> ListTables(const TTableFilter& filter) override;
    void WriteTable(TStoreTable& table) override;
    void WriteItem(TBVTableItem& item) override;
    qint32 NextOrderNumber(qint32 host) override;
    qint32 NextAutoNumber(qint32 host) override;
    qint32 NextPacketNumber(qint32 host) override;
    bool RepeatsLastPacket(qint32 terminal, qint32 host, qint32 logical, qint32 packet) override;
    qint32 Covers(qint32 host, qint32 logical, qint32 plu) override;
    QString TillDescription(qint32 logicalID) override;

private:
    TDatabaseDirector& d_;
};

class TLocalTableRows final : public ITableRows {
public:
    // `connection`: the local store's connection of the calling thread.
    explicit TLocalTableRows(QString connection) : connection_(std::move(connection)) {}
    bool DatabaseMode() const override { return false; }
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool FindTable(qint32 host, qint32 logical, TStoreTable& table) override;
    TStoreItems LoadItems(qint32 tableID) override;
    std::vector<TStoreTable> ListTables(const TTableFilter& filter) override;
    void WriteTable(TStoreTable& table) override;
    void WriteItem(TBVTableItem& item) override;
    qint32 NextOrderNumber(qint32 host) override;
    qint32 NextAutoNumber(qint32 host) override { return NextOrderNumber(host); }
    qint32 NextPacketNumber(qint32 host) override;
    bool RepeatsLastPacket(qint32 terminal, qint32 host, qint32 logical, qint32 packet) override;
    qint32 Covers(qint32 host, qint32 logical, qint32 plu) override;

private:
    QSqlDatabase Db() const;
    QString connection_;
};

// Registers sp_tblHostPacket_NextOrderNumber, _NextAutoNumber and _NextPacketID (idempotent).
void RegisterTableStoreProcedures();

// "%", "_" and "\" of a LIKE text escaped for "ESCAPE '\'", between two "%".
QString ContainsPattern(const QString& text);

} // namespace bv
