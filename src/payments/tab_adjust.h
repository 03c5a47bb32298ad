#pragma once
// Settling a sale against its tabs (0xF006 and 0xF008 naming an earlier till and reference):
// the tabs of that reference held for this till are counted together; when they cover the
// charge the request is approved at once and the tabs lowered, otherwise only the rest goes to
// the approval program and the tabs are closed once it approves.

#include "payments/payment_thread.h"

class QIODevice;

namespace bv {

enum class TTabResult { Continue, Ended };

// Run while the request file is open, before its amount line. Ended: the request was answered
// (`*reply` holds the worker's result).
TTabResult AdjustTab(fTrans_Thread_Call& thread, QIODevice& file, const quint8** reply);

// The tabs the approved request settled are closed (removed from the tips list).
void ClosePendingTabs(fTrans_Thread_Call& thread);

} // namespace bv
