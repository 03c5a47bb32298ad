#include "payments/payment_thread.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "intake/sale_text.h"
#include "links/link_log.h"
#include "payments/payment_helpers.h"
#include "platform/service_registry.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "objects/sales/tip.h"
#include "objects/venue/till.h"
#include "payments/card_checks.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

QString Num(qint64 v)
{
    return QString::number(v);
}

// The card field of layout C: bytes 20 to 119.
constexpr int kCardField = 20;

// Five digits of a number in a 16-character approval line: a longer number keeps its last five.
QByteArray FiveDigits(quint32 value)
{
    return QByteArray::number(value % 100000).rightJustified(5, '0');
}

} // namespace

QString MaskDigitRuns(const QString& text)
{
    static const QRegularExpression runs(QStringLiteral("\\d{13,}"));
    QString out = text;
    auto it = runs.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.replace(m.capturedStart(), m.capturedLength(), MaskCardNumber(m.captured()));
    }
    return out;
}

bool IsAmexCardData(const QByteArray& text)
{
    const QByteArray t = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    const qsizetype start = t.indexOf(';');
    if (start < 0)
        return false;
    const qsizetype end = t.indexOf('=', start + 1);
    if (end < 0 || end > start + 16)
        return false;
    const QByteArray number = t.mid(start + 1, end - start - 1);
    if (number.size() != 15)
        return false;
    bool ok = false;
    const int six = number.left(6).toInt(&ok);
    return ok && ((six >= 340000 && six <= 349999) || (six >= 370000 && six <= 379999));
}

TCardField NormaliseCardField(const TillRequestStruct& r)
{
    TCardField f;
    const QByteArray field = r.Text(kCardField, kCardFieldSize);
    const char first = field.isEmpty() ? '\0' : field[0];
    if (first == '%') {
        f.EntryCode = 3;
        f.CardData = field;
    } else if (first == '?') {
        f.EntryCode = 3;
        // Count and length point into the record; a track pointing outside it decodes
        // nothing past its end, and the text never outgrows the card data.
        const int n = qint8(r.Bytes[21]);
        const int lengthAt = 24 + n;
        QByteArray text(1, ';');
        if (lengthAt >= 0 && lengthAt < kTillRequestSize) {
            const int count = qint8(r.Bytes[lengthAt]) + 1;
            for (int i = 0; i < count && 25 + n + i < kTillRequestSize && text.size() < 200; ++i) {
                const quint8 byte = r.Bytes[25 + n + i];
                bool ended = false;
                for (const int nibble : {byte >> 4, byte & 0x0F}) {
                    if (nibble <= 9)
                        text += char('0' + nibble);
                    else if (nibble == 0xD)
                        text += '=';
                    else if (nibble == 0xF) {
                        text += '?';
                        ended = true;
                        break;
                    } else
                        text += '1';
                }
                if (ended)
                    break;
            }
        }
        f.CardData = text;
        f.Rewritten = true;
    } else if (first == '=') {
        if (field.size() > 5 && field[5] >= '1' && field[5] <= '9')
            f.EntryCode = 3;
        static const QByteArray open("\x1CT2"), close("\x1CT3");
        const qsizetype o = field.indexOf(open);
        const qsizetype from = o >= 0 ? o + 3 : 0;
        qsizetype to = field.indexOf(close, from);
        if (to < 0)
            to = field.indexOf('\x03', from);
        if (to < 0)
            to = field.size() - 1;
        QByteArray kept(1, ';');
        for (qsizetype i = from; i < to; ++i)
            if (field[i] >= 0x20 && field[i] <= 0x7E)
                kept += field[i];
        f.CardData = kept + '?';
        f.Rewritten = true;
    } else {
        f.CardData = field;
    }
    f.CardData.truncate(kCardFieldSize);
    if (f.EntryCode != 0 && IsAmexCardData(f.Rewritten ? f.CardData : field))
        f.EntryCode = 0;
    return f;
}

