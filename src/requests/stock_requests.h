#pragma once
// Stock requests of the tills (message type 7) in database mode: counts, transfers, look-ups,
// locations, deliveries, earlier transactions, suppliers and supplier costs. The main thread
// copies each request and returns; a worker answers it from the stock objects and sends the
// reply pages (type 19) onto the links' send queue in the order it builds them.

#include "core/till_map.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bv {

// Access areas of the clerk types that guard the stock requests.
inline constexpr int kAreaStockQuantities = 65559; // quantities on hand in product pages
inline constexpr int kAreaStockTransfer = 131095;  // product lists for a transfer
inline constexpr int kAreaStockDelivery = 196631;  // deliveries, suppliers, supplier costs
inline constexpr int kAreaStockTake = 262167;      // product lists for a stock take

// One request as the till sent it: the terminal field followed by the message (279 bytes, so a
// body offset is counted from the start of the terminal field, the message type at 4).
struct TStockRequest {
    quint8 Code = 0;
    qint32 First = 0;  // code 5: the location's logical ID
    qint32 Second = 0; // code 5: the transfer location's logical ID
    QByteArray Record;
    quint16 Till = 0;
    KDMStruct Route{};
    // File mode: answered by the outside stock node program instead.
    bool Outside = false;
    QString Program;
    QByteArray StockText; // a sale's stock movement (no record)
    int TimeoutMs = 60000;
    int KeySequence = -1; // 0 or more: the key sequence of that logical ID instead
    bool Report = false;  // a report query (type 8) instead
    bool BarcodeLookup = false; // a scanned code (Record) looked up in the till's location instead
};
inline constexpr int kStockRecordSize = 279;

// Where the replies go: the links' send queue, or a test's list.
class IStockReplies {
public:
    virtual ~IStockReplies() = default;
    virtual void Send(quint16 till, const KDMStruct& route, const QByteArray& payload) = 0;
};

class TLinkStockReplies final : public IStockReplies {
public:
    explicit TLinkStockReplies(quint16 flag = 16) : flag_(flag) {}
    void Send(quint16 till, const KDMStruct& route, const QByteArray& payload) override;

private:
    quint16 flag_;
};

// Answers one request (the thread's Execute): all database work on the calling thread.
class TDozurido_Thread {
public:
    TDozurido_Thread(TStockRequest request, IStockReplies& replies);
    void Execute();

private:
    void ProductList();      // 5
    void LocationList();     // 6
    void Delivery();         // 7
    void ProductLookUp();    // 8
    void PreviousTransactions(); // 12
    void Docket();           // 14
    void SupplierList();     // 16
    void SupplierCost();     // 17
    void ReplyText(quint8 mode, bool success, const QByteArray& text);
    quint16 Word(int at) const;
    quint32 Long(int at) const;
    QString Text(int at, int width) const;

    TStockRequest r_;
    IStockReplies& replies_;
    int organizationID_ = 0; // the requesting till's organisation; 0 when unknown
};

// The workers that answer the requests: a bounded queue taken by a few threads, each on its own
// database connection.
class TStockRequestWorkers {
public:
    explicit TStockRequestWorkers(int threads = 2);
    ~TStockRequestWorkers();
    TStockRequestWorkers(const TStockRequestWorkers&) = delete;
    TStockRequestWorkers& operator=(const TStockRequestWorkers&) = delete;

    void Start();
    // Answers what is queued, then ends the threads.
    void Stop();
    // From any thread; false (logged once while full) when MaxQueued requests wait.
    bool Post(TStockRequest request);

    std::size_t MaxQueued = 1000;
    IStockReplies* Replies = nullptr; // tests: replies go here instead of the send queue

private:
    void Run();

    int threadCount_;
    TLinkStockReplies linkReplies_;
    TLinkStockReplies keyReplies_{1};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TStockRequest> queue_;
    bool stopping_ = false;
    bool full_ = false;
    std::vector<std::thread> threads_;
};

} // namespace bv
