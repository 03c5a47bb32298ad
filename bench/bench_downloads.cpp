// The location settings download to 200 tills over the Ethernet link: built on the
// downloads worker and queued record by record, against the bare send rate of the same
// records prebuilt and queued from one loop, on the same link (4 simulated modules of 50
// tills, every frame acknowledged).

#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "downloads/downloads.h"
#include "downloads/downloads_worker.h"
#include "downloads/people_downloads.h"
#include "downloads/location_settings.h"
#include "downloads/keypad_download.h"
#include "downloads/keypad_graphics.h"
#include "downloads/location_records.h"
#include "downloads/sql_update.h"
#include "downloads/work_tables.h"
#include "support/objects_database.h"
#include "downloads/product_download.h"
#include "ecm_sim_module.h"
#include "links/ecm_record.h"
#include "links/ecm_server.h"
#include "links/send_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bv::sim::EcmSimModule;
using bv::sim::SpinUntil;

constexpr int kModules = 4;
constexpr int kTillsPerModule = 50;

bv::TLocationSettingsInput Input(quint16 till)
{
    bv::TLocationSettingsInput in;
    bv::InitLocationRecord(in.Location);
    in.Location.ID = 3;
    std::strcpy(in.Location.Name, "Main Bar");
    in.Location.PriceLevels[0] = 1;
    in.Location.PriceLevels[1] = 2;
    in.Terminal = till;
    in.PriceLevels = bv::LocationPriceLevels(&in.Location);
    return in;
}

struct Site {
    Site()
        : ecms(1000, sizeof(bv::ECMStruct), 0, false, bv::ListKey{0, 4}), ecmsLive(&ecms), table(&ecmsLive),
          server(sends, table)
    {
        sends.SetEthernetSlot(0);
        sends.MaxQueuedMessages = 1000000;
        bv::SetSendQueue(&sends);
        server.Settings.MaxConnections = 1000;
        server.Listen(0, QHostAddress::LocalHost);
        for (int m = 0; m < kModules; ++m) {
            auto sim = std::make_unique<EcmSimModule>(quint32(2000 + m), server.Settings,
                                                      QHostAddress(QStringLiteral("127.0.4.%1").arg(m + 1)));
            ok = ok && sim->Connect(server.ListeningPort());
            if (!ok)
                return;
            sim->Register();
            ok = SpinUntil([&] { return !sim->Frames.isEmpty(); }, 3000);
            for (int t = 0; t < kTillsPerModule; ++t) {
                const quint16 till = quint16(100 + m * kTillsPerModule + t);
                sim->DeviceUp(till);
                bv::KDMStruct route;
                route.TillNum = till;
                route.PortNum = 0;
                route.Ethernet.Host = QStringLiteral("127.0.4.%1").arg(m + 1);
                route.Ethernet.Port = 1;
                routes.push_back(route);
            }
            sim->OnFrame = [this](const bv::sim::SimFrame& f) {
                if (f.TillID != 0)
                    ++received;
            };
            sims.push_back(std::move(sim));
        }
        SpinUntil([] { return false; }, 200);
    }
    ~Site() { bv::SetSendQueue(nullptr); }

    bv::TSendQueue sends;
    bv::ListStruct ecms;
    bv::ListStruct* ecmsLive;
    bv::TEthernetModuleTable table;
    bv::TEcmServer server;
    std::vector<std::unique_ptr<EcmSimModule>> sims;
    std::vector<bv::KDMStruct> routes;
    qint64 received = 0;
    bool ok = true;
};

// The records one till's download sends, kept in memory.
QList<QByteArray> PrebuiltRecords(const std::function<void(bv::TRecordSender&)>& build)
{
    struct Keep : bv::ISendPath {
        bool Send(qint32, qint32& c, qint32, quint16, const bv::KDMStruct&, const QByteArray& r, quint16, qint32) override
        {
            ++c;
            Records << r;
            return true;
        }
        bool Push(qint32, qint32, qint32, quint16, const QByteArray& r, const bv::KDMStruct&, qint32, quint16) override
        {
            Records << r;
            return true;
        }
        QList<QByteArray> Records;
    } keep;
    bv::TRecordSender out(keep, 1, {});
    build(out);
    return keep.Records;
}

