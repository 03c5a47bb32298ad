#pragma once
// Filters of list managers: the criteria a thing's filter holds, and the in-memory tests
// a manager uses to decide whether an object of a shared list belongs to it.

#include "framework/bo_object.h"

#include <QDateTime>
#include <QString>

namespace bv {

enum TBooleanFilter { bfUnfiltered = 0, bfFilterYes = 1, bfFilterNo = 2 };

class TObjectFilter : public TABSTRACTObject {
public:
    // Sets no criterion: a thing's filter clears its own fields.
    TObjectFilter() = default;
    virtual void Clear() {}
    virtual void Assign(const TObjectFilter*) {}

    static bool MatchBASE(const TBASEObject* criterion, const TBASEObject* candidate);
    static bool MatchInteger(int criterion, int value) { return criterion == 0 || criterion == value; }
    static bool MatchString(const QString& criterion, const QString& value);
    static bool MatchSubstring(const QString& criterion, const QString& value);
    static bool MatchBoolean(TBooleanFilter criterion, bool value);
    // A zero limit is a limit like any other.
    static bool MatchDateAfter(const QDateTime& limit, const QDateTime& value) { return value >= limit; }
    static bool MatchDateBefore(const QDateTime& limit, const QDateTime& value) { return value < limit; }
};

} // namespace bv
