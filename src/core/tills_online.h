#pragma once
// The program's tills on line as the rest of the program looks them up (service registry;
// the links provide it while their host runs).

#include "core/till_map.h"

#include <functional>

namespace bv {

class ITillsOnline {
public:
    virtual ~ITillsOnline() = default;
    virtual bool FindOnline(quint16 till, KDMStruct& entry) = 0;
    // Changes the entry of a till on line under the map's lock; false when it is off line.
    virtual bool ModifyOnline(quint16 till, const std::function<void(KDMStruct&)>& change)
    {
        Q_UNUSED(till);
        Q_UNUSED(change);
        return false;
    }
};

} // namespace bv
