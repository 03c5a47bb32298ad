// The banquet manager on both engines with the reply callback recording what each terminal
// gets: the pump's batches, rows it keeps or drops, two pumps on one database, refused
// messages, bookings, merges and what a saved occasion type queues.

#include "../data_access_fixture.h"

#include "dataaccess/banquet_manager.h"
#include "dataaccess/banquet_procedures.h"
#include "objects/venue/occasion_type.h"

#include <QCoreApplication>
#include <mutex>
#include <thread>

namespace bv::test {
namespace {

struct Sent {
    int terminal;
    QByteArray bytes;
    int taken; // rows held by a pump (State 2) as it was sent
};
std::mutex g_sentLock;
QList<Sent> g_sent;
TDatabaseDirector* g_director = nullptr;
QStringList g_lines;

int TakenRows()
{
    auto q = RunQuery(*g_director, "taken", {"select count(*) from tblBanquetUpdate where State = 2"});
    return q->IsEmpty() ? -1 : q->Field(0).AsInteger();
}

void Record(int32_t terminal, const uint8_t* data, int32_t length, int32_t, int32_t)
{
    const int taken = TakenRows();
    std::lock_guard lock(g_sentLock);
    g_sent << Sent{terminal, QByteArray(reinterpret_cast<const char*>(data), length), taken};
}
// The same without looking at the database (the threads' pumps).
void RecordOnly(int32_t terminal, const uint8_t* data, int32_t length, int32_t, int32_t)
{
    std::lock_guard lock(g_sentLock);
    g_sent << Sent{terminal, QByteArray(reinterpret_cast<const char*>(data), length), 0};
}

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}
QByteArray W(int v) { return B({(v >> 8) & 0xFF, v & 0xFF}); }
QByteArray L(qint64 v) { return W(int((v >> 16) & 0xFFFF)) + W(int(v & 0xFFFF)); }

class Banquet : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterBanquetProcedures();
        g_director = &Db();
        g_sent.clear();
        g_lines.clear();
        Sarnveld().OutputProcedure = [](const char* const* lines, int32_t count) {
            for (int i = 0; i < count; ++i)
                g_lines << QString::fromLatin1(lines[i]);
        };
        AddSite();
        Run("update tblTill set TerminalTypeID = 14");
        Run("insert into tblSession (ID, LogicalID, Description, StartTime, EndTime) values "
            "(2, 2, 'Dinner', '1899-12-30 17:00:00.000', '1899-12-30 23:00:00.000')");
        Run("insert into tblLayout (ID, LogicalID, Description, rows, Columns) values (1, 5, 'Hall', 1, 1)");
        Run("insert into tblLayoutItem (LayoutID, LogicalID, XPosition, YPosition, TableType, Description, Covers, "
            "TableNumber) values (1, 1, 40, 30, 1, 'T1', 4, 1), (1, 2, 140, 30, 1, 'T2', 2, 2)");
        Run("insert into tblLocationSessionLayout (LocationID, SessionID, LayoutID) values (10, 2, 1)");
        manager_ = std::make_unique<TBQMsgManager>(&Record, 0, false);
    }
    void TearDown() override
    {
        manager_.reset();
        Sarnveld().OutputProcedure = nullptr;
        DataAccessTest::TearDown();
    }
    void Send(int terminal, const QByteArray& message)
    {
        manager_->MessageReceived(terminal, reinterpret_cast<const uint8_t*>(message.constData()), int(message.size()));
    }
    // Terminal's view: dinner at location 10 on 24 December 2026, layout 5.
    void ShowDinner(int terminal) { Send(terminal, B({4, 9}) + W(2) + W(10) + B({24, 12, 26})); }
    void Queue(int terminal, int type, const QString& list = {}, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Run("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, IDList, State) values (?, ?, ?, 1)", {terminal, type, list});
    }
    QList<Sent> Take()
    {
        std::lock_guard lock(g_sentLock);
        return std::exchange(g_sent, {});
    }

    std::unique_ptr<TBQMsgManager> manager_;
};

TEST_P(Banquet, TwelveRowsGoOutAsTenThenTwoEachToItsOwnTerminal)
{
    Send(3, B({4, 20}));
    Send(4, B({4, 20}));
    Take();
    Queue(3, 2, {}, 7);
    Queue(4, 2, {}, 5);
    Queue(9, 2); // a terminal no one knows: left waiting
    manager_->OnTimerTick();
    const QList<Sent> sent = Take();
    ASSERT_EQ(sent.size(), 12);
    QList<int> taken, terminals;
    for (const Sent& s : sent) {
        EXPECT_EQ(s.bytes, B({4, 23}));
        taken << s.taken;
        terminals << s.terminal;
    }
    EXPECT_EQ(taken, (QList<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 2, 2}));
    EXPECT_EQ(terminals.count(3), 7);
    EXPECT_EQ(terminals.count(4), 5);
    EXPECT_EQ(Count("tblBanquetUpdate"), 1);
    EXPECT_EQ(Count("tblBanquetUpdate", "TerminalID = 9 and State = 1"), 1);

    // No terminal known: nothing runs, nothing goes.
    TBQMsgManager empty(&Record, 0, false);
    empty.OnTimerTick();
    EXPECT_TRUE(Take().isEmpty());
}

