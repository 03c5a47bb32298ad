#include "objects/support/suite_order_payment.h"

#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "objects/sales/card_number.h"
#include "core/activity_log.h"

#include <QDateTime>
#include <cmath>

namespace bv {

namespace {
ICardCharge* service_ = nullptr;
QString logFile_ = QStringLiteral("ZarodAvividodLog.tce");
const QString Rule = QStringLiteral("------------------------------");

void CardLog(const QString& line) { TApplicationManager::LogStringAndClose(logFile_, line); }

TCardPaymentResult Refuse(TCardPaymentResult result, const QString& text, QString* message)
{
    LogActivity(text, {.ReplaceLast = true, .Show = true});
    if (message)
        *message = text;
    return result;
}
} // namespace

void SetCardCharge(ICardCharge* service) { service_ = service; }
ICardCharge* CardCharge() { return service_; }
void SetCardLogFile(const QString& path) { logFile_ = path; }

TCardPaymentResult PerformCreditCardPayment(QSuiteOrderSummaryTransaction& payment, QSuiteOrderTransactionPaymentState newState, int till,
                                            double newAmount, QString* message)
{
    // A paid card is not voided and charged again: a second charge needs a payment of its own.
    if (payment.PaymentState == sotPaid)
        return Refuse(TCardPaymentResult::AlreadyPaid, QStringLiteral("The payment is already paid; it is not charged again."), message);
    const QString number = payment.CardNumberDecryted();
    if (number.isEmpty() || number.contains(QLatin1Char('*')))
        return Refuse(TCardPaymentResult::NoCard, QStringLiteral("The payment has no card number to charge."), message);
    if (!service_)
        return Refuse(TCardPaymentResult::NotHandled,
                      QStringLiteral("Card payments are not handled: no card service is installed. The payment is not charged."), message);

    const double amount = newAmount != 0 ? newAmount : payment.Amount;
    TCardChargeRequest request;
    request.Code = newState == sotPaid ? 0 : 3;
    request.Till = till;
    const int serverClerk = payment.Owner ? payment.Owner->ServerClerkID : 0;
    request.Clerk = BoScalar(QStringLiteral("QSuiteOrderSummaryTransaction.Clerk"),
                             BoSql{QStringLiteral("select LogicalID from tblClerk where ID = ?")}.Bind(serverClerk), QStringLiteral("LogicalID"))
                        .toInt();
    request.Cents = std::llround((amount + payment.TipAmount) * 100);
    request.SaleReference = payment.ID % 100000;
    request.CardNumber = number;
    request.CardExpiry = payment.CardExpiry;

    CardLog(Rule);
    CardLog(QStringLiteral("Date Time   : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    CardLog(QStringLiteral("Code        : ") + QString::number(request.Code));
    CardLog(QStringLiteral("Card Number : ") + ReturnCreditCardMasked(number));
    CardLog(QStringLiteral("Till        : ") + QString::number(till));
    CardLog(QStringLiteral("Sale #      : ") + QString::number(request.SaleReference));
    CardLog(QStringLiteral("Amount      : ") + QString::number(request.Cents));
    CardLog(QStringLiteral("Tip         : ") + TCommonConvert::FloatToStringFull(payment.TipAmount));

    TCardChargeOutcome outcome;
    try {
        outcome = service_->Charge(request);
    } catch (const std::exception& e) {
        outcome = {};
        outcome.Response = QString::fromUtf8(e.what());
    }
    const bool approved = outcome.Completed && outcome.Response.contains(QLatin1String("APPROVED"));
    CardLog(QStringLiteral("Approved    : ") + (approved ? QStringLiteral("Y") : QStringLiteral("N")));
    if (!approved) {
        CardLog(QStringLiteral("Receipt     : "));
        CardLog(outcome.Response);
        return Refuse(outcome.Completed ? TCardPaymentResult::Declined : TCardPaymentResult::Failed,
                      QStringLiteral("The card was not charged: ") + (outcome.Response.isEmpty() ? QStringLiteral("no answer") : outcome.Response),
                      message);
    }
    CardLog(QStringLiteral("Auth        : ") + outcome.AuthCode);
    CardLog(QStringLiteral("Expiry      : ") + outcome.CardExpiry);
    CardLog(Rule);
    payment.Amount = amount;
    payment.PaymentState = newState;
    payment.CardAuth = outcome.AuthCode;
    payment.Notes += QStringLiteral("  ") + outcome.Response;
    payment.SetChanged();
    if (!payment.Save())
        return Refuse(TCardPaymentResult::Failed, QStringLiteral("The card was charged but the payment could not be saved."), message);
    if (message)
        message->clear();
    return TCardPaymentResult::Approved;
}

QString PaymentStateAsString(const QSuiteOrderSummaryTransaction& payment)
{
    if (!payment.MediaIsCreditCard)
        return {};
    switch (payment.PaymentState) {
    case sotPreAuth: return QStringLiteral("Prior Authed");
    case sotPaid: return QStringLiteral("Paid");
    default: return QStringLiteral("Pending");
    }
}

} // namespace bv
