#pragma once
// The program's till request services (the links' IRequestServices): the table messages go
// to the open-table store's thread; the other requests keep the links' "No handler" line
// until their services are built.

#include "links/link_services.h"
#include "requests/table_store_thread.h"

namespace bv {

class TRequestServices final : public IRequestServices {
public:
    void TableRequest(quint8 subCode, TDispatchContext& message) override;
    // Event-day order requests ('F' 0xFC37, 0xFC38) start their thread; the rest stay unhandled.
    void StartRequest(const TTillRequest& request) override;
    TTableStoreThread& Tables() { return tables_; }

private:
    TTableStoreThread tables_;
};

} // namespace bv
