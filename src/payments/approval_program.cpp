#include "payments/approval_program.h"

#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "downloads/terminal_from_db.h"
#include "links/link_log.h"
#include "objects/sales/card_limit.h"
#include "objects/sales/tip.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "payments/debit_receipt.h"
#include "payments/tab_adjust.h"
#include "platform/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <type_traits>

namespace bv {

namespace {

QString Num(qint64 v)
{
    return QString::number(v);
}

QByteArray Padded(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, ' ');
}

QByteArray Five(quint32 v)
{
    return QByteArray::number(v % 100000).rightJustified(5, '0');
}

// The text up to its first blank.
QByteArray FirstWord(const QByteArray& value)
{
    const qsizetype blank = value.indexOf(' ');
    return blank < 0 ? value : value.left(blank);
}

std::optional<qint64> WholeNumber(const QByteArray& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// "<tick>, Till#<till>, Ref#<ref><what>".
QString TickLine(const fTrans_Thread_Call& t, const char* what)
{
    return Num(TickCount()) + QStringLiteral(", Till#") + Num(t.TillNumber) + QStringLiteral(", Ref#") +
           Num(t.Request.Word(2)) + QLatin1String(what);
}

bool IsGift(quint16 mode)
{
    return mode >= 9966 && mode <= 9970;
}

bool IsDebit(quint16 mode)
{
    return mode >= 9984 && mode <= 9988;
}

// A refusal of the stage itself; a failure of the program or its link may be approved offline.
const quint8* Refuse(fTrans_Thread_Call& t, const QByteArray& text, quint16 reference, bool failure)
{
    t.ProgramFailure = failure;
    t.ReplyReference = reference;
    return t.Decline(text);
}

// The card-type limit of the answer's card type (database mode, amounts above 0).
void LookUpCardTypeLimit(fTrans_Thread_Call& t)
{
    if (!IsDatabaseMode() || t.Amount <= 0)
        return;
    TmgrCreditcardTypeLimit limits;
    limits.Load();
    if (!t.TillObject) {
        t.TillObject = std::make_unique<TTill>();
        t.TillObject->LogicalID = t.TillNumber;
        FindOrLoadTill(*t.TillObject);
    }
    if (const TCreditcardTypeLimit* row =
            limits.ObjectByDescriptionLocation(QString::fromLatin1(t.CardTypeText), t.TillObject->LocationID))
        t.NoSignatureLimit = qint32(row->Limit * 100);
}

// Removes an exchange file, when there is one.
void RemoveExchangeFile(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// Every file of this request's name, whatever a program left beside it.
void RemoveStemFiles(const QString& folder, const QString& stemName)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList({stemName + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

QByteArray Token()
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

// Runs a follow-up request in this request's place (inline, or on a thread of its own for the
// balance-first fallback). False when none runs.
bool RunFollowUp(fTrans_Thread_Call& t, int kase, quint16 newMode, const QByteArray& receipt)
{
    if (kase != 5) {
        // One level only: a follow-up never starts another.
        if (t.NestingDepth >= 1) {
            t.AddLog(QStringLiteral("No further follow-up request inside a follow-up"));
            return false;
        }
        t.Request.SetWord(0, newMode);
    }
    const Thread_Struct params = t.Params();
    const char* suffix = kase == 1 ? " About to run Gift Card CC thread inside CC Thread"
                                   : " About to run CC thread inside CC Thread";
    const quint32 till = kase <= 3 ? t.TillNumber : quint32(t.ApprovalTerminalId);
    const QString line =
        Num(TickCount()) + QStringLiteral(", Till#") + Num(till) + QStringLiteral(", Ref#") + Num(t.ReplyNumber) + QLatin1String(suffix);
    if (kase == 5) {
        // The creator's busy flag stays set until the actual transaction has ended.
        auto next = std::make_unique<fTrans_Thread_Call>(params, t.SendCallback, t.CreatorSlot, t.StoreCallback,
                                                         t.CreatorText, 0, t.LocalApprovalLimit, t.RepliesWanted, 0);
        next->ProgramWaitMs = t.ProgramWaitMs;
        next->RetryWaitMs = t.RetryWaitMs;
        t.AddLog(line);
        next->Start();
        next.release();
        t.CreatorSlot = nullptr;
    } else {
        fTrans_Thread_Call next(params, t.SendCallback, nullptr, t.StoreCallback, QString::fromLatin1(receipt), 0,
                                3000, t.RepliesWanted, 0);
        next.FreeOnTerminate = false;
        next.NestingDepth = t.NestingDepth + 1;
        next.ProgramWaitMs = t.ProgramWaitMs;
        next.RetryWaitMs = t.RetryWaitMs;
        t.AddLog(line);
        next.ProcessTransaction();
    }
    t.MarkAnswered();
    return true;
}

QByteArray DebitReceipt(fTrans_Thread_Call& t)
{
    TDebitReceipt r;
    r.Till = t.TillNumber;
    r.AccountType = t.Answer.AccountType;
    r.Amount = t.Amount;
    r.CardText = t.CardData;
    r.ResponseCode = t.Answer.Field35;
    r.Date = t.Answer.Date;
    r.Time = t.Answer.Time;
    r.Reference = t.Answer.Reference;
    r.Sequence = t.Answer.Sequence;
    r.Authorisation = t.AuthCode;
    r.Result = t.ResultCode;
    r.Suffix = t.Answer.ResponseText;
    return BuildDebitReceipt(r, t.TillObject);
}

// The debit receipt on the till's printers, twice.
void PrintReceipt(fTrans_Thread_Call& t)
{
    if ((t.Mode == 9986 || t.Mode == 9987) && !t.CreatorText.isEmpty())
        t.ReceiptText = t.CreatorText.toLatin1();
    else
        t.ReceiptText = DebitReceipt(t);
    t.TerminalRecord = nullptr;
    if (IsDatabaseMode()) {
        LoadTerminalRecordFromDb("CardReceipt", t.TillNumber, t.TerminalCopy, false, nullptr, true);
        t.TerminalRecord = &t.TerminalCopy;
    } else {
        RunInMainThread([&] {
            TillStruct* record = nullptr;
            if (FindTerminalRecord(record, t.TillNumber, Tables().Terminals) && record) {
                std::memcpy(static_cast<void*>(&t.TerminalCopy), record, sizeof t.TerminalCopy);
                t.TerminalRecord = &t.TerminalCopy;
            }
        });
    }
    t.SendPrinterData();
    t.SendPrinterData();
}

// Waits `ms` in slices; false when the program is stopping (or the thread is told to end).
bool PauseUnlessStopping(fTrans_Thread_Call& t, qint32 ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (ApprovalWaitsStopped() || t.Terminated())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(100, ms - clock.elapsed() + 1)));
    }
    return true;
}

// The refusal rules that hand the request to a follow-up; true when one took it.
bool RefusalFollowUp(fTrans_Thread_Call& t)
{
    const qint32 code = t.ResultCode;
    if (IsGift(t.Mode)) {
        for (const qint32 c : {1, 3, 4, 15, 16, 17, 155})
            if (code == c)
                return RunFollowUp(t, 3, 9970, {});
        return false;
    }
    if (t.Mode == 9987 && code == -7) {
        t.AddLog(QStringLiteral("SDCDebug: No record error on a 9987(SDC 22) attempt, waiting 60sec then try again"));
        if (!PauseUnlessStopping(t, t.RetryWaitMs)) {
            t.AddLog(QStringLiteral("Retry of the 9987 request dropped: the program is stopping"));
            return false;
        }
        return RunFollowUp(t, 4, 9986, DebitReceipt(t));
    }
    if (t.CreatorOption != 0 && code == -7) {
        t.AddLog(QStringLiteral("BalanceEnquiry: No record error, Proceeding with actual transcation"));
        return RunFollowUp(t, 5, t.Request.Mode(), {});
    }
    if (t.Mode == 9984 && code == 3)
        return RunFollowUp(t, 6, 9986, DebitReceipt(t));
    return false;
}

} // namespace

QString ApprovalExchangeFolder()
{
    const QString folder = ProgramFolder() + QStringLiteral("/ApprovalExchange");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

std::optional<qint64> AmountTextCents(const QByteArray& raw)
{
    const QByteArray text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    qint64 whole = 0, cents = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || digits > 15)
            return std::nullopt;
        ++digits;
        if (!point)
            whole = whole * 10 + (c - '0');
        else if (decimals < 2)
            cents = cents * 10 + (c - '0'), ++decimals;
    }
    if (digits == 0)
        return std::nullopt;
    qint64 value = whole;
    if (point) {
        while (decimals++ < 2)
            cents *= 10;
        value = whole * 100 + cents;
    }
    return negative ? -value : value;
}

