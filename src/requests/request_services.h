#pragma once
// The program's till request services (the links' IRequestServices): the table messages go
// to the open-table store's thread; the other requests keep the links' "No handler" line
// until their services are built.

#include "intake/intake_services.h"
#include "links/link_services.h"
#include "requests/stock_requests.h"
#include "requests/table_store_thread.h"

namespace bv {

class TRequestServices final : public IRequestServices, public IStockNodeEngine {
public:
    void TableRequest(quint8 subCode, TDispatchContext& message) override;
    TTableStoreThread& Tables() { return tables_; }
    void StockRequest(const Process_Struct& message, const KDMStruct& entry) override;
    TStockRequestWorkers& Stock() { return stock_; }
    // File mode: the outside stock node answers (its waits kept off the database workers).
    void OutsideStock(const Process_Struct& message, const KDMStruct& entry) override;
    bool StartStockNodeRequest(quint16 terminal, const QString& requestText) override;
    // Event-day order requests ('F' 0xFC37, 0xFC38) start their thread; key sequences ('F' 19854)
    // and barcode look-ups (port messages 1-4) go to the stock workers; the other kinds as the base
    // class says.
    void StartRequest(const TTillRequest& request) override;
    TStockRequestWorkers& OutsideStockWorkers() { return outsideStock_; }
    // A till's code file goes on a `TRAMCode_Thread` of its own.
    bool ServesCodeDownloads() const override { return true; }
    void StartCodeDownload(qint32 codeID, quint16 till, const KDMStruct& entry) override;
    // Report queries (type 8, database mode, sender on line): on the report workers.
    void ReportRequest(const Process_Struct& message, const KDMStruct& entry) override;
    TStockRequestWorkers& Reports() { return reports_; }
    // Member list pages (1 and '1', file mode) on a thread of their own.
    void MemberList(const Process_Struct& message, const KDMStruct& entry) override;

private:
    void StartEventDayOrder(const TTillRequest& request);

    TTableStoreThread tables_;
    TStockRequestWorkers stock_;
    TStockRequestWorkers outsideStock_;
    TStockRequestWorkers reports_{4};
};

} // namespace bv
