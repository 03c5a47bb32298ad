// Master tables under crashes and write errors: torn tails, a header count behind or ahead
// of the body, interrupted in-place writes, a writer killed at random moments, and writes
// refused by the file system.

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "list_struct_test_records.h"
#include "support/temp_home.h"
#include "table_writer/crash_writes.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace bv {
namespace {

using test::CrashRecord;
using test::LogHas;
using test::Make;
using test::ReadFile;
using test::Rec;
using test::WriteFile;

QByteArray WithCount(QByteArray bytes, quint32 count)
{
    std::memcpy(bytes.data() + offsetof(ListFileHeader, RecordCount), &count, 4);
    return bytes;
}

// Writes past `bytes` of any file fail (EFBIG) while it lives: a full disk, for one process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    decltype(SIG_IGN) handler_;
    rlimit previous_{};
};

class ListStructCrashTest : public ::testing::Test {
protected:
    void SetUp() override { ActivityWindowQueue().TakeAll(); }
    ListStruct Open() { return ListStruct(QString(), 10, sizeof(Rec), 0, file, true); }
    const char* Name(const ListStruct& table, quint32 id)
    {
        const char* record = table.FindRecord(id);
        return record ? reinterpret_cast<const Rec*>(record)->Name : nullptr;
    }
    // A table file holding records 1 "a" and 2 "b".
    QByteArray SaveTwo()
    {
        ListStruct table = Open();
        Rec a = Make(1, "a"), b = Make(2, "b");
        table.AddRecord(&a);
        table.AddRecord(&b);
        EXPECT_TRUE(table.SaveToFile());
        return ReadFile(file);
    }
    test::TempHome home;
    QString file = home.File(QStringLiteral("table.tst"));
};