fTrans_Thread_Call::fTrans_Thread_Call(const Thread_Struct& p, TSendCallback send, std::atomic<qint32>* creatorSlot,
                                       CardResultCallback store, const QString& creatorText, qint32 localApproval,
                                       qint32 localApprovalLimit, qint32 repliesWanted, qint32 creatorOption)
    : CreatorSlot(creatorSlot), Terminal(p.Terminal), TillNumber(p.TillNumber), TerminalSequence(p.TerminalSequence),
      ExtraText(p.ExtraText.left(40)), VerificationSoftware(p.VerificationSoftware),
      VerificationProgramPath(p.VerificationProgramPath), VerificationInputFolder(p.VerificationInputFolder),
      VerificationBatchFolder(p.VerificationBatchFolder), ItemText(p.ItemText.left(40)),
      MerchantIndex(p.MerchantIndex), Request(p.Request), SendFlag(p.SendFlag), LocalApproval(localApproval),
      LocalApprovalLimit(localApprovalLimit), SendCallback(send), StoreCallback(store), CreatorText(creatorText),
      RepliesWanted(repliesWanted), CreatorOption(creatorOption)
{
    FreeOnTerminate = true;
    ++live;
    Ready = true;
}

fTrans_Thread_Call::~fTrans_Thread_Call()
{
    --live;
}

std::atomic<int> fTrans_Thread_Call::live{0};

Thread_Struct fTrans_Thread_Call::Params() const
{
    Thread_Struct p;
    p.Terminal = Terminal;
    p.TillNumber = TillNumber;
    p.TerminalSequence = TerminalSequence;
    p.ExtraText = ExtraText;
    p.VerificationSoftware = VerificationSoftware;
    p.VerificationProgramPath = VerificationProgramPath;
    p.VerificationInputFolder = VerificationInputFolder;
    p.VerificationBatchFolder = VerificationBatchFolder;
    p.ItemText = ItemText;
    p.MerchantIndex = MerchantIndex;
    p.Request = Request;
    p.SendFlag = SendFlag;
    return p;
}

void fTrans_Thread_Call::Execute()
{
    if (Ready)
        ProcessTransaction();
}

void fTrans_Thread_Call::AddLog(const QString& line)
{
    if (Log)
        Log->append(line);
}

const quint8* fTrans_Thread_Call::ProcessTransaction()
{
    const quint8* reply = nullptr;
    try {
        reply = Work();
    } catch (const std::exception& e) {
        AddLog(QStringLiteral("CC thread failed: ") + QString::fromLocal8Bit(e.what()));
        reply = replySent_ || Mode == 0xF100 ? reply : Decline("Unknown transaction type");
    } catch (...) {
        AddLog(QStringLiteral("CC thread failed"));
        reply = replySent_ || Mode == 0xF100 ? reply : Decline("Unknown transaction type");
    }
    WorkerEnd();
    return reply;
}

fTrans_Thread_Call::TLayout fTrans_Thread_Call::LayoutOf(quint16 m)
{
    if (m == 0xF000 || m == 0xF002)
        return TLayout::A;
    if (m == 0xF001 || m == 0xF003 || m == 0xF004)
        return TLayout::B;
    if (m == 0xF005 || m == 0xF007 || m == 0 || (m >= 9984 && m <= 9988) || (m >= 9966 && m <= 9970) ||
        (m >= 9976 && m <= 9983))
        return TLayout::C;
    if (m == 0xF006 || m == 0xF008 || m == 0xF009 || m == 0xF00F)
        return TLayout::D;
    if (m == 0xF100)
        return TLayout::E;
    return TLayout::None;
}

const quint8* fTrans_Thread_Call::Work()
{
    Opening();
    switch (LayoutOf(Mode)) {
    case TLayout::A:
        IntakeA(false);
        return RunStage(true);
    case TLayout::B:
        IntakeA(true);
        return RunStage(true);
    case TLayout::C:
        IntakeC();
        return RunStage(true);
    case TLayout::D:
        IntakeD();
        return RunStage(true);
    case TLayout::E:
        IntakeE();
        DrinkLimitCheck();
        return nullptr;
    case TLayout::None:
        break;
    }
    return RunStage(false);
}

