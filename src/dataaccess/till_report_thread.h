#pragma once
// The till report worker: report requests (short XML texts) queued from any thread are
// answered one after the other, oldest first, on one thread of its own that sleeps until a
// request arrives. A report is built by the till report generator and queued as the requesting
// till's receipt printout (tblTillUpdate rows of kind 26, priority 150).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace bv {

class TSubmissionGate;

class TTillReportThread {
public:
    // The five elements of a request; a missing or unreadable element gives its default.
    struct Request {
        int ReportType = 0;
        int ReqClerkID = 0;
        int ClerkID = 0;
        int TillID = 0;
        double ReqDate = 0;
    };
    static Request ReadRequest(const QString& xml);
    static QString RequestText(const Request& request);

    TTillReportThread();
    ~TTillReportThread(); // stops and joins

    // Failure reports ("Exception in Till Report Thread", "XML : " + request).
    std::function<void(const QStringList&)> OutputProcedure;
    // Run after a printout was queued, so the rows reach the till at once.
    std::function<void()> OnProcessUpdates;
    // Held while a report is built: the module's calls never overlap.
    std::recursive_mutex* Guard = nullptr;
    // With Guard: the module's submissions are kept out while a report is built.
    TSubmissionGate* Gate = nullptr;
    // Requests waiting at most; one more is refused (said once until the queue has room again).
    int MaxQueued = 100;

    void Run();
    // False when the queue is full or the thread is not running.
    bool AddXML(const QString& xml);
    // Ends the loop after the request in hand and waits for the thread.
    void Stop();
    bool Running() const;

    // Answers one request on the calling thread.
    void ProcessXML(const QString& xml);

private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QString> queue_;
    bool terminating_ = false;
    bool fullSaid_ = false;
    std::thread thread_;
};

} // namespace bv
