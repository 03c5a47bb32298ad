#pragma once
// The venue objects as the program starts them.

namespace bv {

// Empties the shared lists (open tables, priority messages and actions, vending, the sale
// tills) so that their next use reads the database afresh; for a change of database.
void ResetVenueReferenceLists();

} // namespace bv
