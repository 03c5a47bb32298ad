// Appends of several stores to one file sharing one flush: each append whole and in the
// order taken, a flush shared by the appends made while another was under way, and a failed
// flush taking back every append it covered.

#include "intake/group_sync.h"
#include "intake/sale_file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace bv;

namespace {

struct SyncFaultReset {
    ~SyncFaultReset() { SetSaleSyncFault(nullptr); }
};

bool Append(int fd, const QByteArray& text)
{
    return AppendAndFlush(fd, [&](qint64) { return text; });
}

TEST(GroupSync, AppendsOfManyThreadsStayWholeInTheirOrderAndShareFlushes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.sls"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    SyncFaultReset reset;
    constexpr int kThreads = 8, kAppends = 40;
    // The first flush waits until every thread has begun (the others append and wait behind
    // it): the next flush covers their appends together.
    std::atomic<int> appended{0};
    std::atomic<bool> first{true}, waited{false};
    SetSaleSyncFault([&](const QString&) {
        if (first.exchange(false))
            while (appended < kThreads)
                std::this_thread::yield();
        if (appended == kThreads && !first && !waited.exchange(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the others append meanwhile
        return false;
    });
    const quint64 flushesBefore = SyncedFileOf(fd)->Flushes();
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kAppends; ++k) {
                const QByteArray line = QByteArray::number(t) + ':' + QByteArray::number(k) + ':' +
                                        QByteArray(20 + (t * 7 + k) % 50, char('a' + t)) + '\n';
                if (k == 0)
                    ++appended;
                const bool ok = Append(fd, line);
                failed += ok ? 0 : 1;
            }
        });
    for (auto& t : threads)
        t.join();
    const std::shared_ptr<TSyncedFile> synced = SyncedFileOf(fd);
    EXPECT_EQ(failed, 0);
    EXPECT_LT(synced->Flushes() - flushesBefore, quint64(kThreads * kAppends));
    ::close(fd);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), kThreads * kAppends + 1); // the last is empty
    std::map<int, int> next;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(':');
        ASSERT_EQ(parts.size(), 3) << lines[i].toStdString();
        const int t = parts[0].toInt(), k = parts[1].toInt();
        EXPECT_EQ(k, next[t]++) << "thread " << t;
        EXPECT_EQ(parts[2], QByteArray(20 + (t * 7 + k) % 50, char('a' + t)));
    }
}

TEST(GroupSync, AFailedFlushTakesBackEveryAppendItCoveredAndTheFileGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("account.chg"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    SyncFaultReset reset;
    ASSERT_TRUE(Append(fd, "kept\n"));

    // A's flush fails once B has appended behind it: both are taken back.
    std::atomic<bool> flushing{false};
    std::atomic<bool> fail{true};
    SetSaleSyncFault([&](const QString& p) {
        if (!fail || !p.endsWith(QLatin1String("account.chg")))
            return false;
        flushing = true;
        while (QFile(path).size() < qint64(strlen("kept\nA\nB\n")))
            std::this_thread::yield();
        fail = false;
        return true;
    });
    bool a = true, b = true;
    std::thread ta([&] { a = Append(fd, "A\n"); });
    while (!flushing)
        std::this_thread::yield();
    std::thread tb([&] { b = Append(fd, "B\n"); });
    ta.join();
    tb.join();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept\n");
    f.close();

    EXPECT_TRUE(Append(fd, "C\n"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept\nC\n");
    ::close(fd);
}

// Commits of several threads to one SQLite database in WAL mode with synchronous=NORMAL:
// each commit is followed by FlushSQLiteLog, whose flushes go to the log file the database
// writes now (also after it was removed and made anew) and are shared by the threads.
TEST(GroupSync, CommitsOfManyThreadsShareFlushesOfTheLogTheDatabaseWritesNow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    SyncFaultReset reset;
    std::mutex seenMutex;
    QStringList seen; // the files flushed, as the handles name them
    std::atomic<int> flushes{0};
    SetSaleSyncFault([&](const QString& p) {
        ++flushes;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the other threads commit meanwhile
        std::lock_guard lock(seenMutex);
        seen << p;
        return false;
    });
    const auto commitFrom = [&](const QString& name, int rows, std::atomic<int>& failed) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            q.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
            q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (v INTEGER)"));
            for (int i = 0; i < rows; ++i) {
                if (!q.exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)) || !FlushSQLiteLog(file))
                    ++failed;
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    for (int round = 0; round < 2; ++round) {
        // Between the rounds every connection closes: the log is checkpointed and removed,
        // and the next round's is a new file.
        SCOPED_TRACE(round);
        flushes = 0;
        std::atomic<int> failed{0};
        constexpr int kThreads = 6, kRows = 20;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { commitFrom(QStringLiteral("c%1_%2").arg(round).arg(t), kRows, failed); });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(failed, 0);
        EXPECT_GT(flushes, 0);
        EXPECT_LT(flushes, kThreads * kRows);
    }
    std::lock_guard lock(seenMutex);
    for (const QString& p : std::as_const(seen))
        EXPECT_EQ(p, QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/store.sqlite-wal"));
}

} // namespace
