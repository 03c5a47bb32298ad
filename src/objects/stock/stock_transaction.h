#pragma once
// Saves whose parts must stand or fall together (a movement and its balance, a stock take and
// its posting).

#include "objects/venue/child_list.h"

namespace bv {

// Runs `save` in one transaction (the caller's when one is open). When it raises, a row the
// object inserted went with the rolled-back transaction, so the object is made new again.
inline bool SaveAtomically(TBASEObject& object, const std::function<bool()>& save)
{
    const bool wasNew = object.IsNew();
    try {
        return SaveTogether(save);
    } catch (...) {
        if (wasNew) {
            object.ID = 0;
            object.SetNew();
        }
        throw;
    }
}

} // namespace bv
