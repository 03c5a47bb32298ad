#include "core/activity_log.h"
#include "core/dates.h"
#include "core/program_context.h"
#include "platform/log_sink.h"

#include "support/temp_home.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace bv;

namespace {
QByteArray Journal(const test::TempHome& home)
{
    QFile f(home.File(ActivityJournalName()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fresh {
    Fresh() { ActivityWindowQueue().Clear(); }
    ~Fresh()
    {
        ActivityWindowQueue().Clear();
        SetYearFirstDatesSource({});
        SetCoreNow({});
        SetActivityEcho(false);
    }
};
} // namespace

TEST(ActivityLog, FlagsDecideStampJournalAndShow)
{
    test::TempHome home;
    Fresh fresh;
    struct Case {
        const char* text;
        quint8 transient, replaceLast, show, saleLine;
        bool stamped, journaled;
    };
    const Case cases[] = {
        {"journal line", 0, 0, 0, 0, true, true},
        {"activity line", 0, 1, 1, 0, true, true},
        {"download line", 0, 0, 1, 1, true, true},
        {"progress", 1, 1, 1, 0, false, false},
    };
    for (const Case& c : cases)
        LogActivity(QString::fromLatin1(c.text), c.transient, c.replaceLast, c.show, c.saleLine);

    std::vector<ZAD_Struct> shown;
    FlushActivityQueue([&](const std::deque<ZAD_Struct>& lines) { shown.assign(lines.begin(), lines.end()); });
    ASSERT_EQ(shown.size(), std::size(cases));
    const QByteArray journal = Journal(home);
    const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown[i].Text.contains(stamp), c.stamped);
        EXPECT_TRUE(shown[i].Text.endsWith(QLatin1String(c.text)));
        EXPECT_EQ(shown[i].Show, c.show);
        EXPECT_EQ(shown[i].SaleLine, c.saleLine);
        EXPECT_EQ(journal.contains(QByteArray(c.text) + "\r\n"), c.journaled);
    }
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u);
}

TEST(ActivityLog, ReplaceLastReplacesOnlyATransientLine)
{
    Fresh fresh;
    LogActivity(QStringLiteral("Processing RPL file 1"), 1, 1, 1);
    LogActivity(QStringLiteral("Processing RPL file 2"), 1, 1, 1);
    LogActivity(QStringLiteral("Processed RPL file"), 0, 1, 1);
    LogActivity(QStringLiteral("next"), 0, 1, 1); // last line is not transient: added
    const std::vector<ZAD_Struct> lines = ActivityWindowQueue().TakeAll();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Text.endsWith(QLatin1String("Processed RPL file")));
    EXPECT_TRUE(lines[1].Text.endsWith(QLatin1String("next")));
}

TEST(ActivityLog, JournalIsNamedByTheDateOrderSetting)
{
    test::TempHome home;
    Fresh fresh;
    const QDate today = QDate::currentDate();
    LogActivity(QStringLiteral("day first"));
    FlushActivityQueue();
    EXPECT_TRUE(QFile::exists(home.File(today.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".zad"))));

    SetYearFirstDatesSource([] { return true; });
    LogActivity(QStringLiteral("year first"));
    FlushActivityQueue();
    EXPECT_TRUE(QFile::exists(home.File(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zad"))));
    EXPECT_TRUE(Journal(home).contains("year first"));
}

TEST(ActivityLog, LinesQueuedBeforeMidnightAndFlushedAfterGoToTheNewDay)
{
    test::TempHome home;
    Fresh fresh;
    SetCoreNow(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
    LogActivity(QStringLiteral("before midnight"));
    SetCoreNow(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 1)));
    LogActivity(QStringLiteral("after midnight"));
    FlushActivityQueue();
    JournalActivityLine(QStringLiteral("direct"));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("14122026.zad"))));
    QFile newDay(home.File(QStringLiteral("15122026.zad")));
    ASSERT_TRUE(newDay.open(QIODevice::ReadOnly));
    EXPECT_EQ(newDay.readAll(), QByteArray("[23:59:59] before midnight\r\n[00:00:01] after midnight\r\ndirect\r\n"));
}

