#pragma once
// Charging a suite order's card payment. The charge itself belongs to the card service, a seam
// its owner fills at start-up; until it is filled every charge is refused with a clear message
// and nothing is recorded as paid. A payment already paid is never charged again, a declined or
// failed charge changes nothing on the payment, and the card log carries masked numbers only.

#include "objects/sales/suite_order_summary.h"

#include <QString>

namespace bv {

// One request to the card service: code 0 a sale, 3 a pre-authorisation.
struct TCardChargeRequest {
    int Code = 0;
    int Till = 0, Clerk = 0;
    qint64 Cents = 0; // amount and tip
    int SaleReference = 0;
    QString CardNumber, CardExpiry; // the full number: for the service only
};

struct TCardChargeOutcome {
    bool Completed = false; // false: the service could not be reached or failed
    QString Response;       // approved when it holds "APPROVED"
    QString AuthCode, CardExpiry;
};

class ICardCharge {
public:
    virtual ~ICardCharge() = default;
    virtual TCardChargeOutcome Charge(const TCardChargeRequest& request) = 0;
};

// The card service of the process (nullptr: none; charges are refused).
void SetCardCharge(ICardCharge* service);
ICardCharge* CardCharge();
// The card log ("ZarodAvividodLog.tce" in the program folder unless set).
void SetCardLogFile(const QString& path);

enum class TCardPaymentResult { Approved, Declined, Failed, NotHandled, AlreadyPaid, NoCard };

// Charges the payment's card for `newAmount` (0: its amount) with its tip and, when approved,
// records the new state, the authorisation and the response, and saves the payment. Any other
// outcome leaves the payment as it was; `message` says why.
TCardPaymentResult PerformCreditCardPayment(QSuiteOrderSummaryTransaction& payment, QSuiteOrderTransactionPaymentState newState, int till,
                                            double newAmount, QString* message = nullptr);

// "Pending", "Prior Authed" or "Paid" for a card media; empty for any other.
QString PaymentStateAsString(const QSuiteOrderSummaryTransaction& payment);

} // namespace bv
