// Registry read path: settings are read often (ports, flags) and must stay cheap.

#include "platform/registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_RegistryReadInteger(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
    bv::Registry reg;
    reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
    for (int i = 0; i < state.range(0); ++i)
        reg.WriteInteger(QStringLiteral("Value%1").arg(i), i);
    const QString name = QStringLiteral("Value%1").arg(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadInteger(name, -1));
}
BENCHMARK(BM_RegistryReadInteger)->Arg(10)->Arg(1000);

void BM_RegistryOpenKeyAndRead(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
    {
        bv::Registry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), 8884);
    }
    for (auto _ : state) {
        bv::Registry reg;
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), false);
        benchmark::DoNotOptimize(reg.ReadInteger(QStringLiteral("SystemECMConnectPort"), 8884));
    }
}
BENCHMARK(BM_RegistryOpenKeyAndRead);

} // namespace
