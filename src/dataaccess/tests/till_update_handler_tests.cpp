// The till-update pump on both engines: which rows a batch takes and in what order, the host's
// go-on answer, the busy guard, the close outcomes, rows a dead host left handed over, and
// the rows added, removed and reset by logical numbers.

#include "data_access_fixture.h"

#include "dataaccess/till_update_handler.h"
#include "dataaccess/till_update_rows.h"

namespace bv::test {
namespace {

// The host's procedure: records each row, answers from a script (true when it runs out).
struct Host {
    std::vector<int> handed;
    std::vector<bool> answers;
    std::function<void()> during;
};
Host* g_host = nullptr;

bool HostProcedure(int32_t rowId, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, const char*)
{
    g_host->handed.push_back(rowId);
    if (g_host->during)
        g_host->during();
    const std::size_t n = g_host->handed.size() - 1;
    return n < g_host->answers.size() ? g_host->answers[n] : true;
}

class TillUpdatePump : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddSite();
        Run("insert into tblWorkstation (ComputerName) values ('WS1')");
        Run("insert into tblTillOnline (TillLogicalID, LastUpdateWorkstationID) values (3, ?)",
            {Scalar("select ID from tblWorkstation").toInt()});
        till3_ = Scalar("select ID from tblTill where LogicalID = 3").toInt();
        till4_ = Scalar("select ID from tblTill where LogicalID = 4").toInt();
        handler_.WorkstationNameSource = [] { return QStringLiteral("WS1"); };
        handler_.UpdateProcedure3 = HostProcedure;
        handler_.ShowError = [this](const QString& text) { errors_ << text; };
        g_host = &host_;
    }
    void TearDown() override
    {
        g_host = nullptr;
        DataAccessTest::TearDown();
    }
    // Rows for till 3 with these priorities, in ID order; their IDs.
    std::vector<int> AddRows(const std::vector<int>& priorities, int till = 0)
    {
        std::vector<int> ids;
        for (int p : priorities) {
            Run("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority) values (?, 5, 'N', '', ?)",
                {till ? till : till3_, p});
            ids.push_back(Scalar("select max(ID) from tblTillUpdate").toInt());
        }
        return ids;
    }
    QString State(int id) { return Scalar("select Updating from tblTillUpdate where ID = ?", {id}).toString(); }

    TTillUpdateHandler handler_;
    Host host_;
    QStringList errors_;
    int till3_ = 0, till4_ = 0;
};

TEST_P(TillUpdatePump, ABatchTakesPriorityRowsFirstThenOrdinaryOnesUpToItsSize)
{
    struct Case {
        const char* name;
        int maxUpdates;
        bool priorityOnly;
        std::vector<int> priorities;
        std::vector<int> handedIndexes; // into the rows, in the order handed
    };
    const std::vector<Case> cases{
        {"4 priority and 20 ordinary, batches of 10", 10, false,
         {5, 100, 7, 150, 7, 100, 0, 0, 0, 99, 0, 0, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {3, 14, 1, 5, 9, 2, 4, 0, 6, 7}},
        {"no limit: every row, ordinary ones too", 0, false, {0, 100, 50, 200, 0}, {3, 1, 2, 0, 4}},
        {"priority only: no priority row, nothing", 10, true, {0, 50, 99}, {}},
        {"priority only takes only priority rows", 0, true, {0, 100, 99, 101}, {3, 1}},
    };
    for (const Case& c : cases) {
        Run("delete from tblTillUpdate");
        const std::vector<int> ids = AddRows(c.priorities);
        AddRows({500}, till4_); // till 4 is not on line at this workstation
        host_ = Host();
        handler_.MaxUpdates = c.maxUpdates;
        if (c.priorityOnly)
            handler_.RequestPriorityMessages2();
        else
            handler_.RequestUpdates2();
        std::vector<int> expected;
        for (int i : c.handedIndexes)
            expected.push_back(ids[std::size_t(i)]);
        EXPECT_EQ(host_.handed, expected) << c.name;
        EXPECT_EQ(Count("tblTillUpdate", "Updating = 'Y'"), int(expected.size())) << c.name;
        // The next batch starts afresh.
        Run("update tblTillUpdate set Updating = 'F'");
        handler_.RequestUpdates2();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
}

TEST_P(TillUpdatePump, AHostThatSaysStopLeavesTheRestForTheNextBatchWithoutAReload)
{
    const std::vector<int> ids = AddRows({0, 0, 0, 0, 0});
    handler_.MaxUpdates = 10;
    host_.answers = {true, false};
    handler_.RequestUpdates2();
    EXPECT_EQ(host_.handed, (std::vector<int>{ids[0], ids[1]}));
    const std::vector<int> urgent = AddRows({100});
    host_.answers.clear();
    handler_.RequestUpdates2();
    EXPECT_EQ(host_.handed, (std::vector<int>{ids[0], ids[1], ids[2], ids[3], ids[4]}))
        << "the rest of the batch goes before anything new is loaded";
    handler_.RequestUpdates2();
    EXPECT_EQ(host_.handed.back(), urgent[0]);

    // A request while a batch runs is ignored, and the timer's state is kept.
    AddRows({0, 0});
    int inner = 0;
    host_.during = [&] {
        ++inner;
        handler_.RequestUpdates2();
    };
    const std::size_t before = host_.handed.size();
    handler_.RequestUpdates2();
    EXPECT_EQ(host_.handed.size(), before + 2);
    EXPECT_EQ(inner, 2);
    EXPECT_FALSE(handler_.Active());
}

TEST_P(TillUpdatePump, CloseOutcomesAndRowsLeftByADeadHost)
{
    const std::vector<int> ids = AddRows({0, 0, 0, 0});
    handler_.RequestUpdates2();
    ASSERT_EQ(host_.handed.size(), 4u);
    struct Case {
        int outcome;
        const char* state; // empty: the row is gone
    };
    const Case cases[] = {{0, "N"}, {1, ""}, {2, "F"}, {3, "Y"}};
    for (std::size_t i = 0; i < 4; ++i) {
        handler_.ExecuteUpdateClose2(ids[i], cases[i].outcome);
        EXPECT_EQ(State(ids[i]), cases[i].state) << "outcome " << cases[i].outcome;
    }

    // The host died with a row handed over: after the time-out it is pending again; a row
    // handed over just now stays with its host.
    Run("update tblTillUpdate set UpdatingSince = ? where ID = ?", {QDateTime::currentDateTime().addSecs(-3600), ids[3]});
    const std::vector<int> recent = AddRows({0});
    Run("update tblTillUpdate set Updating = 'Y', UpdatingSince = ? where ID = ?", {QDateTime::currentDateTime(), recent[0]});
    host_.handed.clear();
    handler_.UpdatingTimeoutSeconds = 600;
    QStringList lines;
    handler_.OutputProcedure = [&](const QString& text) { lines << text; };
    handler_.RequestUpdates2();
    EXPECT_EQ(host_.handed, (std::vector<int>{ids[0], ids[3]}));
    // One line for the row that came back, naming its till and type; none for the recent one.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Till update %1 not confirmed by terminal 3 within 600 s (type 5): pending again")
                                     .arg(ids[3])});
}

