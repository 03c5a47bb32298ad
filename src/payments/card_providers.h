#pragma once
// The provider stage of the payment thread: the gateway modes 9550-9560, the FreedomPay modes
// 9956-9960 and the Chip & Pin modes 9971-9975 reach their exchange; every other mode, and
// the approval program, is not handled yet and is refused by the thread.

#include "payments/payment_thread.h"

namespace bv {

class TCardProviders final : public IPaymentStages {
public:
    const quint8* ApprovalProgramStep(fTrans_Thread_Call& thread) override;
    const quint8* ProviderDispatch(fTrans_Thread_Call& thread) override;
};

// Journals the providers a site has set up to carry card data without encryption.
void LogUnencryptedProviders();

} // namespace bv
