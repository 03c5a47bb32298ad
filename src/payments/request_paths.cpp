#include "payments/request_paths.h"

#include "core/activity_log.h"
#include "core/numbers.h"
#include "intake/loyalty_lines.h"
#include "objects/sales/tag.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "payments/loyalty_module.h"
#include "payments/provider_exchange.h"
#include "payments/stored_value.h"
#include "platform/exception.h"
#include "platform/text8.h"
#include "platform/threads.h"

#include <QSysInfo>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <optional>

namespace bv {

namespace {

constexpr int kCardText = 20;
constexpr int kExpiry = 36;
constexpr int kAuthNumber = 52;
constexpr quint8 kApprovedCode = 0xF3; // with 'F': result 0xF346

QString CardLengthLine(qsizetype n)
{
    return QStringLiteral("Card Data Length: %1").arg(n);
}

QString What(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Every path answers with the decline record carrying the request's reference.
void EnterPath(fTrans_Thread_Call& t)
{
    t.UseDeclineStruct = true;
    t.ReplyReference = t.Request.Word(2);
}

const quint8* DeclineAndEnd(fTrans_Thread_Call& t, const QByteArray& text, int room = 32)
{
    const quint8* reply = t.Decline(text, room);
    t.EndTrace();
    return reply;
}

} // namespace

bool IsRequestPathMode(quint16 mode)
{
    return mode == 0xF00A || mode == 0xF00C || mode == 0xF00D || mode == 0xF00E || mode == 0xF010 ||
           (mode >= 9500 && mode <= 9504);
}

const quint8* RunRequestPath(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    switch (t.Mode) {
    case 0xF00A:
    case 0xF00C:
        return RunMemberCard(t, stages);
    case 0xF00D:
        return RunStoredValueBalance(t);
    case 0xF00E:
    case 0xF010:
        return RunStoredValuePurchase(t, stages);
    default:
        return RunTagPayment(t);
    }
}

// ---- Member stored card

const quint8* RunMemberCard(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    EnterPath(t);
    const qint32 member = t.Request.Long(kCardText);
    t.TraceRequest(QStringLiteral("Sale Total: "), QStringLiteral("TaxTotal: "),
                   {QStringLiteral("MemberID: %1").arg(member)});
    try {
        t.EntryCode = 1;
        std::optional<VLSCCDetails> details;
        RunInMainThread([&] { details = CallRequestCCDetails(member); });
        // Control characters count before cleaning; a number that is nothing but them is none.
        const QByteArray number =
            details ? StripNonPrintable(details->CCNumber).toLatin1() : QByteArray();
        if (!details || details->CCNumber.size() <= 5 || number.isEmpty()) {
            t.Decline("No CC support");
            return t.Decline_.Bytes;
        }
        t.Request.SetText(kCardText, 16, number.left(16));
        // The stage gets every digit: a 19-digit card cut to 16 would name another card.
        t.CardData = number.left(kCardFieldSize);
        t.AddLog(CardLengthLine(number.size()));
        t.Request.SetText(kExpiry, 16, StripNonPrintable(details->CCExpiry).toLatin1().left(16));
        t.Request.Bytes[kAuthNumber] = 0;
        const quint16 mode = t.Mode == 0xF00A ? 0xF006 : 0xF008;
        t.Mode = mode;
        t.Request.SetWord(0, mode);
        t.HandOverToApprovalStage();
    } catch (const std::exception&) {
        // dropped: the stage answers the request as it stands
    }
    return stages.ApprovalProgramStep(t);
}

// ---- Stored value

const quint8* RunStoredValueBalance(fTrans_Thread_Call& t)
{
    EnterPath(t);
    t.CardData = t.Request.Text(kCardText, kCardFieldSize);
    t.TraceRequest(QStringLiteral("Sale Total: "), QStringLiteral("TaxTotal: "), {CardLengthLine(t.CardData.size())});
    try {
        const TStoredValueOptions options = StoredValueOptions(t.TillNumber);
        const QByteArray account = StoredValueAccountNumber(t.CardData, options.Suffix);
        int32_t balance = t.Request.Long(12);
        t.StoredValueResult = StoredValueGetBalance(account, balance, options.Location);
        QString text;
        if (t.StoredValueResult != 0) {
            text = StoredValueErrorText(t.StoredValueResult);
        } else {
            t.Request.SetLong(12, balance);
            text = QStringLiteral("Balance") + CurrencyText(balance * 0.01).rightJustified(9, QLatin1Char(' '));
        }
        t.SendReplyText(text);
        t.EndTrace();
    } catch (const std::exception&) {
        // dropped; the thread refuses a request left without an answer
    }
    return nullptr;
}

const quint8* RunStoredValuePurchase(fTrans_Thread_Call& t, IPaymentStages& stages)
{
    t.LocalApproval = 0;
    EnterPath(t);
    t.CardData = t.Request.Text(kCardText, kCardFieldSize);
    t.TraceRequest(QStringLiteral("Sale SubTotal: "), QStringLiteral("Alcohol Subtotal: "),
                   {CardLengthLine(t.CardData.size())});
    const qint64 sale = t.Request.Long(8);
    const qint64 alcohol = t.Request.Long(16);
    const qint32 tendered = t.Request.Long(12);
    // In 64 bits: the totals of a till never overflow the test.
    if (sale - alcohol < tendered)
        return DeclineAndEnd(t, "Unable to Purchase Alcohol");

    const TStoredValueOptions options = StoredValueOptions(t.TillNumber);
    const QByteArray account = StoredValueAccountNumber(t.CardData, options.Suffix);
    try {
        t.StoredValueResult = StoredValuePost(account, tendered, options.Location);
    } catch (const std::exception& e) {
        t.AddLog(QStringLiteral("Diebold exception: ") + What(e));
        LogActivity(QStringLiteral("Stored value %1 of %2 on account %3 unconfirmed")
                        .arg(tendered < 0 ? QStringLiteral("credit") : QStringLiteral("debit"))
                        .arg(tendered)
                        .arg(MaskAccount(account)));
        return stages.ApprovalProgramStep(t);
    } catch (...) {
        t.AddLog(QStringLiteral("Diebold exception: "));
        LogActivity(QStringLiteral("Stored value %1 of %2 on account %3 unconfirmed")
                        .arg(tendered < 0 ? QStringLiteral("credit") : QStringLiteral("debit"))
                        .arg(tendered)
                        .arg(MaskAccount(account)));
        return stages.ApprovalProgramStep(t);
    }
    if (t.StoredValueResult != 0)
        return DeclineAndEnd(t, ToWin1252(StoredValueErrorText(t.StoredValueResult)));

    // The library took the money: the till is told so whatever follows.
    std::memset(t.Approval.Bytes, 0, sizeof t.Approval.Bytes);
    qToLittleEndian<quint16>(quint16(t.ReplyReference), t.Approval.Bytes + 1);
    t.Approval.Bytes[3] = 0x46;
    t.Approval.Bytes[4] = kApprovedCode;
    std::memcpy(t.Approval.Bytes + 5, t.CardData.left(16).leftJustified(16, ' ').constData(), 16);
    std::memset(t.Approval.Bytes + 21, ' ', 32);
    t.ApprovalLengthAdjustment = 16;
    t.AddLog(QStringLiteral("Sending approval"));
    t.SendLongApproval();
    t.EndTrace();
    return t.Approval.Bytes;
}

// ---- Tags

qint32 EarlierApprovalNumber(const TillRequestStruct& r)
{
    qint32 n = 0;
    for (int i = kAuthNumber + 11; i < kAuthNumber + 16; ++i)
        if (r.Bytes[i] >= '0' && r.Bytes[i] <= '9')
            n = n * 10 + (r.Bytes[i] - '0');
    return n;
}

qint32 TagAvailableCents(double balance, double creditLimit, int tagTypeID)
{
    const bool limitOnly = tagTypeID == 65530 || tagTypeID == 65531;
    // Rounded decimally: 0.29 is 29 cents, never 28 from the binary value just below it.
    const double cents = ((limitOnly ? 0.0 : balance) - creditLimit) * 100.0;
    return RoundHalfUp(std::clamp(cents, double(INT32_MIN), double(INT32_MAX)));
}

namespace {

template <class T>
bool LoadedReference(T& object)
{
    if (object.ID != 0 && !object.DB()->IsLoaded())
        object.Load();
    return object.ID != 0 && object.DB()->IsLoaded();
}

// The tag of the code, not deleted; false when there is none or the load fails.
bool LoadTagByCode(TTag& tag, const QByteArray& code)
{
    if (code.isEmpty())
        return false;
    TmgrTag tags;
    tags.Flt()->Code = QString::fromLatin1(code);
    tags.Load();
    if (tags.GetCount() == 0)
        return false;
    tag.ID = tags.GetItem(0)->ID;
    tag.Load();
    return tag.DB()->IsLoaded();
}

// Loads the first open event at the till's location; false when there is none.
bool OpenEventAtTill(quint16 till, TEvent& event)
{
    TTill object;
    object.LogicalID = till;
    FindOrLoadTill(object);
    return object.DB()->IsLoaded() && event.LoadFirstActiveEventAtTill(&object);
}

} // namespace

const quint8* RunTagPayment(fTrans_Thread_Call& t)
{
    t.LocalApproval = 0;
    EnterPath(t);
    const quint16 mode = t.Mode;
    if (mode == 9501 || mode == 9503 || mode == 9504)
        t.Request.Bytes[kExpiry] = 0;
    QByteArray digits;
    for (const char c : t.Request.Text(kCardText, kCardFieldSize))
        if (c >= '0' && c <= '9')
            digits += c;
    t.CardData = digits;
    const qint32 approvalNumber = mode == 9504 ? EarlierApprovalNumber(t.Request) : t.Request.Word(2);
    t.TransactionReference = approvalNumber;
    t.TraceRequest(QStringLiteral("Sale SubTotal: "), QStringLiteral("Tax total: "), {CardLengthLine(digits.size())});

    QByteArray message = "Invalid Tag:" + digits;
    bool debited = false;
    TTag tag;
    try {
        if (!LoadTagByCode(tag, digits))
            return DeclineAndEnd(t, message, 33);
        LoadedReference(*tag.TagType);
        const bool active = LoadedReference(*tag.TagStatus) && tag.TagStatus->IsActive;
        const int typeID = tag.TagType->ID;
        const qint32 available = TagAvailableCents(tag.Balance, tag.CreditLimit, typeID);
        qint32 amount = t.Request.Long(12);
        if (amount > available) {
            if (available <= 0)
                return DeclineAndEnd(t, "Insuff.Funds, Avail:" + ToWin1252(CurrencyText(available * 0.01)), 33);
            amount = available; // the tag pays what it can
            t.Request.SetLong(12, amount);
        }
        bool accepted = false;
        const int status = tag.TagStatus->ID;
        if (!active) {
            message = "Tag not active:" + digits;
        } else if (status == 7 || status == 9) {
            TEvent event;
            const bool open = OpenEventAtTill(t.TillNumber, event);
            if (status == 7) {
                accepted = open && event.ID == tag.EventID;
                message = "Tag not valid for this Event";
            } else {
                accepted = open && event.GetEventType()->ID == tag.EventTypeID;
                message = "Tag not valid for this Event Type";
            }
        } else if (status == 8) {
            const QDateTime today = QDate::currentDate().startOfDay();
            accepted = !(tag.StartDate.isValid() && today < tag.StartDate) &&
                       !(tag.EndDate.isValid() && today > tag.EndDate);
            message = "Tag not valid for this Date";
        } else {
            accepted = true;
        }
        if (!accepted)
            return DeclineAndEnd(t, message, 33);

        // The debit and its history commit before the approval goes; a refused increment
        // (another till took the funds meanwhile) is a decline.
        tag.IncrementPending = true;
        tag.IncrementAmount = -amount / 100.0;
        tag.SkipCreditCheck = typeID == 65530 || typeID == 65531;
        tag.SkipHistory = false;
        tag.HistorySaleID = 0;
        tag.HistoryClerkID = t.Request.Word(4);
        tag.HistoryMachineName = QSysInfo::machineHostName();
        tag.HistoryTillLogicalID = t.TillNumber;
        if (!tag.Save()) {
            t.AddLog(QStringLiteral("Tag debit refused"));
            const qint32 now = TagAvailableCents(tag.Balance, tag.CreditLimit, typeID);
            return DeclineAndEnd(t, "Insuff.Funds, Avail:" + ToWin1252(CurrencyText(now * 0.01)), 33);
        }
        debited = true;

        std::memset(t.Approval.Bytes, 0, sizeof t.Approval.Bytes);
        std::memcpy(t.Approval.Bytes + 5, RightField(digits.trimmed(), 16).constData(), 16);
        const QByteArray expiry = tag.SkipCreditCheck ? ToWin1252(tag.Name) : ToWin1252(CurrencyText(tag.Balance));
        std::memcpy(t.Approval.Bytes + 21, expiry.left(16).leftJustified(16, ' ').constData(), 16);
        const QByteArray auth = QByteArray::number(approvalNumber).rightJustified(6, '0').right(6) +
                                QByteArray::number(t.TillNumber).rightJustified(5, '0').right(5) +
                                QByteArray::number(approvalNumber).rightJustified(5, '0').right(5);
        std::memcpy(t.Approval.Bytes + 37, auth.constData(), 16);
        qToLittleEndian<qint32>(amount, t.Approval.Bytes + 69);
        t.ApprovalLengthAdjustment = -4;
        FinishApproved(t, kApprovedCode);
        t.EndTrace();
        return t.Approval.Bytes;
    } catch (const std::exception& e) {
        t.AddLog(QStringLiteral("Tallygate exception: ") + What(e));
        if (t.ReplySent())
            return nullptr;
        if (debited) {
            // Nothing reached the till: the debit is taken back.
            tag.IncrementPending = true;
            tag.IncrementAmount = -tag.IncrementAmount;
            tag.SkipCreditCheck = true;
            if (!tag.Save())
                LogActivity(QStringLiteral("Tag %1: a debit without an approval could not be taken back").arg(tag.LogicalID));
        }
        return DeclineAndEnd(t, message, 33);
    }
}

} // namespace bv
