#pragma once
// The payment thread: one object serves one card, stored-value or age-check request. Its
// worker reads the request in, runs the drink limit of age checks or hands the request to the
// provider stages, answers the till through the creator's send callback and writes its trace
// to the activity log once, ending with "End of CC thread". Started on a thread of its own
// (freeing itself), or run directly by a creator that needs the reply at once.

#include "core/record_layouts.h"
#include "payments/payment_records.h"
#include "platform/threads.h"

#include <QDateTime>
#include <QStringList>
#include <atomic>
#include <memory>

namespace bv {

class fTrans_Thread_Call;
class TTill;

// The send callback's form: PushMsgToQueueStd. Null: nothing reaches the till.
using TSendCallback = bool (*)(qint32 type, qint32 count, qint32 tag, quint16 till, int length, const quint8* data,
                               const KDMStruct* terminal, qint32 priority, qint32 spare, quint16 flag);
// The approval-store callback (StoreTip): request, approval record, till, reference, clerk,
// parameters, handled state, entry code. Runs on the main thread while the worker waits.
using CardResultCallback = void (*)(const TillRequestStruct* request, const quint8* reply, quint16 till,
                                    qint32 reference, qint32 clerk, const Thread_Struct* params, qint32 handledState,
                                    qint32 extra);

// The stages after request intake, filled by the providers. Each answers the till through the
// thread's reply routines and returns the reply record, or null. A stage not provided, one that
// throws, or one that ends without a reply leaves the request refused "Unknown transaction type".
class IPaymentStages {
public:
    virtual ~IPaymentStages() = default;
    virtual const quint8* ApprovalProgramStep(fTrans_Thread_Call& thread) = 0; // layouts A to D
    virtual const quint8* ProviderDispatch(fTrans_Thread_Call& thread) = 0;    // every other mode
};

// Card field forms and the swiped-track normaliser of layout C, for tests.
struct TCardField {
    QByteArray CardData;  // at most 100 characters
    qint32 EntryCode = 0; // 3 for a swiped track
    bool Rewritten = false;
};
TCardField NormaliseCardField(const TillRequestStruct& request);
// Whether the text holds an American Express account number (34 or 37, 15 digits).
bool IsAmexCardData(const QByteArray& text);
// Trace and journal safety: every run of 13 or more digits is masked (first six, last four).
QString MaskDigitRuns(const QString& text);

class fTrans_Thread_Call : public TThread {
public:
    fTrans_Thread_Call(const Thread_Struct& params, TSendCallback send, std::atomic<qint32>* creatorSlot,
                       CardResultCallback store, const QString& creatorText, qint32 localApproval,
                       qint32 localApprovalLimit, qint32 repliesWanted, qint32 creatorOption);
    ~fTrans_Thread_Call() override;

    // The worker: the reply record it built for the till (inside this object), or null.
    const quint8* ProcessTransaction();
    // The length of the record ProcessTransaction returned.
    int ReplyLength() const { return replyLength_; }

    // ---- Reply routines (run on the main thread; the worker waits) ----
    // Fills the text record of the request's form with `text` and sends it (the long form
    // through SendLongDecline, which may approve offline after a failure).
    const quint8* Decline(const QByteArray& text, int room = 32);
    void SendShortApproval();
    void SendLongApproval();
    void SendShortDecline();
    // Approves offline (only after a failure of the program or link, within the limit, the
    // card checked) or sends the long text record.
    void SendLongDecline();
    void SendDrinkMaximum();
    // ReceiptText to every printer of TerminalRecord, in pieces of 254 bytes.
    void SendPrinterData();
    // The first 16 characters of ReceiptText with TxnLabel at its right end, as an 's' line.
    void SendDisplayText();
    void AddApprovalToList();
    void HandOverLog();
    void AddLog(const QString& line);
    // The tip row of a void marked (database mode; VoidTipID not 0).
    void MarkVoidTip(int handledState);
    // Mode no stage serves: "Invalid MsgType<mode>", reference 0, and the trace ended.
    const quint8* RefuseUnknownMode();

    // ---- The request paths' shared frame ----
    // The trace block: "Data In:", mode, clerk, table, tick and reference, the sale label and
    // total, "Tendered: " (copied into TenderedAmount first), the tax label and total, `own`.
    void TraceRequest(const QString& saleLabel, const QString& taxLabel, const QStringList& own);
    // "End of CC thread" and the trace written out now; the worker's end then writes nothing.
    void EndTrace();
    // The fields the approval-program stage relies on: request, references, charge amount.
    void HandOverToApprovalStage();
    // One line for the till's printer: 'D', 1, the text cut or blank-padded to 32 (not when
    // the till number is 0).
    void SendReplyText(const QString& text);
    bool ReplySent() const { return replySent_; }
    // A follow-up request answers in this one's place.
    void MarkAnswered() { replySent_ = true; }
    // Payment threads alive now, started or run directly.
    static int LiveCount() { return live; }

