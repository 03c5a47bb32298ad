#pragma once
// The card service of the program: suite-order and external-order card payments checked in the
// card verification window. A worker thread's request runs the window on the main thread and
// waits for it; requests are taken one at a time.

#include "objects/support/external_order.h"
#include "objects/support/suite_order_payment.h"

#include <mutex>

namespace bv {

class TCardVerificationService final : public ICardCharge, public IExternalOrderCardCheck {
public:
    TCardChargeOutcome Charge(const TCardChargeRequest& request) override;
    TExternalOrderCardOutcome Check(const TExternalOrderCardRequest& request) override;

    // Fills the two seams; Remove empties them again.
    void Install();
    void Remove();

private:
    std::mutex one_; // one window at a time for the workers
};

} // namespace bv
