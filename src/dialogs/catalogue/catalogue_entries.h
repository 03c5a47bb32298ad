#pragma once
// The two entries every catalogue dialog has: add to the caller's list, or modify an object
// (read again unless it holds unsaved changes); the clerk, when given, limits the dialog.
// The caller saves.

#include "objects/sales/clerk.h"
#include "framework/bo_object.h"

namespace bv::catalogue {

template <class D>
bool RunAdd(TBASEObjectManager* list, void* owner, const TClerk* clerk)
{
    D director(owner);
    director.InitializeAdd(list);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

template <class D>
bool RunModify(TBASEObject* object, void* owner, const TClerk* clerk)
{
    if (!object)
        return false;
    if (!object->IsChanged())
        object->Load();
    object->ActivateSubjects(true, false);
    D director(owner);
    director.InitializeModify(object);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

} // namespace bv::catalogue
