#include "payments/tip_reversal.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "objects/sales/tag.h"
#include "objects/sales/tip.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "payments/drink_limit.h"
#include "payments/feed_gateway.h"
#include "payments/freedompay.h"
#include "payments/provider_exchange.h"
#include "payments/store_tip.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>

namespace bv {

namespace {

constexpr int kCardText = 20;
constexpr int kExpiry = 36;
constexpr int kAuthNumber = 52;
constexpr int kLongestCard = 40;

QString Num(qint64 v)
{
    return QString::number(v);
}

QString TillRef(const fTrans_Thread_Call& t)
{
    return Num(t.TillNumber) + QStringLiteral(", Ref#: ") + Num(t.Request.Word(2));
}

const quint8* DeclineAndEnd(fTrans_Thread_Call& t, const QByteArray& text)
{
    const quint8* reply = t.Decline(text);
    t.EndTrace();
    return reply;
}

const quint8* NotFound(fTrans_Thread_Call& t)
{
    t.AddLog(QStringLiteral("Unable to find tip record for Till: ") + TillRef(t));
    return DeclineAndEnd(t, "Unable to find original record");
}

const quint8* BailedOut(fTrans_Thread_Call& t)
{
    t.AddLog(QStringLiteral("Bailed out when trying to find tip record for Till: ") + TillRef(t));
    return DeclineAndEnd(t, "Error: finding original record");
}

QByteArray Digits(const QByteArray& text)
{
    QByteArray digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// Whether a reply record the approval-program stage returned is an approval (result 0xF346,
// 0xF746 or 0xFF46; a decline carries 70).
bool IsApproval(const quint8* reply, const fTrans_Thread_Call& t)
{
    return reply && t.ReplyLength() > int(sizeof t.Decline_.Bytes) && reply[3] == 0x46 && reply[4] != 0;
}

// The request rewritten from the stored payment for the approval-program stage: the mode of its
// state, its amount and card. The 16-byte field takes at most 16 characters; the stage gets the
// whole number (a gift card of up to 40 characters, a 19-digit card) in the card data.
void RewriteForApprovalStage(fTrans_Thread_Call& t, int state, qint32 amount, const QByteArray& card,
                             const QByteArray& expiry, qint32 saleTotal)
{
    const quint16 mode = ReversalModeOfState(state);
    t.Request.SetWord(0, mode);
    t.Mode = mode;
    t.Request.SetLong(8, saleTotal);
    t.Request.SetLong(12, amount);
    t.Request.SetText(kCardText, 16, card.left(16));
    if (state != tsGiftCard)
        t.Request.SetText(kExpiry, 16, expiry.left(16));
    t.CardData = card.left(kLongestCard);
    t.HandOverToApprovalStage();
}

// ---- Database branch (tblTips through the tips objects)

// Claims the row for this request; false when another request holds it or it is reversed.
bool ClaimTip(int id)
{
    BoQueryPtr q = BoRun(QStringLiteral("ClaimTip"),
                         BoSql{QStringLiteral("update tblTips set ReversalClaim = 1 where ID = ? and ReversalClaim = 0 "
                                              "and COALESCE(Handled, 'N') <> 'D'")}
                             .Bind(id));
    return q && q->IsSuccessful() && q->GetRowsAffected() == 1;
}

// The outcome, and the claim let go.
void RecordOutcome(fTrans_Thread_Call& t, int id, TEnumTipHandledState handled, int state = -1)
{
    BoSql sql{state >= 0 ? QStringLiteral("update tblTips set Handled = ?, State = ?, ReversalClaim = 0 where ID = ?")
                          : QStringLiteral("update tblTips set Handled = ?, ReversalClaim = 0 where ID = ?")};
    sql.Bind(ReturnTipHandledStateAsChar(handled));
    if (state >= 0)
        sql.Bind(state);
    sql.Bind(id);
    BoQueryPtr q = BoRun(QStringLiteral("RecordTipReversal"), sql);
    if (!q || !q->IsSuccessful() || q->GetRowsAffected() != 1)
        t.AddLog(QStringLiteral("Tip record %1 not marked %2").arg(id).arg(ReturnTipHandledStateAsChar(handled)));
    else
        t.AddLog(QStringLiteral("Tip record %1 marked %2").arg(id).arg(ReturnTipHandledStateAsChar(handled)));
}

// The newest row of the till and reference in the window that matches the request's card and
// amount and is not reversed yet.
struct TFoundTip {
    int ID = 0, TillID = 0, RefID = 0, Mode = 0, State = 0;
    TEnumTipHandledState Handled = thsUnhandled;
    qint32 Tendered = 0, TipAmount = 0;
    QString CardNumber, ExpiryString;
};

std::optional<TFoundTip> FindTip(fTrans_Thread_Call& t, const TTill& till)
{
    TmgrTip tips;
    tips.ReferenceFlag = false;
    TfltTip* f = tips.Flt();
    f->From = PaymentNow().addDays(t.Mode == 0xF023 ? -5 : -1);
    f->TillID = till.ID;
    f->RefID = t.Request.Word(2);
    tips.Load();
    const QString card = QString::fromLatin1(t.Request.Text(kCardText, 16)).trimmed();
    const qint32 tendered = t.Request.Long(12);
    const TTip* best = nullptr;
    for (int i = 0; i < tips.GetCount(); ++i) {
        const TTip* tip = tips.GetItem(i);
        if (tip->Handled == thsDeleted)
            continue;
        if (!card.isEmpty() && tip->CardNumber.trimmed() != card)
            continue;
        if (tendered != 0 && tip->Tendered + tip->TipAmount != tendered)
            continue;
        if (!best || tip->ID > best->ID)
            best = tip;
    }
    if (!best)
        return std::nullopt;
    return TFoundTip{best->ID,       best->TillID,   best->RefID,     best->Mode,      int(best->State),
                     best->Handled,  best->Tendered, best->TipAmount, best->CardNumber, best->ExpiryString};
}

// The till logical id of a tips row's till.
quint16 TillOfTip(const TFoundTip& tip)
{
    TTill till;
    till.ID = tip.TillID;
    if (tip.TillID != 0)
        till.Load();
    return quint16(till.LogicalID);
}

// Points the request at the stored payment for a provider's reversal.
void PointAtPayment(fTrans_Thread_Call& t, const TFoundTip& tip, const QByteArray& card, qint32 amount)
{
    t.TillNumber = TillOfTip(tip);
    t.ApprovalTerminalId = t.TillNumber;
    t.Request.SetText(kCardText, int(card.size()) + 1, card);
    t.Request.SetLong(12, amount);
    t.Request.SetWord(2, quint16(tip.RefID));
    t.ReplyReference = quint16(tip.RefID);
    t.TransactionReference = quint16(tip.RefID);
    t.LocalApproval = 0;
}

bool RefundTag(fTrans_Thread_Call& t, const TFoundTip& tip)
{
    const QString code = tip.CardNumber.trimmed();
    if (code.isEmpty())
        return false;
    TmgrTag tags;
    tags.Flt()->Code = code;
    tags.Load();
    if (tags.GetCount() == 0)
        return false;
    TTag tag;
    tag.ID = tags.GetItem(0)->ID;
    tag.Load();
    if (!tag.DB()->IsLoaded())
        return false;
    tag.IncrementPending = true;
    tag.IncrementAmount = (tip.Tendered + tip.TipAmount) * 0.01;
    tag.SkipCreditCheck = true;
    tag.SkipHistory = false;
    tag.HistorySaleID = 0;
    tag.HistoryClerkID = t.Request.Word(4);
    tag.HistoryMachineName = QSysInfo::machineHostName();
    tag.HistoryTillLogicalID = TillOfTip(tip);
    return tag.Save();
}

const quint8* DatabaseBranch(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    TTill till;
    till.LogicalID = t.TillNumber;
    FindOrLoadTill(till);
    if (!till.DB()->IsLoaded())
        return DeclineAndEnd(t, "Undefined Till");
    const std::optional<TFoundTip> found = FindTip(t, till);
    if (!found)
        return NotFound(t);
    const TFoundTip& tip = *found;
    if (!ClaimTip(tip.ID)) {
        t.AddLog(QStringLiteral("Tip record %1 is being reversed already").arg(tip.ID));
        t.EndTrace();
        return nullptr;
    }
    t.AddLog(QStringLiteral("Tip record %1 found, mode %2").arg(tip.ID).arg(tip.Mode));
    const QByteArray card = tip.CardNumber.trimmed().toLatin1();
    bool done = false;
    try {
        const quint8* reply = nullptr;
        if (tip.Mode >= 9956 && tip.Mode <= 9960) {
            PointAtPayment(t, tip, card, -tip.Tendered);
            t.CardData = LeadingDigits(card);
            reply = RunFreedomPay(t, &done);
        } else if (tip.Mode >= 9550 && tip.Mode <= 9560) {
            const QByteArray shown = card.rightJustified(16, ' ');
            PointAtPayment(t, tip, shown, -(tip.Tendered + tip.TipAmount));
            t.CardData = Digits(shown).left(kCardFieldSize);
            reply = RunFeedTransaction(t, tip.Mode == 9552 || tip.Mode == 9560 ? 4 : 1, &done);
        } else if (tip.Mode >= 9500 && tip.Mode <= 9504) {
            done = RefundTag(t, tip);
            if (!done)
                t.AddLog(QStringLiteral("Tag of tip record %1 not refunded").arg(tip.ID));
        } else if (tip.Handled == thsAddCC) {
            RecordOutcome(t, tip.ID, thsDeleted, tsTipped);
            t.EndTrace();
            return nullptr;
        } else {
            RewriteForApprovalStage(t, tip.State, tip.Tendered + tip.TipAmount, card, tip.ExpiryString.toLatin1(),
                                    tip.Tendered + tip.TipAmount);
            // The stage marks the row itself: deleted once approved, delete-failed when refused.
            t.VoidTipID = tip.ID;
            reply = stages.ApprovalProgramStep(t);
            done = IsApproval(reply, t);
        }
        RecordOutcome(t, tip.ID, done ? thsDeleted : thsDeleteFail);
        t.EndTrace();
        return reply;
    } catch (...) {
        RecordOutcome(t, tip.ID, thsDeleteFail);
        throw;
    }
}

// ---- File mode (the local store's tblTips)

const quint8* LocalBranch(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    std::optional<TLocalConnection> local;
    qint64 id = 0;
    QByteArray card, expiry;
    int state = 0;
    qint32 saleTotal = 0, tendered = 0;
    try {
        local.emplace(QStringLiteral("SRDatabase"));
        // From the start of yesterday, bound as the store writes its times.
        const QString from = PaymentNow().date().addDays(-1).startOfDay().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QSqlQuery q = local->Run(
            QStringLiteral("select ID, State, SaleTotal, Tendered, CardNumber, CardNumberEncrypted, ExpiryEncrypted "
                           "from tblTips where DateTime >= ? and TillID = ? and RefID = ? "
                           "and COALESCE(Handled, 'N') not in ('D', 'P') order by DateTime, ID"),
            {from, int(t.TillNumber), int(t.Request.Word(2))});
        if (!q.next())
            return NotFound(t);
        id = q.value(0).toLongLong();
        state = q.value(1).toInt();
        saleTotal = q.value(2).toInt();
        tendered = q.value(3).toInt();
        const QByteArray key = LocalCardKey(local->Name());
        const auto number = OpenCardValue(key, q.value(5).toByteArray(), id);
        const auto date = OpenCardValue(key, q.value(6).toByteArray(), id);
        q.finish();
        if (key.isEmpty() || !number)
            throw std::runtime_error("card number not readable");
        card = number->trimmed();
        expiry = date.value_or(QByteArray());
        QSqlQuery claim = local->Run(
            QStringLiteral("update tblTips set Handled = 'P' where ID = ? and COALESCE(Handled, 'N') not in ('D', 'P')"),
            {id});
        if (claim.numRowsAffected() != 1) {
            t.AddLog(QStringLiteral("Tip record %1 is being reversed already").arg(id));
            t.EndTrace();
            return nullptr;
        }
    } catch (const std::exception&) {
        return BailedOut(t);
    }
    t.AddLog(QStringLiteral("Tip record %1 found").arg(id));
    RewriteForApprovalStage(t, state, tendered, card, expiry, saleTotal);
    const quint8* reply = nullptr;
    bool approved = false;
    try {
        reply = stages.ApprovalProgramStep(t);
        approved = IsApproval(reply, t);
    } catch (...) {
        approved = false;
    }
    // Marked only once the stage has answered: reversed, or open to another try.
    try {
        if (approved)
            local->Run(QStringLiteral("update tblTips set State = 2, Handled = 'D' where ID = ?"), {id});
        else
            local->Run(QStringLiteral("update tblTips set Handled = 'F' where ID = ?"), {id});
        t.AddLog(QStringLiteral("Tip record %1 marked %2").arg(id).arg(QLatin1String(approved ? "D" : "F")));
    } catch (const std::exception& e) {
        t.AddLog(QStringLiteral("Tip record %1 not marked: %2").arg(id).arg(QString::fromUtf8(e.what())));
    }
    t.EndTrace();
    return reply;
}

} // namespace

bool IsTipReversalMode(quint16 mode)
{
    return mode >= 0xF020 && mode <= 0xF024;
}

quint16 ReversalModeOfState(int state)
{
    switch (state) {
    case tsNotTipped:
        return 0xF020;
    case tsDebit:
        return 0xF022;
    case tsGiftCard:
        return 0xF024;
    default:
        return 0xF021;
    }
}

const quint8* RunTipReversal(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    t.UseDeclineStruct = true;
    t.ReplyReference = t.Request.Word(2);
    t.ReplyNumber = t.Request.Word(2);
    // Made by the server: no reply reaches a till.
    if (t.RepliesWanted == 0)
        t.SendCallback = nullptr;
    t.AuthNumber = t.Request.Text(kAuthNumber, 16);
    t.TraceRequest(QStringLiteral("Sale Total: "), QStringLiteral("TaxTotal: "),
                   {QStringLiteral("AuthNum: ") + QString::fromLatin1(t.AuthNumber)});
    // Without a reference any payment of the till would do: none is reversed.
    if (t.Request.Word(2) == 0)
        return DeclineAndEnd(t, "Error: finding original record");
    return IsDatabaseMode() ? DatabaseBranch(t, stages) : LocalBranch(t, stages);
}

} // namespace bv
