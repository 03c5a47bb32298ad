#include "payments/import_payments.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "intake/sale_import_services.h"
#include "links/link_services.h"
#include "platform/service_registry.h"

namespace bv {

namespace {

class TImportPayments final : public IImportPaymentRequests {
public:
    bool PaymentRequest(const TPaymentRequest& p) override
    {
        if (!IsDatabaseMode()) {
            LogActivity(QStringLiteral("No handler for payment request of terminal %1 in file mode").arg(p.Terminal));
            return false;
        }
        ICardRequests* cards = Services().Get<ICardRequests>();
        if (!cards)
            return false;
        TCardRequestCall call;
        call.Till = p.TillNumber; // no route: nothing reaches a till
        call.Request = p.Record();
        return cards->StartRequest(call);
    }
};

} // namespace

void ProvideImportPayments(TServiceRegistry& registry)
{
    static TImportPayments payments;
    registry.Provide<IImportPaymentRequests>(&payments);
}

} // namespace bv