void fTrans_Thread_Call::Opening()
{
    Log = std::make_unique<QStringList>();
    AddLog(QStringLiteral("In execute of thread"));
    UseDeclineStruct = true;
    Mode = Request.Mode();
    ApprovalLengthAdjustment = 16;
    ApprovalTerminalId = TillNumber;
    if (!VerificationBatchFolder.isEmpty() && !VerificationBatchFolder.endsWith(QLatin1Char('\\')))
        VerificationBatchFolder += QLatin1Char('\\');
    SaleNumber = Request.Word(4);
    if (IsDatabaseMode())
        SaleNumber = SetLocationDepartmentNumber(TillNumber, SaleNumber);
    if (CreatorOption)
        LocalApproval = 0;
}

// The expiry goes to the trace as four lines, never in clear.
void fTrans_Thread_Call::LogExpiry(int)
{
    AddLog(QStringLiteral("Expiry: "));
    for (int i = 0; i < 4; ++i)
        AddLog(QStringLiteral("X"));
}

// Layouts A and B.
void fTrans_Thread_Call::IntakeA(bool layoutB)
{
    ReplyNumber = Request.Word(4);
    ReplyReference = Request.Word(4);
    Amount = Request.Long(6);
    RequestReference = TerminalSequence;
    UseDeclineStruct = false;
    if (!layoutB) {
        CardData = Request.Text(14, kCardFieldSize);
    } else {
        const QByteArray text = Request.Text(18, 16);
        CardData = text.left(16);
        CardTypeText = text.size() <= 12 ? text : text.left(12).trimmed();
        if (Mode == 0xF004) {
            AuthNumber = Request.Text(34, 100);
            bool ok = false;
            RequestReference = Request.Text(41, 100).trimmed().toInt(&ok);
            if (!ok)
                RequestReference = 0;
        }
    }
    AddLog(QStringLiteral("Data In:"));
    AddLog(QStringLiteral("Mode ID: ") + Num(Mode));
    AddLog(QStringLiteral("Clerk ID: ") + Num(Request.Word(2)));
    AddLog(QStringLiteral("Sale ID: ") + Num(Request.Word(4)));
    AddLog(QStringLiteral("Sale Total: ") + Num(Request.Long(6)));
    AddLog(QStringLiteral("TaxTotal: ") + Num(Request.Long(10)));
    if (layoutB)
        LogExpiry(14);
    AddLog(QStringLiteral("Card Data Length: ") + Num(CardData.size()));
    if (Mode == 0xF004)
        AddLog(QStringLiteral("Auth Number: ") + QString::fromLatin1(AuthNumber));
}

void fTrans_Thread_Call::IntakeC()
{
    UseDeclineStruct = true;
    const qint32 tendered = Request.Long(12);
    if (Request.Bytes[kCardField] == '=')
        AddLog(QStringLiteral("Card Data Length: ") + Num(Request.Text(kCardField, kCardFieldSize).size()));
    const TCardField f = NormaliseCardField(Request);
    CardData = f.CardData;
    EntryCode = f.EntryCode;
    if (f.Rewritten)
        Request.SetText(kCardField, kCardFieldSize, f.CardData);
    const quint16 ref = Request.Word(2);
    ReplyReference = ref;
    TenderedAmount = tendered;
    if (Mode == 9984 || Mode == 9985) {
        RequestPointer = &Request;
        ReplyNumber = ref;
        RequestReference = ref;
        TransactionReference = ref;
        Amount = tendered;
        LocalApproval = 0;
    } else {
        ReplyNumber = ref;
        RequestReference = ref;
        if (Mode >= 9976 && Mode <= 9983 && tendered == 0)
            Request.SetLong(12, 10000);
        Amount = Request.Long(12);
        if (Mode == 9986 || Mode == 9987) {
            TransactionReference = ref;
            LocalApproval = 0;
        }
    }
    if (Mode >= 9966 && Mode <= 9970)
        LocalApproval = 0;
    AddLog(QStringLiteral("Data In:"));
    AddLog(QStringLiteral("Mode ID: ") + Num(Mode));
    AddLog(QStringLiteral("Clerk ID: ") + Num(Request.Word(4)));
    AddLog(QStringLiteral("Table Num: ") + Num(Request.Word(6)));
    AddLog(Num(TickCount()) + QStringLiteral(" CC Ref ID# ") + Num(ref));
    AddLog(QStringLiteral("Sale Total: ") + Num(Request.Long(8)));
    AddLog(QStringLiteral("Tendered: ") + Num(tendered));
    AddLog(QStringLiteral("TaxTotal: ") + Num(Request.Long(16)));
    AddLog(QStringLiteral("Card Data Length: ") + Num(CardData.size()));
}

