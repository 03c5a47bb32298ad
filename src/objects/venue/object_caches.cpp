#include "objects/venue/object_caches.h"

#include "objects/venue/keypad_widget.h"

#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/table_state.h"

#include <atomic>
#include <map>
#include <mutex>

namespace bv {

namespace {

// When this object's table was last seen loaded: the object's own load, or, for one that has no
// row, the table stamped as read now (the failed look-up read it as well).
QDateTime LoadStamp(const TBASEObject& object)
{
    const TBASEObjectDB* db = object.DB();
    if (db->IsLoaded() && db->LastLoad().isValid())
        return db->LastLoad();
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return {};
    director->TableStates().MarkLoaded(db->TableName());
    return director->TableStates().LastLoaded(db->TableName());
}

struct TStamped {
    QString Table;
    QDateTime Since;
    // A change stamped in the same clock tick as the load counts: the load may have missed it.
    bool Stale() const
    {
        TDatabaseDirector* director = BoDirector();
        if (!director || !director->ChangeTracking)
            return false;
        if (!Since.isValid())
            return director->TableStates().IsDirty(Table);
        const QDateTime changed = director->TableStates().LastChanged(Table);
        return changed.isValid() && changed >= Since;
    }
};

TStamped Stamp(const TBASEObject& object)
{
    return {object.DB()->TableName(), LoadStamp(object)};
}

struct TTillEntry {
    TTill Till;
    TLocation Location;
    TDepartment Department;
    TStamped Stamps[3];
    bool Stale() const { return Stamps[0].Stale() || Stamps[1].Stale() || Stamps[2].Stale(); }
};

struct TOrganizationEntry {
    std::shared_ptr<TOrganization> Organization = std::make_shared<TOrganization>();
    TStamped Stamp;
};

// Kept for the life of the process and never destroyed: an object freed during the exit's
// static destruction would reach parts of the database layer already gone. The program empties
// the caches when it stops.
std::mutex g_tillMutex;
auto& g_tills = *new std::map<int, std::unique_ptr<TTillEntry>>;
std::mutex g_organizationMutex;
auto& g_organizations = *new std::map<int, TOrganizationEntry>;
std::atomic<qint64> g_tillLoads{0}, g_organizationLoads{0};

std::unique_ptr<TTillEntry> LoadTill(int logicalID)
{
    ++g_tillLoads;
    auto e = std::make_unique<TTillEntry>();
    e->Till.LogicalID = logicalID;
    e->Till.LoadByKey = true;
    e->Till.Load();
    if (e->Till.DB()->IsLoaded()) {
        e->Till.ActivateSubjects(true, false);
        if (e->Till.LocationID != 0) {
            e->Location.ID = e->Till.LocationID;
            e->Location.Load();
        }
        if (e->Location.DB()->IsLoaded() && e->Location.DepartmentID != 0) {
            e->Department.ID = e->Location.DepartmentID;
            e->Department.Load();
        }
    }
    // Stamped after the loads: a change made while loading shows at the next look-up.
    e->Stamps[0] = Stamp(e->Till);
    e->Stamps[1] = Stamp(e->Location);
    e->Stamps[2] = Stamp(e->Department);
    return e;
}

} // namespace

bool FindOrLoadTill(TTill& till, TLocation* location, TDepartment* department)
{
    const int key = till.LogicalID;
    std::lock_guard lock(g_tillMutex);
    auto it = g_tills.find(key);
    if (it != g_tills.end() && it->second->Stale()) {
        g_tills.clear(); // the tables changed: everything cached may be old
        it = g_tills.end();
    }
    if (it == g_tills.end())
        it = g_tills.emplace(key, LoadTill(key)).first;
    const TTillEntry& e = *it->second;
    till.Assign(&e.Till);
    if (location)
        location->Assign(&e.Location);
    if (department)
        department->Assign(&e.Department);
    return true;
}

std::shared_ptr<const TOrganization> FindOrLoadOrganization(int id)
{
    std::lock_guard lock(g_organizationMutex);
    auto it = g_organizations.find(id);
    if (it != g_organizations.end() && it->second.Stamp.Stale()) {
        g_organizations.clear();
        it = g_organizations.end();
    }
    if (it == g_organizations.end()) {
        ++g_organizationLoads;
        TOrganizationEntry e;
        e.Organization->ID = id;
        if (id != 0) {
            e.Organization->Load();
            if (e.Organization->DB()->IsLoaded())
                e.Organization->ActivateSubjects(true, false);
        }
        e.Stamp = Stamp(*e.Organization);
        it = g_organizations.emplace(id, std::move(e)).first;
    }
    return it->second.Organization;
}

std::shared_ptr<const TOrganization> FindOrLoadTillOrganization(int tillLogicalID)
{
    TTill till;
    till.LogicalID = tillLogicalID;
    TLocation location;
    TDepartment department;
    FindOrLoadTill(till, &location, &department);
    if (!till.DB()->IsLoaded() || !location.DB()->IsLoaded() || !department.DB()->IsLoaded() ||
        department.OrganizationID == 0)
        return nullptr;
    auto organization = FindOrLoadOrganization(department.OrganizationID);
    return organization->DB()->IsLoaded() ? organization : nullptr;
}

bool FindCachedTill(int logicalID)
{
    std::lock_guard lock(g_tillMutex);
    return g_tills.count(logicalID) != 0;
}

bool FindCachedOrganization(int id)
{
    std::lock_guard lock(g_organizationMutex);
    return g_organizations.count(id) != 0;
}

void ClearObjectCaches()
{
    {
        std::lock_guard lock(g_tillMutex);
        g_tills.clear();
    }
    {
        std::lock_guard lock(g_organizationMutex);
        g_organizations.clear();
    }
    ClearKeypadWidgetCache();
}

TObjectCacheCounts ObjectCacheCounts()
{
    return {g_tillLoads.load(), g_organizationLoads.load()};
}

} // namespace bv