TEST_P(TillUpdatePump, TheTimerHandsRowsOverOnItsOwnAndARequestKeepsItRunning)
{
    const std::vector<int> ids = AddRows({0, 100});
    handler_.SetDelay(1);
    EXPECT_EQ(handler_.Delay(), 1);
    handler_.EnableTimer(true);
    EXPECT_TRUE(handler_.Active());
    EXPECT_TRUE(WaitUntil([&] { return host_.handed.size() == 2; }));
    EXPECT_EQ(host_.handed, (std::vector<int>{ids[1], ids[0]}));
    handler_.RequestPriorityMessages2();
    EXPECT_TRUE(handler_.Active()) << "a request puts the timer back as it was";
    handler_.EnableTimer(false);
    EXPECT_FALSE(handler_.Active());
}

TEST_P(TillUpdatePump, WithoutAWorkstationOrAProcedureNothingIsHandedOver)
{
    AddRows({100, 0});
    handler_.WorkstationNameSource = [] { return QStringLiteral("NOWHERE"); };
    handler_.RequestUpdates2();
    EXPECT_TRUE(host_.handed.empty());
    EXPECT_EQ(errors_, QStringList{"Error (1)  Could not determine the machine name."});

    handler_.WorkstationNameSource = [] { return QStringLiteral("WS1"); };
    handler_.UpdateProcedure3 = nullptr;
    handler_.RequestUpdates2();
    EXPECT_EQ(Count("tblTillUpdate", "Updating = 'N'"), 2);
}

TEST_P(TillUpdatePump, RowsAreAddedAndRemovedByLogicalNumbers)
{
    struct Case {
        const char* name;
        std::function<bool()> call;
        bool known;
        const char* where; // the rows it leaves, by till row, kind and priority
        int rows;
    };
    const std::vector<Case> cases{
        {"all tills keep the priority", [] { return SetTillUpdate2(0, 5, "x", 100); }, true, "UpdateTypeID = 5 and Priority = 100", 2},
        {"one till", [] { return SetTillUpdate2(3, 6, "y", 0); }, true, "UpdateTypeID = 6", 1},
        {"kind 0 adds nothing", [] { return SetTillUpdate2(3, 0, "y", 0); }, true, "UpdateTypeID = 0", 0},
        {"unknown till adds nothing", [] { return SetTillUpdate2(99, 7, "z", 0); }, false, "UpdateTypeID = 7", 0},
        {"the whole location", [] { return AddTillUpdate(3, 8, 100, "w", true); }, true, "UpdateTypeID = 8 and Priority = 100", 2},
        {"removal of an unknown till runs nothing", [] { return RemoveTillUpdate(99, 0); }, false, "UpdateTypeID = 5", 2},
        {"removal by till and kind", [] { return RemoveTillUpdate(3, 5); }, true, "UpdateTypeID = 5", 1},
        {"reset of an unknown till runs nothing", [] { return TillUpdateFlagReset(99); }, false, "Updating = 'Y'", 1},
        {"reset of till 4", [] { return TillUpdateFlagReset(4); }, true, "Updating = 'Y'", 0},
        {"an unknown location", [] { return SetLocationUpdate(77, 9); }, false, "UpdateTypeID = 9", 0},
    };
    for (const Case& c : cases) {
        if (QString(c.name).startsWith("reset of an unknown"))
            Run("update tblTillUpdate set Updating = 'Y' where TillID = ? and UpdateTypeID = 5", {till4_});
        EXPECT_EQ(c.call(), c.known) << c.name;
        EXPECT_EQ(Count("tblTillUpdate", c.where), c.rows) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TillUpdatePump, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