TEST_P(Banquet, RowsForAnotherLayoutAreDroppedAndRowsWithoutAViewStay)
{
    ShowDinner(3);
    Send(4, B({4, 20}));
    Take();
    Queue(3, 10, "6,7"); // not the layout in view: dropped
    Queue(4, 1, "77");   // terminal 4 shows nothing yet: kept, asked for its view
    Queue(3, 10, "4,5"); // the layout in view: sent again
    manager_->OnTimerTick();
    const QList<Sent> sent = Take();
    ASSERT_GE(sent.size(), 4);
    EXPECT_EQ(sent[0].terminal, 4);
    EXPECT_EQ(sent[0].bytes, B({4, 18}));
    EXPECT_EQ(sent[1].terminal, 3);
    EXPECT_EQ(sent[1].bytes, B({4, 9, 0xFF, 0xFF}));
    EXPECT_EQ(sent[2].bytes.left(4), B({4, 9}) + W(5));
    EXPECT_EQ(sent[2].bytes.size(), 22);
    EXPECT_EQ(Count("tblBanquetUpdate"), 1);
    EXPECT_EQ(Count("tblBanquetUpdate", "TerminalID = 4 and State = 1 and UpdateTypeID = 1"), 1);

    // The terminal reports its view: the kept row goes out on the next run.
    Send(4, B({4, 18}) + W(10) + W(2) + W(5) + B({1, 1, 24, 12, 26}));
    Run("insert into tblReservation (LogicalID, LocationLogicalID, ReservationDate, PatronName, State) values "
        "(77, 10, '2026-12-24 19:30:00.000', 'Lee', 0)");
    manager_->OnTimerTick();
    const QList<Sent> later = Take();
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].terminal, 4);
    EXPECT_EQ(later[0].bytes.mid(6, 4), L(77));
    EXPECT_EQ(Count("tblBanquetUpdate"), 0);
}

TEST_P(Banquet, TwoPumpsOnOneDatabaseNeverSendARowTwice)
{
    constexpr int kRows = 120;
    for (int t : {3, 4})
        Queue(t, 2, {}, kRows / 2);
    // Two workstations, each with its own manager and connection.
    TBQMsgManager a(&RecordOnly, 0, false), b(&RecordOnly, 0, false);
    for (TBQMsgManager* m : {&a, &b})
        for (int t : {3, 4}) {
            const QByteArray poll = B({4, 20});
            m->MessageReceived(t, reinterpret_cast<const uint8_t*>(poll.constData()), 2);
        }
    Take();
    auto pump = [](TBQMsgManager* m) {
        m->OnTimerTick();
        g_director->CloseThreadConnection();
    };
    std::thread first(pump, &a), second(pump, &b);
    first.join();
    second.join();
    a.OnTimerTick(); // whatever a lost race left waiting
    const QList<Sent> sent = Take();
    EXPECT_EQ(sent.size(), kRows);
    EXPECT_EQ(Count("tblBanquetUpdate"), 0);
}

TEST_P(Banquet, MalformedMessagesAreRefusedAndLogged)
{
    struct Case {
        const char* what;
        QByteArray message;
        const char* logged;
    };
    QByteArray merge = B({4, 19}) + W(5) + B({1});
    for (int i = 1; i <= 101; ++i)
        merge += W(i);
    merge += W(0);
    const Case cases[] = {
        {"short for its code", B({4, 13}) + QByteArray(40, 'x'), "(code 13) refused: 42 bytes, the request takes 74"},
        {"longer than a message", B({4, 12}) + QByteArray(298, '\0'), "(code 12) refused: 300 bytes, more than 254"},
        {"101 tables to merge", merge, "(code 19) refused: more than 100 tables to merge"},
        {"month 13", B({4, 11}) + W(2) + W(10) + B({24, 13, 26}), "no such date: day 24, month 13, year 2026"},
        {"minute 60", B({4, 14, 24, 12, 26, 20, 60}) + W(10), "no such time: 20:60"},
        {"one byte", B({4}), "refused: 1 bytes carry no request code"},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        Send(3, c.message);
        EXPECT_TRUE(Take().isEmpty()) << c.what;
        EXPECT_TRUE(g_lines.join('\n').contains(QLatin1String(c.logged))) << c.what << ": " << g_lines.join('\n').toStdString();
    }
    EXPECT_EQ(Count("tblLayoutItem", "IsMasterTable = 1"), 0);

    // Codes without an operation: the terminal registered, nothing answered.
    for (int code : {6, 15, 25}) {
        Send(20 + code, B({4, code, 0, 0}));
        EXPECT_NE(manager_->Find(20 + code), nullptr) << code;
    }
    EXPECT_TRUE(Take().isEmpty());
}

