#pragma once
// Saves whose parts must stand or fall together (a movement and its balance, a stock take and
// its posting).

#include "framework/db_director.h"
#include "objects/venue/child_list.h"

namespace bv {

// Runs `save` in one transaction (the caller's when one is open). When it raises, a row the
// object inserted went with the rolled-back transaction, so the object is made new again; so
// too when it fails in a transaction of its own.
inline bool SaveAtomically(TBASEObject& object, const std::function<bool()>& save)
{
    const bool wasNew = object.IsNew();
    const bool own = BoDirector() && !BoDirector()->InTransaction();
    try {
        const bool saved = SaveTogether(save);
        if (!saved && own && wasNew) {
            object.ID = 0;
            object.SetNew();
        }
        return saved;
    } catch (...) {
        if (wasNew) {
            object.ID = 0;
            object.SetNew();
        }
        throw;
    }
}

} // namespace bv
