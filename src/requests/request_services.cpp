#include "requests/request_services.h"

#include "links/request_hooks.h"

#include "core/settings_record.h"
#include "core/tills_online.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "requests/code_download.h"
#include "requests/consolidated_report.h"
#include "requests/credit_sale.h"
#include "requests/sale_pullback.h"
#include "requests/edo_thread.h"
#include "requests/member_requests.h"

#include <algorithm>
#include <limits>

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

void TRequestServices::StartEventDayOrder(const TTillRequest& request)
{
    TEDORequest r;
    r.RequestMode = request.Mode == 4 ? edoOrderSummaryList : edoSuitesWithoutOrder;
    r.SuiteID = int(request.A);
    r.ClerkID = int(request.B);
    r.TillKDM = request.Entry;
    r.TillKDM.TillNum = request.Till;
    StartEDORequest(r);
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

void TRequestServices::ReportRequest(const Process_Struct& r, const KDMStruct& entry)
{
    TStockRequest q;
    q.Report = true;
    q.Code = r.Msg[1];
    q.Record = QByteArray(reinterpret_cast<const char*>(r.RequestBlock()), kStockRecordSize);
    q.Till = r.Terminal();
    q.Route = entry;
    reports_.Post(std::move(q));
}

namespace {

QString OutsideStockProgram()
{
    const auto& p = SystemSettings().OutsideStockProgram;
    return FromWin1252(p, qstrnlen(p, sizeof p));
}

} // namespace

void TRequestServices::OutsideStock(const Process_Struct& r, const KDMStruct& entry)
{
    TStockRequest q;
    q.Outside = true;
    q.Program = OutsideStockProgram();
    q.Code = r.Msg[1];
    q.Record = QByteArray(reinterpret_cast<const char*>(r.RequestBlock()), kStockRecordSize);
    q.Till = r.Terminal();
    q.Route = entry;
    outsideStock_.Post(std::move(q));
}

void TRequestServices::StartRequest(const TTillRequest& r)
{
    // Printer errors and product notes go to the program's windows when it serves them.
    if (IWindowRequests* windows = Services().Get<IWindowRequests>(); windows && windows->Serve(r))
        return;
    if (r.What == TTillRequest::EventDayOrder) {
        StartEventDayOrder(r);
        return;
    }
    if (r.What == TTillRequest::MemberRequest) {
        StartMemberRequest(MemberRequestOf(r));
        return;
    }
    if (r.What == TTillRequest::ConsolidatedReport) {
        // After an accepted takings entry: the clerk's clock-out report of his previous shift.
        const quint16 clerk = quint16(std::clamp<qint64>(r.A, 0, 0xFFFF));
        StartConsolidatedReport(clerk, CoreNow(), clerk, r.Till, false, true, 6);
        return;
    }
    if (r.What == TTillRequest::CreditSale) {
        StartCreditSale(CreditSaleRequestOf(r));
        return;
    }
    if (r.What == TTillRequest::RestoreSale) {
        StartRestoreSale(CreditSaleRequestOf(r));
        return;
    }
    if (r.What == TTillRequest::SaleReceipt) {
        StartSaleReceipt(CreditSaleRequestOf(r));
        return;
    }
    if (r.What == TTillRequest::BarcodeLookup) {
        TStockRequest q;
        q.BarcodeLookup = true;
        q.Record = r.Text;
        q.Till = r.Till;
        q.Route = r.Entry;
        q.Route.TillNum = r.Till;
        stock_.Post(std::move(q));
        return;
    }
    if (r.What != TTillRequest::KeySequence) {
        IRequestServices::StartRequest(r);
        return;
    }
    TStockRequest q;
    q.KeySequence = int(std::clamp<qint64>(r.A, 0, std::numeric_limits<int>::max()));
    q.Till = r.Till;
    q.Route = r.Entry;
    q.Route.TillNum = r.Till;
    stock_.Post(std::move(q));
}

bool TRequestServices::StartStockNodeRequest(quint16 terminal, const QString& requestText)
{
    if (SystemSettings().OutsideStockSwitch == 0)
        return false;
    TStockRequest q;
    q.Outside = true;
    q.Program = OutsideStockProgram();
    q.StockText = ToWin1252(requestText);
    q.Till = terminal;
    q.Route.TillNum = terminal;
    if (ITillsOnline* online = Services().Get<ITillsOnline>())
        online->FindOnline(terminal, q.Route);
    return outsideStock_.Post(std::move(q));
}

void TRequestServices::StartCodeDownload(qint32 codeID, quint16 till, const KDMStruct& entry)
{
    StartCodeDownloadThread(codeID, till, entry);
}

} // namespace bv

namespace bv {

void TRequestServices::MemberList(const Process_Struct& r, const KDMStruct& entry)
{
    const QByteArray message(reinterpret_cast<const char*>(r.Msg), std::clamp<int>(r.Length, 0, kProcessMsgSize));
    StartMemberList(MemberListRequestOf(message, r.Terminal(), entry));
}

} // namespace bv
