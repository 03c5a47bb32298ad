// The card gateway under 20 simultaneous requests over TLS, the test gateway answering at
// once: the time from the gateway's answer to the till's reply (read, judge, reply on the
// main thread, store, trace), against the bare TLS round trip to the same gateway in the
// same run (request written, answer read, on an open connection). Reports both and their ratio.

#include "card_peers.h"
#include "core/data_files.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "payments/card_providers.h"
#include "payments/provider_link.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <mutex>
#include <thread>

using namespace bv;
using namespace bv::sim;

namespace {

constexpr int kRequests = 20;
using Clock = std::chrono::steady_clock;

std::mutex timesMutex;
QMap<quint16, Clock::time_point> answered, replied;

bool Record(qint32, qint32, qint32, quint16, int, const quint8* data, const KDMStruct*, qint32, qint32, quint16)
{
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(timesMutex);
    replied[qFromLittleEndian<quint16>(data + 1)] = now;
    return true;
}

QByteArray Answer(const QByteArray& request)
{
    const qsizetype at = request.indexOf("<ISO_11><![CDATA[");
    const QByteArray ref = request.mid(at + 17, 6);
    return "<ISO_Response><MessageType><![CDATA[210]]></MessageType><ISO_11><![CDATA[" + ref +
           "]]></ISO_11><ISO_38><![CDATA[A1B2C3]]></ISO_38><ISO_39><![CDATA[00]]></ISO_39></ISO_Response>";
}

void BM_GatewayAnswerToTillReply(benchmark::State& state)
{
    QTemporaryDir dir;
    TestAuthority authority;
    authority.Make(dir.path(), QStringLiteral("bench"), {QStringLiteral("localhost")});
    ScriptedPeer gateway(FeedFraming, [](const QByteArray& m, int, int) {
        const QByteArray answer = Answer(m);
        std::lock_guard<std::mutex> lock(timesMutex);
        answered[quint16(m.mid(m.indexOf("<ISO_11><![CDATA[") + 17, 6).toInt())] = Clock::now();
        return PeerAnswer::Reply(answer);
    });
    gateway.UseTls(authority);
    gateway.Listen();
    OpenSettingsFiles();
    SystemSettings().ApprovalDelay = 30;
    auto set = [](const char* name, const QVariant& v) {
        if (v.typeId() == QMetaType::Int)
            RegWriteInteger(QLatin1String(name), v.toInt(), SystemSettingsKey(), RegistryHive::Machine);
        else
            RegWriteString(QLatin1String(name), v.toString(), SystemSettingsKey(), RegistryHive::Machine);
    };
    set("CC_FEED_HOST", QStringLiteral("localhost"));
    set("CC_FEED_PORT", int(gateway.Port()));
    set("CC_FEED_CAFILE", authority.CaFile);
    set("CC_FEED_SSL", 1);
    TCardProviders providers;
    Services().Provide<IPaymentStages>(&providers);

    double tillMs = 0, bareMs = 0;
    qint64 samples = 0;
    quint16 ref = 1;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(timesMutex);
            answered.clear();
            replied.clear();
        }
        const quint16 first = ref;
        for (int i = 0; i < kRequests; ++i, ++ref) {
            Thread_Struct p;
            p.Terminal.TillNum = 7;
            p.TillNumber = 7;
            p.Request.SetWord(0, 9550);
            p.Request.SetWord(2, ref);
            p.Request.SetLong(12, 500);
            p.Request.SetText(20, 100, "4761739001010010");
            auto* t = new fTrans_Thread_Call(p, &Record, nullptr, nullptr, QString(), 0, 3000, 0, 0);
            t->Start();
        }
        while (true) {
            ServeMainThreadCalls();
            std::lock_guard<std::mutex> lock(timesMutex);
            if (replied.size() >= kRequests)
                break;
        }
        for (quint16 r = first; r < ref; ++r)
            tillMs += std::chrono::duration<double, std::milli>(replied[r] - answered[r]).count();

        // The bare round trip on 20 open TLS connections at once.
        std::vector<double> trips(kRequests);
        std::vector<std::thread> clients;
        for (int i = 0; i < kRequests; ++i)
            clients.emplace_back([&, i] {
                TProviderLink link;
                const auto deadline = Clock::now() + std::chrono::seconds(30);
                link.Connect(QStringLiteral("localhost"), gateway.Port(), deadline);
                link.StartTls(QStringLiteral("localhost"), authority.CaFile, deadline);
                const QByteArray request = "<ISO_Request><ISO_11><![CDATA[" +
                                           QByteArray::number(60000 + i).rightJustified(6, '0') +
                                           "]]></ISO_11></ISO_Request>";
                const auto sent = Clock::now();
                link.Send(request, deadline);
                QByteArray reply;
                while (!reply.contains("</ISO_Response>") &&
                       link.Receive(reply, deadline) == TProviderLink::TRead::Data)
                    ;
                trips[i] = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            });
        for (std::thread& c : clients)
            c.join();
        for (const double t : trips)
            bareMs += t;
        samples += kRequests;
    }
    while (fTrans_Thread_Call::LiveCount() > 0)
        ServeMainThreadCalls();
    Services().Provide<IPaymentStages>(nullptr);
    state.counters["answer_to_till_ms"] = tillMs / double(samples);
    state.counters["bare_tls_round_trip_ms"] = bareMs / double(samples);
    state.counters["ratio"] = tillMs / bareMs;
}
BENCHMARK(BM_GatewayAnswerToTillReply)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
