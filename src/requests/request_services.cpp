#include "requests/request_services.h"

#include "core/settings_record.h"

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

void TRequestServices::StockRequest(const Process_Struct& r, const KDMStruct& entry)
{
    TStockRequest q;
    q.Code = r.Msg[1];
    if (q.Code == 5) {
        q.First = r.Word(2);
        q.Second = r.Word(4);
    }
    q.Record = QByteArray(reinterpret_cast<const char*>(r.RequestBlock()), kStockRecordSize);
    q.Till = r.Terminal();
    q.Route = entry;
    switch (q.Code) {
    case 5: case 6: case 7: case 8: case 12: case 14: case 16: case 17:
        stock_.Post(std::move(q));
        break;
    default:
        break; // 9, 11, 13 and 15 are answers of the outside node: nothing to start
    }
}

} // namespace bv
