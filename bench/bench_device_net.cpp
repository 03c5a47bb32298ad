// Device-net throughput over a pty pair: 16 devices on one line, a batch of 24-byte
// commands that finish on the line's ACK spread over them, sent through the queueing
// layer as the send path does. Reports frames per second and the line's payload rate
// against the 11520 bytes per second a 115200 bit/s line carries (a pty has no baud
// rate: the figure shows how much of a real line the polling leaves for frames).
// Argument: the message poll rate and ack wait in ms (the driver's default is 300/100;
// sites set their own per port).

#include "devnet_sim.h"
#include "links/serial_line.h"
#include "links/vemra_net2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

bool Spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_DeviceNetFrames(benchmark::State& state)
{
    const int pollRate = int(state.range(0));
    const int batch = 64;
    bv::sim::PtyPair pty;
    bv::sim::DevNetSimSlave slave;
    slave.Attach(pty);
    for (quint16 id = 1; id <= 16; ++id)
        slave.OnLine << id;
    const QString path = pty.Path();
    bv::SetSerialLineFactory([path](int port) { return bv::MakeQtSerialLine(path, port); });
    bv::TVemraNet2 net;
    net.SetComPort(2);
    net.SetMessagePollRate(quint16(pollRate));
    net.SetAckResponseTimeout(quint16(pollRate));
    bool online = false;
    net.OnOnline = [&](bv::TVemraNet2*) { online = true; };
    net.SetOpen(true);
    if (!Spin([&] { return online && net.GetDeviceCount() == 16; }, 10000)) {
        state.SkipWithError("line not on line");
        return;
    }
    QByteArray payload("Q");
    payload.append(QByteArray(23, 'x'));
    qint64 frames = 0, bytes = 0;
    for (auto _ : state) {
        const int before = int(slave.Frames.size());
        for (int i = 0; i < batch; ++i)
            net.SendRx(0, 0, 19, quint16(1 + i % 16), 0, quint16(payload.size()),
                       reinterpret_cast<const quint8*>(payload.constData()));
        if (!Spin([&] { return int(slave.Frames.size()) - before >= batch && net.Ready(); }, 60000)) {
            state.SkipWithError("frames not delivered");
            break;
        }
        frames += batch;
        bytes += batch * (payload.size() + 5);
    }
    net.SetOpen(false);
    bv::SetSerialLineFactory(nullptr);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["line_bytes_per_s"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
    state.counters["x_115200_line"] = benchmark::Counter(double(bytes) / 11520.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceNetFrames)->Arg(300)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
