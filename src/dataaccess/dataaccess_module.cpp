// The folder's module, listed in shell/program_services.cpp: in database mode the program's one
// report library gateway, which also prints the stock takes' reports, the banquet procedures,
// so that a saved layout, session or occasion type queues its push, and the clerk cash-up
// report the tills ask for.
#include "core/activity_log.h"
#include "core/clerk_cashup.h"
#include "core/settings_record.h"
#include "dataaccess/banquet_procedures.h"
#include "dataaccess/report_generator_manager.h"
#include "dataaccess/till_report_generator.h"
#include "platform/service_registry.h"

#include <exception>
#include <memory>

namespace bv {

namespace {

// Runs on the asking request's thread, on that thread's connection.
class TClerkCashupReport final : public IClerkCashupReport {
public:
    bool RunClerkCashupReport(int requestingClerk, int clerk, int till, const QDateTime& when, QStringList& lines) override
    {
        try {
            TTillReportGenerator generator;
            QString text = generator.Process_ConsolidatedClerkReport(requestingClerk, clerk, till, when);
            if (text.endsWith(QLatin1String("\r\n")))
                text.chop(2);
            lines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
            return true;
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Clerk cash-up report failed, clerk %1, Terminal %2: %3")
                            .arg(clerk)
                            .arg(till)
                            .arg(QString::fromUtf8(e.what())));
            return false;
        }
    }
};

class TDataAccessModule final : public TModule {
public:
    const char* Name() const override { return "dataaccess"; }
    void Init(TServiceRegistry& r) override
    {
        if (!IsDatabaseMode())
            return;
        RegisterBanquetProcedures();
        RegisterTillReportProcedures();
        r.Provide<IClerkCashupReport>(&cashup_);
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
    TClerkCashupReport cashup_;
};

} // namespace

std::unique_ptr<TModule> DataAccessModule()
{
    return std::make_unique<TDataAccessModule>();
}

} // namespace bv
