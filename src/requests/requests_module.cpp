// The folder's module, listed in shell/program_services.cpp.
#include "core/activity_log.h"
#include "objects/venue/object_caches.h"
#include "platform/service_registry.h"
#include "intake/sale_import_requests.h"
#include "intake/sale_import_services.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "requests/edo_thread.h"
#include "requests/member_requests.h"
#include "requests/ta_report.h"
#include "requests/consolidated_report.h"
#include "requests/credit_sale.h"
#include "requests/sale_pullback.h"
#include "requests/frm_credit.h"
#include "ui/forms_registry.h"
#include "intake/clock_records.h"
#include "links/link_services.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/master_tables.h"
#include "intake/intake_services.h"
#include "intake/sale_text.h"
#include "requests/request_services.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include "requests/table_rows.h"

namespace bv {

namespace {

// Waits for `done` (asked with a short wait each time) while serving the main-thread calls the
// running threads make: they would otherwise wait on a main thread that waits on them.
bool WaitServingMainThread(const std::function<bool(int)>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        ServeMainThreadCalls();
        if (done(20))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

// Sale intake's suite order sales (kinds 20 and 22) start an event-day order request.
class TSuiteOrderRequests final : public ISuiteOrderRequests {
public:
    bool SuiteOrderRequest(const TSuiteOrderRequest& s) override
    {
        TEDORequest r;
        r.RequestMode = s.RequestCode == 0 ? edoCustomerOrder : edoCustomerSummary;
        r.SuiteID = s.Suite;
        r.CustomerID = s.Customer;
        r.LocationID = s.Location;
        r.ClerkID = s.Clerk;
        r.RequestTime = s.When;
        r.TillKDM = s.Route;
        r.TillKDM.TillNum = s.Terminal;
        QByteArray text = s.Text;
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        r.RequestText = FromWin1252(text).trimmed();
        StartEDORequest(r);
        return true;
    }
};

// A till's table of an event-day order goes on to the order's thread: the message behind four
// bytes, its table number in bytes 5-6, the phase in byte 7 and the host (2) in bytes 8-9.
void EventDayOrderTable(const TTableMessage& m, const TEventDayOrderPacket& p, const QByteArray& ack)
{
    TEDORequest r;
    r.RequestMode = edoTableSync;
    r.TillKDM = m.Route;
    r.TillKDM.TillNum = m.Terminal;
    QByteArray record(279, '\0');
    record.replace(4, int(std::min<qsizetype>(m.Bytes.size(), 275)), m.Bytes.left(275));
    record[5] = char(p.Table & 0xFF);
    record[6] = char((p.Table >> 8) & 0xFF);
    record[7] = char(!p.Final ? 0 : p.Entries >= 28 ? 1 : 2);
    record[8] = 2;
    record[9] = 0;
    r.TableRecord = record;
    r.TableItemCount = p.Entries;
    r.StoreFlag = p.IsNew ? 1 : 0;
    r.ClerkID = p.Clerk;
    r.AckRecord = ack.leftJustified(500, '\0');
    StartEDORequest(r);
}

// Sale intake's report requests: the time-and-attendance reports of file mode.
class TReportRequests final : public IReportRequests {
public:
    void StartReport(const TReportRequest& q) override
    {
        if (IsDatabaseMode())
            return;
        if (!q.TimeAttendance) {
            const QDateTime requested(QDate(q.Date.Year, q.Date.Month, q.Date.Day),
                                      QTime(q.Time.Hour, q.Time.Minute, q.Time.Second));
            StartConsolidatedReport(q.Requester, requested, q.Clerk, q.Terminal, q.DayStartToday, q.PreviousShift, q.Kind);
            return;
        }
        TTAReportRequest r;
        r.Clerk = q.Requester;
        r.Kind = q.Kind;
        r.Requested = QDateTime(QDate(q.Date.Year, q.Date.Month, q.Date.Day), QTime(q.Time.Hour, q.Time.Minute, q.Time.Second));
        r.DayStart = QTime(TradingTimes().DayStartHour % 24, TradingTimes().DayStartMinute % 60);
        TillStruct* till = nullptr;
        if (FindTerminalRecord(till, q.Terminal, Tables().Terminals) && till && till->Number != 0) {
            r.Till = till->Number;
            r.Location = till->LocationID;
            r.LocationName = AreaNameText(quint32(till->LocationID));
            r.LocationFooter = TReportNames().Trailer(till->LocationID);
        }
        StartTimeAttendanceReport(r);
    }
};

// Sale import: ticket redemptions and returns (64511, 64510), tag top-ups (19792) and the
// member balance follow-up (4) start a member request for the till on line.
class TImportMemberRequests final : public IImportMemberRequests {
public:
    void MemberRequest(const TImportRequest& q) override
    {
        TTillRequest t;
        t.What = TTillRequest::MemberRequest;
        t.Till = q.Terminal;
        t.A = quint32(q.Value);
        t.Mode = q.Code == 4 || q.Code == 5 ? q.Code : 0;
        t.Port = q.Code == 4 || q.Code == 5 ? 0 : q.Code;
        t.B = q.Amount;
        t.Text = QByteArray(" ");
        FindOnline(q.Terminal, t.Entry);
        TMemberRequest r = MemberRequestOf(t);
        r.Clerk = q.Clerk;
        if (q.Code == 19792)
            r.TopUp = quint32(std::max(0, q.Amount) / 100); // whole units of the line's value
        StartMemberRequest(std::move(r));
    }
};

// The till request services the links hand their requests to; the table store's thread runs
// from Start to Stop.
class TRequestsModule final : public TModule {
public:
    const char* Name() const override { return "requests"; }
    void Init(TServiceRegistry& r) override
    {
        RegisterTableStoreProcedures();
        RegisterPullBackProcedures();
        Forms().Register(QStringLiteral("TfrmCredit"), [](QWidget* parent) -> QDialog* { return new TfrmCredit(parent); });
        services_ = std::make_unique<TRequestServices>();
        r.Provide<IRequestServices>(services_.get());
        r.Provide<ISuiteOrderRequests>(&suiteOrders_);
        r.Provide<IStockNodeEngine>(services_.get());
        r.Provide<IReportRequests>(&reportRequests_);
        r.Provide<IImportMemberRequests>(&importMembers_);
    }
    void Start(TServiceRegistry&) override
    {
        SetEventDayOrderTableHandler(&EventDayOrderTable);
        services_->Tables().Start();
        services_->Stock().Start();
        services_->OutsideStockWorkers().Start();
        services_->Reports().Start();
    }
    bool StopsBeforeUnload() const override { return true; }
    void Stop() override
    {
        if (services_) {
            services_->Tables().Stop();
            services_->Stock().Stop();
            services_->OutsideStockWorkers().Stop();
            services_->Reports().Stop();
        }
        SetEventDayOrderTableHandler({});
        if (!WaitServingMainThread(WaitForConsolidatedReports, 30000))
            LogActivity(QStringLiteral("Consolidated reports still running at stop"));
        if (!WaitServingMainThread(WaitForCreditSales, 30000))
            LogActivity(QStringLiteral("Sale recalls still running at stop"));
        if (!WaitServingMainThread(WaitForRestoreRequests, 30000))
            LogActivity(QStringLiteral("Sale pull-backs still running at stop"));
        if (!WaitServingMainThread(WaitForTAReports, 60000))
            LogActivity(QStringLiteral("Time and attendance reports still running at stop"));
        if (!WaitServingMainThread(WaitForMemberRequests, 70000))
            LogActivity(QStringLiteral("Member requests still running at stop"));
        if (!WaitServingMainThread(WaitForEDORequests, 30000))
            LogActivity(QStringLiteral("Event-day order requests still running at stop"));
        ClearObjectCaches(); // while the database layer is still up
    }

private:
    std::unique_ptr<TRequestServices> services_;
    TSuiteOrderRequests suiteOrders_;
    TReportRequests reportRequests_;
    TImportMemberRequests importMembers_;
};

} // namespace

std::unique_ptr<TModule> RequestsModule()
{
    return std::make_unique<TRequestsModule>();
}

} // namespace bv
