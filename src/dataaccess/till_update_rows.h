#pragma once
// Adding, removing and resetting till-update rows (tblTillUpdate) by logical numbers: each
// call loads the till, keypad or location it names and runs the database's till-update
// procedure with its row ID. Failures of the database raise bv::Exception.

#include <QString>

namespace bv {

// Kind 0 or less adds nothing. Till 0 or less: every till (with the priority given, 100 and
// above being a priority update). An unknown till adds nothing; false then.
bool SetTillUpdate2(int till, int kind, const QString& text, int priority);
inline bool SetTillUpdate(int till, int kind, const QString& text) { return SetTillUpdate2(till, kind, text, 0); }
// With the whole location: every till of the till's location. False when the till is unknown.
bool AddTillUpdate(int till, int kind, int priority, const QString& text, bool wholeLocation);
// False when the keypad or location is unknown.
bool SetKeypadUpdate(int keypad);
bool SetLocationUpdate(int location, int kind);
// Both refuse an unknown till (false) rather than run for row ID 0.
bool RemoveTillUpdate(int till, int kind);
bool TillUpdateFlagReset(int till); // till 0: none, true

// tblTill.ID of the till with that logical number (not deleted); 0 when none.
int TillIDByLogicalID(int logicalID);

} // namespace bv
