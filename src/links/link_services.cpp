// What an interface does for a call its owner has not taken over yet: one log line, and
// "not done" to the caller.

#include "links/link_services.h"

#include "core/activity_log.h"

namespace bv {

namespace {

void NotHandled(const char* what, quint16 till)
{
    LogNoHandler(what, till);
}

} // namespace

const char* TillRequestName(TTillRequest::Kind kind)
{
    switch (kind) {
    case TTillRequest::CreditSale: return "credit sale request";
    case TTillRequest::RestoreSale: return "sale restore request";
    case TTillRequest::SaleReceipt: return "receipt reprint request";
    case TTillRequest::EventDayOrder: return "event-day order request";
    case TTillRequest::KeySequence: return "key sequence request";
    case TTillRequest::MemberRequest: return "member request";
    case TTillRequest::ConsolidatedReport: return "consolidated report";
    case TTillRequest::ProductNotes: return "product notes request";
    case TTillRequest::StockReport: return "stock-on-hand report";
    case TTillRequest::StockCountDown: return "stock count-down request";
    case TTillRequest::StockCountDownList: return "stock count-down list";
    case TTillRequest::BarcodeLookup: return "barcode look-up";
    case TTillRequest::PrinterError: return "printer error";
    case TTillRequest::FileRequest: return "file request";
    case TTillRequest::KeypadList: return "keypad list printout";
    case TTillRequest::LocationList: return "location list printout";
    }
    return "till request";
}

void IPayments::EftposFrame(TDispatchContext& m)
{
    LogNoHandler("EFTPOS-link frame", m.Record);
}

void IPayments::BalanceEnquiry(TDispatchContext& m)
{
    LogNoHandler("balance enquiry", m.Record);
}

void IRequestServices::StartRequest(const TTillRequest& r)
{
    NotHandled(TillRequestName(r.What), r.Till);
}

void IRequestServices::StockRequest(const Process_Struct& m, const KDMStruct&)
{
    LogNoHandler("stock request", m);
}

void IRequestServices::OutsideStock(const Process_Struct& m, const KDMStruct&)
{
    LogNoHandler("outside stock request", m);
}

void IRequestServices::ReportRequest(const Process_Struct& m, const KDMStruct&)
{
    LogNoHandler("report request", m);
}

void IRequestServices::MemberList(const Process_Struct& m, const KDMStruct&)
{
    LogNoHandler("member list request", m);
}

void IRequestServices::StartCodeDownload(qint32, quint16 till, const KDMStruct&)
{
    LogNoHandler("code download", till);
}

void IRequestServices::TableRequest(quint8, TDispatchContext& m)
{
    LogNoHandler("table request", m.Record);
}

void IRequestServices::PrintJob(TDispatchContext& m)
{
    LogNoHandler("remote print job", m.Record);
}

bool IDownloads::SendCheckedFlags(const KDMStruct&, quint16, quint16 till, bool& started)
{
    started = false;
    LogNoHandler("the file-mode update driver", quint16(till));
    return false;
}

void IDownloads::SendSeatConfig(quint16 till, quint16, const KDMStruct&)
{
    NotHandled("location records", till);
}

void IDownloads::SendKeypadUpdate(quint16 till, qint32, bool, const KDMStruct&)
{
    NotHandled("keypad update", till);
}

void IDownloads::SetPLUEnabled(bool, bool category, quint16 till, qint32, const KDMStruct&)
{
    NotHandled(category ? "category enabling" : "product enabling", till);
}

void IDownloads::DatabaseRequest(quint16, TDispatchContext& m)
{
    LogNoHandler("database-mode set-up request", m.Record);
}

void ISaleIntake::RoutePriorityMessage(quint16, quint16 till, quint16, const QByteArray&)
{
    NotHandled("priority message", till);
}

bool ISaleIntake::AppendClockRecord(quint8, const QDateTime&, quint16 clerk)
{
    LogNoHandler("clock record", QStringLiteral("Clerk %1").arg(clerk));
    return false;
}

int ISaleIntake::InsertClerkClockData(quint8, qint32, const QDateTime&, quint16, quint16, qint32 till)
{
    NotHandled("clerk clock data", quint16(till));
    return -1;
}

bool ISaleIntake::AddToMemberBalance(qint32 member, double)
{
    LogNoHandler("member balance", QStringLiteral("Member %1").arg(member));
    return false;
}

} // namespace bv
