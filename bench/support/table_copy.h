#pragma once
// The baseline a form's open-and-OK is measured against: copy two master tables in memory,
// swap the copies in and write both files, as the form's OK does with no logic of its own.

#include "core/list_struct.h"

namespace bv::bench {

inline bool CopySwapAndWrite(ListStruct*& first, ListStruct*& second)
{
    auto* a = new ListStruct(*first);
    auto* b = new ListStruct(*second);
    SwapListStructs(a, first);
    SwapListStructs(b, second);
    const bool written = first->SaveToFile() && second->SaveToFile();
    delete a;
    delete b;
    return written;
}

} // namespace bv::bench