void fTrans_Thread_Call::IntakeD()
{
    // A tip keeps the configured local-approval limit: a limit of "no maximum" here would
    // approve any tip on the site when the provider is down.
    UseDeclineStruct = true;
    CardData = Request.Text(kCardField, 16);
    const quint16 ref = Request.Word(2);
    ReplyReference = ref;
    TenderedAmount = Request.Long(12);
    const QByteArray type = Request.Text(40, 12);
    CardTypeText = type.size() <= 12 ? type : type.left(12).trimmed();
    const bool tip = Mode == 0xF009 || Mode == 0xF00F;
    if (tip)
        AuthNumber = Request.Text(52, 16);
    RequestPointer = &Request;
    ReplyNumber = ref;
    RequestReference = ref;
    Amount = TenderedAmount + (Mode == 0xF009 ? Request.Long(68) : 0);
    AddLog(QStringLiteral("Data In:"));
    AddLog(QStringLiteral("Mode ID: ") + Num(Mode));
    AddLog(QStringLiteral("Clerk ID: ") + Num(Request.Word(4)));
    AddLog(QStringLiteral("Table Num: ") + Num(Request.Word(6)));
    AddLog(Num(TickCount()) + QStringLiteral(" CC Ref ID# ") + Num(ref));
    AddLog(QStringLiteral("Sale Total: ") + Num(Request.Long(8)));
    AddLog(QStringLiteral("Tendered: ") + Num(TenderedAmount));
    AddLog(QStringLiteral("TaxTotal: ") + Num(Request.Long(16)));
    LogExpiry(36);
    AddLog(QStringLiteral("Card Data Length: ") + Num(CardData.size()));
    if (tip) {
        AddLog(QStringLiteral("Auth Number: ") + QString::fromLatin1(AuthNumber));
        AddLog(QStringLiteral("Prior Amount: ") + Num(Request.Long(68)));
    }
}

void fTrans_Thread_Call::IntakeE()
{
    UseDeclineStruct = true;
    CardData = Request.Text(kCardField, kCardFieldSize);
    ReplyReference = Request.Word(6);
    TenderedAmount = Request.Long(12);
    AddLog(QStringLiteral("Data In:"));
    AddLog(QStringLiteral("Mode ID: ") + Num(Mode));
    AddLog(QStringLiteral("Clerk ID: ") + Num(Request.Word(4)));
    AddLog(QStringLiteral("Table Num: ") + Num(Request.Word(6)));
    AddLog(Num(TickCount()) + QStringLiteral(" CC Ref ID# ") + Num(Request.Word(2)));
    AddLog(QStringLiteral("Sale Total: ") + Num(Request.Long(8)));
    AddLog(QStringLiteral("Tendered: ") + Num(TenderedAmount));
    AddLog(QStringLiteral("TaxTotal: ") + Num(Request.Long(16)));
    AddLog(QStringLiteral("Card Data Length: ") + Num(CardData.size()));
}

// A stage not provided, one that throws or one that ends without a reply is refused; the
// follow-up requests the server makes itself (0xF020 to 0xF024) are answered to no till.
const quint8* fTrans_Thread_Call::RunStage(bool approvalProgram)
{
    const char* stage = approvalProgram ? "ApprovalProgramStep" : "ProviderDispatch";
    IPaymentStages* stages = Services().Get<IPaymentStages>();
    const quint8* reply = nullptr;
    if (!stages) {
        AddLog(QStringLiteral("No handler for card request stage %1, mode %2").arg(QLatin1String(stage)).arg(Mode));
    } else {
        try {
            reply = approvalProgram ? stages->ApprovalProgramStep(*this) : stages->ProviderDispatch(*this);
        } catch (const std::exception& e) {
            AddLog(QStringLiteral("Card request stage %1 failed: %2")
                       .arg(QLatin1String(stage), QString::fromLocal8Bit(e.what())));
            reply = nullptr;
        } catch (...) {
            AddLog(QStringLiteral("Card request stage %1 failed").arg(QLatin1String(stage)));
            reply = nullptr;
        }
        if (reply || replySent_)
            return reply;
        AddLog(QStringLiteral("Card request stage %1 gave no reply, mode %2").arg(QLatin1String(stage)).arg(Mode));
    }
    if (!approvalProgram)
        ReplyReference = Request.Word(2); // intake set none: the request's own reference
    return Decline("Unknown transaction type");
}

