#pragma once
// Copying between two lists of the same things by row ID, as the lists' dialogs merge them.

#include "framework/bo_manager.h"

namespace bv {

// Each of `other`'s items: one this list holds by ID comes back when removed; another is added
// as a copy when `take` allows it.
template <class M, class Take>
void AddUniqueByID(M& list, const M& other, Take take)
{
    for (int i = 0; i < other.GetCount(); ++i) {
        const auto* theirs = other.GetItem(i);
        if (TBASEObject* mine = list.ObjectByID(theirs->ID)) {
            if (mine->IsRemoved())
                mine->SetUnRemoved();
        } else if (take(*theirs)) {
            list.AddObject(theirs);
        }
    }
}

// Copies into `target` of this list's items that `other` lacks by ID or holds only removed.
template <class M>
bool ExportExclusiveByID(const M& list, const M* other, M* target)
{
    if (!other || !target)
        return false;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TBASEObject* there = other->ObjectByID(list.GetItem(i)->ID);
        if (!there || there->IsRemoved())
            target->AddObject(list.GetItem(i));
    }
    return true;
}

} // namespace bv
