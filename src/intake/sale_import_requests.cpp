#include "intake/sale_import_requests.h"

#include "core/activity_log.h"
#include "intake/clock_records.h"
#include "intake/sale_import_services.h"
#include "intake/sale_import_state.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <QtEndian>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>

namespace bv {

namespace {

quint16 Number(const QByteArray& part)
{
    bool ok = false;
    const int v = part.trimmed().toInt(&ok, 10);
    return ok ? quint16(v & 0xFFFF) : 0;
}

void PutWord(QByteArray& record, int at, quint16 value)
{
    qToLittleEndian(value, record.data() + at);
}

using PaymentKey = std::tuple<quint16, quint16, qint64, quint16, QByteArray>;

struct HandedPayments {
    std::mutex lock;
    std::set<PaymentKey> keys;
    std::deque<PaymentKey> order; // oldest first, so the set stays small
};

HandedPayments& Handed()
{
    static HandedPayments handed;
    return handed;
}

constexpr std::size_t kRememberedPayments = 4096;

} // namespace

QByteArray TPaymentRequest::Record() const
{
    QByteArray r(kTillRequestSize, '\0');
    PutWord(r, 0, kCardSettleMode);
    PutWord(r, 2, CardReference);
    PutWord(r, 4, Clerk);
    r.replace(52, qMin<qsizetype>(Authorisation.size(), 16), Authorisation.left(16));
    return r;
}

TPaymentRequest ReadPaymentRequest(const SaleImportState& s, const QByteArray& text)
{
    QByteArray t = text;
    const qsizetype zero = t.indexOf('\0');
    if (zero >= 0)
        t.truncate(zero);
    TPaymentRequest p;
    p.Terminal = s.TerminalId;
    p.SaleId = s.SaleId;
    p.SaleDateTime = s.SaleDateTime;
    p.Authorisation = t.left(6).trimmed();
    p.TillNumber = Number(t.mid(6, 5));
    p.CardReference = Number(t.mid(11, 5));
    p.Clerk = quint16(s.RawClerk & 0xFFFF);
    return p;
}

void StartPaymentRequest(const SaleImportState& s)
{
    const TPaymentRequest p = ReadPaymentRequest(s, s.TextFields[itfPaymentRequest]);
    const PaymentKey key{p.Terminal, p.SaleId, p.SaleDateTime.toSecsSinceEpoch(), p.CardReference, p.Authorisation};
    HandedPayments& h = Handed();
    std::lock_guard guard(h.lock);
    if (h.keys.count(key)) {
        LogActivity(QStringLiteral("Sale import: payment request already made, terminal %1, sale id %2, card reference %3")
                        .arg(p.Terminal)
                        .arg(p.SaleId)
                        .arg(p.CardReference));
        return;
    }
    IImportPaymentRequests* payments = Services().Get<IImportPaymentRequests>();
    if (!payments) {
        // Nothing settles the authorisation; the till is told nothing that reads as done.
        LogImportNotHandled(QStringLiteral("payment request"), p.Terminal, p.SaleId);
        return;
    }
    if (!ResultInMainThread([&] { return payments->PaymentRequest(p); })) {
        // Not remembered: the sale sent again may start it.
        LogActivity(QStringLiteral("Sale import: payment request not started, terminal %1, sale id %2, card reference %3")
                        .arg(p.Terminal)
                        .arg(p.SaleId)
                        .arg(p.CardReference));
        return;
    }
    h.keys.insert(key);
    h.order.push_back(key);
    if (h.order.size() > kRememberedPayments) {
        h.keys.erase(h.order.front());
        h.order.pop_front();
    }
}

void ResetPaymentRequests()
{
    HandedPayments& h = Handed();
    std::lock_guard guard(h.lock);
    h.keys.clear();
    h.order.clear();
}

bool SuiteOrderFromSale(const SaleImportState& s)
{
    TSuiteOrderRequest r;
    r.RequestCode = s.SaleKind == SaleKind::OrderEvent ? 0 : 3;
    r.Terminal = s.TerminalId;
    r.Suite = s.SuiteNumber;
    r.Customer = s.CustomerNumber;
    r.Location = s.LocationId;
    r.Clerk = s.SaleClerk;
    r.When = s.SaleDateTime;
    if (s.SaleKind == SaleKind::OrderEvent)
        r.Text = s.TextFields[itfEventOrder];
    r.Record = QByteArray(kTillRequestSize, '\0');
    PutWord(r.Record, 8, 2);
    const bool online = FindOnline(s.TerminalId, r.Route);
    if (s.SaleKind == SaleKind::OrderEvent && !online) {
        // The till cannot be answered now; it keeps the sale and asks again.
        LogActivity(QStringLiteral("Unable to send EDO to terminal, terminal not online (Terminal#%1)").arg(s.TerminalId));
        return false;
    }
    r.Route.TillNum = s.TerminalId;
    ISuiteOrderRequests* suites = Services().Get<ISuiteOrderRequests>();
    if (suites && ResultInMainThread([&] { return suites->SuiteOrderRequest(r); }))
        return true;
    if (!suites)
        LogImportNotHandled(QStringLiteral("suite order request"), s.TerminalId, s.SaleId);
    else
        LogActivity(QStringLiteral("Sale import: suite order request not started, terminal %1, sale id %2")
                        .arg(s.TerminalId)
                        .arg(s.SaleId));
    // The request is answered: with a refusal on the till's message line.
    if (online)
        SendPrinterLine(s.TerminalId, r.Route, QByteArray(kSuiteRequestRefused));
    return true;
}

} // namespace bv
