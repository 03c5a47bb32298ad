#pragma once
// Database mode: the location and terminal records of file mode made from the business
// objects, so that every download builder works the same in both modes. The objects are
// loaded on the calling thread's own database connection.

#include "core/record_layouts.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace bv {

class TLocation;
class TTag;
class TTill;

// The LogicalID of a row of `table` (a fixed name) by its database id; 0 for none.
int LogicalIDOfRow(const char* table, int id);

// Fills the fields of a location record from a loaded location; an override location's
// database id (0 none) supplies every field but the id. Other bytes keep their values.
void FillLocationRecord(TLocation& location, AreaStruct& record, int overrideID);
// Loads the location numbered `logicalID` (not deleted) and fills the record; false when none.
bool LoadLocationRecord(quint16 logicalID, AreaStruct& record);

// The member fields of a member record from a tag: name, number, limit and balance in cents
// (no balance for tag types 65530 and 65531), and its member's points. Other bytes keep theirs.
void FillMemberRecord(TTag& tag, CustomerStruct& record);

// A terminal with its location and its organisation's options.
struct TTerminalLocation {
    bool TillLoaded = false;
    bool LocationLoaded = false;
    int TerminalType = 0;
    QByteArray Name; // 16 bytes at most, 8-bit
    quint32 Version = 0;
    qint32 DoorDelay = 500;
    AreaStruct Location{};
    int LocationDBID = 0; // the location's database id (its stock and prices)
    std::optional<QHash<int, QString>> OrganisationOptions;
    qint32 OrganisationID = 0;
};
// Loads the terminal numbered `till`, its location (with the terminal's override) and the
// options of the location's department's organisation.
TTerminalLocation LoadTillAndLocation(quint16 till);

} // namespace bv