void ReadAnswerLine(fTrans_Thread_Call& t, const QByteArray& raw)
{
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    qsizetype i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const qsizetype numberStart = i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    const int field = line.mid(numberStart, i - numberStart).toInt();
    const QByteArray value = i < line.size() && line[i] == ',' ? line.mid(i + 1, 80) : QByteArray();
    TApprovalAnswer& a = t.Answer;
    auto number = [&](auto& target) {
        if (value.isEmpty())
            return;
        if (const auto v = WholeNumber(value))
            target = std::remove_reference_t<decltype(target)>(*v);
        else
            a.Garbled = true;
    };
    auto amount = [&](qint64& target) {
        if (value.isEmpty())
            return;
        if (const auto v = AmountTextCents(value))
            target = *v;
        else
            a.Garbled = true;
    };
    switch (field) {
    case 1: {
        qint64 code = a.TransactionCode;
        number(code);
        a.TransactionCode = quint16(code);
        break;
    }
    case 2: amount(a.AmountCents); break;
    case 3:
        if (!value.isEmpty())
            t.CardData = FirstWord(value);
        break;
    case 4:
        if (!value.isEmpty())
            t.CardExpiry = FirstWord(value).left(16);
        break;
    case 6:
        if (!value.isEmpty())
            t.AuthText = FirstWord(value).left(6);
        break;
    case 23: number(a.AccountType); break;
    case 32: a.Date = value.left(6); break;
    case 33: a.Time = value.left(6); break;
    case 35: a.Field35 = value.left(6); break;
    case 42: a.Reference = value.left(19); break;
    case 43:
        a.Sequence = value.left(6);
        t.ReceiptText = value;
        break;
    case 125: t.ReceiptText = value; break;
    case 632: amount(a.BalanceCents); break;
    case 1001:
        if (!value.isEmpty())
            t.CardTypeText = FirstWord(value).left(16);
        LookUpCardTypeLimit(t);
        break;
    case 1003:
        if (!value.isEmpty()) {
            if (const auto v = WholeNumber(value); v && *v >= std::numeric_limits<qint32>::min() && *v <= std::numeric_limits<qint32>::max()) {
                t.ResultCode = qint32(*v);
                a.SawResult = true;
            } else {
                a.Garbled = true;
            }
        }
        break;
    case 1004: a.ResponseText = value.left(31); break;
    case 1009: a.Field1009 = value.left(19); break;
    case 1010: a.ErrorText = value.left(31); break;
    default: break;
    }
    // Card data never in clear: the number keeps its first three and last four, the expiry none.
    QByteArray shown = line;
    if (field == 3 && shown.size() > 9)
        shown = shown.left(5) + QByteArray(shown.size() - 9, '*') + shown.right(4);
    else if (field == 4)
        shown = line.left(i + 1) + QByteArray(value.size(), 'X');
    t.AddLog(QStringLiteral("Processing Out File - Line:") + QString::fromLatin1(shown));
}

