// Long runs behind the progress window on both engines: the work runs on a thread and connection
// of its own while the main thread keeps serving its events, the window shows meanwhile, and a
// failure or a Cancel leaves nothing of the work's transaction stored.

#include "movements_fixture.h"

#include "dialogs/movements/long_run.h"
#include "framework/bo_sql.h"
#include "objects/support/query_classes.h"
#include "platform/exception.h"
#include "platform/threads.h"
#include "ui/progress.h"

#include <QLabel>
#include <QPushButton>
#include <thread>

namespace bv::test {
namespace {

class LongRuns : public MovementsTest {
protected:
    // The progress window while it is up, else none.
    static TfrmProgress* ShownProgress()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TfrmProgress*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Writes one group per step inside one transaction; throws at step `failAt` (0: never).
    static void WriteGroups(TLongRunSteps& steps, int count, int failAt, int pauseMs = 0)
    {
        QInTransaction([&] {
            for (int i = 1; i <= count; ++i) {
                if (i == failAt)
                    throw Exception(QStringLiteral("step %1 failed").arg(i));
                auto q = BoRun(QStringLiteral("test"),
                               BoSql{QStringLiteral("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (?, ?, 'Run', 1)")}
                                   .Bind(100 + i)
                                   .Bind(100 + i));
                if (!q || !q->IsSuccessful())
                    throw Exception(q->ErrorText());
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                steps.Step();
            }
        });
    }
    int RunGroups() { return Count("tblGroup", "Description = 'Run'"); }
};

TEST_P(LongRuns, TheWorkRunsOffTheMainThreadWhileTheWindowShowsAndTheMainThreadServesEvents)
{
    std::thread::id workThread;
    QString shownMessage;
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        if (TfrmProgress* f = ShownProgress())
            shownMessage = f->lblMessage->text();
    });
    watch.start(5);
    const auto result = RunBehindProgress(QStringLiteral("Snapshot QOH"), 3, false, [&](TLongRunSteps& steps) {
        workThread = std::this_thread::get_id();
        // A call the main thread must serve while it waits.
        int served = 0;
        RunInMainThread([&] { served = 1; });
        EXPECT_EQ(served, 1);
        WriteGroups(steps, 3, 0, 60);
    });
    watch.stop();
    EXPECT_EQ(result, TLongRunResult::Done);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_GT(ticks, 3) << "the main thread's timers ran during the work";
    EXPECT_EQ(shownMessage, "Snapshot QOH");
    EXPECT_EQ(ShownProgress(), nullptr) << "hidden again afterwards";
    EXPECT_EQ(RunGroups(), 3);
}

TEST_P(LongRuns, AFailureOrACancelStoresNothing)
{
    // A failure at the third step rolls back the first two.
    QString error;
    EXPECT_EQ(RunBehindProgress(QStringLiteral("Creating"), 3, false, [](TLongRunSteps& s) { WriteGroups(s, 3, 3); }, &error),
              TLongRunResult::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("step 3 failed"))) << error.toStdString();
    EXPECT_EQ(RunGroups(), 0);

    // Cancel pressed in the window while the work runs: the work stops at its next step.
    bool cancelShown = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (TfrmProgress* f = ShownProgress(); f && f->btnCancel->isVisible()) {
            cancelShown = true;
            QTest::mouseClick(f->btnCancel, Qt::LeftButton);
        }
    });
    press.start(30);
    EXPECT_EQ(RunBehindProgress(QStringLiteral("Populating"), 200, true, [](TLongRunSteps& s) { WriteGroups(s, 200, 0, 20); }),
              TLongRunResult::Cancelled);
    press.stop();
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(RunGroups(), 0);

    // Without a cancel the window offers none.
    bool offered = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (TfrmProgress* f = ShownProgress())
            offered = f->btnCancel->isVisible();
    });
    look.start(5);
    EXPECT_EQ(RunBehindProgress(QStringLiteral("Reading"), 2, false, [](TLongRunSteps& s) { WriteGroups(s, 2, 0, 40); }),
              TLongRunResult::Done);
    look.stop();
    EXPECT_FALSE(offered);
    EXPECT_EQ(RunGroups(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, LongRuns, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
