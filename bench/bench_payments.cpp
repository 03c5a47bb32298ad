// Card requests under load, end to end: the real program in file mode, 50 tills behind one
// simulated Ethernet module sending a card request each at once, round after round; with no
// provider stage built the payment thread answers at once ("Unknown transaction type"), so
// this is the cost of the card road itself: hand-off, thread start, intake, main-thread reply
// and trace. Beside it, in the same run, the same tills' unknown function requests, answered
// 'Q' by the dispatcher. Reports requests answered per second of each and their ratio. Then
// stored-value balance enquiries against the test library, serialised by its lock.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

using namespace bv;

namespace {

constexpr int kTills = 50;
constexpr int kRounds = 20;

ListStruct Table(const test::TempHome& home, ListStruct* MasterTables::*which, const char* file)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    const MasterTableInfo* info =
        std::find_if(catalog, catalog + count, [&](const MasterTableInfo& i) { return i.Table == which; });
    return ListStruct(QString(), info->Capacity, info->RecordSize, info->TableID, home.File(QLatin1String(file)),
                      info->Keyed, info->Key, info->TailSize);
}

QByteArray CardRequest(quint16 ref)
{
    QByteArray body(20, '\0');
    qToLittleEndian<quint16>(0xF005, body.data());
    qToLittleEndian<quint16>(ref, body.data() + 2);
    qToLittleEndian<qint32>(1500, body.data() + 12);
    return QByteArray(1, 'F') + body + "4111" + QByteArray(1, '\0');
}

// Sends one message from every till at once, round after round; requests answered per second.
double Rate(sim::EcmSimModule& module, const std::function<QByteArray(int round)>& message)
{
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < kRounds; ++round) {
        const auto before = module.Frames.size();
        for (int t = 1; t <= kTills; ++t)
            module.SendMessage(t, message(round));
        if (!test::WaitUntil([&] { return module.Frames.size() >= before + kTills; }, std::chrono::seconds(30)))
            return 0;
    }
    return double(kTills) * kRounds * 1000.0 / double(std::max<qint64>(1, clock.elapsed()));
}

// The program in file mode with kTills tills behind one module, every till on line.
struct TBenchSite {
    test::TempHome home;
    QProcess program;
    quint16 ecmPort = 0;
    std::unique_ptr<sim::EcmSimModule> module;

    // Empty when the site runs, else why not.
    const char* Start()
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == reg.ReadInteger(QStringLiteral("SiteLinkPort"), 0));
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        {
            ListStruct terminals = Table(home, &MasterTables::Terminals, "Brenvault.trm");
            for (int t = 1; t <= kTills; ++t) {
                TillStruct till{};
                till.Number = quint16(t);
                std::strcpy(till.Name, "Till");
                terminals.AddRecord(&till);
            }
            terminals.SaveToFile();
            SystemSettingsStruct settings;
            ResetSystemSettings(settings);
            settings.UpdateSwitch = 0;
            QFile file(home.File(QStringLiteral("Brenvault.sys")));
            file.open(QIODevice::WriteOnly);
            file.write(reinterpret_cast<const char*>(&settings), sizeof settings);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray out;
        program.start(QStringLiteral(BV_PROGRAM), {});
        if (!test::WaitUntil([&] { return (out += program.readAll()).contains("running"); }))
            return "the program did not start";
        module = std::make_unique<sim::EcmSimModule>(3007);
        if (!module->Connect(ecmPort))
            return "no module link";
        module->Register();
        test::WaitUntil([&] { return !module->Frames.isEmpty(); }, std::chrono::seconds(5));
        for (int t = 1; t <= kTills; ++t)
            module->DeviceUp(quint32(t));
        // Every till on line before the timing starts.
        Rate(*module, [](int) { return QByteArray("F\x34\x12", 3); });
        return nullptr;
    }
    ~TBenchSite()
    {
        program.terminate();
        program.waitForFinished(10000);
    }
};

void BM_CardRequests(benchmark::State& state)
{
    TBenchSite site;
    if (const char* why = site.Start()) {
        state.SkipWithError(why);
        return;
    }
    sim::EcmSimModule& module = *site.module;

    double card = 0, unknown = 0;
    for (auto _ : state) {
        card = Rate(module, [](int round) { return CardRequest(quint16(round + 1)); });
        unknown = Rate(module, [](int) { return QByteArray("F\x34\x12", 3); });
    }
    state.counters["card_per_s"] = card;
    state.counters["unknown_per_s"] = unknown;
    state.counters["ratio"] = card > 0 ? unknown / card : 0;
}
BENCHMARK(BM_CardRequests)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// One balance enquiry from every till at once against the test stored-value library taking
// 50 ms a call: the time to the last reply against 50 times the library's delay, the bound
// that the one lock around its calls sets.
void BM_StoredValueBalances(benchmark::State& state)
{
    constexpr int kDelayMs = 50;
    TBenchSite site;
    const QString library = site.home.File(QStringLiteral("stiapi32.so"));
    QFile::copy(QStringLiteral(BV_STIAPI_DOUBLE), library);
    QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile script(site.home.File(QStringLiteral("stiapi32.script")));
    script.open(QIODevice::WriteOnly);
    script.write(QByteArray("*0 1234 ") + QByteArray::number(kDelayMs) + "\n");
    script.close();
    if (const char* why = site.Start()) {
        state.SkipWithError(why);
        return;
    }
    double elapsed = 0;
    for (auto _ : state) {
        const auto before = site.module->Frames.size();
        QElapsedTimer clock;
        clock.start();
        for (int t = 1; t <= kTills; ++t)
            site.module->SendMessage(t, QByteArray("F\x0D\xF0", 3) + ";ABCDEFGHIJ05=4912");
        if (!test::WaitUntil([&] { return site.module->Frames.size() >= before + kTills; }, std::chrono::seconds(60))) {
            state.SkipWithError("not every till answered");
            return;
        }
        elapsed = double(clock.elapsed());
    }
    state.counters["last_reply_ms"] = elapsed;
    state.counters["serial_bound_ms"] = double(kTills * kDelayMs);
    state.counters["ratio"] = elapsed / double(kTills * kDelayMs);
}
BENCHMARK(BM_StoredValueBalances)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
