#pragma once
// The downloads worker: one thread that runs download jobs one after another. A job is a
// till, its route, tag and priority and its downloads in order; each download builds its
// records on the worker and queues them. The main thread makes jobs and applies their
// results (log lines, terminal-table changes) from a queued call; it never builds a
// download nor waits for one.
//
// A job stops at its next record once the links report a failure for its till and kind,
// and waits while its till's link queue is above the high-water mark.

#include "downloads/send_path.h"

#include <QObject>
#include <QThread>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <memory>
#include <vector>

namespace bv {

// What a download leaves for the main thread.
// Jobs of the file-mode update driver, whose results go back to it.
constexpr int kDriverJob = 1;

struct TJobResult {
    quint16 Till = 0;
    int Source = 0; // the job's
    bool Ok = true;
    qint32 FailedKind = -1;          // the kind of the step that failed
    std::vector<qint32> Done;        // kinds whose step ran to its end
    std::vector<qint32> NothingSent; // kinds whose step found nothing to send
    QStringList Log;
    std::vector<std::function<void()>> Apply; // run on the main thread, in order
};

struct TDownloadStep {
    qint32 Kind = 0; // the message type of its records
    QString Name;    // for the log line of a stopped job
    std::function<bool(TRecordSender&, TJobResult&)> Build;
};

struct TDownloadJob {
    quint16 Till = 0;
    KDMStruct Route;
    qint32 Tag = 0;
    quint16 Flag = 0; // the terminal type, the send flag of its records
    int Source = 0;
    std::vector<TDownloadStep> Steps;
};

class TDownloadsWorker : public QObject {
    Q_OBJECT
public:
    explicit TDownloadsWorker(ISendPath& path = QueueSendPath(), QObject* parent = nullptr);
    ~TDownloadsWorker() override;

    void Start();
    void Stop(); // the job under way ends at its next record; the rest are dropped

    // Any thread.
    void Submit(TDownloadJob job);
    // The links could not deliver a message of `kind` to `till`: its job stops.
    void ReportFailure(quint16 till, qint32 kind);
    int Pending() const;

    // Waits while a till's link holds more than this many messages (0: never).
    std::function<int(const KDMStruct&)> QueuedForTill;
    std::atomic<int> HighWaterMark{0};
    // Runs on the worker at its start and end (its own database connections).
    std::function<void()> AtThreadStart, AtThreadEnd;

signals:
    void JobFinished(const bv::TJobResult& result);

private:
    void Run();
    bool Proceed(quint16 till, qint32 kind);

    ISendPath& path_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<TDownloadJob> jobs_;
    std::set<std::pair<quint16, qint32>> failed_;
    quint16 running_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace bv

Q_DECLARE_METATYPE(bv::TJobResult)
