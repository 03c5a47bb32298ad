#pragma once
// Database mode: the till services the sale import hands on (report reset with its cash drop,
// count-downs, shelf labels, barcode learning), answered from the business objects; the shell's module
// provides them in the service registry.

#include "intake/sale_import_services.h"
#include "intake/sale_import_state.h"
#include "links/link_services.h"

namespace bv {

// A till report reset (sale kind 51): the activity line and, where the site records them, a
// cash-room drop from the till's last drop to the reset. False only when the drop could not
// be stored (the till sends the reset again).
bool RecordTillReportReset(const SaleImportState& s);

// The stock quantity report of the PLU for the entry's till; false with a failure text in
// `text`. With `notify` progress and failures are shown on the till, and the location's
// trailer closes the report.
bool BuildStockQohReport(int plu, const KDMStruct& entry, QByteArray& text, bool notify, bool ownLocation);
// Builds the report with notices and prints it on the till's report printer.
void SendStockQohReport(int plu, const KDMStruct& entry, bool ownLocation);

class TTillServiceActions final : public ICashDrops, public IStockCountDowns, public ILabelPrinting,
                                  public IBarcodeLearning, public IStockTillRequests {
public:
    bool CashDrop(const SaleImportState& s) override;
    void CountDown(const TImportRequest& r) override;
    bool CountDowns(const SaleImportState& s) override;
    void PrintLabels(const TImportRequest& r) override;
    // Kind 52: the barcode on the till's product of the PLU, and the product to the location's tills.
    void LearnBarcode(const TImportRequest& r) override;
    // A till's count-down shown on its message line, or cancelled at its location.
    void StockCountDown(const TTillRequest& r) override;
    // The stock quantity report: sent as text parts to a type-12 till of firmware 704 or later,
    // otherwise printed on the till's report printer.
    void StockReport(const TTillRequest& r) override;
};

} // namespace bv
