#pragma once
// A copy of a master table's records (table order, key not 0) that a worker job can read
// while the main thread goes on changing the table. An unchanged table keeps the previous
// copy: it is compared in place first, so it costs a walk and no copy.

#include "core/list_struct.h"

#include <cstring>
#include <memory>
#include <vector>

namespace bv {

template <class T>
std::shared_ptr<const std::vector<T>> TableSnapshot(const ListStruct* table,
                                                    std::shared_ptr<const std::vector<T>> previous = {})
{
    if (!table)
        return std::make_shared<const std::vector<T>>();
    auto used = [](const char* r) { return reinterpret_cast<const T*>(r)->ID != 0; };
    if (previous) {
        size_t n = 0;
        bool same = true;
        for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
            if (!used(r))
                continue;
            if (n >= previous->size() || std::memcmp(&(*previous)[n], r, sizeof(T)) != 0) {
                same = false;
                break;
            }
            ++n;
        }
        if (same && n == previous->size())
            return previous;
    }
    auto out = std::make_shared<std::vector<T>>();
    for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
        if (!used(r))
            continue;
        T record;
        std::memcpy(&record, r, sizeof record);
        out->push_back(record);
    }
    return out;
}

} // namespace bv
