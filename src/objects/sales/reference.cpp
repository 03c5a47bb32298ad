#include "objects/sales/reference.h"

#include "objects/sales/pay_rate.h"
#include "objects/sales/tag_band.h"

namespace bv {

namespace {
template <class M>
M& SharedList()
{
    static M* list = [] {
        auto* m = new M; // lives for the whole program, as the units' lists do
        m->SetAsReference();
        return m;
    }();
    return *list;
}
} // namespace

TmgrTagBandHistory& TagBandHistoryRef() { return SharedList<TmgrTagBandHistory>(); }
TmgrTagBandBlackList& TagBandBlackListRef() { return SharedList<TmgrTagBandBlackList>(); }
TmgrCommissionGroup& CommissionGroupRef() { return SharedList<TmgrCommissionGroup>(); }

void ResetReferenceLists()
{
    auto reset = [](TBASEObjectManager& list) {
        list.Clear();
        list.SetAsReference();
    };
    reset(TagBandHistoryRef());
    reset(TagBandBlackListRef());
    reset(CommissionGroupRef());
}

} // namespace bv
