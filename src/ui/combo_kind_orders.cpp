#include "ui/combo_kind.h"

#include "objects/venue/external_order.h"

namespace bv {

TComboKind MakeExternalOrderComboKind(TComboType type)
{
    using enum TComboType;
    switch (type) {
    case ctEOChannel: return Kind<TmgrExternalOrderChannel>(Org::Organisation);
    case ctEOCustomer: return Kind<TmgrExternalOrderCustomer>(Org::Organisation);
    case ctEODiscount: return Kind<TmgrExternalOrderDiscount>(Org::Organisation);
    case ctEOFreightType: return Kind<TmgrExternalOrderFreightType>(Org::Organisation);
    case ctEOShippingType: return Kind<TmgrExternalOrderShippingType>(Org::Organisation);
    case ctEOTaxConfiguration: return Kind<TmgrExternalOrderTaxConfiguration>(Org::Organisation);
    default: return {};
    }
}

} // namespace bv