const quint8* fTrans_Thread_Call::Decline(const QByteArray& text, int room)
{
    // The server's own follow-ups reach no till; their declines are traced all the same.
    if (Mode >= 0xF020 && Mode <= 0xF024 && !RepliesWanted)
        SendCallback = nullptr;
    replySent_ = true;
    if (!UseDeclineStruct) {
        std::memset(ShortReplyText, 0, sizeof ShortReplyText);
        qToLittleEndian<quint16>(quint16(ReplyReference), ShortReplyText + 1);
        ShortReplyText[3] = 0x46;
        const QByteArray shown = text.left(room > 32 ? 33 : 32).leftJustified(33, ' ');
        std::memcpy(ShortReplyText + 5, shown.constData(), 33);
        replyLength_ = kShortTextSize;
        SendShortDecline();
        return ShortReplyText;
    }
    Decline_.Fill(quint16(ReplyReference), text, room);
    OutcomeRecord = Decline_.Bytes;
    replyLength_ = int(sizeof Decline_.Bytes);
    SendLongDecline();
    return OutcomeRecord;
}

const quint8* fTrans_Thread_Call::RefuseUnknownMode()
{
    LocalApproval = 0;
    UseDeclineStruct = true;
    AddLog(QStringLiteral("Data In: Unknown MessageID ") + QString::number(Mode, 16).toUpper());
    const quint8* reply = Decline("Invalid MsgType" + QByteArray::number(Mode));
    EndTrace();
    return reply;
}

QString fTrans_Thread_Call::SendingLine() const
{
    return QStringLiteral("Sending Data, Port = ID %1, ThreadParams.inPortNum %2, Check_Sale %3, IP %4")
        .arg(Terminal.TillNum)
        .arg(Terminal.PortNum)
        .arg(Terminal.Check_Sale)
        .arg(Terminal.Ethernet.Host);
}

namespace {

QString Field16(const quint8* at, int width = 16)
{
    const auto* start = reinterpret_cast<const char*>(at);
    const auto* nul = static_cast<const char*>(std::memchr(start, 0, width));
    return QString::fromLatin1(start, nul ? int(nul - start) : width);
}

} // namespace

void fTrans_Thread_Call::SendShortApproval()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, int(sizeof ShortApprovalRecord), ShortApprovalRecord, &Terminal, 2,
                         SendFlag, 0);
    });
    replySent_ = true;
    replyLength_ = int(sizeof ShortApprovalRecord);
    AddLog(QStringLiteral("Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(ShortApprovalRecord[0]));
    AddLog(QStringLiteral("Sale ID: ") + Num(qFromLittleEndian<quint16>(ShortApprovalRecord + 1)));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(ShortApprovalRecord + 3)));
    AddLog(QStringLiteral("Auth#: ") + Field16(ShortApprovalRecord + 37));
}

void fTrans_Thread_Call::SendLongApproval()
{
    const int length = std::clamp(69 - ApprovalLengthAdjustment, 0, int(sizeof Approval.Bytes));
    RunInMainThread([this, length] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, length, Approval.Bytes, &Terminal, 2, SendFlag, 0);
    });
    replySent_ = true;
    replyLength_ = length;
    AddLog(QStringLiteral("Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(Approval.Bytes[0]));
    AddLog(Num(TickCount()) + QStringLiteral(", Till#") + Num(TillNumber) + QStringLiteral(" CC Ref ID# ") +
           Num(qFromLittleEndian<quint16>(Approval.Bytes + 1)));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(Approval.Bytes + 3)));
    AddLog(QStringLiteral("Auth#: ") + Field16(Approval.Bytes + 37));
}