// The records of one till, as the download builds them.
QList<QByteArray> Prebuilt(quint16 till)
{
    return PrebuiltRecords([till](bv::TRecordSender& out) { bv::SendLocationSettings(out, Input(till)); });
}

// The builder alone, records kept in memory: what one till's download costs the worker.
void BM_LocationSettingsBuild(benchmark::State& state)
{
    struct Count : bv::ISendPath {
        bool Send(qint32, qint32& c, qint32, quint16, const bv::KDMStruct&, const QByteArray&, quint16, qint32) override
        {
            ++c;
            ++Records;
            return true;
        }
        bool Push(qint32, qint32, qint32, quint16, const QByteArray&, const bv::KDMStruct&, qint32, quint16) override
        {
            ++Records;
            return true;
        }
        qint64 Records = 0;
    } count;
    const bv::TLocationSettingsInput in = Input(1);
    for (auto _ : state) {
        bv::TRecordSender out(count, 1, {});
        benchmark::DoNotOptimize(bv::SendLocationSettings(out, in).Ok);
    }
    state.SetItemsProcessed(count.Records);
    state.counters["records_per_till"] = double(count.Records) / double(state.iterations());
}
BENCHMARK(BM_LocationSettingsBuild);

void BM_LocationDownloadWorker(benchmark::State& state)
{
    Site site;
    if (!site.ok) {
        state.SkipWithError("modules not connected");
        return;
    }
    bv::TDownloadsWorker worker;
    worker.QueuedForTill = [&](const bv::KDMStruct& r) { return site.sends.QueuedForTerminal(r); };
    worker.HighWaterMark = 500;
    worker.Start();
    const qint64 perTill = Prebuilt(1).size();
    qint64 mainNs = 0;
    for (auto _ : state) {
        const qint64 target = site.received + perTill * qint64(site.routes.size());
        QElapsedTimer main;
        main.start();
        for (const bv::KDMStruct& route : site.routes) {
            bv::TDownloadJob job;
            job.Till = route.TillNum;
            job.Route = route;
            job.Flag = 1;
            bv::TDownloadStep step;
            step.Kind = 5;
            step.Build = [in = Input(route.TillNum)](bv::TRecordSender& out, bv::TJobResult&) {
                return bv::SendLocationSettings(out, in).Ok;
            };
            job.Steps.push_back(std::move(step));
            worker.Submit(std::move(job));
        }
        mainNs += main.nsecsElapsed();
        if (!SpinUntil([&] { return site.received >= target; }, 60000)) {
            state.SkipWithError("records missing");
            return;
        }
    }
    worker.Stop();
    state.SetItemsProcessed(state.iterations() * perTill * qint64(site.routes.size()));
    state.counters["records_per_till"] = double(perTill);
    state.counters["main_us_per_till"] = double(mainNs) / 1000.0 / double(state.iterations() * site.routes.size());
}
BENCHMARK(BM_LocationDownloadWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LocationDownloadBareSend(benchmark::State& state)
{
    Site site;
    if (!site.ok) {
        state.SkipWithError("modules not connected");
        return;
    }
    const QList<QByteArray> records = Prebuilt(1);
    for (auto _ : state) {
        const qint64 target = site.received + records.size() * qint64(site.routes.size());
        for (const bv::KDMStruct& route : site.routes) {
            qint32 counter = 0;
            for (int i = 0; i + 1 < records.size(); ++i)
                bv::SendToTill(5, &counter, 0, route.TillNum, &route, int(records[i].size()),
                               reinterpret_cast<const quint8*>(records[i].constData()), 1, 0);
            bv::PushMsgToQueue(5, 0, 0, route.TillNum, 1, reinterpret_cast<const quint8*>("R"), &route, 0, 1);
        }
        if (!SpinUntil([&] { return site.received >= target; }, 60000)) {
            state.SkipWithError("records missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * records.size() * qint64(site.routes.size()));
}
BENCHMARK(BM_LocationDownloadBareSend)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The file-mode update driver and the member download ----

constexpr int kMembers = 10000;
constexpr int kMemberTills = 50;

struct NullPath : bv::ISendPath {
    bool Send(qint32, qint32& c, qint32, quint16, const bv::KDMStruct&, const QByteArray&, quint16, qint32) override
    {
        ++c;
        return true;
    }
    bool Push(qint32, qint32, qint32, quint16, const QByteArray&, const bv::KDMStruct&, qint32, quint16) override
    {
        return true;
    }
};

// 100 terminals in the live table, each with a full update pending (or none).
struct DriverSite {
    explicit DriverSite(bool pending)
    {
        bv::ResetSystemSettings(bv::SystemSettings());
        bv::Tables().Terminals = new bv::ListStruct(2000, sizeof(bv::TillStruct), 0, false, bv::ListKey{0, 2});
        const QDate today = QDate::currentDate();
        for (quint16 n = 1; n <= 100; ++n) {
            bv::TillStruct t{};
            t.Number = n;
            t.Type = 1;
            t.Version = 600;
            t.LocationID = 0;
            t.Flags[18] = pending ? 1 : 0;
            t.LocationID = 3;
            t.TimeSyncDate[0] = quint16(today.day());
            t.TimeSyncDate[1] = quint16(today.month());
            t.TimeSyncDate[2] = quint16(today.year());
            bv::Tables().Terminals->AddRecord(&t);
        }
    }
    ~DriverSite()
    {
        delete bv::Tables().Terminals;
        bv::Tables().Terminals = nullptr;
    }
    // One tick's visits: every terminal once.
    qint64 Tick(bv::TDownloads& downloads)
    {
        QElapsedTimer timer;
        timer.start();
        bv::KDMStruct entry;
        for (quint16 n = 1; n <= 100; ++n) {
            entry.TillNum = n;
            bool started = false;
            downloads.SendCheckedFlags(entry, n, n, started);
        }
        return timer.nsecsElapsed();
    }
};

void DriverTick(benchmark::State& state, bool pending)
{
    NullPath path;
    std::unique_ptr<DriverSite> site;
    std::unique_ptr<bv::TDownloads> downloads;
    for (auto _ : state) {
        state.PauseTiming();
        downloads.reset();
        site.reset();
        site = std::make_unique<DriverSite>(pending);
        downloads = std::make_unique<bv::TDownloads>(path); // worker not started: the jobs wait
        state.ResumeTiming();
        benchmark::DoNotOptimize(site->Tick(*downloads));
    }
    downloads.reset();
    site.reset();
    state.SetItemsProcessed(state.iterations() * 100);
}
void BM_Timer1TickFullUpdate100Tills(benchmark::State& state) { DriverTick(state, true); }
void BM_Timer1TickIdle100Tills(benchmark::State& state) { DriverTick(state, false); }
BENCHMARK(BM_Timer1TickFullUpdate100Tills)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_Timer1TickIdle100Tills)->Unit(benchmark::kMicrosecond)->Iterations(20);

bv::TMemberInput MemberInput()
{
    bv::TMemberInput in;
    in.Record.Type = 1;
    in.Record.Version = 600;
    in.Record.Flags[21] = 1;
    bv::InitLocationRecord(in.Location);
    in.Location.Accounts = 1;
    in.PriceLevels = bv::LocationPriceLevels(&in.Location);
    auto customers = std::make_shared<bv::TCustomerSnapshot>();
    for (int i = 1; i <= kMembers; ++i) {
        bv::CustomerStruct c{};
        c.ID = quint16(i);
        c.MemberID = quint32(100000 + i);
        std::strcpy(c.Name, "Member");
        c.MemberActive = 1;
        c.MemberType = 1;
        c.AccountActive = 1;
        customers->push_back(c);
    }
    in.Customers = customers;
    return in;
}

// One download of `kind` to 50 tills on the downloads worker, every record acknowledged.
void FiftyTillsWorker(benchmark::State& state, qint32 kind, const std::function<bool(bv::TRecordSender&)>& build)
{
    Site site;
    if (!site.ok) {
        state.SkipWithError("modules not connected");
        return;
    }
    const qint64 perTill = PrebuiltRecords([&](bv::TRecordSender& out) { build(out); }).size();
    bv::TDownloadsWorker worker;
    worker.QueuedForTill = [&](const bv::KDMStruct& r) { return site.sends.QueuedForTerminal(r); };
    worker.HighWaterMark = 500;
    worker.Start();
    for (auto _ : state) {
        const qint64 target = site.received + perTill * kMemberTills;
        for (int t = 0; t < kMemberTills; ++t) {
            const bv::KDMStruct& route = site.routes[size_t(t * 4)];
            bv::TDownloadJob job;
            job.Till = route.TillNum;
            job.Route = route;
            job.Flag = 1;
            bv::TDownloadStep step;
            step.Kind = kind;
            step.Build = [&build](bv::TRecordSender& out, bv::TJobResult&) { return build(out); };
            job.Steps.push_back(std::move(step));
            worker.Submit(std::move(job));
        }
        if (!SpinUntil([&] { return site.received >= target; }, 600000)) {
            state.SkipWithError("records missing");
            return;
        }
    }
    worker.Stop();
    state.SetItemsProcessed(state.iterations() * perTill * kMemberTills);
    state.counters["records_per_till"] = double(perTill);
}

// The same records prebuilt and queued to the 50 tills from one loop.
void FiftyTillsBareSend(benchmark::State& state, qint32 kind, const QList<QByteArray>& records)
{
    Site site;
    if (!site.ok) {
        state.SkipWithError("modules not connected");
        return;
    }
    for (auto _ : state) {
        const qint64 target = site.received + records.size() * qint64(kMemberTills);
        for (int t = 0; t < kMemberTills; ++t) {
            const bv::KDMStruct& route = site.routes[size_t(t * 4)];
            qint32 counter = 0;
            for (int i = 0; i + 1 < records.size(); ++i)
                bv::SendToTill(kind, &counter, 0, route.TillNum, &route, int(records[i].size()),
                               reinterpret_cast<const quint8*>(records[i].constData()), 1, 0);
            bv::PushMsgToQueue(kind, 0, 0, route.TillNum, 1, reinterpret_cast<const quint8*>("R"), &route, 0, 1);
        }
        if (!SpinUntil([&] { return site.received >= target; }, 600000)) {
            state.SkipWithError("records missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * records.size() * qint64(kMemberTills));
}

void BM_MemberDownload50TillsWorker(benchmark::State& state)
{
    const bv::TMemberInput in = MemberInput();
    FiftyTillsWorker(state, 11, [&in](bv::TRecordSender& out) {
        return bv::SendMemberUpdate(out, in) == bv::TPeopleResult::Sent;
    });
}
BENCHMARK(BM_MemberDownload50TillsWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MemberDownload50TillsBareSend(benchmark::State& state)
{
    const bv::TMemberInput in = MemberInput();
    FiftyTillsBareSend(state, 11, PrebuiltRecords([&in](bv::TRecordSender& out) { bv::SendMemberUpdate(out, in); }));
}
BENCHMARK(BM_MemberDownload50TillsBareSend)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- The product download: 5,000 products to 50 tills ----

constexpr int kProducts = 5000;

bv::TProductInput ProductInput()
{
    auto products = std::make_shared<std::vector<bv::ProdStruct>>();
    for (int i = 1; i <= kProducts; ++i) {
        bv::ProdStruct p{};
        p.ID = quint16(i);
        std::snprintf(p.Name, sizeof p.Name, "Product %d", i);
        for (int l = 0; l < 50; ++l)
            p.Prices[l] = i * 10 + l;
        std::snprintf(p.Codes, sizeof p.Codes, "93%011d;X-%d", i, i);
        products->push_back(p);
    }
    bv::TProductInput in;
    in.Record.Type = 1;
    in.Record.Version = 600;
    in.Record.DoorDelay = 1;
    in.Record.Flags[bv::kWordAllProducts] = 1;
    bv::InitLocationRecord(in.Location);
    in.Location.ID = 3;
    in.Levels = {3, 1, 2, 3};
    in.Tables = std::make_shared<const bv::TProductTables>(products, std::make_shared<const std::vector<bv::CategoryStruct>>());
    return in;
}

void BM_ProductDownload50TillsWorker(benchmark::State& state)
{
    const bv::TProductInput in = ProductInput();
    FiftyTillsWorker(state, 9, [&in](bv::TRecordSender& out) { return bv::SendProductUpdate(out, in); });
}
BENCHMARK(BM_ProductDownload50TillsWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProductDownload50TillsBareSend(benchmark::State& state)
{
    const bv::TProductInput in = ProductInput();
    FiftyTillsBareSend(state, 9, PrebuiltRecords([&in](bv::TRecordSender& out) { bv::SendProductUpdate(out, in); }));
}
BENCHMARK(BM_ProductDownload50TillsBareSend)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The keypad download: a designed keypad of 240 keys to 50 tills ----

// A till of the given type at location 3 with price levels 1-4, keyed by `pad`.
bv::TKeypadInput KeypadInputOf(decltype(bv::TKeypadInput::Keypad) pad, int type)
{
    bv::TKeypadInput in;
    in.Record.Type = type;
    in.Record.Version = 600;
    bv::InitLocationRecord(in.Location);
    in.Location.ID = 3;
    in.Location.MasterTerminal = 0;
    in.Levels = {4, 1, 2, 3, 4};
    in.Keypad = pad;
    in.Lookups = std::make_shared<bv::TKeypadLookups>();
    return in;
}

bv::TKeypadInput KeypadInput()
{
    auto pad = std::make_shared<bv::KeypadStruct>();
    bv::InitNewKeypadRecord(*pad, nullptr);
    bv::ClearKeypadKeys(*pad);
    pad->ID = 1;
    pad->Kind = 1;
    for (int p = 0; p < 240; ++p) {
        bv::KeypadKeyStruct& k = pad->Keys[p];
        k.Type = p % 10 == 0 ? 249 : 1;
        k.Data2 = quint16(p + 1);
        std::snprintf(k.Prompt, sizeof k.Prompt, "Product %d", p + 1);
    }
    return KeypadInputOf(pad, 1);
}

void BM_KeypadDownload50TillsWorker(benchmark::State& state)
{
    const bv::TKeypadInput in = KeypadInput();
    FiftyTillsWorker(state, 6, [&in](bv::TRecordSender& out) {
        QStringList log;
        return bv::SendKeypadUpdate(out, in, log) == bv::TKeypadResult::Sent;
    });
}
BENCHMARK(BM_KeypadDownload50TillsWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_KeypadDownload50TillsBareSend(benchmark::State& state)
{
    const bv::TKeypadInput in = KeypadInput();
    FiftyTillsBareSend(state, 6, PrebuiltRecords([&in](bv::TRecordSender& out) {
        QStringList log;
        bv::SendKeypadUpdate(out, in, log);
    }));
}
BENCHMARK(BM_KeypadDownload50TillsBareSend)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Class-7 keypads with pictures: 255 keys, 6 screen keys and 36 pictures to 50 tills ----

struct PictureFolder {
    PictureFolder()
    {
        files.GraphicsFolder = dir.filePath("Graphics");
        files.CacheFolder = dir.filePath("Cache");
        QDir().mkpath(files.GraphicsFolder);
        QImage picture(120, 80, QImage::Format_RGB32);
        for (int i = 1; i <= 36; ++i) {
            picture.fill(qRgb(i * 7, 255 - i * 5, 90));
            const QString name = QStringLiteral("p%1.png").arg(i);
            picture.save(QDir(files.GraphicsFolder).filePath(name));
            bv::GraphicStruct g{};
            g.ID = quint16(i);
            std::snprintf(g.Path, sizeof g.Path, "p%d.png", i);
            g.SizeFlag = 1;
            (*graphics)[g.ID] = g;
        }
    }
    QTemporaryDir dir;
    bv::TGraphicFiles files;
    std::shared_ptr<bv::TGraphicTable> graphics = std::make_shared<bv::TGraphicTable>();
};

bv::TKeypadInput PictureKeypadInput(const PictureFolder& folder)
{
    auto pad = std::make_shared<bv::KeypadStruct>();
    bv::InitNewKeypadRecord(*pad, nullptr);
    bv::ClearKeypadKeys(*pad);
    pad->ID = 1;
    pad->Kind = 7;
    for (int p = 0; p < 262; ++p) {
        bv::KeypadKeyStruct& k = pad->Keys[p];
        k.Type = 1;
        k.Data2 = quint16(p + 1);
        std::snprintf(k.Prompt, sizeof k.Prompt, "Product %d", p + 1);
        std::snprintf(k.Label, sizeof k.Label, "Item %d", p + 1);
        k.Graphic = quint16(p % 36 + 1);
        k.Size = 0;
    }
    bv::TKeypadInput in = KeypadInputOf(pad, 12);
    in.Record.NextGraphicSlot = 1;
    in.Graphics = folder.graphics;
    in.Files = folder.files;
    return in;
}

void BM_PictureKeypad50TillsWorker(benchmark::State& state)
{
    PictureFolder folder;
    const bv::TKeypadInput in = PictureKeypadInput(folder);
    FiftyTillsWorker(state, 6, [&in](bv::TRecordSender& out) {
        QStringList log;
        return bv::SendKeypadUpdate(out, in, log) == bv::TKeypadResult::Sent;
    });
}
BENCHMARK(BM_PictureKeypad50TillsWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureKeypad50TillsBareSend(benchmark::State& state)
{
    PictureFolder folder;
    const bv::TKeypadInput in = PictureKeypadInput(folder);
    FiftyTillsBareSend(state, 6, PrebuiltRecords([&in](bv::TRecordSender& out) {
        QStringList log;
        bv::SendKeypadUpdate(out, in, log);
    }));
}
BENCHMARK(BM_PictureKeypad50TillsBareSend)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One picture's variant sent from its cached copy, against the same copy made again each time.
void PictureVariant(benchmark::State& state, bool rebuild)
{
    PictureFolder folder;
    const bv::GraphicStruct& record = folder.graphics->at(1);
    bv::TGraphicSlotEntry entry;
    entry.Id = 1;
    entry.Slot = 1;
    entry.Pictures[2] = 3;
    NullPath path;
    bv::TRecordSender out(path, 1, {});
    QStringList log;
    const QString cached = QDir(folder.files.CacheFolder).filePath("Np1.png");
    for (auto _ : state) {
        if (rebuild)
            QFile::remove(cached);
        qint32 counter = 0;
        if (!bv::SendGraphicFile(out, counter, 2, 12, record, entry, 0, folder.files, log)) {
            state.SkipWithError("not sent");
            return;
        }
    }
}
void BM_PictureFromCache(benchmark::State& state) { PictureVariant(state, false); }
void BM_PictureRebuilt(benchmark::State& state) { PictureVariant(state, true); }
BENCHMARK(BM_PictureFromCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureRebuilt)->Unit(benchmark::kMicrosecond);

// ---- Database mode: all products (type 24) of 5,000 stock items to 50 tills, each row
// reading the work tables (stamps, count-down marks, cash media) before its records ----

struct StockDatabase : bv::bench::ObjectsDatabase {
    StockDatabase()
    {
        director->BeginTransaction();
        bv::RunQuery(*director, "bench", {"insert into tblLocation (ID, LogicalID, Description) values (1, 3, 'Bar')"}, {});
        int priceID = 1;
        for (int i = 1; i <= kProducts; ++i) {
            bv::RunQuery(*director, "bench",
                         {"insert into tblStock (ID, Code, ShortDescription, PLU, StockType, Saleable, Barcode) "
                          "values (?, ?, ?, ?, 'S', 'Y', ?)"},
                         {i, QStringLiteral("C%1").arg(i), QStringLiteral("Product %1").arg(i), i,
                          QStringLiteral("93%1;X-%2").arg(i, 11, 10, QLatin1Char('0')).arg(i)});
            for (int level = 1; level <= 3; ++level)
                bv::RunQuery(*director, "bench",
                             {"insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, ?, ?, ?)"},
                             {priceID++, i, level, i * 0.1 + level});
        }
        director->Commit();
    }
};

void BM_SQLAllProducts50TillsWorker(benchmark::State& state)
{
    StockDatabase db;
    bv::TDatabaseWorkTables tables;
    bv::TTerminalLocation t;
    bv::InitLocationRecord(t.Location);
    t.Location.ID = 3;
    t.LocationDBID = 1;
    bv::TProductInput in = ProductInput();
    in.Database = true;
    FiftyTillsWorker(state, 9, [&](bv::TRecordSender& out) {
        bv::TStockCountDown stock;
        if (!tables.LoadSQLCategories(0) || !bv::LoadStockCountDown(tables, t, out.Till(), false, stock))
            return false;
        bv::TProductInput row = in;
        row.Tables = stock.Tables;
        row.Given = stock.List;
        return bv::SendProductUpdate(out, row);
    });
    state.counters["builds"] = tables.Builds;
}
BENCHMARK(BM_SQLAllProducts50TillsWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
