#pragma once
// File mode with the outside stock node switched on: a till's stock request, or a sale's stock
// movement, becomes one request line for the node; the node's answer lines become the reply
// pages of the database-mode stock requests, delivery IDs or a docket.

#include "core/till_map.h"
#include "requests/stock_requests.h"

#include <QByteArray>
#include <QString>

namespace bv {

struct TOutsideStockRequest {
    QString Program;   // the stock node program path at the time of the request
    QByteArray Record; // the till's request (279 bytes); empty for a sale's stock movement
    QByteArray StockText;
    quint16 Till = 0;
    KDMStruct Route{};
    int TimeoutMs = 60000;
};

// The request line for the node; false (logged) when the request cannot be put to the node.
bool OutsideStockRequestLine(const TOutsideStockRequest& request, QByteArray& line, bool& any);

class TBVDozurido_Thread {
public:
    TBVDozurido_Thread(TOutsideStockRequest request, IStockReplies& replies);
    void Execute();

private:
    TOutsideStockRequest r_;
    IStockReplies& replies_;
};

} // namespace bv
