#include "dialogs/movements/long_run.h"

#include "core/activity_log.h"
#include "ui/progress.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <thread>

namespace bv {

TLongRunResult RunBehindProgress(const QString& message, int steps, bool canCancel,
                                 const std::function<void(TLongRunSteps&)>& work, QString* error)
{
    // The application's window, or one of our own where there is no application manager.
    std::unique_ptr<TddProgress> own;
    TddProgress* progress = AppProgress();
    if (!progress) {
        own = std::make_unique<TddProgress>();
        progress = own.get();
    }
    // Cancel is the only input taken: the window blocks every other one while it is up.
    const Qt::WindowModality modality = progress->ProgressForm->windowModality();
    progress->ProgressForm->setWindowModality(canCancel ? Qt::ApplicationModal : Qt::NonModal);
    progress->Activate();
    progress->Start(std::max(steps, 1), canCancel, message);

    TLongRunSteps state;
    std::atomic<bool> finished{false};
    TLongRunResult result = TLongRunResult::Done;
    QString reason;
    std::thread worker([&] {
        try {
            work(state);
        } catch (const TLongRunCancelled&) {
            result = TLongRunResult::Cancelled;
        } catch (const std::exception& e) {
            result = TLongRunResult::Failed;
            reason = QString::fromUtf8(e.what());
        } catch (...) {
            result = TLongRunResult::Failed;
            reason = QStringLiteral("unknown error");
        }
        finished = true; // the thread's connection closes as the thread ends
    });

    QEventLoop loop;
    QTimer tick;
    int shown = 0;
    const auto update = [&] {
        for (const int done = state.Done(); shown < done; ++shown)
            progress->Increment();
        if (progress->CancelRequested)
            state.AskCancel();
        if (finished)
            loop.quit();
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, update);
    tick.start(20);
    loop.exec(canCancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    tick.stop();

    progress->Stop();
    progress->Deactivate();
    progress->ProgressForm->setWindowModality(modality);
    if (result == TLongRunResult::Failed)
        LogActivity(message + QStringLiteral(" failed: ") + reason);
    else if (result == TLongRunResult::Cancelled)
        LogActivity(message + QStringLiteral(": cancelled"));
    if (error)
        *error = result == TLongRunResult::Cancelled ? QStringLiteral("Cancelled") : reason;
    return result;
}

} // namespace bv
