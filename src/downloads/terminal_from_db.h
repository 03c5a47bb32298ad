#pragma once
// Database mode: a terminal's record (the terminal table's layout) made from its till
// object and ports, and the small look-ups that go with it. Objects are loaded on the
// calling thread's own connection.

#include "core/record_layouts.h"

#include <QStringList>

namespace bv {

class TOrganization;
class TTill;
class TTillPort;

// Fills the fields a till object holds; nothing when either is missing.
void FillTerminalRecord(TTill* till, TillStruct* record);
// One port entry: categories above 255 are left out with a line in `log` (when given).
void FillTerminalPortEntry(TTillPort* port, TillStruct* record, int position, QStringList* log = nullptr);
// Loads terminal `number` into `record`; false (record untouched) when there is none.
// `reload` also reads the on-line columns (memory figures); `locationKey` gets the database
// id of its location (0 none).
bool LoadTerminalRecordFromDb(const char* callerTag, quint16 number, TillStruct& record, bool reload,
                              int* locationKey, bool withPorts, QStringList* log = nullptr);
// A port entry in use numbered 10, or whose type's top byte is 10, from the database.
bool TerminalHasPort10FromDb(quint16 number);
// The organisation's LogicalID modulo 11; 0 without one.
int ObjectValueMod11(const TOrganization* organisation);
// Whether the till's organisation has option 1 "Y" (cash-up resets the till); false for
// till 0, an unknown till, or no organisation.
bool IsTillCashupReset(quint16 till);

} // namespace bv
