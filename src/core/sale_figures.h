#pragma once
// The running sale figures of the status bar (count and total since the last reset), read by
// the tills' site status report.

#include <QtGlobal>

namespace bv {

struct TSaleFigures {
    qint32 Sales = 0;
    double Total = 0;
};

// The status bar's sale statistics, kept by the shell's window while it runs (the shell's
// module provides them).
class ISaleStatistics {
public:
    virtual ~ISaleStatistics() = default;
    // Counts a stored sale (whole hundredths); the main thread only.
    virtual void CountSale(quint16 terminal, qint32 amount) = 0;
    // False while no window keeps figures.
    virtual bool Figures(TSaleFigures& figures) = 0;
};

// False while nobody keeps figures.
bool CurrentSaleFigures(TSaleFigures& figures);

} // namespace bv
