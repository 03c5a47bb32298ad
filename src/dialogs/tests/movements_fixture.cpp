#include "movements_fixture.h"

#include "dataaccess/report_generator_manager.h"
#include "objects/support/stock_transfer_queries.h"

namespace bv {
void RegisterStockTakeQueryProcedures();
} // namespace bv

namespace bv::test {

void RegisterMovementQueryProcedures()
{
    RegisterStockTakeQueryProcedures();
    RegisterStockTransferQueryProcedures();
}

void InstallReportDouble(const QString& library)
{
    static std::unique_ptr<TReportGeneratorManager> reports;
    SetReportGeneratorManager(nullptr);
    SetStockTakeReports(nullptr);
    reports.reset();
    if (library.isEmpty())
        return;
    reports = std::make_unique<TReportGeneratorManager>(library);
    SetReportGeneratorManager(reports.get());
    SetStockTakeReports(reports.get());
}

} // namespace bv::test
