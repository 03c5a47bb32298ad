#include "payments/card_providers.h"

#include "core/activity_log.h"
#include "links/link_log.h"
#include "payments/approval_program.h"
#include "payments/chip_pin.h"
#include "payments/feed_gateway.h"
#include "payments/freedompay.h"
#include "payments/provider_exchange.h"
#include "payments/request_paths.h"
#include "payments/tip_reversal.h"

#include <cstring>

namespace bv {

namespace {

constexpr int kCardText = 20;

// The number in characters 11 to 15 of `text` (its digits only).
qint32 NumberAt11(const QByteArray& text)
{
    QByteArray digits;
    for (const char c : text.mid(10, 5))
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.toInt();
}

// What every provider's caller prepares: no local approval, the references, the card field.
void Prepare(fTrans_Thread_Call& t, const QByteArray& cardData)
{
    t.LocalApproval = 0;
    t.ReplyReference = t.Request.Word(2);
    t.TransactionReference = t.Request.Word(2);
    t.CardData = cardData;
    std::memcpy(t.Approval.Bytes + 5, RightField(cardData.trimmed(), 16).constData(), 16);
}

void LogRequest(fTrans_Thread_Call& t)
{
    t.TraceRequest(QStringLiteral("Sale SubTotal: "), QStringLiteral("Tax total: "),
                   {QStringLiteral("Card Data Length: %1").arg(t.CardData.size())});
}

} // namespace

const quint8* TCardProviders::ApprovalProgramStep(fTrans_Thread_Call& t)
{
    return RunApprovalProgram(t);
}

const quint8* TCardProviders::ProviderDispatch(fTrans_Thread_Call& t)
{
    const quint16 mode = t.Mode;
    if (IsTipReversalMode(mode))
        return RunTipReversal(t, *this);
    if (IsRequestPathMode(mode))
        return RunRequestPath(t, *this);
    const QByteArray cardText = t.Request.Text(kCardText, 100);
    if (mode >= 9550 && mode <= 9560) {
        // Only 9550 and 9552 take the card data whole; the others its 16-character field.
        if (mode != 9550 && mode != 9552)
            t.Request.Bytes[36] = 0;
        Prepare(t, AccountDigits(t.Request.Text(kCardText, 100)));
        if (mode == 9554)
            t.TransactionReference = EarlierApprovalNumber(t.Request);
        LogRequest(t);
        const bool balanceKind = mode == 9552 || mode == 9553 || mode == 9560;
        return RunFeedTransaction(t, balanceKind ? 3 : 0);
    }
    if (mode >= 9956 && mode <= 9960) {
        if (mode != 9956 && mode != 9958)
            t.Request.SetText(kCardText, 100, cardText.left(16));
        Prepare(t, LeadingDigits(t.Request.Text(kCardText, 100)));
        if (mode == 9960) {
            t.Mode = 0xF009;
            t.TransactionReference = EarlierApprovalNumber(t.Request);
        }
        LogRequest(t);
        return RunFreedomPay(t);
    }
    if (mode >= 9971 && mode <= 9975) {
        t.ReconnectState = -1;
        Prepare(t, LeadingDigits(cardText));
        if (mode == 9975) {
            t.Mode = 0xF009;
            t.TransactionReference = NumberAt11(cardText);
        }
        LogRequest(t);
        return RunChipPin(t);
    }
    return t.RefuseUnknownMode();
}

void LogUnencryptedProviders()
{
    if (ProviderSettingExists(QStringLiteral("CC_FEED_SSL")) &&
        ProviderSettingInteger(QStringLiteral("CC_FEED_SSL"), 1) == 0 &&
        !ProviderSettingText(QStringLiteral("CC_FEED_HOST")).trimmed().isEmpty())
        LogActivity(QStringLiteral("Card gateway: CC_FEED_SSL is 0, ignored: card data to %1 goes over TLS")
                        .arg(ProviderSettingText(QStringLiteral("CC_FEED_HOST")).trimmed()));
    if (!ProviderSettingText(QStringLiteral("CC_FreedomPay_HOST")).trimmed().isEmpty())
        LogActivity(QStringLiteral("FreedomPay: card data to %1 goes unencrypted (plain TCP)")
                        .arg(ProviderSettingText(QStringLiteral("CC_FreedomPay_HOST")).trimmed()));
}

} // namespace bv
