#pragma once
// FreedomPay over plain TCP: the SOH...ETX check EOT request (charge, negative posting or
// inquiry) and its reply, gathered to EOT, its check verified and its till and sequence matched.

#include <QByteArray>

namespace bv {

class fTrans_Thread_Call;

// The request frame; stores the request's amount at offset 69 of the approval record.
QByteArray BuildFreedomPayRequest(fTrans_Thread_Call& thread, qint32 sequence, bool marker);
// The 16-bit sum of the bytes from `from` to `to` (inclusive), as four upper-case hex digits.
QByteArray FreedomPayCheck(const QByteArray& frame, qsizetype from, qsizetype to);
// A decimal amount text with a point ("7.5", "0.29", "-3") in cents; false when it is none.
bool ParseCentsText(const QByteArray& text, qint64& cents);

enum class TFreedomPayVerdict { Approved, Declined, Broken };
// Judges a whole reply (SOH to EOT) to the request of `sequence`: approval record, or decline text.
TFreedomPayVerdict FreedomPayReceive(fTrans_Thread_Call& thread, const QByteArray& reply, qint32 sequence);

// One exchange with "CC_FreedomPay_HOST":"CC_FreedomPay_PORT"; answers the till and returns
// the reply record, or null. `approved` (optional) tells the outcome.
const quint8* RunFreedomPay(fTrans_Thread_Call& thread, bool* approved = nullptr);

} // namespace bv
