#pragma once
// The process-wide caches of the till a request comes from (with its location and that
// location's department) and of organisations. Every till request served in database mode
// starts here, from any thread: one lock per cache covers lookup, load and copy-out, and callers
// get copies (tills) or shared read-only snapshots (organisations), so emptying a cache never
// frees what a caller reads. A cache is emptied whole when the change tracking reports one of
// its tables changed after its objects were loaded; a till or organisation with no row is
// cached too (unloaded), so asking again costs no query.

#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"

#include <memory>

namespace bv {

// Only `till.LogicalID` is read. On return `till` holds a copy of the cached till (test
// `DB()->IsLoaded()`), `location` and `department` (when given) copies of its location and of
// that location's department. Always true.
bool FindOrLoadTill(TTill& till, TLocation* location = nullptr, TDepartment* department = nullptr);

// The cached organisation (loaded with its options; unloaded when no row has that ID), a
// snapshot that stays valid for as long as the caller holds it.
std::shared_ptr<const TOrganization> FindOrLoadOrganization(int id);
// The organisation of a till's location's department; null when the till, its location or the
// department does not load or names none.
std::shared_ptr<const TOrganization> FindOrLoadTillOrganization(int tillLogicalID);

// Lookups without loading: whether the key is cached now.
bool FindCachedTill(int logicalID);
bool FindCachedOrganization(int id);

// Empties both caches and the shared menu-board widgets ("Clear cache", a change of database).
void ClearObjectCaches();

// How often each cache has loaded since the process started (tests and benchmarks).
struct TObjectCacheCounts {
    qint64 TillLoads = 0;
    qint64 OrganizationLoads = 0;
};
TObjectCacheCounts ObjectCacheCounts();

} // namespace bv
