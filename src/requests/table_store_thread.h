#pragma once
// The store's own thread: the main thread hands it a copy of each table message and returns
// at once; the thread takes them one at a time in arrival order, on its own connections to
// the site database and the local store, and replies through the links' send queue.

#include "requests/table_store.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bv {

class TTableStoreThread {
public:
    explicit TTableStoreThread(QString localStore = QStringLiteral("Kestrum32DB"));
    ~TTableStoreThread();
    TTableStoreThread(const TTableStoreThread&) = delete;
    TTableStoreThread& operator=(const TTableStoreThread&) = delete;

    void Start();
    // Handles what is queued, then ends the thread.
    void Stop();
    // From any thread; false (logged once while full) when the queue holds MaxQueued messages.
    bool Post(TTableMessage message);

    std::size_t MaxQueued = 5000;
    // Tests: replies go here instead of the send queue.
    ITableReplies* Replies = nullptr;

private:
    void Run();
    void HandleOne(const TTableMessage& message);

    QString localStore_;
    TLinkTableReplies linkReplies_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TTableMessage> queue_;
    bool stopping_ = false;
    bool full_ = false;
    std::thread thread_;
};

} // namespace bv
