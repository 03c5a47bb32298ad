#pragma once
// The owner's side of a child list it owns (stock-take sheets, transfer items, a retail item's
// styles, prices and colours): made with the owner, read with it (each child pointed at it),
// copied from another's.

#include <memory>

namespace bv {

template <class M, class O>
inline void CreateOwned(std::unique_ptr<M>& list, O* owner)
{
    list = std::make_unique<M>();
    list->Owner = owner;
}

template <class M, class O>
inline void LoadOwned(M* list, O* owner)
{
    if (!list)
        return;
    list->Owner = owner;
    if (owner->ID != 0)
        list->Reload();
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetItem(i)->Owner = owner;
}

template <class M>
inline void AssignOwned(M* list, const M* source)
{
    if (list && source)
        list->Assign(source);
}

} // namespace bv
