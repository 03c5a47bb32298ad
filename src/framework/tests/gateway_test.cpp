// The gateway against a real database: the till-update queue through its whole life, the
// tills on line, the workstation identity at start-up, and members still to come.

#include "bo_fixture.h"
#include "bo_test_things.h"

#include "framework/app_run.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/gateway_workstation.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

QString TillPC() { return QStringLiteral("TILLPC"); }
QString LoopbackIP() { return QStringLiteral("127.0.0.1"); }
QString DesktopExe() { return QStringLiteral("Brenvault"); }
QString ServiceExe() { return QStringLiteral("VemraComms.exe"); }

class Gateway : public BoDatabaseTest {
protected:
    void SetUp() override
    {
        BoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tills 1 and 2 at location 10, till 3 at location 20.
        for (const auto& [id, location] : {std::pair{1, 10}, {2, 10}, {3, 20}})
            Exec("insert into tblTill (ID, LogicalID, LocationID) values (?, ?, ?)", {id, id + 100, location});
        TWorkstationDirector::ComputerNameSource = &TillPC;
        TWorkstationDirector::IPAddressSource = &LoopbackIP;
        TWorkstationDirector::ExecutableNameSource = &DesktopExe;
    }
    // (till, kind, priority, state) of every row, in the order the handler takes them.
    QStringList Rows()
    {
        QStringList rows;
        auto q = BoRunOn(*director_, "rows",
                         BoSql{"select TillID, UpdateTypeID, Priority, Updating, IDList from tblTillUpdate "
                               "order by Priority DESC, ID"});
        for (; !q->Eof(); q->Next())
            rows << QString("%1/%2/%3/%4/%5")
                        .arg(q->FieldByName("TillID").AsInteger())
                        .arg(q->FieldByName("UpdateTypeID").AsInteger())
                        .arg(q->FieldByName("Priority").AsInteger())
                        .arg(q->FieldByName("Updating").AsString(), q->FieldByName("IDList").AsString());
        return rows;
    }
    TdsdDozurIdoager gateway;
};

