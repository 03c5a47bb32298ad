#include "objects/venue/child_list.h"

#include "framework/db_director.h"

namespace bv {

bool SaveTogether(const std::function<bool()>& save)
{
    TDatabaseDirector* director = BoDirector();
    const bool own = director && !director->InTransaction() && director->BeginTransaction();
    bool saved = false;
    try {
        saved = save();
    } catch (...) {
        if (own)
            director->Rollback();
        throw;
    }
    // A save that reports failure keeps nothing of what it wrote before it failed.
    if (own) {
        if (saved)
            director->Commit();
        else
            director->Rollback();
    }
    return saved;
}

} // namespace bv
