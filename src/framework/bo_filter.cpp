#include "framework/bo_filter.h"

namespace bv {

bool TObjectFilter::MatchBASE(const TBASEObject* criterion, const TBASEObject* candidate)
{
    if (!criterion || criterion->ID == 0)
        return true;
    return candidate && candidate->ID == criterion->ID;
}

bool TObjectFilter::MatchString(const QString& criterion, const QString& value)
{
    return criterion.isEmpty() || criterion.compare(value, Qt::CaseInsensitive) == 0;
}

bool TObjectFilter::MatchSubstring(const QString& criterion, const QString& value)
{
    return criterion.isEmpty() || value.contains(criterion, Qt::CaseInsensitive);
}

bool TObjectFilter::MatchBoolean(TBooleanFilter criterion, bool value)
{
    switch (criterion) {
    case bfFilterYes: return value;
    case bfFilterNo: return !value;
    default: return true;
    }
}

} // namespace bv
