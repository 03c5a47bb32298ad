#pragma once
// The card thread's stage through the outside approval program: the request file, the
// program started with "-i<request>" and "-o<answer>", the answer file, the outcome and the
// follow-up requests. The two files lie in a private folder of the program folder (0700),
// each created exclusively (0600) under a name of till, reference and a token of its own,
// and are removed on every way out; a program still running at the time-out is stopped.

#include "payments/payment_thread.h"

#include <optional>

class QIODevice;

namespace bv {

// The stage (IPaymentStages::ApprovalProgramStep).
const quint8* RunApprovalProgram(fTrans_Thread_Call& thread);

// The request file's lines for the thread's mode, each ended by CR LF. Null: written (the
// program runs next). Otherwise the request has ended here (refused, or a tab covered it) and
// `*reply` holds what the worker returns.
bool WriteApprovalRequest(fTrans_Thread_Call& thread, QIODevice& file, const quint8** reply);

// One line of the answer file taken into the thread (and traced, card data masked).
void ReadAnswerLine(fTrans_Thread_Call& thread, const QByteArray& line);

// An amount text in cents, exactly: with a point in units ("1.15" 115), without in cents
// ("1234" 1234); none when it is no number.
std::optional<qint64> AmountTextCents(const QByteArray& text);

// The outcome after the answer (or a result the stage set itself): replies, the tips list,
// the debit receipt, follow-up requests.
const quint8* ApprovalOutcome(fTrans_Thread_Call& thread);

// The folder the exchange files lie in (created 0700 when missing).
QString ApprovalExchangeFolder();

} // namespace bv
