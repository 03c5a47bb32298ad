#pragma once
// What sale intake asks of the subsystems above it, filled at start-up. A request whose
// handler is unset is logged as not handled and nothing is answered.

#include "core/dates.h"

#include <functional>

namespace bv {

// A time-and-attendance or consolidated report a till asked for inside a sale.
struct TReportRequest {
    bool TimeAttendance = false;
    quint16 Requester = 0; // the sale's clerk; the clerk himself at a shift end
    TimeRecord Time;
    DateRecord Date;
    qint32 Clerk = 0;
    quint16 Terminal = 0;
    bool DayStartToday = false;
    bool PreviousShift = false;
    quint8 Kind = 0;
};

struct TSaleIntakeServices {
    std::function<void(const TReportRequest&)> StartReport;
    std::function<void(quint16 terminal)> SendKitchenOption;
};

TSaleIntakeServices& IntakeServices();

} // namespace bv
