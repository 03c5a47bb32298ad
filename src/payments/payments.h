#pragma once
// The payments the links and the request threads hand over: the card thread start of a
// till's 'F' request, the balance enquiry, and the card requests the server makes itself.

#include "links/link_services.h"
#include "payments/payment_thread.h"

#include <functional>

namespace bv {

class TPayments final : public IPayments, public ICardRequests {
public:
    // Card ranges: 9000-10000 and 0xF000-0xF100 (0xF00D, the balance enquiry, is queued).
    void StartCardThread(const Process_Struct& message, const KDMStruct& entry) override;
    void BalanceEnquiry(TDispatchContext& message) override;
    // Type 0 '4': the request goes to the EFTPOS host.
    void EftposFrame(TDispatchContext& message) override;

    QByteArray RunAndWait(const TCardRequestCall& call) override;
    bool StartRequest(const TCardRequestCall& call) override;

    // Test hook: runs before each start attempt; an exception from it fails the attempt.
    std::function<void(int attempt)> BeforeStart;

private:
    // Creates and starts one thread; throws when it could not be started (nothing left running).
    void Launch(const Thread_Struct& params, TSendCallback send, qint32 localApproval, qint32 limit, int attempt);
};

// The store callback every creator passes.
void StoreTip(const TillRequestStruct* request, const quint8* reply, quint16 till, qint32 reference, qint32 clerk,
              const Thread_Struct* params, qint32 handledState, qint32 extra);

} // namespace bv
