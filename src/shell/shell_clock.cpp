#include "shell/shell_clock.h"

#include "core/dates.h"

#include <chrono>

namespace bv {

namespace {
ShellClock SystemClock()
{
    return {[] { return CoreNow(); },
            [] {
                using namespace std::chrono;
                return static_cast<quint32>(
                    duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            }};
}
} // namespace

ShellClock& Clock()
{
    static ShellClock clock = SystemClock();
    return clock;
}

void ResetClock()
{
    Clock() = SystemClock();
}

} // namespace bv
