#pragma once
// The chip and pin device beside a till: a sale or refund request (type 21), the device's
// result (type 23) and its acknowledgement, the reset (type 24), over TCP from the worker.

#include <QByteArray>

namespace bv {

class fTrans_Thread_Call;
class TProviderLink;

// The type 21 request for the request's amount; sets the approval's total to it and the
// length adjustment to -8.
QByteArray BuildChipPinRequest(fTrans_Thread_Call& thread);
// Reads the fields of a result from `start` to `end` into the approval record; returns how
// many of the seven fields were reached.
int ParseChipPinResult(fTrans_Thread_Call& thread, const QByteArray& bytes, int start, int end);
// The first STX...ETX frame of `pending`, taken out of it (bytes before the STX dropped);
// empty while no whole frame is there.
QByteArray TakeChipPinFrame(QByteArray& pending);
// The name of a result code ("Approved", "Declined", ...).
QByteArray ChipPinResultName(int code);

// One exchange with the device at the till record's address and the test-settable port
// "CC_CHIPPIN_PORT" (1010); answers the till and returns the reply record, or null.
const quint8* RunChipPin(fTrans_Thread_Call& thread);

} // namespace bv
