#include "framework/batch_calc.h"

#include <QDateTime>

namespace bv {

TBaseBatchCalc::TBaseBatchCalc(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

void TBaseBatchCalc::RecalculateIfRequired()
{
    switch (mode_) {
    case Always: Recalculate(); break;
    case Cached:
        if (!calculated_ || clock_() > last_ + cacheTime_)
            Recalculate();
        break;
    case Manual: break;
    }
}

void TBaseBatchCalc::Recalculate()
{
    last_ = clock_();
    calculated_ = true;
    Recalculations();
}

} // namespace bv
