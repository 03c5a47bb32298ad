#include "requests/request_services.h"

#include "core/settings_record.h"
#include "requests/edo_thread.h"

#include <algorithm>

namespace bv {

void TRequestServices::TableRequest(quint8, TDispatchContext& ctx)
{
    const Process_Struct& r = ctx.Record;
    TTableMessage m;
    m.Bytes = QByteArray(reinterpret_cast<const char*>(r.Msg), std::clamp<int>(r.Length, 0, kProcessMsgSize));
    m.Terminal = r.Terminal();
    m.Route = ctx.Sender;
    m.DatabaseMode = IsDatabaseMode();
    m.CoversPLU = SystemSettings().TableCoversPLU;
    m.AuthNumberPLU = SystemSettings().CardAuthPLU;
    tables_.Post(std::move(m));
}

void TRequestServices::StartRequest(const TTillRequest& request)
{
    if (request.What != TTillRequest::EventDayOrder) {
        IRequestServices::StartRequest(request);
        return;
    }
    TEDORequest r;
    r.RequestMode = request.Mode == 4 ? edoOrderSummaryList : edoSuitesWithoutOrder;
    r.SuiteID = int(request.A);
    r.ClerkID = int(request.B);
    r.TillKDM = request.Entry;
    r.TillKDM.TillNum = request.Till;
    StartEDORequest(r);
}

} // namespace bv
