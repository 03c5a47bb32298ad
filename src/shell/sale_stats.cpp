#include "shell/sale_stats.h"

#include "core/numbers.h"
#include "shell/frm_main.h"
#include "shell/shell_clock.h"

#include <cmath>

namespace bv {

TSaleStats::TSaleStats(std::function<quint32()> ticks)
    : ticks_(ticks ? std::move(ticks) : [] { return Clock().Ticks(); })
{
    Reset();
}

void TSaleStats::Reset()
{
    std::lock_guard lock(mutex_);
    sales_ = 0;
    saleTotal_ = 0;
    windowStart_ = ticks_();
}

void TSaleStats::AddSale(qint32 amountInCents)
{
    std::lock_guard lock(mutex_);
    ++sales_;
    ++windowCount_;
    saleTotal_ += amountInCents * 0.01L;
}

quint32 TSaleStats::TransactionsPerSecond()
{
    std::lock_guard lock(mutex_);
    const quint32 now = ticks_();
    const quint32 elapsed = now < windowStart_ ? 0 : now - windowStart_;
    const quint32 count = static_cast<quint32>(std::max(windowCount_, 0));
    const quint32 rate = elapsed ? static_cast<quint32>(quint64(count) * 1000 / elapsed) : count;
    if (elapsed > 10000) {
        windowStart_ = now;
        windowCount_ = 0;
    }
    return rate;
}

qint32 TSaleStats::Sales() const
{
    std::lock_guard lock(mutex_);
    return sales_;
}

double TSaleStats::SaleTotal() const
{
    std::lock_guard lock(mutex_);
    return static_cast<double>(saleTotal_);
}

void TSaleStats::Restore(qint32 sales, double saleTotal)
{
    std::lock_guard lock(mutex_);
    sales_ = sales;
    saleTotal_ = std::round(static_cast<long double>(saleTotal) * 10000.0L) / 10000.0L;
}

qint32 ResetTimeFromTime(const QTime& time)
{
    const double dayFraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Whole steps of 24 s; the small bias keeps 06:00 at 900 despite rounding of the fraction.
    return static_cast<qint32>(dayFraction * 3600 + 1e-9) + 1;
}

QTime TimeFromResetTime(qint32 resetTime)
{
    if (resetTime <= 0)
        return QTime(0, 0);
    return QTime(0, 0).addSecs(((resetTime - 1) % 3600) * 24);
}

bool AutoResetDue(qint32 resetTime, const QDateTime& now, const QDateTime& lastReset)
{
    if (resetTime == 0)
        return false;
    const QDateTime resetAt(now.date(), TimeFromResetTime(resetTime));
    return now > resetAt && (!lastReset.isValid() || lastReset < resetAt);
}

QString SaleTotalText(double total)
{
    return CurrencyText(total);
}

void TWindowSaleStatistics::Keep(TSaleStats* stats, TfrmMain* window)
{
    std::lock_guard guard(mutex_);
    stats_ = stats;
    window_ = window;
}

void TWindowSaleStatistics::CountSale(quint16, qint32 amount)
{
    std::lock_guard guard(mutex_);
    if (!stats_)
        return;
    stats_->AddSale(amount);
    if (window_)
        window_->ShowSaleStats(*stats_);
}

bool TWindowSaleStatistics::Figures(TSaleFigures& figures)
{
    std::lock_guard guard(mutex_);
    if (!stats_)
        return false;
    figures = {stats_->Sales(), stats_->SaleTotal()};
    return true;
}

TWindowSaleStatistics& WindowSaleStatistics()
{
    static TWindowSaleStatistics statistics;
    return statistics;
}

} // namespace bv
