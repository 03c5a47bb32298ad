#include "load_driver.h"

#include <algorithm>
#include <cstring>

namespace bv::sim {

LoadDriver::LoadDriver(const LoadOptions& options, QObject* parent)
    : QObject(parent), options_(options), random_(options.Seed)
{
    clock_.start();
    for (int m = 0; m < options_.Modules; ++m) {
        const QHostAddress local(QStringLiteral("127.0.%1.%2").arg(options_.AddressBlock + m / 250).arg(m % 250 + 1));
        auto module = std::make_unique<EcmSimModule>(quint32(5000 + m), EcmSettings{}, local);
        std::map<qint32, SimSaleTill*> byNumber;
        for (int i = 0; i < options_.TillsPerModule; ++i) {
            auto t = std::make_unique<TillState>();
            t->Number = quint16(options_.FirstTill + m * options_.TillsPerModule + i);
            t->Till = new SimSaleTill(*module, t->Number, this);
            t->Till->ResendMs = options_.ResendMs;
            TillState* state = t.get();
            t->Till->OnAck = [this, state](const QByteArray& ack) { Reply(*state, ack); };
            byNumber[t->Number] = t->Till;
            tills_.push_back(std::move(t));
        }
        // One module carries several tills: each frame goes to the till it names.
        module->OnFrame = [byNumber](const SimFrame& f) {
            if (const auto it = byNumber.find(f.TillID); it != byNumber.end())
                it->second->Frame(f);
        };
        modules_.push_back(std::move(module));
    }
    tick_.setInterval(5);
    connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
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
    for (size_t i = 0; i < tills_.size(); ++i)
        modules_[i / size_t(options_.TillsPerModule)]->DeviceUp(tills_[i]->Number);
    return true;
}

bool LoadDriver::AllConnected() const
{
    return std::all_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->IsConnected(); });
}

bool LoadDriver::WaitAllDisconnected(int timeoutMs)
{
    return SpinUntil([this] {
        return std::none_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->IsConnected(); });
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
    ++replies_;
    latenciesNs_.push_back(now - t.BlockSentNs);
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
        ++wrong_;
        return;
    }
    if (sale == t.SaleID && t.Till->Busy()) {
        acknowledged_.push_back({t.Number, sale});
        if (running_)
            ++acknowledgedSince_;
    }
}

LoadFigures LoadDriver::Figures() const
{
    LoadFigures f;
    const qint64 end = stoppedNs_ >= 0 ? stoppedNs_ : clock_.nsecsElapsed();
    f.Seconds = double(end - startedNs_) / 1e9;
    f.SalesAcknowledged = acknowledgedSince_;
    f.Replies = replies_;
    f.WrongReplies = wrong_;
    std::vector<qint64> sorted = latenciesNs_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted.empty() ? 0.0 : double(sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]) / 1e6;
    };
    f.P50Ms = at(0.50);
    f.P99Ms = at(0.99);
    f.MaxMs = sorted.empty() ? 0.0 : double(sorted.back()) / 1e6;
    return f;
}

void LoadDriver::ResetFigures()
{
    latenciesNs_.clear();
    replies_ = wrong_ = acknowledgedSince_ = 0;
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