    // ---- Fields (the stages read and fill them) ----
    std::atomic<qint32>* CreatorSlot = nullptr;
    bool UseDeclineStruct = true;
    KDMStruct Terminal;
    quint16 TillNumber = 0;
    qint32 TerminalSequence = 0;
    QByteArray ExtraText;
    quint8 VerificationSoftware = 0;
    QString VerificationProgramPath;
    QString VerificationInputFolder;
    QString VerificationBatchFolder;
    QString ItemText;
    qint32 MerchantIndex = 0;
    TillRequestStruct Request;
    qint32 SendFlag = 0;
    qint32 SaleNumber = 0;
    qint32 ReplyReference = 0;
    qint32 RequestReference = 0;
    qint32 TransactionReference = 0;
    qint32 ApprovalTerminalId = 0;
    qint32 Amount = 0;
    qint32 ApprovalLengthAdjustment = 16;
    QByteArray CardData;
    QByteArray AuthNumber;
    QByteArray CardTypeText;
    TillRequestStruct* RequestPointer = nullptr;
    quint16 Mode = 0;
    qint32 TenderedAmount = 0;
    qint32 EntryCode = 0;
    quint8 DrinkReply[3] = {};
    quint16 ReplyNumber = 0;
    qint32 LocalApproval = 0;
    qint32 LocalApprovalLimit = 0;
    qint32 ApprovalState = 0;
    TSendCallback SendCallback = nullptr;
    CardResultCallback StoreCallback = nullptr;
    QString CreatorText;
    qint32 RepliesWanted = 0;
    qint32 CreatorOption = 0;
    ApprovalStruct Approval;
    DeclineStruct Decline_;
    std::unique_ptr<QStringList> Log;
    // ---- The approval program's stage (what the answer and the replies use) ----
    quint8 ShortApprovalRecord[53] = {};
    quint8 ShortReplyText[38] = {};
    QByteArray ReceiptText; // printer data and the display line
    QByteArray TxnLabel;    // "SALE", "VOID" or empty
    QByteArray AuthText, AuthCode, CardExpiry;
    QString CardDetailsText; // the stored card's third text (member card on file)
    qint32 ResultCode = 0;
    qint32 NoSignatureLimit = 0;
    qint32 VoidTipID = 0;
    quint16 TabbedRefNumber = 0;
    qint32 ChargeAmount = 0;
    QList<qint64> PendingTabs; // closed once the program approves the rest
    const quint8* OutcomeRecord = nullptr;
    // Offline approval is given only after the program or its link failed.
    bool ProgramFailure = false;
    TApprovalAnswer Answer;
    TillStruct TerminalCopy{};
    const TillStruct* TerminalRecord = nullptr;
    std::unique_ptr<TTill> TillObject;
    // Nested requests run inside this one (gift nesting stops after one level).
    int NestingDepth = 0;
    qint32 ProgramWaitMs = 60000;
    qint32 RetryWaitMs = 60000;
    // Chip & Pin: -1 not yet connected, 0 connected, 2 the one reconnection used.
    qint32 ReconnectState = -1;
    bool Ready = false;
    // The last stored-value library result (0 done, 65535 library not bound).
    qint32 StoredValueResult = 0;

    // The parameter record as the thread holds it (handed to the store callback).
    Thread_Struct Params() const;

protected:
    void Execute() override;

private:
    enum class TLayout { A, B, C, D, E, None };
    static TLayout LayoutOf(quint16 mode);
    const quint8* Work();
    void Opening();
    void IntakeA(bool layoutB);
    void IntakeC();
    void IntakeD();
    void IntakeE();
    void LogExpiry(int at);
    void DrinkLimitCheck();
    const quint8* RunStage(bool approvalProgram);
    void WorkerEnd();
    bool CanSend() const { return SendCallback && Terminal.PortNum >= 0 && Terminal.PortNum < 12; }
    bool OfflineApproval();
    QString SendingLine() const;

    static std::atomic<int> live;
    int replyLength_ = 0;
    bool replySent_ = false;
};

// Ends the waits of running requests (the program's stop): the approval program is stopped
// and the request refused; a retry's pause ends at once.
void StopApprovalWaits();
bool ApprovalWaitsStopped();

// Test hook: the time the drink-limit check takes as now (invalid: the clock).
void SetPaymentClockForTests(const QDateTime& now);
// Now, as the payment paths take it (the test clock when one is set).
QDateTime PaymentNow();

} // namespace bv
