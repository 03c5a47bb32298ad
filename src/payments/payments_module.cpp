// The folder's module, listed in shell/program_services.cpp.
#include "payments/card_providers.h"
#include "payments/eftpos_host.h"
#include "payments/room_interface.h"
#include "payments/import_payments.h"
#include "payments/payments.h"
#include "payments/provider_link.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <chrono>
#include <thread>

namespace bv {

namespace {

// Card payments: the links hand their card requests here; request threads make theirs here.
class TPaymentsModule final : public TModule {
public:
    const char* Name() const override { return "payments"; }
    void Init(TServiceRegistry& r) override
    {
        payments_ = std::make_unique<TPayments>();
        r.Provide<IPayments>(payments_.get());
        r.Provide<ICardRequests>(payments_.get());
        ProvideImportPayments(r);
        r.Provide<IPaymentStages>(&providers_);
        r.Provide<IRoomCharges>(&RoomCharges());
    }
    void Start(TServiceRegistry&) override
    {
        LogUnencryptedProviders();
        RunInMainThread([] {
            StartEftposHost();
            StartRoomInterface();
        });
    }
    bool StopsBeforeUnload() const override { return true; }
    // Running payment threads end before the links go: they may still answer through the
    // main thread, so its calls are served while waiting.
    void Stop() override
    {
        StopProviderLinks();
        StopApprovalWaits();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fTrans_Thread_Call::LiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            ServeMainThreadCalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        StopEftposHost();
        StopRoomInterface();
    }

private:
    std::unique_ptr<TPayments> payments_;
    TCardProviders providers_;
};

} // namespace

std::unique_ptr<TModule> PaymentsModule()
{
    return std::make_unique<TPaymentsModule>();
}

} // namespace bv
