// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/rpl_files.h"
#include "core/settings_record.h"
#include "intake/product_notes.h"
#include "intake/sale_import_requests.h"
#include "intake/sale_import_services.h"

namespace bv {

namespace {

// The product-notes library, for the update files (walk and notes records).
class TProductNotes final : public IProductNotes {
public:
    qint32 FindFirstMethod(QByteArray& text) override { return bv::FindFirstMethod(text); }
    qint32 FindNextMethod(QByteArray& text) override { return bv::FindNextMethod(text); }
    QByteArray RetrieveMethod(qint32 plu) override { return bv::RetrieveMethod(plu); }
    qint32 SetMethod(qint32 plu, const QByteArray& text) override { return bv::SetMethod(plu, text); }
};

// Database mode: the suite order sales' finishing step, which hands the request on to the
// suites (ISuiteOrderRequests). Sale intake asks the registry for the rest when a sale
// needs it (clocking, the import's objects, the tills on line, ...).
class TIntakeModule final : public TModule, public ISuiteOrderSales {
public:
    const char* Name() const override { return "intake"; }
    void Init(TServiceRegistry& r) override
    {
        if (IsDatabaseMode())
            r.Provide<ISuiteOrderSales>(this);
        r.Provide<IProductNotes>(&notes_);
    }
    bool SuiteOrder(const SaleImportState& s) override { return SuiteOrderFromSale(s); }

private:
    TProductNotes notes_;
};

} // namespace

std::unique_ptr<TModule> IntakeModule()
{
    return std::make_unique<TIntakeModule>();
}

} // namespace bv
