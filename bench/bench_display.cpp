// Till screen windows: screen blocks shown in 50 windows (decoding and label updates) against
// decoding the same blocks into text alone, and one window shown and painted per block.

#include "display/device_manager.h"
#include "display/screen_decode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace bv::display;

namespace {

constexpr int kTills = 50;

// A full screen: 11 lines of text with a marked line, as a till sends it.
QByteArray ScreenBlock(int n)
{
    QByteArray block(1, char(n % 11));
    for (int line = 0; line < ScreenLines; ++line)
        for (int c = 0; c < ScreenColumns; ++c)
            block.append(char('A' + (n + line + c) % 26));
    return block;
}

// The windows a manager released go before the next benchmark paints.
void ReleaseWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_DisplayIn50Windows(benchmark::State& state)
{
    auto manager = std::make_unique<TDeviceManager>([] { return QRect(0, 0, 4000, 4000); });
    const QByteArray blocks[2] = {ScreenBlock(1), ScreenBlock(2)};
    int n = 0;
    for (auto _ : state) {
        const QByteArray& block = blocks[n & 1];
        manager->ShowDisplay(quint16(n % kTills + 1), reinterpret_cast<const quint8*>(block.constData()), int(block.size()));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
    manager.reset();
    ReleaseWindows();
}
BENCHMARK(BM_DisplayIn50Windows);

void BM_DecodeOnly(benchmark::State& state)
{
    const QByteArray blocks[2] = {ScreenBlock(1), ScreenBlock(2)};
    int n = 0;
    for (auto _ : state) {
        const QByteArray& block = blocks[n++ & 1];
        benchmark::DoNotOptimize(DecodeScreenLines(reinterpret_cast<const quint8*>(block.constData()), int(block.size())));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeOnly);

} // namespace

namespace {
// One window shown and painted after every block, as a till's screen is when it alone changes.
void BM_DisplayAndPaintOneWindow(benchmark::State& state)
{
    TDeviceManager manager([] { return QRect(0, 0, 4000, 4000); });
    const QByteArray blocks[2] = {ScreenBlock(1), ScreenBlock(2)};
    int n = 0;
    for (auto _ : state) {
        const QByteArray& block = blocks[n++ & 1];
        manager.ShowDisplay(1, reinterpret_cast<const quint8*>(block.constData()), int(block.size()));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisplayAndPaintOneWindow);
} // namespace