TEST(ActivityLog, HeadlessEchoesEveryJournaledLineOnce)
{
    test::TempHome home;
    Fresh fresh;
    SetCoreNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 0)));
    SetActivityEcho(true);
    testing::internal::CaptureStdout();
    LogActivity(QStringLiteral("queued"), 0, 0, 1);
    LogActivity(QStringLiteral("journal only"));
    LogActivity(QStringLiteral("progress"), 1, 1, 1);
    FlushActivityQueue();
    JournalActivityLine(QStringLiteral("direct"));
    FlushActivityQueue(); // nothing queued: nothing echoed again
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[09:05:00] queued\n[09:05:00] journal only\ndirect\n");
    EXPECT_EQ(Journal(home), QByteArray("[09:05:00] queued\r\n[09:05:00] journal only\r\ndirect\r\n"));
}

TEST(ActivityLog, UnopenableJournalEmptiesTheQueueAndSaysSo)
{
    test::TempHome home;
    Fresh fresh;
    ASSERT_TRUE(QDir(home.Path()).mkdir(ActivityJournalName())); // a folder where the file should be
    LogActivity(QStringLiteral("lost line"));
    std::vector<QString> shown;
    FlushActivityQueue([&](const std::deque<ZAD_Struct>& lines) {
        for (const ZAD_Struct& l : lines)
            shown.push_back(l.Text);
    });
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u); // the failure line joined this flush and went with it
    EXPECT_EQ(shown.size(), 1u);

    JournalActivityLine(QStringLiteral("direct line")); // a direct line says so through the queue
    const std::vector<ZAD_Struct> queued = ActivityWindowQueue().TakeAll();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].Text.endsWith(QLatin1String("Unable to open Activity Window Journal!")));
}

TEST(ActivityLog, LoggingDuringAFlushJoinsItWithoutDeadlock)
{
    test::TempHome home;
    Fresh fresh;
    LogActivity(QStringLiteral("first"));
    FlushActivityQueue([](const std::deque<ZAD_Struct>&) { LogActivity(QStringLiteral("from the flush")); });
    EXPECT_EQ(ActivityWindowQueue().Count(), 0u);
    const QByteArray journal = Journal(home);
    EXPECT_LT(journal.indexOf("first"), journal.indexOf("from the flush"));
}

TEST(ActivityLog, ConcurrentLoggingLosesAndDuplicatesNothing)
{
    test::TempHome home;
    Fresh fresh;
    constexpr int threads = 8, perThread = 4000;
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &running] {
            for (int i = 0; i < perThread; ++i)
                LogActivity(QStringLiteral("T%1 L%2").arg(t).arg(i), 0, 1, i % 2);
            --running;
        });
    while (running.load() > 0)
        FlushActivityQueue([](const std::deque<ZAD_Struct>&) {});
    for (auto& w : workers)
        w.join();
    FlushActivityQueue();

    std::vector<int> next(threads, 0);
    int total = 0;
    const QRegularExpression re(QStringLiteral("T(\\d+) L(\\d+)$"));
    for (const QByteArray& raw : Journal(home).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const auto m = re.match(line);
        if (!m.hasMatch())
            continue;
        const int t = m.captured(1).toInt(), i = m.captured(2).toInt();
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order or duplicated";
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, threads * perThread);
}

TEST(ActivityLog, PlatformLinesReachTheJournal)
{
    test::TempHome home;
    Fresh fresh;
    InstallPlatformLogSink();
    PlatformLog(QStringLiteral("from the platform"));
    SetPlatformLogSink({});
    FlushActivityQueue();
    EXPECT_TRUE(Journal(home).contains("from the platform"));
}