TEST_P(Banquet, BookingsNotesAndMergesQueueTheirPushes)
{
    ShowDinner(3);
    Take();
    // A stored number is updated in place: no reply; 1200 cents kept as 12.
    Run("insert into tblReservation (LogicalID, LocationLogicalID, ReservationDate, PatronName, State) values "
        "(50, 10, '2026-12-24 18:00:00.000', 'Old', 0)");
    auto booking = [](qint64 number, int table, int cents) {
        QByteArray m = B({4, 13}) + L(number) + QByteArray("Ann").leftJustified(16, ' ') +
                       QByteArray("O'Neil").leftJustified(16, ' ') + QByteArray("555").leftJustified(10, ' ') + W(10) +
                       B({24, 12, 26, 19, 0}) + W(1) + W(0) + W(table) + B({2}) + L(cents) + B({3, 0, 0, 0}) + W(21) + W(22);
        return m;
    };
    Send(3, booking(50, 2, 1200));
    const QList<Sent> updated = Take();
    ASSERT_EQ(updated.size(), 1) << "only the pushed reservation";
    EXPECT_EQ(updated[0].bytes.left(2), B({4, 11}));
    EXPECT_EQ(updated[0].bytes.mid(64, 4), L(1200));
    EXPECT_EQ(updated[0].bytes.mid(59, 2), W(2)) << "table 2 found on the layout in use";
    EXPECT_DOUBLE_EQ(Scalar("select Deposit from tblReservation where LogicalID = 50").toDouble(), 12.0);
    EXPECT_EQ(Scalar("select PatronName from tblReservation where LogicalID = 50").toString(), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(Count("tblReservation", "SeatedTimeStamp is not null"), 1);
    // Numbered 400000000: a stored number too, kept as it is.
    Send(3, booking(400000000, 1, 0));
    EXPECT_EQ(Count("tblReservation", "LogicalID = 400000000"), 1);
    for (const Sent& s : Take())
        EXPECT_NE(s.bytes.left(2), B({4, 15}));
    Run("delete from tblReservation where LogicalID = 400000000");
    // Just above: a code 15 reply with the next free number.
    Send(3, booking(400000001, 1, 0));
    const QList<Sent> fresh = Take();
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(fresh[0].bytes, B({4, 15}) + L(400000001) + L(51));
    EXPECT_EQ(Count("tblReservation", "LogicalID = 51 and PatronName = 'Ann O''Neil'"), 1);

    // A merge of tables 1 and 2: the master takes both covers, the layout goes out again.
    Send(3, B({4, 19}) + W(5) + B({1}) + W(1) + W(2) + W(0));
    EXPECT_EQ(Scalar("select Covers from tblLayoutItem where LogicalID = 1").toInt(), 6);
    EXPECT_EQ(Scalar("select MasterTableNumber from tblLayoutItem where LogicalID = 2").toInt(), 1);
    const QList<Sent> merged = Take();
    ASSERT_GE(merged.size(), 2);
    EXPECT_EQ(merged[0].bytes, B({4, 9, 0xFF, 0xFF}));
    Send(3, B({4, 19}) + W(5) + B({0}) + W(1) + W(2) + W(0));
    EXPECT_EQ(Scalar("select Covers from tblLayoutItem where LogicalID = 1").toInt(), 4);
    EXPECT_EQ(Count("tblLayoutItem", "MasterTableNumber <> 0"), 0);
    EXPECT_EQ(Count("tblBanquetUpdate"), 3) << "till 4's rows for the bookings wait for it";
    EXPECT_EQ(Count("tblBanquetUpdate", "TerminalID = 4"), 3);
}

TEST_P(Banquet, OnLineTerminalGetsItsListsAndATillRow)
{
    Run("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, State) values (12, 2, 2)");
    ShowDinner(12);
    Take();
    manager_->TillNotify(12, true);
    QList<QByteArray> codes;
    for (const Sent& s : Take())
        codes << s.bytes.left(2);
    EXPECT_EQ(codes.first(), B({4, 5}));
    EXPECT_EQ(codes.last(), B({4, 18}));
    EXPECT_EQ(manager_->Find(12)->ViewSession, 0) << "a fresh record";
    EXPECT_EQ(Count("tblTill", "LogicalID = 12 and TerminalTypeID = 14 and IsDeleted = 'N' and Description = '12'"), 1);
    EXPECT_EQ(Count("tblBanquetUpdate", "State = 1"), 1);
    manager_->TillNotify(12, false);
    EXPECT_EQ(manager_->Find(12), nullptr);
}

TEST_P(Banquet, ASavedOccasionTypeQueuesAPushForEveryBanquetTill)
{
    Run("insert into tblTill (LogicalID, LocationID, Description, TerminalTypeID, IsDeleted) values (5, 10, 'Gone', 14, 'Y')");
    TOccasionType type;
    type.LogicalID = 3;
    type.Description = "Wake";
    ASSERT_TRUE(type.Save());
    EXPECT_EQ(Count("tblBanquetUpdate", "UpdateTypeID = 30 and State = 1"), 2);
    EXPECT_EQ(Count("tblBanquetUpdate", "TerminalID in (3, 4)"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Banquet, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
