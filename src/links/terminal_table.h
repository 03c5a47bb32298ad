#pragma once
// What the links read and write of a till's terminal record: a copy of the fields they
// use, loaded from and stored back into the terminal table by the table's owner. The
// links reach the table through ITerminalTable, which the owner of the records fills in.

#include <QString>
#include <array>
#include <map>

namespace bv {

constexpr int kUpdateCounters = 25;
constexpr int kPendingListLength = 100;

struct TTerminalFields {
    quint16 TillNum = 0;
    QString Name;
    quint8 Snoop = 0;
    std::array<qint32, kUpdateCounters> Counters{}; // pending-update counters by update kind
    // Pending products, members, clerks: entry 0 = -1 means all.
    std::array<std::array<qint32, kPendingListLength>, 3> PendingLists{};
    quint8 PageFlag = 0;               // flag byte of the 50 three-byte entries
    std::array<quint8, 150> Pages{};   // the 50 three-byte entries
    quint8 Type = 1;
    quint16 LocationID = 0;
    quint16 FirmwareLow = 0;
    quint16 FirmwareHigh = 0;
    quint16 TotalMemory = 0;
    quint16 AvailMemory = 0;
    quint16 LastSale = 0;
    quint16 ListWord = 0;
    qint32 SaleReceived = 0;
    qint32 PendingCodeID = 0;
};

enum PendingList { plProducts = 0, plMembers = 1, plClerks = 2 };

class ITerminalTable {
public:
    virtual ~ITerminalTable() = default;
    // FindTerminalRecord: a copy of the stored record; false when the table has none.
    virtual bool Load(quint16 tillNum, TTerminalFields& record) = 0;
    // Writes the record back into the table (and its file).
    virtual void Store(const TTerminalFields& record) = 0;
    // ResetTillRecord: the defaults of a new record for the number (not stored).
    virtual TTerminalFields Defaults(quint16 tillNum) = 0;
    // SetTillType: the type and the defaults tied to it.
    virtual void SetTillType(TTerminalFields& record, quint8 type) = 0;
    virtual QString LocationName(quint16 locationID) = 0;
    virtual QString FirmwareText(quint16 low, quint16 high) = 0;
    virtual bool NeedsCodeUpgrade(const TTerminalFields& record) = 0;
    // Database mode: the record read again from the database, replacing a stored one; false
    // when the database cannot give it.
    virtual bool ReloadFromDatabase(quint16 tillNum, TTerminalFields& record)
    {
        (void)tillNum;
        (void)record;
        return false;
    }
    // Database mode: the firmware version and terminal-type id the till's object holds.
    virtual bool TillFacts(quint16 tillNum, quint32& version, int& terminalType)
    {
        (void)tillNum;
        (void)version;
        (void)terminalType;
        return false;
    }
};

// A terminal table held in memory: what the links use until the core's table is wired
// in, and the table of the tests.
class TMemoryTerminalTable : public ITerminalTable {
public:
    bool Load(quint16 tillNum, TTerminalFields& record) override;
    void Store(const TTerminalFields& record) override;
    TTerminalFields Defaults(quint16 tillNum) override;
    void SetTillType(TTerminalFields& record, quint8 type) override { record.Type = type; }
    QString LocationName(quint16 locationID) override
    {
        return Locations.count(locationID) ? Locations[locationID] : QString();
    }
    QString FirmwareText(quint16 low, quint16 high) override;
    bool NeedsCodeUpgrade(const TTerminalFields& record) override { return UpgradeNeeded.count(record.TillNum) > 0; }

    std::map<quint16, TTerminalFields> Records;
    std::map<quint16, QString> Locations;
    std::map<quint16, bool> UpgradeNeeded;
    int Stores = 0;
};

// The pending-update helpers of the terminal records.
bool HasKeypadType(quint8 type);
bool IsPrinterTillType(quint8 type);
QString TillDisplayName(const TTerminalFields* record, quint16 tillNum);

} // namespace bv
