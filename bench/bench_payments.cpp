// Card requests under load, end to end: the real program in file mode, 50 tills behind one
// simulated Ethernet module sending a card request each at once, round after round; with no
// provider stage built the payment thread answers at once ("Unknown transaction type"), so
// this is the cost of the card road itself: hand-off, thread start, intake, main-thread reply
// and trace. Beside it, in the same run, the same tills' unknown function requests, answered
// 'Q' by the dispatcher. Reports requests answered per second of each and their ratio.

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

void BM_CardRequests(benchmark::State& state)
{
    test::TempHome home;
    Registry reg(RegistryHive::Machine);
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
    quint16 ecmPort = 0;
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
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray out;
    program.start(QStringLiteral(BV_PROGRAM), {});
    if (!test::WaitUntil([&] { return (out += program.readAll()).contains("running"); })) {
        state.SkipWithError("the program did not start");
        return;
    }
    sim::EcmSimModule module(3007);
    if (!module.Connect(ecmPort)) {
        state.SkipWithError("no module link");
        return;
    }
    module.Register();
    test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5));
    for (int t = 1; t <= kTills; ++t)
        module.DeviceUp(quint32(t));
    // Every till on line before the timing starts.
    Rate(module, [](int) { return QByteArray("F\x34\x12", 3); });

    double card = 0, unknown = 0;
    for (auto _ : state) {
        card = Rate(module, [](int round) { return CardRequest(quint16(round + 1)); });
        unknown = Rate(module, [](int) { return QByteArray("F\x34\x12", 3); });
    }
    state.counters["card_per_s"] = card;
    state.counters["unknown_per_s"] = unknown;
    state.counters["ratio"] = card > 0 ? unknown / card : 0;
    program.terminate();
    program.waitForFinished(10000);
}
BENCHMARK(BM_CardRequests)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
