// External-order payments: media, totals, masked and enciphered card numbers, card charges
// through the card check, each attempt logged to "ExternalOrderLog.tce".

#include "objects/support/external_order.h"

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "objects/sales/card_number.h"
#include "objects/sales/clerk_security.h"
#include "platform/exception.h"
#include "core/activity_log.h"

#include <atomic>

namespace bv {

namespace {

double Round2(double value) { return TCommonMath::RoundDecimal(value, 2); }

const QString kTable = QStringLiteral("tblExternalOrderTransaction");
const QString kCardColumn = QStringLiteral("CardNumberEncrypted");
const QString kLogFile = QStringLiteral("ExternalOrderLog.tce");
const QString kRule = QStringLiteral("------------------------------");
constexpr int InvoiceMediaLogicalID = 9992;

std::atomic<IExternalOrderCardCheck*> g_cardCheck{nullptr};

void Log(const QString& line) { TApplicationManager::LogStringAndClose(kLogFile, line); }

} // namespace

void SetExternalOrderCardCheck(IExternalOrderCardCheck* check) { g_cardCheck = check; }
IExternalOrderCardCheck* ExternalOrderCardCheck() { return g_cardCheck; }

const QDeclaration<QExternalOrderTransaction>& QExternalOrderTransaction::Declaration()
{
    static const auto d = [] {
        using P = QExternalOrderTransaction;
        QDeclaration<P> d(kTable, QStringLiteral("EOT"), QStringLiteral("ExternalOrderTransaction"));
        d.Integer(QStringLiteral("ExternalOrderID"), &P::ExternalOrderID)
            .Integer(QStringLiteral("MediaID"), &P::MediaID)
            .Value<QExternalOrderTransactionPaymentState>(QStringLiteral("PaymentState"), &P::PaymentState, [](const TBASEField& f) {
                const int state = f.AsInteger();
                return state == eotPreAuth || state == eotPaid ? QExternalOrderTransactionPaymentState(state) : eotNone;
            })
            .Real(QStringLiteral("Amount"), &P::Amount)
            .Real(QStringLiteral("TipAmount"), &P::TipAmount)
            .DateTime(QStringLiteral("DateCreated"), &P::DateCreated)
            .Text(QStringLiteral("CardNumber"), &P::CardNumber)
            .Text(QStringLiteral("CardExpiry"), &P::CardExpiry)
            .Text(QStringLiteral("CardAuth"), &P::CardAuth)
            .Text(QStringLiteral("CardName"), &P::CardName)
            .Text(QStringLiteral("Notes"), &P::Notes)
            .Join(QStringLiteral("left outer join tblMedia M on (M.ID = EOT.MediaID)"))
            .Keep(&P::Order);
        d.When(qfDescription)
            .From(QStringLiteral("M"))
            .Text(QStringLiteral("Description"), &P::MediaDescription)
            .Boolean(QStringLiteral("IsCreditCard"), &P::MediaIsCreditCard)
            .Integer(QStringLiteral("LogicalID"), &P::MediaLogicalID);
        return d;
    }();
    return d;
}

QString QExternalOrderTransaction::DisplayString() const
{
    return MediaDescription + QStringLiteral("  ($") + QString::number(Amount) + QLatin1Char(')');
}

QString QExternalOrderTransaction::PaymentStateAsString() const
{
    if (!MediaIsCreditCard)
        return {};
    switch (PaymentState) {
    case eotPreAuth: return QStringLiteral("Prior Authed");
    case eotPaid: return QStringLiteral("Paid");
    default: return QStringLiteral("Pending");
    }
}

void QExternalOrderTransaction::UpdateCardNumber()
{
    if (CardNumber.contains(QLatin1Char('*')) && ID != 0)
        CardNumber = TClerkSecurityHandler().GetCreditCard(kTable, kCardColumn, ID, 0);
}

QString QExternalOrderTransaction::CardNumberDecrypted()
{
    UpdateCardNumber();
    return CardNumber;
}

QVariantList QExternalOrderTransaction::Arguments() const
{
    return {MediaID, Amount, TipAmount, int(PaymentState), ReturnCreditCardMasked(CardNumber), CardExpiry, CardAuth, CardName, Notes};
}

void QExternalOrderTransaction::InsertObject()
{
    ID = QCreate(QStringLiteral("QExternalOrderTransaction.InsertObject"), QStringLiteral("qm_tblExternalOrderTransaction_Create"),
                 QVariantList{ExternalOrderID} + Arguments());
}

void QExternalOrderTransaction::UpdateObject()
{
    QRunProcedure(QStringLiteral("QExternalOrderTransaction.UpdateObject"), QStringLiteral("qm_tblExternalOrderTransaction_Update"),
                  QVariantList{ID} + Arguments());
}

void QExternalOrderTransaction::DeleteObject()
{
    QRunProcedure(QStringLiteral("QExternalOrderTransaction.DeleteObject"), QStringLiteral("qm_tblExternalOrderTransaction_Delete"),
                  {ID});
}

void QExternalOrderTransaction::DoAfterSave()
{
    if (CardNumber.isEmpty() || CardNumber.contains(QLatin1Char('*')) || ID == 0)
        return;
    if (!TClerkSecurityHandler().SaveCreditCard(kTable, kCardColumn, CardNumber, ID, 0))
        LogActivity(QStringLiteral("External order payment %1: the card number could not be stored").arg(ID), {.Show = true});
}

TExternalOrderCardOutcome QExternalOrderTransaction::CardRequest(int code, int till, int clerkLogicalID, const QString& saleText, bool flag)
{
    TExternalOrderCardRequest request;
    request.Code = code;
    request.Till = till;
    request.ClerkLogicalID = clerkLogicalID;
    request.SaleText = saleText;
    request.Cents = qRound64((Amount + TipAmount) * 100.0);
    request.Tip = TipAmount;
    request.CardNumber = CardNumberDecrypted();
    request.CardExpiry = CardExpiry;
    request.Flag = flag;

    Log(kRule);
    Log(QStringLiteral("Date Time   : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    Log(QStringLiteral("Code        : %1").arg(code));
    Log(QStringLiteral("Card Number : ") + ReturnCreditCardMasked(request.CardNumber));
    Log(QStringLiteral("Till        : %1").arg(till));
    Log(QStringLiteral("Sale #      : ") + saleText);
    Log(QStringLiteral("Amount      : %1").arg(request.Cents));
    Log(QStringLiteral("Tip         : ") + QString::number(TipAmount));

    TExternalOrderCardOutcome outcome;
    if (IExternalOrderCardCheck* check = ExternalOrderCardCheck()) {
        try {
            outcome = check->Check(request);
        } catch (const std::exception& e) {
            outcome = {TCardCheckResult::Failed, {}, {}, QString::fromUtf8(e.what())};
        }
    } else {
        outcome.Message = QStringLiteral("Card payments are not handled here yet: no card check is set up.");
    }
    const bool approved = outcome.Result == TCardCheckResult::Approved;
    Log(QStringLiteral("Approved    : ") + (approved ? QStringLiteral("Y") : QStringLiteral("N")));
    if (!outcome.Message.isEmpty())
        Log(QStringLiteral("Message     : ") + outcome.Message);
    Log(QStringLiteral("Receipt     : "));
    Log(outcome.Receipt);
    Log(QStringLiteral("Auth        : ") + outcome.AuthCode);
    Log(kRule);
    return outcome;
}

bool QExternalOrderTransaction::PerformCreditCardPayment(QExternalOrderTransactionPaymentState newState, int till, double amount, bool flag)
{
    // A paid payment stays paid: voiding and charging it again could leave it charged twice
    // or not at all.
    if (PaymentState == eotPaid) {
        LogActivity(QStringLiteral("External order payment %1 is paid already; it is not charged again.").arg(ID), {.Show = true});
        return false;
    }
    int clerkLogicalID = 0;
    if (Order && Order->ClerkID != 0)
        clerkLogicalID = BoScalar(QStringLiteral("QExternalOrderTransaction.PerformCreditCardPayment"),
                                  BoSql{QStringLiteral("select LogicalID from tblClerk where ID = ?")}.Bind(Order->ClerkID),
                                  QStringLiteral("LogicalID"))
                             .toInt();
    const double previousAmount = Amount;
    if (amount != 0)
        Amount = amount;
    const TExternalOrderCardOutcome outcome = CardRequest(newState == eotPaid ? 0 : 3, till, clerkLogicalID, QStringLiteral("1"), flag);
    if (outcome.Result != TCardCheckResult::Approved) {
        Amount = previousAmount;
        LogActivity(QStringLiteral("External order payment %1: the card was %2%3")
                        .arg(ID)
                        .arg(outcome.Result == TCardCheckResult::Declined ? QStringLiteral("declined") : QStringLiteral("not charged"))
                        .arg(outcome.Message.isEmpty() ? QString() : QStringLiteral(": ") + outcome.Message),
                    {.Show = true});
        return false;
    }
    Notes = Notes + QStringLiteral("  ") + outcome.Receipt;
    CardAuth = outcome.AuthCode;
    PaymentState = newState;
    SetChanged();
    Save();
    return true;
}

double QmgrExternalOrderTransaction::CalculatedTotalInvoice() const
{
    return Round2(Sum([](const QExternalOrderTransaction& t) {
        return t.IsNotRemoved() && t.MediaLogicalID == InvoiceMediaLogicalID ? t.CalculatedTotalPayment() : 0.0;
    }));
}

double QmgrExternalOrderTransaction::CalculatedTotalPayment() const
{
    return Round2(Sum([](const QExternalOrderTransaction& t) {
        return t.IsNotRemoved() && (t.PaymentState == eotPaid || !t.MediaIsCreditCard) ? t.CalculatedTotalPayment() : 0.0;
    }));
}

double QmgrExternalOrderTransaction::CalculatedTotalTip() const
{
    return Round2(Sum([](const QExternalOrderTransaction& t) { return t.IsNotRemoved() ? t.TipAmount : 0.0; }));
}

} // namespace bv
