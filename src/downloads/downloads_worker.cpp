#include "downloads/downloads_worker.h"

#include <chrono>

namespace bv {

TDownloadsWorker::TDownloadsWorker(ISendPath& path, QObject* parent) : QObject(parent), path_(path)
{
    qRegisterMetaType<bv::TJobResult>();
}

TDownloadsWorker::~TDownloadsWorker()
{
    Stop();
}

void TDownloadsWorker::Start()
{
    std::lock_guard guard(lock_);
    if (thread_)
        return;
    stop_ = false;
    thread_.reset(QThread::create([this] { Run(); }));
    thread_->setObjectName(QStringLiteral("Downloads"));
    thread_->start();
}

void TDownloadsWorker::Stop()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
}

void TDownloadsWorker::Submit(TDownloadJob job)
{
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void TDownloadsWorker::ReportFailure(quint16 till, qint32 kind)
{
    std::lock_guard guard(lock_);
    if (busy_ && running_ == till)
        failed_.insert({till, kind});
}

int TDownloadsWorker::Pending() const
{
    std::lock_guard guard(lock_);
    return int(jobs_.size()) + (busy_ ? 1 : 0);
}

bool TDownloadsWorker::Proceed(quint16 till, qint32 kind)
{
    std::lock_guard guard(lock_);
    return !stop_ && !failed_.count({till, kind});
}

void TDownloadsWorker::Run()
{
    if (AtThreadStart)
        AtThreadStart();
    for (;;) {
        TDownloadJob job;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            running_ = job.Till;
            failed_.clear();
        }
        TJobResult result;
        result.Till = job.Till;
        result.Source = job.Source;
        auto proceed = [this, &job](qint32 kind) {
            if (!Proceed(job.Till, kind))
                return false;
            auto over = [this, &job] {
                if (!QueuedForTill)
                    return false;
                const int queued = QueuedForTill(job.Route);
                const int mark = HighWaterMark.load();
                return mark > 0 && queued > mark;
            };
            while (over()) {
                std::unique_lock guard(lock_);
                if (wake_.wait_for(guard, std::chrono::milliseconds(5), [this] { return stop_; }))
                    return false;
            }
            return Proceed(job.Till, kind);
        };
        TRecordSender sender(path_, job.Till, job.Route, job.Tag, job.Flag, proceed);
        for (TDownloadStep& step : job.Steps) {
            bool ok = false;
            try {
                ok = step.Build(sender, result);
            } catch (const std::exception& e) {
                result.Log << QStringLiteral("Download %1 to terminal %2 failed: %3")
                                  .arg(step.Name)
                                  .arg(job.Till)
                                  .arg(QString::fromLocal8Bit(e.what()));
            }
            if (!ok) {
                result.Ok = false;
                result.FailedKind = step.Kind;
                break;
            }
            result.Done.push_back(step.Kind);
        }
        {
            std::lock_guard guard(lock_);
            busy_ = false;
            running_ = 0;
            failed_.clear();
        }
        emit JobFinished(result);
    }
    if (AtThreadEnd)
        AtThreadEnd();
}

} // namespace bv
