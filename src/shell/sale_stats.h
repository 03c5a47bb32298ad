#pragma once
// The running sale figures of the status bar: total, count and sales per second since
// the last reset, and the once-a-day automatic reset.

#include "core/sale_figures.h"

#include <QDateTime>
#include <QTime>
#include <functional>
#include <mutex>

namespace bv {

class TSaleStats {
public:
    // `ticks` is the millisecond tick source (the program clock's by default).
    explicit TSaleStats(std::function<quint32()> ticks = {});

    // Sales and total to 0 and a new rate window; the window's count stays, so the
    // rate just after a reset may include sales from before it.
    void Reset();
    void AddSale(qint32 amountInCents);
    // Sales per second over the rate window; a window older than 10 s restarts.
    quint32 TransactionsPerSecond();

    qint32 Sales() const;
    double SaleTotal() const;
    // The figures saved at shutdown, brought back at start-up (total rounded to 4 places).
    void Restore(qint32 sales, double saleTotal);

private:
    std::function<quint32()> ticks_;
    mutable std::mutex mutex_; // the report thread reads the figures
    qint32 sales_ = 0;
    qint32 windowCount_ = 0;
    quint32 windowStart_ = 0;
    long double saleTotal_ = 0;
};

class TfrmMain;

// The core's ISaleStatistics (the shell's module provides it): the runner's figures, shown
// in its window, while it keeps them.
class TWindowSaleStatistics final : public ISaleStatistics {
public:
    // Null: none kept; counts are dropped and the figures not given.
    void Keep(TSaleStats* stats, TfrmMain* window);
    void CountSale(quint16 terminal, qint32 amount) override;
    bool Figures(TSaleFigures& figures) override;

private:
    std::mutex mutex_; // a clear waits for a read in progress
    TSaleStats* stats_ = nullptr;
    TfrmMain* window_ = nullptr;
};
TWindowSaleStatistics& WindowSaleStatistics();

// The stored reset time: 0 = off, else 1 + the time of day in steps of 1/3600 of a day.
qint32 ResetTimeFromTime(const QTime& time);
QTime TimeFromResetTime(qint32 resetTime);

// True when the automatic reset is due now: `now` is past today's reset time and
// `lastReset` before it. The caller then resets and sets lastReset to now.
bool AutoResetDue(qint32 resetTime, const QDateTime& now, const QDateTime& lastReset);

// The status-bar text of a total: two decimals in the system's currency format.
QString SaleTotalText(double total);

} // namespace bv