void fTrans_Thread_Call::SendShortDecline()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, kShortTextSize, ShortReplyText, &Terminal, 2, SendFlag, 0);
    });
    AddLog(QStringLiteral("Not Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(ShortReplyText[0]));
    AddLog(QStringLiteral("Sale ID: ") + Num(qFromLittleEndian<quint16>(ShortReplyText + 1)));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(ShortReplyText + 3)));
    AddLog(QStringLiteral("Error Message: ") + Field16(ShortReplyText + 5, 33));
}

namespace {

// Refusals that a site's "on failure" offline mode never turns into an approval.
bool IsFirmRefusal(qint32 code)
{
    for (const qint32 c : {69, 68, 53, 49, 48, 46, 43, 42, 41, 35, 60})
        if (code == c)
            return true;
    return false;
}

QByteArray Padded(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, ' ');
}

} // namespace

// Offline approval after a failure of the program or its link; false: the refusal goes out
// (possibly refilled with a card check's text).
bool fTrans_Thread_Call::OfflineApproval()
{
    if (LocalApproval <= 0)
        return false;
    AddLog(QStringLiteral("Offline CC - Error Code ") + Num(ResultCode) + QStringLiteral(", Error: ") +
           QString::fromLatin1(Decline_.Text()).trimmed());
    // Only a failure of the program or link: a refusal, a missing till or tab, a balance is
    // an answer, never a reason to approve.
    if (!ProgramFailure)
        return false;
    if (LocalApproval == 2 && IsFirmRefusal(ResultCode))
        LocalApproval = 0;
    if (LocalApproval == 0)
        return false;
    const qint64 amount = std::abs(qint64(TenderedAmount != 0 ? TenderedAmount : Amount));
    // A limit of 0 allows none.
    if (LocalApprovalLimit <= 0 || amount > LocalApprovalLimit) {
        AddLog(QStringLiteral("Offline CC - amount %1 over the limit %2").arg(amount).arg(LocalApprovalLimit));
        return false;
    }
    if (CardData.startsWith(';')) {
        const qsizetype eq = CardData.indexOf('=');
        const QByteArray number = CardData.mid(1, eq < 0 ? -1 : eq - 1).left(16);
        const QByteArray yymm = CardData.mid(1 + number.size() + 1, 4);
        CardData = number;
        CardExpiry = yymm.mid(2, 2) + yymm.left(2);
    }
    const bool expiryOk = IsExpiryDateCurrent(QString::fromLatin1(CardExpiry), PaymentNow());
    if (!IsValidCardNumber(QString::fromLatin1(CardData)) || !expiryOk) {
        LocalApproval = 0;
        const QByteArray text = expiryOk ? "Invalid card number" : "Invalid expiry number";
        AddLog(QString::fromLatin1(text));
        Decline_.Fill(ReplyNumber, text);
        return false;
    }
    ApprovalState = 4;
    AuthCode = "     Q";
    std::memset(Approval.Bytes, 0, sizeof Approval.Bytes);
    qToLittleEndian<quint16>(ReplyNumber, Approval.Bytes + 1);
    std::memcpy(Approval.Bytes + 5, Padded(CardData, 16).constData(), 16);
    QByteArray second = Padded(CardExpiry, 16);
    if (Mode >= 9976 && Mode <= 9983) {
        second = second.left(4) + ' ' + FiveDigits(ApprovalTerminalId) + ' ' + FiveDigits(RequestReference);
    } else {
        const QByteArray type = CardTypeText.left(11);
        second.replace(16 - type.size(), type.size(), type);
    }
    std::memcpy(Approval.Bytes + 21, Padded(second, 16).constData(), 16);
    const QByteArray auth = AuthCode + FiveDigits(ApprovalTerminalId) + FiveDigits(RequestReference);
    std::memcpy(Approval.Bytes + 37, Padded(auth, 16).constData(), 16);
    if (Mode >= 9984 && Mode <= 9988) {
        ApprovalLengthAdjustment = 16;
        qToLittleEndian<quint16>(0xF746, Approval.Bytes + 3);
    } else if (Amount > 0 && quint32(Amount) < quint32(NoSignatureLimit)) {
        ApprovalLengthAdjustment = 16;
        qToLittleEndian<quint16>(0xF346, Approval.Bytes + 3);
    } else {
        ApprovalLengthAdjustment = 0;
        qToLittleEndian<quint16>(0xFF46, Approval.Bytes + 3);
        std::memcpy(Approval.Bytes + 53, "Signature Req'd", 16);
    }
    // Journaled with its amount: the site sees what it approved without the program.
    AddLog(QStringLiteral("Offline approval, Till#%1, Ref#%2, Amount %3").arg(TillNumber).arg(ReplyNumber).arg(amount));
    AddLog(QStringLiteral("Sending approval"));
    SendLongApproval();
    std::memset(Approval.Bytes + 5, 0, 16);
    std::memcpy(Approval.Bytes + 5, CardData.constData(), std::min<qsizetype>(16, CardData.size()));
    AddLog(QStringLiteral("Adding Offline approval to internal list"));
    if (TabbedRefNumber != 0)
        qToLittleEndian<quint16>(TabbedRefNumber, Approval.Bytes + 1);
    AddApprovalToList();
    OutcomeRecord = Approval.Bytes;
    return true;
}

