// The folder's module, listed in shell/program_services.cpp: in database mode the program's one
// report library gateway, which also prints the stock takes' reports, and the banquet
// procedures, so that a saved layout, session or occasion type queues its push.
#include "core/settings_record.h"
#include "dataaccess/banquet_procedures.h"
#include "dataaccess/report_generator_manager.h"
#include "platform/service_registry.h"

#include <memory>

namespace bv {

namespace {

class TDataAccessModule final : public TModule {
public:
    const char* Name() const override { return "dataaccess"; }
    void Init(TServiceRegistry&) override
    {
        if (!IsDatabaseMode())
            return;
        RegisterBanquetProcedures();
        manager_ = std::make_unique<TReportGeneratorManager>();
        SetReportGeneratorManager(manager_.get());
        SetStockTakeReports(manager_.get());
    }
    ~TDataAccessModule() override
    {
        if (!manager_)
            return;
        SetStockTakeReports(nullptr);
        SetReportGeneratorManager(nullptr);
    }

private:
    std::unique_ptr<TReportGeneratorManager> manager_;
};

} // namespace

std::unique_ptr<TModule> DataAccessModule()
{
    return std::make_unique<TDataAccessModule>();
}

} // namespace bv
