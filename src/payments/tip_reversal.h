#pragma once
// Reversing a stored card payment (requests 0xF020-0xF024, made by the server itself, answered
// to no till): the payment is found in the tips list and reversed with the provider that
// approved it (FreedomPay, the card gateway, a tag refund), marked deleted when it never
// reached the approval program, or handed to the approval-program stage. The outcome is kept
// in the row's Handled; a row is claimed before the provider is asked, so it is reversed once.

#include "payments/payment_thread.h"

namespace bv {

bool IsTipReversalMode(quint16 mode);
// The path; the reply record the thread built (answered to no till), or null.
const quint8* RunTipReversal(fTrans_Thread_Call& thread, IPaymentStages& stages);

// The mode the approval-program stage reverses a payment of `state` (TTipState) with.
quint16 ReversalModeOfState(int state);

} // namespace bv