void fTrans_Thread_Call::SendLongDecline()
{
    if (Mode >= 0xF020 && Mode <= 0xF024) {
        if (VoidTipID != 0)
            MarkVoidTip(thsDeleteFail);
    } else if (OfflineApproval()) {
        return;
    }
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, int(sizeof Decline_.Bytes), Decline_.Bytes, &Terminal, 2, SendFlag, 0);
    });
    AddLog(QStringLiteral("Not Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(Decline_.Bytes[0]));
    AddLog(Num(TickCount()) + QStringLiteral(", Till#") + Num(TillNumber) + QStringLiteral(" CC Ref ID# ") +
           Num(qFromLittleEndian<quint16>(Decline_.Bytes + 1)));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(Decline_.Bytes + 3)));
    AddLog(QStringLiteral("Error Message: ") + Field16(Decline_.Bytes + 6, 33));
}

void fTrans_Thread_Call::MarkVoidTip(int handledState)
{
    if (VoidTipID == 0 || Mode < 0xF020 || Mode > 0xF024)
        return;
    TTip tip;
    tip.ID = VoidTipID;
    tip.ReferenceFlag = false;
    tip.Load();
    if (!tip.DB()->IsLoaded()) {
        AddLog((handledState == thsDeleted ? QStringLiteral("Unable to set tblTip record to Deleted: ")
                                           : QStringLiteral("Unable to set tblTip record to Delete Failed: ")) +
               Num(VoidTipID));
        return;
    }
    tip.Handled = TEnumTipHandledState(handledState);
    tip.SetChanged();
    tip.Save();
}

void fTrans_Thread_Call::SendDrinkMaximum()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, 3, DrinkReply, &Terminal, 2, 0, 0);
    });
    replySent_ = true;
    AddLog(QStringLiteral("Drink Maximum Resp:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("MaxDrinks: ") + Num(DrinkReply[2]));
}

void fTrans_Thread_Call::SendPrinterData()
{
    if (!CanSend() || !TerminalRecord || ReceiptText.isEmpty())
        return;
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < ReceiptText.size(); at += 254)
        pieces << ReceiptText.mid(at, 254);
    const quint32 own = quint32(PrinterKindOfTillType(TerminalRecord->Type));
    ITillsOnline* online = Services().Get<ITillsOnline>();
    for (const TillPortEntry& e : TerminalRecord->Ports) {
        KDMStruct route = Terminal;
        quint16 till = Terminal.TillNum;
        quint8 printer = 0;
        if (quint32(e.PortNumber) > own) {
            const quint32 word = quint32(e.Kind);
            till = quint16(word & 0xFFFF);
            printer = quint8(word >> 24);
            if (((word >> 16) & 0xFF) != 1 || !online || !online->FindOnline(till, route))
                continue;
        } else {
            if (e.Kind != 1)
                continue;
            printer = quint8(e.PortNumber & 0xFF);
        }
        for (const QByteArray& piece : pieces) {
            const QByteArray message = QByteArray(1, 'D') + char(printer + 1) + piece;
            RunInMainThread([&] {
                SendCallback(19, 0, 0, till, int(message.size()), reinterpret_cast<const quint8*>(message.constData()),
                             &route, 2, SendFlag, 0);
            });
        }
    }
}

