#pragma once
// Many tills at once: Ethernet modules and site-link relays of several tills each over real
// sockets, every till sending multi-block sales at a set rate, every 'Q' and 'A' timed and
// checked against the sale it answers. Used by the load benchmark, the load and
// crash-safety tests and the load_driver program.

#include "sale_till.h"
#include "site_relay_sim.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace bv::sim {

struct LoadOptions {
    int Modules = 50;
    int TillsPerModule = 10;
    int Relays = 0;          // site-link relays, each carrying TillsPerRelay tills
    int TillsPerRelay = 10;
    quint16 FirstTill = 1;   // tills are numbered from here, module by module, then relay by relay
    int SaleIntervalMs = 1000; // each till begins a sale this often; 0: as soon as the last is answered
    int MinLines = 4;        // product lines per sale (plus the date entry): one to three blocks
    int MaxLines = 70;
    int ResendMs = 3000;     // an unanswered block goes again after this
    quint32 Seed = 1;
    int AddressBlock = 5;    // modules use 127.0.<block>.1, .2, ...; relays the block after theirs
    QDateTime SaleTime = QDateTime(QDate(2024, 3, 10), QTime(9, 5, 0));

    int TillCount() const { return Modules * TillsPerModule + Relays * TillsPerRelay; }
};

// The way a till reaches the server.
enum class TillKind { Module, Relay };

struct LoadFigures {
    double Seconds = 0;
    qint64 SalesAcknowledged = 0;
    qint64 Replies = 0;   // every 'Q' and 'A'
    qint64 WrongReplies = 0; // an 'A' naming a sale not sent or a wrong entry total
    double P50Ms = 0, P99Ms = 0, MaxMs = 0; // from a block leaving to its reply
    double SalesPerSecond() const { return Seconds > 0 ? double(SalesAcknowledged) / Seconds : 0; }
};

class LoadDriver : public QObject {
public:
    explicit LoadDriver(const LoadOptions& options, QObject* parent = nullptr);
    ~LoadDriver() override;

    // Every module connects to the server's module port, registers and reports its tills up.
    bool Connect(quint16 port, int timeoutMs = 10000);
    // Every relay connects to the server's site-link port and reports its tills up.
    bool ConnectRelays(quint16 sitePort, int timeoutMs = 10000);
    bool AllConnected() const;
    // Waits until every module's and relay's connection is gone (the server stopped or was killed).
    bool WaitAllDisconnected(int timeoutMs);

    // Starts (or, after a reconnection, resumes) the tills' sales; Stop begins no new ones.
    void Start();
    void Stop();
    bool AnyBusy() const;
    // Every till clears its buffer (the server stores what it holds).
    void ClearAll();
    // Runs the event loop for `ms` with the tills sending, then stops them and waits up to
    // `settleMs` for the sales already going to be answered.
    LoadFigures Run(int ms, int settleMs = 10000);
    // Of every till, or of the tills of one kind.
    LoadFigures Figures() const;
    LoadFigures Figures(TillKind kind) const;
    void ResetFigures();

    // Every sale sent: (till, sale id) -> entries; and every sale acknowledged, in order.
    const std::map<std::pair<quint16, quint16>, int>& Sent() const { return sent_; }
    const std::vector<std::pair<quint16, quint16>>& Acknowledged() const { return acknowledged_; }
    std::vector<quint16> TillNumbers() const;
    std::vector<quint16> TillNumbers(TillKind kind) const;
    qint64 RepliesSoFar() const;

private:
    struct TillState {
        SimSaleTill* Till = nullptr;
        TillKind Kind = TillKind::Module;
        quint16 Number = 0;
        quint16 SaleID = 0;     // the sale going (or the last one)
        quint16 PreviousID = 0;
        int Entries = 0;
        qint64 BlockSentNs = 0; // when the block waiting for its reply left
        qint64 DueMs = 0;       // when the next sale begins
    };
    // What the driver counts, per kind of till.
    struct Counts {
        std::vector<qint64> LatenciesNs;
        qint64 Replies = 0, Wrong = 0, AcknowledgedSince = 0;
    };
    // Adds `count` tills numbered from `first` on `carrier`; returns the handler that hands
    // each of the carrier's frames to the till it names.
    std::function<void(const SimFrame&)> AddTills(TillCarrier& carrier, TillKind kind, quint16 first, int count);
    void Tick();
    void BeginSale(TillState& t);
    void Reply(TillState& t, const QByteArray& ack);
    LoadFigures FiguresOf(const std::vector<const Counts*>& counts) const;

    LoadOptions options_;
    std::vector<std::unique_ptr<EcmSimModule>> modules_;
    std::vector<std::unique_ptr<SiteRelaySim>> relays_;
    std::vector<std::unique_ptr<TillState>> tills_;
    std::map<std::pair<quint16, quint16>, int> sent_;
    std::vector<std::pair<quint16, quint16>> acknowledged_;
    std::array<Counts, 2> counts_; // by TillKind
    QElapsedTimer clock_;
    qint64 startedNs_ = 0, stoppedNs_ = -1;
    bool running_ = false;
    QRandomGenerator random_;
    QTimer tick_;
};

} // namespace bv::sim
