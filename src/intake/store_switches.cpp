#include "intake/store_switches.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "platform/threads.h"

#include <cstdio>
#include <cstdlib>

namespace bv {

TStoreSwitches TStoreSwitches::Now()
{
    ExpectMainThread("the settings record read outside the main thread");
    const SystemSettingsStruct& settings = SystemSettings();
    TStoreSwitches switches;
    switches.DatabaseMode = settings.DataMode != 0;
    switches.ActivityDetail = settings.ActivityDetail != 0;
    switches.AccountChanges = settings.AccountInterfaceOff == 0;
    switches.OutsideStock = settings.OutsideStockSwitch != 0;
    switches.CardNumberPLU = settings.CardNumberPLU;
    switches.CardExpiryPLU = settings.CardExpiryPLU;
    return switches;
}

void ThreadFault(const char* what)
{
    LogActivity(QStringLiteral("Thread fault: %1").arg(QLatin1String(what)), 0, 1, 1);
#ifndef NDEBUG
    std::fprintf(stderr, "Thread fault: %s\n", what);
    std::abort();
#endif
}

void ExpectMainThread(const char* what)
{
    if (!IsMainThread()) [[unlikely]]
        ThreadFault(what);
}

} // namespace bv