void fTrans_Thread_Call::SendDisplayText()
{
    if (!CanSend() || ReceiptText.isEmpty())
        return;
    QByteArray line = Padded(ReceiptText, 16);
    const qsizetype free = 16 - ReceiptText.size();
    if (free > 0) {
        const qsizetype m = std::min<qsizetype>(free, TxnLabel.size());
        line.replace(16 - m, m, TxnLabel.left(m));
    }
    quint8 message[30] = {};
    message[0] = 's';
    qToLittleEndian<quint16>(3, message + 3);
    qToLittleEndian<quint16>(19783, message + 6);
    qToLittleEndian<quint16>(0xFFF4, message + 8);
    qToLittleEndian<quint32>(16, message + 10);
    std::memcpy(message + 14, line.constData(), 16);
    RunInMainThread([&] { SendCallback(19, 0, 0, TillNumber, 30, message, &Terminal, 2, SendFlag, 0); });
}

void fTrans_Thread_Call::AddApprovalToList()
{
    if (!StoreCallback)
        return;
    const Thread_Struct params = Params();
    RunInMainThread([&] {
        StoreCallback(&Request, Approval.Bytes, TillNumber, TransactionReference, SaleNumber, &params, ApprovalState,
                      EntryCode);
    });
}

void fTrans_Thread_Call::HandOverLog()
{
    if (!Log)
        return;
    const QStringList lines = *Log;
    RunInMainThread([&] {
        for (const QString& line : lines)
            LogActivity(MaskDigitRuns(line));
    });
}

void fTrans_Thread_Call::TraceRequest(const QString& saleLabel, const QString& taxLabel, const QStringList& own)
{
    TenderedAmount = Request.Long(12);
    AddLog(QStringLiteral("Data In:"));
    AddLog(QStringLiteral("Mode ID: ") + Num(Request.Mode()));
    AddLog(QStringLiteral("Clerk ID: ") + Num(Request.Word(4)));
    AddLog(QStringLiteral("Table Num: ") + Num(Request.Word(6)));
    AddLog(Num(TickCount()) + QStringLiteral(" CC Ref ID# ") + Num(Request.Word(2)));
    AddLog(saleLabel + Num(Request.Long(8)));
    AddLog(QStringLiteral("Tendered: ") + Num(TenderedAmount));
    AddLog(taxLabel + Num(Request.Long(16)));
    for (const QString& line : own)
        AddLog(line);
}

void fTrans_Thread_Call::EndTrace()
{
    if (!Log)
        return;
    AddLog(QStringLiteral("End of CC thread"));
    try {
        HandOverLog();
    } catch (...) {
        // the trace is lost, the request is not
    }
    Log.reset();
}

void fTrans_Thread_Call::HandOverToApprovalStage()
{
    RequestPointer = &Request;
    TransactionReference = Request.Word(2);
    RequestReference = Request.Word(2);
    // The charge: the tendered amount and the prior amount the till already holds.
    Amount = Request.Long(12) + Request.Long(68);
}

void fTrans_Thread_Call::SendReplyText(const QString& text)
{
    QByteArray line("D\x01", 2);
    line += ToWin1252(text).left(32).leftJustified(32, ' ');
    RunInMainThread([&] {
        if (CanSend() && TillNumber != 0)
            SendCallback(19, 0, 0, TillNumber, int(line.size()), reinterpret_cast<const quint8*>(line.constData()),
                         &Terminal, 1, SendFlag, 1);
    });
    replySent_ = true;
    AddLog(QStringLiteral("Reply text sent, Till#") + Num(TillNumber));
}

// Exactly one "End of CC thread": none more when a path has ended its trace itself.
void fTrans_Thread_Call::WorkerEnd()
{
    try {
        if (CreatorSlot && !Terminated())
            CreatorSlot->store(0);
    } catch (...) {
    }
    EndTrace();
    TillObject.reset();
}

namespace {
std::atomic<bool> waitsStopped{false};
}

void StopApprovalWaits()
{
    waitsStopped = true;
}

bool ApprovalWaitsStopped()
{
    return waitsStopped;
}

} // namespace bv
