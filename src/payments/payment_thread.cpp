#include "payments/payment_thread.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "intake/sale_text.h"
#include "links/link_log.h"
#include "payments/payment_helpers.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QRegularExpression>

namespace bv {

namespace {

QString Num(qint64 v)
{
    return QString::number(v);
}

// The card field of layout C: bytes 20 to 119.
constexpr int kCardField = 20;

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
    Decline_.Fill(quint16(ReplyReference), text, room);
    // The server's own follow-ups reach no till; their declines are traced all the same.
    if (Mode >= 0xF020 && Mode <= 0xF024 && !RepliesWanted)
        SendCallback = nullptr;
    if (UseDeclineStruct)
        SendDeclineReply();
    else
        SendNotApproved();
    replyLength_ = UseDeclineStruct ? int(sizeof Decline_.Bytes) : kNotApprovedSize;
    replySent_ = true;
    return Decline_.Bytes;
}

QString fTrans_Thread_Call::SendingLine() const
{
    return QStringLiteral("Sending Data, Port = ID %1, %2, %3, %4")
        .arg(TillNumber)
        .arg(Terminal.PortNum)
        .arg(Terminal.Check_Sale)
        .arg(Terminal.Ethernet.Host);
}

void fTrans_Thread_Call::SendApprovalReply()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, 69 - ApprovalLengthAdjustment, Approval.Bytes, &Terminal, 2, SendFlag,
                         0);
    });
    replySent_ = true;
    replyLength_ = 69 - ApprovalLengthAdjustment;
    AddLog(QStringLiteral("Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(Approval.Bytes[0]));
    AddLog(Num(TickCount()) + QStringLiteral(", Till#") + Num(TillNumber) + QStringLiteral(" CC Ref ID# ") +
           Num(qFromLittleEndian<quint16>(Approval.Bytes + 1)));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(Approval.Bytes + 3)));
    AddLog(QStringLiteral("Auth#: ") +
           QString::fromLatin1(reinterpret_cast<const char*>(Approval.Bytes + 37), 16).trimmed());
}

void fTrans_Thread_Call::SendDeclineReply()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, int(sizeof Decline_.Bytes), Decline_.Bytes, &Terminal, 2, SendFlag, 0);
    });
    AddLog(QStringLiteral("Not Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Type: ") + Num(Decline_.Bytes[0]));
    AddLog(Num(TickCount()) + QStringLiteral(", Till#") + Num(TillNumber) + QStringLiteral(" CC Ref ID# ") +
           Num(ReplyReference));
    AddLog(QStringLiteral("Result: ") + Num(qFromLittleEndian<quint16>(Decline_.Bytes + 3)));
    AddLog(QStringLiteral("Error Message: ") + QString::fromLatin1(Decline_.Text()));
}

void fTrans_Thread_Call::SendNotApproved()
{
    RunInMainThread([this] {
        if (CanSend())
            SendCallback(19, 0, 0, TillNumber, kNotApprovedSize, Decline_.Bytes, &Terminal, 2, SendFlag, 0);
    });
    AddLog(QStringLiteral("Not Approved:"));
    AddLog(SendingLine());
    AddLog(QStringLiteral("Error Message: ") + QString::fromLatin1(Decline_.Text()));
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

void fTrans_Thread_Call::StoreApproval()
{
    if (!StoreCallback)
        return;
    const Thread_Struct params = Params();
    RunInMainThread([&] {
        StoreCallback(&Request, Approval.Bytes, TillNumber, TransactionReference, SaleNumber, &params, ApprovalState,
                      EntryCode);
    });
}

void fTrans_Thread_Call::FlushThreadLog()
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
        FlushThreadLog();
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
}

} // namespace bv
