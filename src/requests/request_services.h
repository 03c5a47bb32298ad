#pragma once
// The program's till request services (the links' IRequestServices): the table messages go
// to the open-table store's thread; the other requests keep the links' "No handler" line
// until their services are built.

#include "links/link_services.h"
#include "requests/stock_requests.h"
#include "requests/table_store_thread.h"

namespace bv {

class TRequestServices final : public IRequestServices {
public:
    void TableRequest(quint8 subCode, TDispatchContext& message) override;
    TTableStoreThread& Tables() { return tables_; }
    void StockRequest(const Process_Struct& message, const KDMStruct& entry) override;
    TStockRequestWorkers& Stock() { return stock_; }

private:
    TTableStoreThread tables_;
    TStockRequestWorkers stock_;
};

} // namespace bv
