#pragma once
// The running sale figures of the status bar (count and total since the last reset), read by
// the tills' site status report. The shell sets the source while its figures exist.

#include <QtGlobal>
#include <functional>

namespace bv {

struct TSaleFigures {
    qint32 Sales = 0;
    double Total = 0;
};

// An empty source clears it; a clear waits for a read in progress.
void SetSaleFiguresSource(std::function<TSaleFigures()> source);
// False while no source is set.
bool CurrentSaleFigures(TSaleFigures& figures);

} // namespace bv
