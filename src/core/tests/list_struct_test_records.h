#pragma once
// A small keyed record for the master-table tests, and a look into the activity log.

#include "core/activity_log.h"

#include <QString>
#include <QtGlobal>
#include <cstring>

namespace bv::test {

#pragma pack(push, 1)
struct Rec {
    quint16 ID;
    quint8 Changed;
    char Name[13];
};
#pragma pack(pop)

inline Rec Make(quint16 id, const char* name)
{
    Rec r{};
    r.ID = id;
    std::strncpy(r.Name, name, sizeof r.Name - 1);
    return r;
}

// True when a queued activity line holds `part`; the queue is emptied.
inline bool LogHas(const QString& part)
{
    bool found = false;
    for (const ZAD_Struct& line : ActivityWindowQueue().TakeAll())
        found = found || line.Text.contains(part);
    return found;
}

} // namespace bv::test
