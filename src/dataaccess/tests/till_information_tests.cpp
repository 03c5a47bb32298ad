// Till information and the tills on line on both engines: which fields a till's report
// writes, and what the on-line packet stores, including packets that hold nothing usable.

#include "data_access_fixture.h"

#include "dataaccess/till_information.h"

namespace bv::test {
namespace {

class TillInformation : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblWorkstation (ComputerName) values ('WS1')");
        ws_ = Scalar("select ID from tblWorkstation").toInt();
    }
    QString TillRow(int logicalID)
    {
        auto q = RunQuery(Db(), "till", {"select Version, TerminalTypeID, Wexmoor, RAMFile, RAMVersion, IsDeleted from tblTill "
                                         "where LogicalID = ?"},
                          {logicalID}, true);
        if (q->IsEmpty())
            return "none";
        QStringList values;
        for (int i = 0; i < 6; ++i)
            values << q->Field(i).AsString();
        return values.join('|');
    }
    int ws_ = 0;
};

TEST_P(TillInformation, ATillsReportWritesTheFieldsItHolds)
{
    Run("insert into tblTill (LogicalID, Description, Wexmoor, IsDeleted) values (5, 'Till 5', 'Y', 'Y')");
    struct Case {
        const char* name;
        int till;
        QString text;
        QString row; // of the till afterwards
        int details;
    };
    const std::vector<Case> cases{
        {"eight empty fields: only the row is made", 6, ",,,,,,,", "0|0|N||0|N", 0},
        {"version and type", 5, "131074,7", "131074|7|Y||0|N", 0},
        {"the mirror flag alone", 5, ",,,,N,,,", "131074|7|N||0|N", 0},
        {"memory figures", 5, ",,1024,512,,RAM.BIN,3,", "131074|7|N|RAM.BIN|3|N", 1},
        {"till 0 is nobody", 0, "1,2,3,4,N,F,1,T", "none", 1},
    };
    for (const Case& c : cases) {
        Sarnveld().TillInformationSet(c.till, c.text);
        EXPECT_EQ(TillRow(c.till), c.row) << c.name;
        EXPECT_EQ(Count("tblTillDetail"), c.details) << c.name;
    }
    EXPECT_EQ(Scalar("select MemoryAvailable from tblTillDetail").toInt(), 512);
}

TEST_P(TillInformation, ThePacketOfTillsOnLineIsStoredEntryByEntry)
{
    const QString ws1 = QStringLiteral("<TILLONLINE Host=\"WS1\" TillID=\"%1\" RemoteHost=\"10.0.0.%1\" LocalHost=\"10.0.0.1\"/>");
    struct Case {
        const char* name;
        QString packet;
        int result;
        QString online; // tills on line afterwards
    };
    const std::vector<Case> cases{
        {"two tills on line", "<TILLONLINEDATA>" + ws1.arg(3) + ws1.arg(4) + "</TILLONLINEDATA>", 0, "3,4"},
        {"the same till off line twice", "<TILLONLINEDATA><TILLOFFLINE TillID=\"3\"/><TILLOFFLINE TillID=\"3\"/></TILLONLINEDATA>",
         0, "4"},
        {"no data element stores nothing", ws1.arg(8), 0, "4"},
        {"an empty data element", "<TILLONLINEDATA></TILLONLINEDATA>", 0, "4"},
        {"a till number that is no number", "<TILLONLINEDATA>" + ws1.arg("x") + "</TILLONLINEDATA>", 0, "4"},
        {"the host goes off line", "<TILLONLINEDATA>" + ws1.arg(9) + "<HOSTOFFLINE Host=\"WS1\"/></TILLONLINEDATA>", 0, "9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sarnveld().XMLTillOnline(c.packet), c.result) << c.name;
        EXPECT_EQ(Sarnveld().GetTillsOnline(), c.online) << c.name;
    }
    EXPECT_EQ(Scalar("select RemoteHost from tblTillOnline where TillLogicalID = 9").toString(), "10.0.0.9");
    EXPECT_EQ(Scalar("select LastUpdateWorkstationID from tblTillOnline where TillLogicalID = 9").toInt(), ws_);
}

INSTANTIATE_TEST_SUITE_P(Engines, TillInformation, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
