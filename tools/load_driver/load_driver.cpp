#include "load_driver.h"

#include "links/send_queue.h"

#include <algorithm>
#include <cstring>

namespace bv::sim {

namespace {

// A relay version the server sends drop notices to.
constexpr quint16 kRelayVersion = 213;

} // namespace

LoadDriver::LoadDriver(const LoadOptions& options, QObject* parent)
    : QObject(parent), options_(options), random_(options.Seed)
{
    clock_.start();
    const auto address = [](int block, int n) {
        return QHostAddress(QStringLiteral("127.0.%1.%2").arg(block + n / 250).arg(n % 250 + 1));
    };
    for (int m = 0; m < options_.Modules; ++m) {
        auto module = std::make_unique<EcmSimModule>(quint32(5000 + m), EcmSettings{}, address(options_.AddressBlock, m));
        module->OnFrame = AddTills(*module, TillKind::Module, quint16(options_.FirstTill + m * options_.TillsPerModule),
                                   options_.TillsPerModule);
        modules_.push_back(std::move(module));
    }
    // Relays after the modules, in addresses and in till numbers.
    const int relayBlock = options_.AddressBlock + (options_.Modules + 249) / 250;
    const int firstRelayTill = options_.FirstTill + options_.Modules * options_.TillsPerModule;
    for (int r = 0; r < options_.Relays; ++r) {
        auto relay = std::make_unique<SiteRelaySim>(address(relayBlock, r));
        relay->OnFrame = AddTills(*relay, TillKind::Relay, quint16(firstRelayTill + r * options_.TillsPerRelay),
                                  options_.TillsPerRelay);
        relays_.push_back(std::move(relay));
    }
    tick_.setInterval(5);
    connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
}

std::function<void(const SimFrame&)> LoadDriver::AddTills(TillCarrier& carrier, TillKind kind, quint16 first, int count)
{
    std::map<qint32, SimSaleTill*> byNumber;
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<TillState>();
        t->Kind = kind;
        t->Number = quint16(first + i);
        t->Till = new SimSaleTill(carrier, t->Number, this);
        t->Till->ResendMs = options_.ResendMs;
        TillState* state = t.get();
        t->Till->OnAck = [this, state](const QByteArray& ack) { Reply(*state, ack); };
        byNumber[t->Number] = t->Till;
        tills_.push_back(std::move(t));
    }
    // One carrier serves several tills: each frame goes to the till it names.
    return [byNumber](const SimFrame& f) {
        if (const auto it = byNumber.find(f.TillID); it != byNumber.end())
            it->second->Frame(f);
    };
}

LoadDriver::~LoadDriver() = default;

bool LoadDriver::Connect(quint16 port, int timeoutMs)
{
    for (auto& m : modules_) {
        const auto before = m->Frames.size();
        if (!m->Connect(port, timeoutMs))
            return false;
        m->Register();
        // The server answers the registration before it takes the module's tills.
        if (!SpinUntil([&] { return m->Frames.size() > before; }, timeoutMs))
            return false;
        m->Frames.clear();
    }
    const std::vector<quint16> numbers = TillNumbers(TillKind::Module);
    for (size_t i = 0; i < numbers.size(); ++i)
        modules_[i / size_t(options_.TillsPerModule)]->DeviceUp(numbers[i]);
    return true;
}

bool LoadDriver::ConnectRelays(quint16 sitePort, int timeoutMs)
{
    for (auto& r : relays_) {
        if (!r->Connect(sitePort, timeoutMs))
            return false;
        r->SendVersion(kRelayVersion);
    }
    // Each relay's tills spread over its nine socket slots.
    const std::vector<quint16> numbers = TillNumbers(TillKind::Relay);
    for (size_t i = 0; i < numbers.size(); ++i)
        relays_[i / size_t(options_.TillsPerRelay)]->DeviceUp(numbers[i],
                                                               quint8(i % size_t(options_.TillsPerRelay) % kSiteLinkSlots));
    return true;
}

bool LoadDriver::AllConnected() const
{
    return std::all_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->IsConnected(); }) &&
           std::all_of(relays_.begin(), relays_.end(), [](const auto& r) { return r->IsConnected(); });
}

bool LoadDriver::WaitAllDisconnected(int timeoutMs)
{
    return SpinUntil([this] {
        return std::none_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->IsConnected(); }) &&
               std::none_of(relays_.begin(), relays_.end(), [](const auto& r) { return r->IsConnected(); });
    }, timeoutMs);
}

void LoadDriver::Start()
{
    const qint64 now = clock_.elapsed();
    for (auto& t : tills_) {
        if (t->Till->Busy()) {
            t->BlockSentNs = clock_.nsecsElapsed();
            t->Till->Resume(); // what was not answered goes again
        }
        // Spread the tills' first sales over one interval.
        t->DueMs = now + (options_.SaleIntervalMs > 0 ? qint64(random_.bounded(options_.SaleIntervalMs)) : 0);
    }
    running_ = true;
    startedNs_ = clock_.nsecsElapsed();
    stoppedNs_ = -1;
    tick_.start();
}

