#pragma once
// Requests a till makes from inside a sale, handed to the subsystems that serve them:
// the settlement of an earlier card authorisation (a payment request text) and the suite
// order requests of sale kinds 20 and 22. Until a subsystem takes its requests each one
// is logged as not handled and the till gets a failure, never an approval.

#include "core/till_map.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

namespace bv {

struct SaleImportState;

constexpr quint16 kCardSettleMode = 0xF020;
constexpr int kTillRequestSize = 220;

// The payment request text: authorisation (characters 1-6), the authorisation's till
// (7-11) and its card reference (12-16), each trimmed; numbers not read give 0.
struct TPaymentRequest {
    quint16 Terminal = 0; // the till that sent the sale: the only route a reply takes
    quint16 SaleId = 0;
    QDateTime SaleDateTime;
    quint16 TillNumber = 0;
    quint16 CardReference = 0;
    quint16 Clerk = 0; // the sale's clerk number before any department prefix
    QByteArray Authorisation;
    // The 220-byte till request record: mode 0xF020, card reference, clerk, the
    // authorisation at offset 52; every other byte 0.
    QByteArray Record() const;
    bool operator==(const TPaymentRequest&) const = default;
};

TPaymentRequest ReadPaymentRequest(const SaleImportState& s, const QByteArray& text);

// Hands the sale's completed payment request to the payments (`IImportPaymentRequests`);
// once started it is not started again for the same (terminal, sale, sale time, card
// reference, authorisation): a sale the till sends again settles nothing twice.
void StartPaymentRequest(const SaleImportState& s);
// Forgets the requests already handed on (tests).
void ResetPaymentRequests();

struct TSuiteOrderRequest {
    qint32 RequestCode = 0; // 0 the customer's event-day order (kind 20), 3 its summary (kind 22)
    quint16 Terminal = 0;
    KDMStruct Route;        // the requesting till's reply route
    qint32 Suite = 0;
    qint32 Customer = 0;
    quint16 Location = 0;
    qint32 Clerk = 0;
    QDateTime When;
    QByteArray Text;        // the event-order text (kind 20)
    QByteArray Record;      // 220 bytes, zero but for the word 2 at offset 8
};

// The finishing step of kinds 20 and 22 (`ISuiteOrderSales`): the request
// goes to `ISuiteOrderRequests`; an event-day order for a till not on
// line keeps the sale with the till (logged), so it is asked again rather than lost.
bool SuiteOrderFromSale(const SaleImportState& s);

// The text a till gets when its suite order request cannot be served here.
inline constexpr char kSuiteRequestRefused[] = "Suite request not available";

} // namespace bv