const quint8* RunApprovalProgram(fTrans_Thread_Call& t)
{
    t.ResultCode = 0;
    t.Answer = TApprovalAnswer{};
    t.ProgramFailure = false;
    t.TabbedRefNumber = 0;
    t.NoSignatureLimit = 0;
    t.PendingTabs.clear();
    t.ChargeAmount = t.Request.Long(12);
    if (t.LocalApproval == 1)
        t.AddLog(QStringLiteral("Offline CC enabled: approved offline only when the approval program fails"));

    const QString folder = ApprovalExchangeFolder();
    const QString stemName = Num(t.TillNumber) + QLatin1Char('_') + Num(quint16(t.ReplyReference)) +
                             QLatin1Char('_') + QString::fromLatin1(Token());
    const QString stem = folder + QLatin1Char('/') + stemName;
    // Nothing of this request stays behind, however it ends.
    struct TCleanUp {
        QString Folder, Name;
        ~TCleanUp() { RemoveStemFiles(Folder, Name); }
    } cleanUp{folder, stemName};
    const QString requestPath = stem + QStringLiteral(".in");
    const QString answerPath = stem + QStringLiteral(".out");
    const quint16 fileRef = t.UseDeclineStruct ? t.Request.Word(2) : t.Request.Word(4);

    t.AddLog(QStringLiteral("In file creation - started"));
    QFile request(requestPath);
    if (!request.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        t.AddLog(QStringLiteral("Request file not created: ") + request.errorString());
        return Refuse(t, "Error:File creation", fileRef, true);
    }
    request.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const quint8* ended = nullptr;
    bool written = false;
    try {
        written = WriteApprovalRequest(t, request, &ended);
    } catch (...) {
        request.close();
        RemoveExchangeFile(requestPath);
        throw;
    }
    request.close();
    if (!written) {
        RemoveExchangeFile(requestPath);
        return ended;
    }
    t.AddLog(QStringLiteral("In file creation - completed"));
    t.AddLog(QStringLiteral("Creating in & out file paths"));
    t.AddLog(QStringLiteral("Remove any previous Out file"));
    RemoveExchangeFile(answerPath);
    t.AddLog(QStringLiteral("Create pb command line"));

    t.AddLog(TickLine(t, " start pb EXE"));
    // A payment thread is no QThread: an event loop object gives it the dispatcher QProcess
    // watches the program with.
    QEventLoop dispatcher;
    QProcess program;
    program.setProgram(t.VerificationProgramPath);
    program.setArguments({QStringLiteral("-i") + requestPath, QStringLiteral("-o") + answerPath});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start();
    if (t.VerificationProgramPath.isEmpty() || !program.waitForStarted(10000)) {
        t.AddLog(QStringLiteral("Couldn't spawn Protobase"));
        RemoveExchangeFile(requestPath);
        return Refuse(t, "Couldn't spawn Protobase", quint16(t.ReplyReference), true);
    }
    t.AddLog(QStringLiteral("wait for pb to return"));
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    while (!finished && clock.elapsed() < t.ProgramWaitMs && !ApprovalWaitsStopped())
        finished = program.waitForFinished(int(std::min<qint64>(100, t.ProgramWaitMs - clock.elapsed() + 1)));
    if (!finished) {
        t.AddLog(QStringLiteral("Timed-out while hanging for Protobase"));
        // Stopped, so no answer it writes later reaches a later request.
        program.kill();
        program.waitForFinished(5000);
        RemoveExchangeFile(requestPath);
        RemoveExchangeFile(answerPath);
        if (!ApprovalWaitsStopped()) {
            if (t.Mode == 9984 && RunFollowUp(t, 1, 9986, {}))
                return nullptr;
            if (IsGift(t.Mode) && RunFollowUp(t, 2, 9970, {}))
                return nullptr;
        }
        return Refuse(t, "Timeout", quint16(t.ReplyReference), true);
    }

    const QByteArray requestCard = t.CardData;
    t.CardData.clear();
    RemoveExchangeFile(requestPath);
    t.AddLog(TickLine(t, " Open Out file"));
    const QFileInfo info(answerPath);
    QFile answer(answerPath);
    if (!info.exists() || info.isSymLink() || !info.isFile() || !answer.open(QIODevice::ReadOnly)) {
        t.ResultCode = -1;
    } else {
        while (!answer.atEnd()) {
            const QByteArray piece = answer.readLine(100);
            if (piece.isEmpty())
                break;
            ReadAnswerLine(t, piece);
        }
        answer.close();
        // No result line, or a number that is none: the program failed to answer.
        if (!t.Answer.SawResult || t.Answer.Garbled) {
            t.AddLog(QStringLiteral("Answer without a valid result line: no approval"));
            t.ResultCode = -1;
        }
    }
    RemoveExchangeFile(answerPath);
    // Without an answer the request's own card stays, for an offline approval to check.
    if (t.ResultCode == -1 && t.CardData.isEmpty())
        t.CardData = requestCard;
    t.AddLog(QStringLiteral("Out file processing - completed"));
    return ApprovalOutcome(t);
}

