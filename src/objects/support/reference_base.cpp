#include "objects/support/reference_base.h"

#include "framework/bo_object_db.h"
#include "framework/db_director.h"

namespace bv {

bool SaveAllOrNothing(TBASEObject& owner, const std::vector<TBASEObject*>& children, const std::function<bool()>& save)
{
    TDatabaseDirector* director = BoDirector();
    const bool own = director && !director->InTransaction() && director->BeginTransaction();
    struct Was {
        TBASEObject* object;
        int id;
        bool stored, removed;
    };
    std::vector<Was> was{{&owner, owner.ID, !owner.DB()->IsNew(), owner.IsRemoved()}};
    for (TBASEObject* c : children)
        was.push_back({c, c->ID, !c->DB()->IsNew(), c->IsRemoved()});
    auto failed = [&] {
        return std::any_of(was.begin(), was.end(), [](const Was& w) { return w.object->DB()->PersistentState() == psLoadErr; });
    };
    bool saved = false;
    try {
        saved = save() && !failed();
    } catch (...) {
        if (own)
            director->Rollback();
        throw;
    }
    if (saved) {
        if (own && !director->Commit())
            saved = false;
        else
            return true;
    }
    if (own)
        director->Rollback();
    for (const Was& w : was) {
        w.object->ID = w.id;
        if (w.stored) {
            w.object->DB()->SetLoaded();
            w.object->SetChanged();
        } else {
            w.object->SetNew();
        }
        if (w.removed)
            w.object->SetRemoved();
    }
    return false;
}

bool OrganizationNameExists(const QString& table, int id, const QString& description, int organizationID, bool undeletedOnly)
{
    BoSql extra;
    if (undeletedOnly)
        extra.Add(QStringLiteral("and (ISNULL(IsDeleted, 'N') = 'N')"));
    extra.Add(QStringLiteral("and (OrganizationID = ?)"), organizationID);
    return DeclaredValueExists(table, QStringLiteral("Description"), description, id, extra);
}

int UnusedLogicalID(TBASEObjectDB* mapper, int low, int high)
{
    const int n = mapper->GetIntegerFieldUnused(QStringLiteral("LogicalID"), low, high, QString());
    return n >= low && n <= high ? n : 0;
}

} // namespace bv