void LoadDriver::Stop()
{
    running_ = false;
    stoppedNs_ = clock_.nsecsElapsed();
    tick_.stop();
}

bool LoadDriver::AnyBusy() const
{
    return std::any_of(tills_.begin(), tills_.end(), [](const auto& t) { return t->Till->Busy(); });
}

void LoadDriver::ClearAll()
{
    for (auto& t : tills_)
        t->Till->Clear();
}

std::vector<quint16> LoadDriver::TillNumbers() const
{
    std::vector<quint16> numbers;
    for (const auto& t : tills_)
        numbers.push_back(t->Number);
    return numbers;
}

std::vector<quint16> LoadDriver::TillNumbers(TillKind kind) const
{
    std::vector<quint16> numbers;
    for (const auto& t : tills_)
        if (t->Kind == kind)
            numbers.push_back(t->Number);
    return numbers;
}

qint64 LoadDriver::RepliesSoFar() const
{
    return counts_[0].Replies + counts_[1].Replies;
}

void LoadDriver::Tick()
{
    const qint64 now = clock_.elapsed();
    for (auto& t : tills_) {
        if (t->Till->Busy() || now < t->DueMs)
            continue;
        BeginSale(*t);
        t->DueMs = options_.SaleIntervalMs > 0 ? std::max(t->DueMs + options_.SaleIntervalMs, now) : now;
    }
}

void LoadDriver::BeginSale(TillState& t)
{
    t.PreviousID = t.SaleID;
    t.SaleID = quint16(t.SaleID % 65000 + 1);
    const int lines = options_.MinLines + int(random_.bounded(qMax(1, options_.MaxLines - options_.MinLines + 1)));
    const QList<SaleEntry> sale = SaleEntries(lines, quint32(t.Number) * 100000u + t.SaleID, options_.SaleTime);
    t.Entries = int(sale.size());
    sent_[{t.Number, t.SaleID}] = t.Entries;
    t.BlockSentNs = clock_.nsecsElapsed();
    t.Till->Send(t.SaleID, sale);
}

void LoadDriver::Reply(TillState& t, const QByteArray& ack)
{
    const qint64 now = clock_.nsecsElapsed();
    Counts& c = counts_[size_t(t.Kind)];
    ++c.Replies;
    c.LatenciesNs.push_back(now - t.BlockSentNs);
    t.BlockSentNs = now; // the next block leaves as this returns
    if (ack[0] != 'A')
        return;
    quint16 sale = 0, total = 0;
    if (ack.size() >= 5) {
        std::memcpy(&sale, ack.constData() + 1, 2);
        std::memcpy(&total, ack.constData() + 3, 2);
    }
    const auto it = sent_.find({t.Number, sale});
    const bool known = (sale == t.SaleID || sale == t.PreviousID) && it != sent_.end();
    if (!known || total != quint16(it->second)) {
        ++c.Wrong;
        return;
    }
    if (sale == t.SaleID && t.Till->Busy()) {
        acknowledged_.push_back({t.Number, sale});
        if (running_)
            ++c.AcknowledgedSince;
    }
}

LoadFigures LoadDriver::FiguresOf(const std::vector<const Counts*>& counts) const
{
    LoadFigures f;
    const qint64 end = stoppedNs_ >= 0 ? stoppedNs_ : clock_.nsecsElapsed();
    f.Seconds = double(end - startedNs_) / 1e9;
    std::vector<qint64> sorted;
    for (const Counts* c : counts) {
        f.SalesAcknowledged += c->AcknowledgedSince;
        f.Replies += c->Replies;
        f.WrongReplies += c->Wrong;
        sorted.insert(sorted.end(), c->LatenciesNs.begin(), c->LatenciesNs.end());
    }
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted.empty() ? 0.0 : double(sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]) / 1e6;
    };
    f.P50Ms = at(0.50);
    f.P99Ms = at(0.99);
    f.MaxMs = sorted.empty() ? 0.0 : double(sorted.back()) / 1e6;
    return f;
}

LoadFigures LoadDriver::Figures() const
{
    return FiguresOf({&counts_[0], &counts_[1]});
}

LoadFigures LoadDriver::Figures(TillKind kind) const
{
    return FiguresOf({&counts_[size_t(kind)]});
}

void LoadDriver::ResetFigures()
{
    counts_ = {};
}

LoadFigures LoadDriver::Run(int ms, int settleMs)
{
    ResetFigures();
    Start();
    QElapsedTimer elapsed;
    elapsed.start();
    SpinUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
    Stop();
    SpinUntil([this] { return !AnyBusy(); }, settleMs);
    return Figures();
}

} // namespace bv::sim
