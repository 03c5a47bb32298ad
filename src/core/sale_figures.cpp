#include "core/sale_figures.h"

#include "platform/service_registry.h"

namespace bv {

bool CurrentSaleFigures(TSaleFigures& figures)
{
    ISaleStatistics* statistics = Services().Get<ISaleStatistics>();
    return statistics && statistics->Figures(figures);
}

} // namespace bv
