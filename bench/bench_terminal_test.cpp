// The terminal communication test over 200 terminals behind 20 simulated Ethernet modules, 25
// messages each, with the test dialog open: the longest pause of the event loop and the time to
// the last result. Against the same 5,000 messages queued without the test's bookkeeping (no
// counters, no dialog) in the same run: the time until the modules have acknowledged them all.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/tills_online.h"
#include "ecm_sim_module.h"
#include "links/links_host.h"
#include "links/send_queue.h"
#include "platform/registry.h"
#include "platform/service_registry.h"
#include "setup/frm_till_test.h"
#include "setup/setup_module.h"
#include "setup/terminal_test.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/shell_seams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kModules = 20;
constexpr int kTillsPerModule = 10;
constexpr int kMessages = 25;
constexpr int kTotal = kModules * kTillsPerModule * kMessages;

quint16 FreePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct Site {
    std::unique_ptr<bv::TProgram> Program;
    std::unique_ptr<bv::TfrmMain> Window;
    std::unique_ptr<bv::TShellRunner> Runner;
    std::vector<std::unique_ptr<bv::sim::EcmSimModule>> Modules;
    bool Ready = false;
};

bv::TLinksHost* Host()
{
    bv::IShellLinks* links = bv::Services().Get<bv::IShellLinks>();
    return links ? links->LinksHost() : nullptr;
}

int Acknowledged(const Site& site)
{
    int frames = 0;
    for (const auto& m : site.Modules)
        frames += int(m->Frames.size());
    return frames;
}

Site& TheSite()
{
    static Site site;
    if (site.Program)
        return site;
    const quint16 ecmPort = FreePort();
    bv::Registry reg(bv::RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), FreePort());
    reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
    reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
    reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), FreePort());
    reg.WriteInteger(QStringLiteral("SystemECMCount"), 100);
    bv::OpenSettingsFiles();
    bv::OpenMasterTables();
    auto till = std::make_unique<bv::TillStruct>();
    for (int n = 0; n < kModules * kTillsPerModule; ++n) {
        bv::ResetTillRecord(*till);
        till->Number = quint16(100 + n);
        till->Type = 1;
        till->Version = 600;
        bv::Tables().Terminals->AddRecord(till.get());
    }
    bv::Tables().Terminals->SaveToFile();
    std::vector<std::unique_ptr<bv::TModule>> joining;
    joining.push_back(bv::UserInterfaceModule());
    joining.push_back(bv::SetupModule());
    site.Program = std::make_unique<bv::TProgram>(std::move(joining));
    site.Program->Start();
    bv::TShellSeams seams = site.Program->Seams();
    site.Window = std::make_unique<bv::TfrmMain>(seams);
    site.Runner = std::make_unique<bv::TShellRunner>(*site.Window, seams);
    site.Runner->FormCreate();
    for (int m = 0; m < kModules; ++m) {
        auto module = std::make_unique<bv::sim::EcmSimModule>(quint32(3000 + m), bv::EcmSettings{},
                                                              QHostAddress(QStringLiteral("127.0.4.%1").arg(m + 1)));
        if (!module->Connect(ecmPort))
            return site;
        module->Register();
        for (int t = 0; t < kTillsPerModule; ++t)
            module->DeviceUp(quint32(100 + m * kTillsPerModule + t));
        site.Modules.push_back(std::move(module));
    }
    site.Ready = bv::sim::SpinUntil(
        [] {
            bv::TLinksHost* host = Host();
            return host && host->TillsOnline().Count() == kModules * kTillsPerModule;
        },
        20000);
    return site;
}

// Runs the event loop until `done`, noting the longest gap between two ticks of a 1 ms timer.
qint64 RunUntil(const std::function<bool()>& done, qint64& longestPause)
{
    QElapsedTimer clock, gap;
    clock.start();
    gap.start();
    longestPause = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, gap.restart());
    });
    tick.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longestPause = std::max(longestPause, gap.elapsed());
    return clock.elapsed();
}

void BM_CommunicationTest(benchmark::State& state)
{
    const bool withTest = state.range(0) == 1;
    Site& site = TheSite();
    if (!site.Ready) {
        state.SkipWithError("the terminals did not come on line");
        return;
    }
    for (auto _ : state) {
        const int before = Acknowledged(site);
        qint64 pause = 0, took = 0;
        if (withTest) {
            bv::TfrmTillTest dialog(site.Window.get());
            dialog.show();
            for (int i = 0; i < dialog.clbPorts->count(); ++i)
                dialog.clbPorts->item(i)->setCheckState(Qt::Checked);
            bv::TTestData* data = bv::TerminalTestData();
            dialog.cmbCancel->click();
            took = RunUntil([&] { return data->Received >= kTotal; }, pause);
            dialog.close();
        } else {
            // The same messages of a type the links report to nobody.
            bv::TLinksHost* host = Host();
            int index = 0;
            bv::KDMStruct entry;
            std::array<quint8, 256> payload{};
            payload[0] = 10;
            while (host->TillsOnline().GetNext(index, entry)) {
                qint32 counter = 0;
                for (int length = 10; length <= 250; length += 10)
                    bv::SendToTill(20, &counter, 0, entry.TillNum, &entry, length, payload.data(), 1, 0);
            }
            took = RunUntil([&] { return Acknowledged(site) - before >= kTotal && host->Sends().TcpQueuedCount() == 0; },
                            pause);
        }
        state.SetIterationTime(double(took) / 1000.0);
        state.counters["longest_pause_ms"] = double(pause);
        state.counters["to_last_result_ms"] = double(took);
    }
}
BENCHMARK(BM_CommunicationTest)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
