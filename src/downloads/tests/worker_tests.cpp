// The downloads worker: jobs run off the main thread, results come back by a queued call,
// a failure report for the till stops its job at the next record, and a full link queue
// holds the job back.

#include "downloads/downloads_worker.h"
#include "recording_path.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;

namespace {

bool Spin(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A job of `records` numbered records of kind 5, closed by 'R'.
TDownloadJob Job(quint16 till, int records, std::atomic<int>* built = nullptr)
{
    TDownloadJob job;
    job.Till = till;
    job.Flag = 1;
    TDownloadStep step;
    step.Kind = 5;
    step.Name = "test";
    step.Build = [records, built](TRecordSender& out, TJobResult& result) {
        qint32 counter = 0;
        for (int i = 0; i < records; ++i) {
            if (built)
                ++*built;
            if (!out.Counted(5, counter, QByteArray("p") + char(i), 0))
                return false;
        }
        result.Log << "done";
        return out.Closing(5, 0, "R", 0);
    };
    job.Steps.push_back(step);
    return job;
}

int argc = 1;
char name[] = "worker_tests";
char* argv[] = {name, nullptr};

TEST(DownloadsWorker, MainThreadStaysFreeAndResultsComeBackQueued)
{
    QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    TRecordingPath path;
    TDownloadsWorker worker(path);
    QList<TJobResult> results;
    QObject::connect(&worker, &TDownloadsWorker::JobFinished, &worker, [&](const TJobResult& r) { results << r; });
    worker.Start();
    path.Hold(true);
    worker.Submit(Job(7, 3));
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    EXPECT_TRUE(Spin([&] { return served; }, 2000)) << "a queued call is served while the send path is held";
    EXPECT_TRUE(results.isEmpty());
    path.Hold(false);
    ASSERT_TRUE(Spin([&] { return results.size() == 1; }));
    EXPECT_TRUE(results[0].Ok);
    EXPECT_EQ(results[0].Log, QStringList{"done"});
    EXPECT_EQ(path.Records().size(), 4);
    EXPECT_EQ(path.Records().last().Count, 0);
    worker.Stop();
    delete app;
}

TEST(DownloadsWorker, FailureReportStopsTheJobAtItsNextRecord)
{
    TRecordingPath path;
    TDownloadsWorker worker(path);
    std::atomic<bool> finished{false}, ok{true};
    QObject::connect(&worker, &TDownloadsWorker::JobFinished, &worker,
                     [&](const TJobResult& r) {
                         ok = r.Ok;
                         finished = true;
                     },
                     Qt::DirectConnection);
    worker.Start();
    path.Hold(true);
    worker.Submit(Job(7, 10));
    // The job is inside its first record; a failure for another till or kind changes nothing.
    QElapsedTimer t;
    t.start();
    while (worker.Pending() == 0 && t.elapsed() < 2000) {
    }
    QThread::msleep(20);
    worker.ReportFailure(8, 5);
    worker.ReportFailure(7, 1);
    worker.ReportFailure(7, 5);
    path.Hold(false);
    while (!finished && t.elapsed() < 5000)
        QThread::msleep(2);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(ok);
    const auto sent = path.Records();
    ASSERT_EQ(sent.size(), 1) << "only the record already under way";
    EXPECT_NE(sent.last().Bytes, "R");
    // The next job of the till starts clean.
    finished = false;
    worker.Submit(Job(7, 2));
    while (!finished && t.elapsed() < 8000)
        QThread::msleep(2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path.Records().last().Bytes, "R");
    worker.Stop();
}

TEST(DownloadsWorker, WaitsWhileTheTillsLinkQueueIsAboveTheMark)
{
    TRecordingPath path;
    TDownloadsWorker worker(path);
    std::atomic<int> queued{50};
    worker.HighWaterMark = 10;
    worker.QueuedForTill = [&](const KDMStruct&) { return queued.load(); };
    std::atomic<bool> finished{false};
    QObject::connect(&worker, &TDownloadsWorker::JobFinished, &worker, [&](const TJobResult&) { finished = true; },
                     Qt::DirectConnection);
    worker.Start();
    worker.Submit(Job(7, 3));
    QThread::msleep(100);
    EXPECT_TRUE(path.Records().isEmpty());
    queued = 5;
    QElapsedTimer t;
    t.start();
    while (!finished && t.elapsed() < 5000)
        QThread::msleep(2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(path.Records().size(), 4);
    worker.Stop();
}

} // namespace
