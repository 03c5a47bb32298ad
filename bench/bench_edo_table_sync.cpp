// An event-day order's till table kept in step, end to end: the real program in database mode
// (SQLite), one till behind a simulated Ethernet module storing a 300-line table in eleven
// packets for a suite's order (host 2: each packet is applied to the order, saved and then
// acknowledged) and the same packets for another host (stored and acknowledged at once).
// Reports each road's packet round trip and the ratio of the two.

#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/sales/customer.h"
#include "objects/sales/suite_order_dynamic.h"
#include "sale_site.h"
#include "table_entry.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 300;

// The packets of one table: 28 lines each, then the rest; host 2 lines carry PLU + 20000.
std::vector<QByteArray> Packets(int host, int table, int& packetNumber)
{
    std::vector<QByteArray> out;
    for (int sent = 0; sent < kLines;) {
        const int n = std::min(28, kLines - sent);
        QByteArray m;
        m += char(0);
        m += char(host & 0xFF);
        m += char(host >> 8);
        m += char(110);
        m += char(table & 0xFF);
        m += char(table >> 8);
        m += char(n);
        m += char(++packetNumber & 0xFF);
        for (int i = 0; i < n; ++i)
            m += bv::test::TableEntry(host == 2 ? 20101 : 101, 1, 100 + sent + i); // a line of its own price each
        sent += n;
        out.push_back(m);
    }
    return out;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void EdoTableSync(benchmark::State& state)
{
    using namespace bv;
    test::SaleSite site({7});
    site.WriteSettings([](SystemSettingsStruct& s) {
        s.DataMode = 1;
        s.TipPLU = 19503;
        s.CardNumberPLU = 19500;
        s.CardExpiryPLU = 19501;
        s.CardAuthPLU = 19502;
    });
    if (!site.Start()) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("the program did not start");
        return;
    }
    TDatabaseSettings settings;
    settings.Engine = TDatabaseEngine::SQLite;
    settings.File = site.home.File(QStringLiteral("Brenvault.db"));
    settings.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
    settings.BusyTimeoutMs = 5000;
    TDatabaseDirector director(QStringLiteral("GLOBAL"), settings);
    if (!test::WaitUntil([&] {
            QString error;
            return director.Open(&error) &&
                   BoRunOn(director, QStringLiteral("b"), BoSql{QStringLiteral("select count(*) from tblSuiteOrderSummaryTransaction")})
                       ->IsSuccessful();
        })) {
        state.SkipWithError("no schema");
        return;
    }
    RegisterFrameworkProcedures();
    RegisterGatewayProcedures();
    RegisterSuiteOrderProcedures();
    SetBoDirector(&director);
    for (const char* sql : {
             "insert into tblOrganization (ID, Description) values (1, 'Stadium')",
             "insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Suites', 1)",
             "insert into tblStockFamily (ID, Description, OrganizationID) values (1, 'Suite stock', 1)",
             "insert into tblLocation (ID, LogicalID, Description, DepartmentID, IsZarodAvividod, StockFamilyID) values (3, 3, 'Suite bar', 1, 'Y', 1)",
             "insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 3, 1)",
             "insert into tblSuite (ID, LogicalID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 1, 'S1', 'Suite One', 1, 1)",
             "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)",
             "insert into tblEventLocation (EventID, LocationID) values (1, 3)",
             "insert into tblTill (ID, LogicalID, LocationID, Description) values (7, 7, 3, 'Bar-1')",
             "insert into tblClerk (ID, LogicalID, Code, FullName) values (5, 5, 'AM', 'Ann Moss')",
             "insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1)",
             "insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Drinks', 1)",
             "insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values (2, 'B1', 'Beer', 'Beer', 101, 1)",
         })
        BoExecute(QStringLiteral("bench"), BoSql{QLatin1String(sql)});
    {
        TCustomer c;
        c.LogicalID = 1;
        c.Name = QStringLiteral("Smith");
        c.OrganizationID = 1;
        c.Save();
        TSuiteOrderDynamic order;
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = c.ID;
        order.ServerClerk.ID = 5;
        order.Initialize();
        order.Summary.TableNumber = 1;
        order.Finalize(false);
    }
    SetBoDirector(nullptr);

    test::Till till(7, 0);
    if (!till.Connect(site.ecmPort)) {
        state.SkipWithError("the till cannot connect");
        return;
    }
    int packetNumber = 0;
    std::vector<double> edo, other;
    // Sends the packets one after another, each when the last is acknowledged.
    const auto run = [&](int host, std::vector<double>& times) {
        for (const QByteArray& packet : Packets(host, 1, packetNumber)) {
            const qsizetype from = till.module->Frames.size();
            QElapsedTimer clock;
            clock.start();
            till.module->SendMessage(7, packet);
            const bool acknowledged = test::WaitUntil(
                [&] {
                    for (qsizetype i = from; i < till.module->Frames.size(); ++i) {
                        const QByteArray& p = till.module->Frames[i].Payload;
                        if (p.size() >= 8 && p[0] == 0 && quint8(p[3]) == 62 && quint8(p[7]) == quint8(packet[7]))
                            return true;
                    }
                    return false;
                },
                std::chrono::seconds(30));
            if (!acknowledged)
                return false;
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        return true;
    };
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        if (!run(2, edo) || !run(5, other)) {
            fprintf(stderr, "%s\n", qPrintable(site.Output()));
            state.SkipWithError("a packet was not acknowledged");
            return;
        }
        state.SetIterationTime(double(total.elapsed()) / 1000.0);
    }
    double edoTotal = 0, otherTotal = 0;
    for (const double t : edo)
        edoTotal += t;
    for (const double t : other)
        otherTotal += t;
    state.counters["edo_packet_p50_ms"] = Median(edo);
    state.counters["store_packet_p50_ms"] = Median(other);
    state.counters["edo_table_ms"] = edoTotal;
    state.counters["store_table_ms"] = otherTotal;
    state.counters["ratio"] = otherTotal > 0 ? edoTotal / otherTotal : 0;
    site.Stop();
}

} // namespace

BENCHMARK(EdoTableSync)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