TEST_P(Gateway, TillUpdateRowsThroughTheirLife)
{
    EXPECT_EQ(gateway.StoredProc_sp_tblTillUpdate_Add(4, "all"), 3);
    const int single = gateway.StoredProc_sp_tblTillUpdate_AddTill(2, 5, "it's one");
    EXPECT_GT(single, 0);
    gateway.StoredProc_sp_tblTillUpdate_AddTill_Priority(3, 23, "urgent", 150);
    EXPECT_EQ(gateway.StoredProc_sp_tblTillUpdate_AddLocation_Priority(10, 6, "loc", 100), 2);
    EXPECT_EQ(gateway.StoredProc_sp_tblTillUpdate_AddLocation(20, 7, "loc20"), 1);
    EXPECT_EQ(Rows(), (QStringList{"3/23/150/N/urgent", "1/6/100/N/loc", "2/6/100/N/loc", "1/4/0/N/all",
                                   "2/4/0/N/all", "3/4/0/N/all", "2/5/0/N/it's one", "3/7/0/N/loc20"}));

    // The handler's lists: priority first, then the rest, each Priority DESC, ID.
    auto pending = gateway.Query_tblTillUpdate_Pending({1, 2}, 100, 1000);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].TillID, 1);
    EXPECT_EQ(pending[1].TillID, 2);
    EXPECT_LT(pending[0].ID, pending[1].ID);
    EXPECT_EQ(gateway.Query_tblTillUpdate_Pending({1, 2}, -1000, 99).size(), 3u);

    // Handed over, then closed: passed rows are gone, failed ones are never handed over again.
    const QString handed = QString("%1,%2,junk").arg(pending[0].ID).arg(pending[1].ID);
    gateway.StoredProc_sp_tblTillUpdate_Updating(handed);
    EXPECT_EQ(Count("tblTillUpdate", "Updating = 'Y'"), 2);
    EXPECT_TRUE(gateway.Query_tblTillUpdate_Pending({1, 2}, 100, 1000).empty());
    gateway.StoredProc_sp_tblTillUpdate_UpdatedPass(pending[0].ID);
    gateway.StoredProc_sp_tblTillUpdate_UpdatedFail(pending[1].ID);
    EXPECT_EQ(Count("tblTillUpdate", "ID = ?", {pending[0].ID}), 0);
    EXPECT_EQ(Scalar("select Updating from tblTillUpdate where ID = ?", {pending[1].ID}).toString(), "F");
    gateway.StoredProc_sp_tblTillUpdate_Reset(2); // only handed-over rows go back
    EXPECT_EQ(Scalar("select Updating from tblTillUpdate where ID = ?", {pending[1].ID}).toString(), "F");

    // A till's rows handed over and not closed: reset back to pending; one refused row back too.
    auto rest = gateway.Query_tblTillUpdate_Pending({1}, -1000, 1000);
    ASSERT_EQ(rest.size(), 1u);
    gateway.StoredProc_sp_tblTillUpdate_Updating(QString::number(rest[0].ID));
    gateway.StoredProc_sp_tblTillUpdate_Reset(1);
    EXPECT_EQ(gateway.Query_tblTillUpdate_Pending({1}, -1000, 1000).size(), 1u);
    gateway.StoredProc_sp_tblTillUpdate_Updating(QString::number(rest[0].ID));
    EXPECT_TRUE(gateway.StoredProc_sp_tblTillUpdate_ResetUpdate(rest[0].ID));
    EXPECT_EQ(gateway.Query_tblTillUpdate_Pending({1}, -1000, 1000).size(), 1u);
    gateway.StoredProc_sp_tblTillUpdate_Updating(QString::number(rest[0].ID));
    gateway.StoredProc_sp_tblTillUpdate_UpdatedFailList(QString::number(rest[0].ID));
    EXPECT_TRUE(gateway.Query_tblTillUpdate_Pending({1}, -1000, 1000).empty());

    // Deleted by kind, and every kind with 0; failed rows stay on record.
    gateway.StoredProc_sp_tblTillUpdate_Delete(3, 7);
    EXPECT_EQ(Count("tblTillUpdate", "TillID = 3"), 2);
    gateway.StoredProc_sp_tblTillUpdate_Delete(3, 0);
    EXPECT_EQ(Count("tblTillUpdate", "TillID = 3"), 0);
    gateway.StoredProc_sp_tblTillUpdate_Delete(2, 0);
    EXPECT_EQ(Count("tblTillUpdate", "TillID = 2 and Updating <> 'F'"), 0);
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(Gateway, TillsOnline)
{
    const QDateTime when(QDate(2026, 5, 1), QTime(9, 30, 0, 250));
    gateway.StoredProc_sp_tblTillOnline_Add(101, 7, when, "10.0.0.5", "host'a");
    gateway.StoredProc_sp_tblTillOnline_Add(102, 7, when, "10.0.0.6", "hosta");
    gateway.StoredProc_sp_tblTillOnline_Add(101, 8, when.addSecs(60), "10.0.0.9", "hostb"); // moved host
    EXPECT_EQ(Count("tblTillOnline"), 2);
    EXPECT_EQ(Scalar("select LastUpdateWorkstationID from tblTillOnline where TillLogicalID = 101").toInt(), 8);
    gateway.StoredProc_sp_tblTillOnline_DeleteHost(7);
    EXPECT_EQ(Count("tblTillOnline"), 1);
    gateway.StoredProc_sp_tblTillOnline_Delete(101);
    EXPECT_EQ(Count("tblTillOnline"), 0);
}

TEST_P(Gateway, WorkstationIdentity)
{
    ASSERT_TRUE(gateway.InitialiseConnection());
    const int id = gateway.SystemWorkstation()->ID;
    EXPECT_NE(id, 0);
    EXPECT_EQ(gateway.SystemWorkstationName(), "TILLPC");
    EXPECT_EQ(Count("tblWorkstation"), 1);

    // The second start adopts the row.
    TdsdDozurIdoager second;
    ASSERT_TRUE(second.InitialiseConnection());
    EXPECT_EQ(second.SystemWorkstation()->ID, id);
    EXPECT_EQ(Count("tblWorkstation"), 1);
    EXPECT_EQ(WorkstationIDByName(" tillpc "), id);
    EXPECT_FALSE(WorkstationNameExists(id, "TILLPC"));

    // The communications service on the same PC is a workstation of its own.
    TWorkstationDirector::ExecutableNameSource = &ServiceExe;
    TdsdDozurIdoager service;
    ASSERT_TRUE(service.InitialiseConnection());
    EXPECT_EQ(service.SystemWorkstationName(), "SERVICE_TILLPC");
    EXPECT_NE(service.SystemWorkstation()->ID, id);
    EXPECT_EQ(Count("tblWorkstation"), 2);
    EXPECT_TRUE(TakeMessages().isEmpty());

    // No table to hold it: said, and start-up goes on without an identity.
    Exec("drop table tblWorkstation");
    TdsdDozurIdoager broken;
    EXPECT_TRUE(broken.InitialiseConnection());
    EXPECT_EQ(broken.SystemWorkstation()->ID, 0);
    EXPECT_TRUE(TakeMessages().contains("Error determining workstation identity."));
}

