#pragma once
// The request paths the provider stage runs for the till's own payment kinds: the member's
// stored card (0xF00A, 0xF00C: handed on to the approval-program stage as 0xF006, 0xF008),
// the stored-value balance (0xF00D) and purchase (0xF00E, 0xF010) through the stored-value
// library, and tag payments (9500-9504) from tblTag.

#include "payments/payment_thread.h"

namespace bv {

// Whether `mode` is one of these paths' modes.
bool IsRequestPathMode(quint16 mode);
// Runs the path of the thread's mode; the reply record, or null (the thread then refuses).
const quint8* RunRequestPath(fTrans_Thread_Call& thread, IPaymentStages& stages);

const quint8* RunMemberCard(fTrans_Thread_Call& thread, IPaymentStages& stages);
const quint8* RunStoredValueBalance(fTrans_Thread_Call& thread);
const quint8* RunStoredValuePurchase(fTrans_Thread_Call& thread, IPaymentStages& stages);
const quint8* RunTagPayment(fTrans_Thread_Call& thread);

// The digits of the authorisation number's last five characters (9504's earlier approval).
qint32 EarlierApprovalNumber(const TillRequestStruct& request);
// What a tag may pay, in whole cents: balance less credit limit, or less the limit alone
// for the types whose balance does not count (65530, 65531).
qint32 TagAvailableCents(double balance, double creditLimit, int tagTypeID);

} // namespace bv
