#pragma once
// The list and selection of a combo kind, built from the kind's manager class (one translation
// unit per group of headers that cannot meet: two object headers declare ctPercent/ctFixed).

#include "ui/combos.h"

namespace bv {

enum class Org { None, Organisation, Country };

template <class M>
TComboKind Kind(Org org, bool noReference = false)
{
    TComboKind k;
    auto list = std::make_unique<M>();
    auto selection = std::make_unique<typename M::Item>();
    if (noReference) {
        list->ReferenceFlag = false;
        selection->ReferenceFlag = false;
    }
    k.List = std::move(list);
    k.Selection = std::move(selection);
    if (org == Org::Organisation) {
        k.RestrictTo = [](TBASEObjectManager& m, const TOrganization& o) {
            if constexpr (requires(M& x) { x.Flt()->OrganizationID = 0; })
                static_cast<M&>(m).Flt()->OrganizationID = o.ID;
        };
    } else if (org == Org::Country) {
        k.RestrictTo = [](TBASEObjectManager& m, const TOrganization& o) {
            if constexpr (requires(M& x) { x.Flt()->CountryID = 0; })
                static_cast<M&>(m).Flt()->CountryID = o.CountryID;
        };
    }
    return k;
}

TComboKind MakeExternalOrderComboKind(TComboType type);

} // namespace bv
