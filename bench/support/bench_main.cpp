// Benchmarks run with a Qt application (sockets and timers need its event loop) in a
// throw-away program folder unless BRENVAULT_HOME names one.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("BRENVAULT_HOME"))
        qputenv("BRENVAULT_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
