#pragma once
// The program's tills on line as the rest of the program looks them up (service registry;
// the links provide it while their host runs).

#include "core/till_map.h"

namespace bv {

class ITillsOnline {
public:
    virtual ~ITillsOnline() = default;
    virtual bool FindOnline(quint16 till, KDMStruct& entry) = 0;
};

} // namespace bv
