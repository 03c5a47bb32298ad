#pragma once
// What sale intake asks of the subsystems above it, each an interface their module provides
// in the service registry. A request nobody provides is logged as not handled and nothing is
// answered.

#include "core/dates.h"

#include <QString>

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

// Reports: starts the report on a thread of the report services.
class IReportRequests {
public:
    virtual ~IReportRequests() = default;
    virtual void StartReport(const TReportRequest& request) = 0;
};

// Till downloads: the kitchen monitor option sent to a till.
class IKitchenOption {
public:
    virtual ~IKitchenOption() = default;
    virtual void SendKitchenOption(quint16 terminal) = 0;
};

// The outside stock engine: a stock-node transaction (sale kind 6, its "31, ..." request text)
// handed to it instead of the day's files; true once the engine has taken it.
class IStockNodeEngine {
public:
    virtual ~IStockNodeEngine() = default;
    virtual bool StartStockNodeRequest(quint16 terminal, const QString& requestText) = 0;
};

} // namespace bv