const quint8* ApprovalOutcome(fTrans_Thread_Call& t)
{
    t.AuthCode = t.AuthText.left(6).rightJustified(6, ' ');
    const bool approved = t.ResultCode == 0 || t.ResultCode == -5;
    if (!approved) {
        t.AddLog(QStringLiteral("Creating not approved structure"));
        if (t.ResultCode != -1 && RefusalFollowUp(t))
            return nullptr;
        QByteArray text;
        if (t.ResultCode == -1)
            text = "No Approval S/W";
        else
            text = "Err " + QByteArray::number(t.ResultCode) + ' ' +
                   (t.ResultCode == 60 ? t.Answer.ResponseText : t.Answer.ErrorText);
        text = Padded(text.left(32), 33);
        t.ProgramFailure = t.ResultCode == -1;
        t.ReplyReference = t.ReplyNumber;
        const quint8* reply = t.Decline(text, 33);
        if (t.UseDeclineStruct && IsDebit(t.Mode))
            PrintReceipt(t);
        return reply;
    }
    t.AddLog(t.ResultCode == -5 ? QStringLiteral("Creating approved structure - DUP Error")
                                : QStringLiteral("Creating approved structure"));
    // The 16-character lines: a longer number keeps its last 16, the references five digits.
    const QByteArray card16 = t.CardData.size() > 16 ? t.CardData.right(16) : t.CardData;
    const QByteArray authLine = Padded(t.AuthCode + Five(quint32(t.ApprovalTerminalId)) + Five(quint32(t.RequestReference)), 16);
    if (!t.UseDeclineStruct) {
        std::memset(t.ShortApprovalRecord, 0, sizeof t.ShortApprovalRecord);
        qToLittleEndian<quint16>(t.ReplyNumber, t.ShortApprovalRecord + 1);
        qToLittleEndian<quint16>(0xFF46, t.ShortApprovalRecord + 3);
        std::memcpy(t.ShortApprovalRecord + 5, Padded(t.CardExpiry, 16).constData(), 16);
        std::memcpy(t.ShortApprovalRecord + 21, card16.rightJustified(16, ' ').constData(), 16);
        const QByteArray shortAuth = Padded(t.AuthCode + ' ' + QByteArray::number(quint32(t.RequestReference)), 16);
        std::memcpy(t.ShortApprovalRecord + 37, shortAuth.constData(), 16);
        t.AddLog(QStringLiteral("Sending approval"));
        t.SendShortApproval();
        // Kept in the tips list like a long approval, for later voids and tabs.
        std::memset(t.Approval.Bytes, 0, sizeof t.Approval.Bytes);
        qToLittleEndian<quint16>(t.ReplyNumber, t.Approval.Bytes + 1);
        qToLittleEndian<quint16>(0xFF46, t.Approval.Bytes + 3);
        std::memcpy(t.Approval.Bytes + 5, card16.constData(), card16.size());
        std::memcpy(t.Approval.Bytes + 21, Padded(t.CardExpiry, 16).constData(), 16);
        std::memcpy(t.Approval.Bytes + 37, authLine.constData(), 16);
        t.AddLog(QStringLiteral("Adding approval to internal list"));
        t.AddApprovalToList();
        return t.ShortApprovalRecord;
    }
    std::memset(t.Approval.Bytes, 0, sizeof t.Approval.Bytes);
    qToLittleEndian<quint16>(t.ReplyNumber, t.Approval.Bytes + 1);
    std::memcpy(t.Approval.Bytes + 5, Padded(card16, 16).constData(), 16);
    QByteArray second = Padded(t.CardExpiry, 16);
    if (t.Mode >= 9976 && t.Mode <= 9983) {
        second = second.left(4) + ' ' + Five(quint32(t.ApprovalTerminalId)) + ' ' + Five(quint32(t.RequestReference));
    } else {
        const QByteArray type = t.CardTypeText.left(11);
        second.replace(16 - type.size(), type.size(), type);
    }
    std::memcpy(t.Approval.Bytes + 21, Padded(second, 16).constData(), 16);
    std::memcpy(t.Approval.Bytes + 37, authLine.constData(), 16);

    if (IsGift(t.Mode)) {
        const QByteArray balance = CurrencyText(double(t.Answer.BalanceCents) / 100.0).toLatin1();
        if (t.Answer.AmountCents == 0) {
            // A balance enquiry: a text, never an approval (nor an offline one).
            t.ReplyReference = t.ReplyNumber;
            t.ProgramFailure = false;
            return t.Decline(Padded("Balance:" + balance + ' ', 33), 33);
        }
        t.SendDisplayText();
        QByteArray line = balance + ' ';
        const qsizetype n = std::max<qsizetype>(0, std::min<qsizetype>(16 - line.size(), t.CardTypeText.size()));
        line = Padded(line, 16);
        line.replace(16 - n, n, t.CardTypeText.left(n));
        std::memcpy(t.Approval.Bytes + 21, line.left(16).constData(), 16);
        std::memset(t.Approval.Bytes + 53, ' ', 16);
        qToLittleEndian<quint16>(0xFF46, t.Approval.Bytes + 3);
        const qint32 amount = qint32(t.Answer.AmountCents);
        qToLittleEndian<qint32>(amount, t.Approval.Bytes + 69);
        t.Request.SetLong(12, amount);
        t.ApprovalLengthAdjustment = -4;
    } else if (IsDebit(t.Mode) ||
               (t.Amount > 0 && quint32(t.Amount) < quint32(t.NoSignatureLimit))) {
        t.ApprovalLengthAdjustment = 16;
        qToLittleEndian<quint16>(0xF346, t.Approval.Bytes + 3);
    } else {
        t.ApprovalLengthAdjustment = 0;
        qToLittleEndian<quint16>(0xFF46, t.Approval.Bytes + 3);
        std::memcpy(t.Approval.Bytes + 53, "Signature Req'd", 16);
    }
    t.AddLog(QStringLiteral("Sending approval"));
    t.SendLongApproval();
    std::memset(t.Approval.Bytes + 5, 0, 16);
    std::memcpy(t.Approval.Bytes + 5, t.CardData.constData(), std::min<qsizetype>(16, t.CardData.size()));
    t.AddLog(QStringLiteral("Adding approval to internal list"));
    if (t.TabbedRefNumber != 0)
        qToLittleEndian<quint16>(t.TabbedRefNumber, t.Approval.Bytes + 1);
    t.AddApprovalToList();
    ClosePendingTabs(t);
    if (IsDebit(t.Mode))
        PrintReceipt(t);
    else if (t.Mode >= 0xF020 && t.Mode <= 0xF024 && t.VoidTipID != 0)
        t.MarkVoidTip(thsDeleted);
    return t.Approval.Bytes;
}

} // namespace bv
