#include "payments/payments.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/link_log.h"
#include "links/send_queue.h"
#include "payments/eftpos_host.h"

#include <memory>

namespace bv {

namespace {

constexpr int kStartAttempts = 5;

bool IsCardRange(quint16 code)
{
    return code != 0xF00D && ((code >= 9000 && code <= 10000) || (code >= 0xF000 && code <= 0xF100));
}

bool IsServerFollowUp(quint16 code)
{
    return code >= 0xF020 && code <= 0xF024;
}

} // namespace

void TPayments::Launch(const Thread_Struct& params, TSendCallback send, qint32 localApproval, qint32 limit,
                       int attempt)
{
    auto thread = std::make_unique<fTrans_Thread_Call>(params, send, nullptr, &StoreTip, QString(), localApproval,
                                                       limit, 0, 0);
    if (BeforeStart)
        BeforeStart(attempt);
    LogActivity(QStringLiteral("%1, Terminal#%2, Ref#%3 About to run CC thread")
                    .arg(TickCount())
                    .arg(params.TillNumber)
                    .arg(params.Request.Word(2)));
    // Start either runs the thread, which then frees itself, or throws with nothing running.
    thread->Start();
    thread.release();
}

void TPayments::StartCardThread(const Process_Struct& m, const KDMStruct& entry)
{
    const quint16 code = m.Word(1);
    if (!IsCardRange(code))
        return;
    if (IsServerFollowUp(code)) {
        LogActivity(QStringLiteral("Card request %1 from Terminal#%2 refused: only the server makes it")
                        .arg(code)
                        .arg(m.TillID));
        return;
    }
    Thread_Struct params;
    params.Terminal = entry;
    params.TillNumber = m.Terminal();
    TillStruct* record = nullptr;
    if (FindTerminalRecord(record, params.TillNumber, Tables().Terminals) && record->Number != 0)
        params.TerminalSequence = record->PaymentRequestSeq++;
    FillCardSettings(params);
    params.Request = TillRequestStruct::FromMessage(m.Msg + 1, m.Length - 1);
    const SystemSettingsStruct& settings = SystemSettings();

    int attempts = 0;
    while (attempts < kStartAttempts) {
        try {
            Launch(params, &PushMsgToQueueStd, settings.LocalApproval, settings.MaxLocalApproval, attempts);
            break;
        } catch (...) {
            LogActivity(QStringLiteral("CC thread raised an exception"));
            ++attempts;
        }
    }
    if (attempts >= kStartAttempts)
        LogActivity(QStringLiteral("CC thread raised to many exceptions"));
}

void TPayments::BalanceEnquiry(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    Thread_Struct params;
    params.Terminal = ctx.Sender;
    params.TillNumber = m.Terminal();
    params.Request.SetWord(0, 0xF00D);
    const int length = std::clamp(m.Length - 3, 0, kCardFieldSize);
    const QByteArray text(reinterpret_cast<const char*>(m.Msg + 3), length);
    params.Request.SetText(20, kCardFieldSize, text.left(text.indexOf('\0') < 0 ? length : text.indexOf('\0')));
    try {
        auto thread = std::make_unique<fTrans_Thread_Call>(params, &PushMsgToQueueStd, nullptr, &StoreTip, QString(),
                                                           0, 3000, 0, 0);
        thread->Start();
        thread.release();
    } catch (...) {
        LogActivity(QStringLiteral("Balance enquiry of Terminal#%1 not started").arg(m.TillID));
    }
}

void TPayments::EftposFrame(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    TEftposHost* link = EftposHost();
    if (!link) {
        LogActivity(QStringLiteral("VLink request of Till %1 not handled: no EFTPOS host link").arg(m.TillID));
        return;
    }
    const int length = std::clamp(m.Length - 1, 0, int(sizeof m.Msg) - 1);
    link->Request(m.Terminal(), QByteArray(reinterpret_cast<const char*>(m.Msg + 1), length));
}

namespace {

Thread_Struct CallParams(const TCardRequestCall& call)
{
    Thread_Struct params;
    params.Terminal = call.Route;
    params.TillNumber = call.Till;
    FillCardSettings(params);
    params.Request = TillRequestStruct::FromBytes(call.Request);
    return params;
}

TSendCallback CallSend(const TCardRequestCall& call)
{
    return call.Route.TillNum != 0 ? &PushMsgToQueueStd : nullptr;
}

} // namespace

QByteArray TPayments::RunAndWait(const TCardRequestCall& call)
{
    fTrans_Thread_Call thread(CallParams(call), CallSend(call), nullptr, &StoreTip, QString(), 0, 3000, 0, 0);
    thread.FreeOnTerminate = false;
    const quint8* reply = thread.ProcessTransaction();
    return reply ? QByteArray(reinterpret_cast<const char*>(reply), thread.ReplyLength()) : QByteArray();
}

bool TPayments::StartRequest(const TCardRequestCall& call)
{
    try {
        auto thread = std::make_unique<fTrans_Thread_Call>(CallParams(call), CallSend(call), nullptr, &StoreTip,
                                                           QString(), 0, 3000, 0, 0);
        thread->Start();
        thread.release();
        return true;
    } catch (...) {
        LogActivity(QStringLiteral("Card request %1 for Terminal#%2 not started")
                        .arg(TillRequestStruct::FromBytes(call.Request).Mode())
                        .arg(call.Till));
        return false;
    }
}

} // namespace bv