// What an append cut short leaves: the loader keeps every whole record, drops a torn tail,
// and the next append lands where the torn record was.
TEST_F(ListStructCrashTest, TornTailAndHeaderCountAreSurvived)
{
    const QByteArray two = SaveTwo();
    const Rec c = Make(3, "c");
    const QByteArray third(reinterpret_cast<const char*>(&c), sizeof c);
    struct Case {
        const char* name;
        QByteArray bytes;
        quint32 records;
        const char* logged;
    } cases[] = {
        {"torn tail", two + third.left(5), 2, "torn record (5 bytes)"},
        {"count behind the body", WithCount(two + third, 2), 3, "3 whole records, its header counts 2"},
        {"count ahead of the body", WithCount(two, 7), 2, "2 whole records, its header counts 7"},
        {"header only, torn first record", WithCount(two.left(150) + third.left(15), 1), 0, "torn record (15 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(file, c.bytes));
        ActivityWindowQueue().TakeAll();
        {
            ListStruct table = Open();
            EXPECT_FALSE(table.LoadFailed());
            EXPECT_EQ(table.Count(), c.records);
            EXPECT_TRUE(LogHas(QString::fromLatin1(c.logged)));
            Rec d = Make(4, "d");
            ASSERT_TRUE(table.PutRecord(4, &d, 0, 0, true));
        }
        ListStruct reloaded = Open();
        EXPECT_EQ(reloaded.Count(), c.records + 1);
        EXPECT_STREQ(Name(reloaded, 4), "d");
        EXPECT_EQ(ReadFile(file).size(), 150 + int(sizeof(Rec)) * int(c.records + 1)) << "the torn bytes are overwritten";
        EXPECT_FALSE(LogHas(QStringLiteral("whole records"))) << "the append counted itself";
    }
}

// An in-place write goes through "<file>.redo": a whole redo is finished at the next load,
// a cut one is dropped and the record keeps its old value.
TEST_F(ListStructCrashTest, InterruptedInPlaceWriteIsFinishedOrDropped)
{
    const QByteArray two = SaveTwo();
    const QString redo = file + QStringLiteral(".redo");
    // The redo a rewrite of record 2 as "B2" leaves when the record itself never got written.
    {
        ListStruct table = Open();
        Rec b = Make(2, "B2");
        ASSERT_TRUE(table.PutRecord(2, &b, 0, 0, true));
    }
    ASSERT_FALSE(QFile::exists(redo)) << "a finished write leaves no redo";
    // The table refuses the record's own write after its redo is stored.
    ASSERT_TRUE(WriteFile(file, two));
    {
        ListStruct table = Open();
        FileSizeLimit limit(100);
        Rec b = Make(2, "B2");
        EXPECT_FALSE(table.PutRecord(2, &b, 0, 0, true));
    }
    const QByteArray whole = ReadFile(redo);
    ASSERT_EQ(whole.size(), 32 + int(sizeof(Rec)));
    struct Case {
        const char* name;
        QByteArray redoBytes;
        const char* expected;
        const char* logged;
    } cases[] = {
        {"whole redo", whole, "B2", "interrupted record write at byte 166 finished"},
        {"cut redo", whole.left(40), "b", "never began"},
        {"damaged redo", QByteArray(whole).replace(40, 2, "zz"), "b", "never began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(file, two));
        ASSERT_TRUE(WriteFile(redo, c.redoBytes));
        ActivityWindowQueue().TakeAll();
        ListStruct table = Open();
        EXPECT_STREQ(Name(table, 2), c.expected);
        EXPECT_STREQ(Name(table, 1), "a");
        EXPECT_TRUE(LogHas(QString::fromLatin1(c.logged)));
        EXPECT_FALSE(QFile::exists(redo));
    }
}

// Writes refused by the file system (a file-size limit stands in for a full disk) are
// logged and answered false, and the file keeps everything it held.
TEST_F(ListStructCrashTest, WriteErrorsAreReportedAndLoseNothing)
{
    const QByteArray two = SaveTwo();
    struct Case {
        const char* name;
        rlim_t limit; // bytes a write may reach
        std::function<bool(ListStruct&)> write;
        const char* expected2; // record 2 after a reload
        quint32 records;
    } cases[] = {
        {"append", rlim_t(two.size()), [](ListStruct& t) { Rec d = Make(4, "d"); return t.PutRecord(4, &d, 0, 0, true); }, "b", 2},
        {"in place, redo refused", 40, [](ListStruct& t) { Rec b = Make(2, "B2"); return t.PutRecord(2, &b, 0, 0, true); }, "b", 2},
        // The redo is stored, so the next load finishes the write.
        {"in place, record refused", 100, [](ListStruct& t) { Rec b = Make(2, "B2"); return t.PutRecord(2, &b, 0, 0, true); }, "B2", 2},
        {"save", rlim_t(two.size()), [](ListStruct& t) { Rec d = Make(4, "d"); t.AddRecord(&d); return t.SaveToFile(); }, "b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(file, two));
        ActivityWindowQueue().TakeAll();
        {
            ListStruct table = Open();
            FileSizeLimit limit(c.limit);
            EXPECT_FALSE(c.write(table));
        }
        EXPECT_TRUE(LogHas(QStringLiteral("Error: unable to")));
        ListStruct reloaded = Open();
        EXPECT_FALSE(reloaded.LoadFailed());
        EXPECT_EQ(reloaded.Count(), c.records);
        EXPECT_STREQ(Name(reloaded, 1), "a");
        EXPECT_STREQ(Name(reloaded, 2), c.expected2);
    }
}

// A writer killed with SIGKILL at random moments: after every kill each record reloads
// whole, with its last acknowledged value or the one being written when the kill came.
TEST_F(ListStructCrashTest, KilledWriterLeavesEveryRecordOldOrNew)
{
    using test::CrashId;
    QRandomGenerator rng(20261214);
    std::map<quint16, quint32> acknowledged; // id -> value
    quint32 next = 0;                         // the first op not acknowledged
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    for (; rounds < 200 && (rounds < 10 || clock.elapsed() < 3000); ++rounds) {
        SCOPED_TRACE(rounds);
        QProcess writer;
        writer.start(QStringLiteral(BV_TABLE_WRITER), {file, QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        // Kill after a random number of acknowledged ops, while the next is under way.
        const int killAfter = 1 + rng.bounded(24);
        QByteArray out;
        while (out.count('\n') < killAfter && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(10000);
            out += writer.readAllStandardOutput();
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself: " << writer.exitCode();
        out += writer.readAllStandardOutput();
        const auto acked = quint32(out.count('\n'));
        for (quint32 op = next; op < next + acked; ++op)
            acknowledged[CrashId(op)] = op + 1;
        next += acked; // op `next` was in flight; the next writer repeats it

        ListStruct table(QString(), test::kCrashCapacity, sizeof(CrashRecord), test::kCrashTableId, file, true);
        ASSERT_FALSE(table.LoadFailed());
        for (quint32 id = 1; id < test::kCrashCapacity; ++id) {
            const auto* record = reinterpret_cast<const CrashRecord*>(table.FindRecord(id));
            const auto known = acknowledged.find(quint16(id));
            const bool inFlight = CrashId(next) == id;
            if (!record) {
                EXPECT_EQ(known, acknowledged.end()) << "record " << id << " lost";
                continue;
            }
            ASSERT_TRUE(test::CrashRecordIsWhole(*record)) << "record " << id << " mixed from two writes";
            const bool old = known != acknowledged.end() && record->Value == known->second;
            const bool fresh = inFlight && record->Value == next + 1;
            EXPECT_TRUE(old || fresh) << "record " << id << " holds value " << record->Value;
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(next, quint32(rounds)) << "the writer got through its ops";
}

} // namespace
} // namespace bv
