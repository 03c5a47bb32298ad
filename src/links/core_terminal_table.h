#pragma once
// The links' view of the core's terminal table (TillStruct records of the ".trm" table)
// and its wiring into a links host.

#include "links/terminal_table.h"

namespace bv {

class ITerminalDatabase;
class ListStruct;
class TLinksHost;

class TCoreTerminalTable : public ITerminalTable {
public:
    // Null tables: the program's live terminal and location tables.
    explicit TCoreTerminalTable(ListStruct* terminals = nullptr, ListStruct* areas = nullptr);

    bool Load(quint16 tillNum, TTerminalFields& record) override;
    void Store(const TTerminalFields& record) override;
    TTerminalFields Defaults(quint16 tillNum) override;
    void SetTillType(TTerminalFields& record, quint8 type) override { record.Type = type; }
    QString LocationName(quint16 locationID) override;
    QString FirmwareText(quint16 low, quint16 high) override;
    bool NeedsCodeUpgrade(const TTerminalFields& record) override;
    bool ReloadFromDatabase(quint16 tillNum, TTerminalFields& record) override;
    bool TillFacts(quint16 tillNum, quint32& version, int& terminalType) override;

    // Database mode: where the records and till facts come from (null: not available).
    void SetDatabase(ITerminalDatabase* database) { database_ = database; }

private:
    ListStruct* Terminals() const;
    ListStruct* terminals_;
    ListStruct* areas_;
    ITerminalDatabase* database_ = nullptr;
};

// Start-up: the host keeps its terminal records in the core's table from now on, and a
// reset of a terminal's ports drops what is queued for it. `table` must outlive the host.
void UseCoreRecords(TLinksHost& host, TCoreTerminalTable& table);

} // namespace bv