// A row stored in other letters (as another tool or an older start wrote it) is this PC's row:
// a start adopts it instead of adding a second one that look-ups could not tell apart.
TEST_P(Gateway, WorkstationRowInOtherLettersIsAdopted)
{
    Exec("insert into tblWorkstation (ComputerName, LanguageID) values (' tillpc ', 'EN')");
    const int stored = WorkstationIDByName("TILLPC");
    ASSERT_NE(stored, 0);
    ASSERT_TRUE(gateway.InitialiseConnection());
    EXPECT_EQ(gateway.SystemWorkstation()->ID, stored);
    EXPECT_EQ(gateway.SystemWorkstation()->LanguageID, "EN");
    EXPECT_EQ(Count("tblWorkstation"), 1);
    EXPECT_TRUE(WorkstationNameExists(0, "TillPC"));
    EXPECT_FALSE(WorkstationNameExists(stored, "TillPC"));
}

TEST_P(Gateway, VersionOfANewerDatabaseStopsTheStart)
{
    ASSERT_TRUE(gateway.InitialiseConnection());
    Exec("insert into tblSchemaVersion (Version, Script) values (9999, 'newer')");
    TdsdDozurIdoager check;
    EXPECT_FALSE(check.InitialiseConnection());
    EXPECT_FALSE(TakeMessages().isEmpty());
    check.SkipVersionCheck = true;
    EXPECT_TRUE(check.InitialiseConnection());
}

TEST_P(Gateway, ApplicationRunConnectsIdentifiesAndHandsOverToTheLogon)
{
    struct Logon : TApplicationLogon {
        bool* ran;
        explicit Logon(bool* r) : ran(r) {}
        bool Direct() override { return *ran = true; }
    };
    bool loggedOn = false;
    SetBoDirector(nullptr); // reach "GLOBAL" through AppMgr, as the program does
    TApplicationManager& app = CreateAppMgr();
    auto sources = std::make_shared<TDatasourceDirector>();
    sources->Add("GLOBAL", Settings());
    app.SetDatasourceDirector(sources);
    app.SetLoginDialogDirector(std::make_unique<Logon>(&loggedOn));
    InstallApplicationStart();
    EXPECT_TRUE(app.Run());
    EXPECT_TRUE(loggedOn);
    ASSERT_NE(app.DataServicesDirector(), nullptr);
    EXPECT_NE(app.DataServicesDirector()->SystemWorkstation()->ID, 0);
    sources->DatabaseDirector("GLOBAL").CloseThreadConnection();
    FreeAppMgr();
    SetBoDirector(director_.get());
    EXPECT_EQ(Count("tblWorkstation"), 1);
}

TEST_P(Gateway, MembersOfLaterTablesSayTheyAreAbsent)
{
    try {
        gateway.Query_tblSale_Number(1);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Query_tblSale_Number is not available")) << e.what();
    }
    EXPECT_THROW(gateway.Function_func_tblStock_Price(1, 1), Exception);
    // A procedure not registered yet: reported, result 0.
    EXPECT_EQ(gateway.StoredProc_sp_tblStockTake_Generate(1), 0);
    EXPECT_FALSE(TakeMessages().isEmpty());
}

TEST_P(Gateway, TableStatesAndEncryption)
{
    EXPECT_FALSE(gateway.Query_tblTableStates_LastChanged("tblBoThing").isValid());
    gateway.CallStoredProcedureObjectTableUpdate("tblBoThing");
    EXPECT_TRUE(gateway.Query_tblTableStates_LastChanged("tblBoThing").isValid());
    gateway.Update_IsSQL2005();
    EXPECT_EQ(gateway.IsSQL2005, !Settings().KeyPassword.isEmpty());
    EXPECT_EQ(TdsdDozurIdoager::SystemCurrencyFormatAmount(2.5), "$2.50");
    EXPECT_DOUBLE_EQ(TdsdDozurIdoager::SaleCurrencyShift(1234), 12.34);
}

TEST_P(Gateway, TheFirstOpenEventOfALocation)
{
    Exec("insert into tblEvent (ID, Description, ProgressStateID) values (5, 'Closed', 2), (6, 'Gate', 1), "
         "(7, 'Bar', 1), (8, 'Bar later', 1)");
    Exec("insert into tblEventLocation (EventID, LocationID) values (5, 10), (8, 10), (7, 10), (6, 20)");
    EXPECT_EQ(gateway.Query_tblEvent_LocationAndOpen(10), 7);
    EXPECT_EQ(gateway.Query_tblEvent_LocationAndOpen(20), 6);
    EXPECT_EQ(gateway.Query_tblEvent_LocationAndOpen(30), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Gateway, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
