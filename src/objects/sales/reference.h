#pragma once
// What the reference objects share: the "not in a list" condition, and the process-wide
// lists of their units (emptied for a new database by ResetReferenceLists).

#include "framework/common_math.h"
#include "objects/declared.h"

namespace bv {

class TmgrTagBandHistory;
class TmgrTagBandBlackList;
class TmgrCommissionGroup;

TmgrTagBandHistory& TagBandHistoryRef();
TmgrTagBandBlackList& TagBandBlackListRef();
TmgrCommissionGroup& CommissionGroupRef();
void ResetReferenceLists();

// The column declared last is written rounded to two decimals (amounts kept as "0.00").
template <class T>
void TwoDecimals(TDeclaration<T>& d)
{
    auto get = d.Columns.back().Get;
    d.Columns.back().Write = [get](const T& o) { return QVariant(TCommonMath::RoundDecimal(get(o).toDouble(), 2)); };
}

} // namespace bv
