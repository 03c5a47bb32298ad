// Database-mode builders on each engine: the clerk download's tests, the terminal record
// from the till objects, and the price-level list of an update row.

#include "core/record_defaults.h"
#include "downloads/sql_update.h"
#include "downloads/terminal_from_db.h"
#include "downloads/tests/recording_path.h"
#include "downloads/downloads_worker.h"
#include "downloads/work_tables.h"
#include "objects/venue/tests/venue_fixture.h"

namespace bv::test {
namespace {

TEST(SQLPriceLevels, ReadsUpToTenDistinctLevelsOrDefaultsWithCountZero)
{
    const struct {
        const char* text;
        PriceLevelList want;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"abc", {0, 1, 2, 3, 4}},
        {"3,1,3", {2, 3, 1}},
        {"1,2,3,4,5,6,7,8,9,10,11", {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"0,501,7", {1, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQLPriceLevels(QString::fromLatin1(c.text)), c.want) << c.text;
}

class SQLBuilders : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, LogicalID, Description) values (40, 3, 'Main Bar')");
        Run("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID, Version, DoorDelay, "
            "RAMVersion, KitchenModeID) values (70, 7, 40, 'A description of 20', 1, 65536 * 2 + 600, 900, 701, 2)");
        Run("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID) values (71, 8, 0, 'Lost', 1)");
    }

    // One clerk download of till 7 through a recording path.
    QList<SentRecord> Clerks(bool replaceAll, const QString& ids, quint16 terminalType = 1)
    {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 55, terminalType);
        TJobResult result;
        TSQLUpdateRequest r;
        r.RequestId = 55;
        r.Till = 7;
        r.TerminalType = terminalType;
        r.IdList = ids;
        TSQLUpdate u(r, out, result);
        EXPECT_TRUE(SQLSendClerks(u, replaceAll));
        closed_ = u.Closed;
        return path.Records();
    }
    // A row of `till` (request 55) as the module offers it.
    static TSQLUpdateRequest Row(quint16 till, quint16 terminalType, qint32 updateType, const QString& ids = {})
    {
        TSQLUpdateRequest r;
        r.RequestId = 55;
        r.Till = till;
        r.TerminalType = terminalType;
        r.UpdateType = updateType;
        r.IdList = ids;
        return r;
    }
    static QByteArray Entry(quint32 number, const QByteArray& name)
    {
        return U32(number) + name.leftJustified(16, ' ') + U32(0) + U32(0);
    }
    bool closed_ = false;
};

TEST_P(SQLBuilders, ClerkNumbersFollowOption311AndItsDepartment)
{
    Run("insert into tblDepartment (ID, LogicalID, OrganizationID) values (30, 3, 0)");
    Run("update tblLocation set DepartmentID = 30 where ID = 40");
    Run("insert into tblClerk (LogicalID, FullName) values (3017, 'Ann'), (17, 'Bob'), (4017, 'Cy')");
    Run("insert into tblSystemOption (ID, Value) values (311, 'Y')");
    QList<SentRecord> sent = Clerks(false, QString());
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Bytes, B({'a', 3}) + Entry(17, "Ann"));
    EXPECT_EQ(sent[0].Count, 1);
    EXPECT_EQ(sent[0].Tag, 55);
    EXPECT_EQ(sent[1].Bytes, "R");
    EXPECT_EQ(sent[1].Count, 0);
    EXPECT_EQ(sent[1].Tag, 55);

    Run("update tblSystemOption set Value = 'N' where ID = 311");
    Run("delete from tblClerk");
    Run("insert into tblClerk (LogicalID, FullName, TerminalDescription, Password) values "
        "(60001, 'Too high', NULL, NULL), (60000, 'Highest', 'A terminal name of 20', NULL)");
    sent = Clerks(false, QStringLiteral("0"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Bytes, B({'a', 3}) + Entry(60000, "A terminal name "));
}

TEST_P(SQLBuilders, ListedClerksTenToTwoMessagesAndNothingClosesTheRow)
{
    for (int n = 1; n <= 12; ++n)
        Run("insert into tblClerk (LogicalID, FullName) values (?, ?)", {n, QStringLiteral("C%1").arg(n)});
    QList<SentRecord> sent = Clerks(false, QStringLiteral("1,2,3,4,5,6,7,8,9,10,99"));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].Bytes.size(), 254);
    EXPECT_EQ(sent[1].Bytes, B({'a', 3}) + Entry(10, "C10"));
    EXPECT_EQ(sent[1].Count, 2);
    EXPECT_FALSE(closed_);

    Run("delete from tblClerk");
    EXPECT_TRUE(Clerks(true, QString()).isEmpty());
    EXPECT_TRUE(closed_) << "nothing to send closes the row at once";
    sent = Clerks(true, QString(), 15);
    ASSERT_EQ(sent.size(), 2) << "a type-15 terminal still gets 6-127-1";
    EXPECT_EQ(sent[0].Bytes, B({6, 127, 1}));
    EXPECT_EQ(sent[1].Bytes, "R");
}

// The tax levels of the location's department: 'j' of 55-byte entries and the ':' table of
// the levels per price level, at versions 500, 600 and 701.
TEST_P(SQLBuilders, TaxLevelsOfTheDepartmentPerVersion)
{
    Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (2, 'Added', 'N')");
    Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate, Active, IsGross, ThresholdType, "
        "MinThreshold) values (11, 1, 'State tax', 2, 10, 'Y', 'N', 'L', 3), (12, 2, 'Idle', 2, 5, 'N', 'N', 'N', 0), "
        "(13, 3, 'City tax', 2, 5, 'Y', 'Y', 'N', 0)");
    Run("insert into tblTaxLevelPriceLevelEx (TaxLevelID, PriceLevelID) values (13, 2)");
    Run("insert into tblDepartment (ID, LogicalID, OrganizationID, TaxLevel01, TaxLevel02, TaxLevel03) values (30, 3, 0, 11, 12, 13)");
    Run("update tblLocation set DepartmentID = 30 where ID = 40");

    auto run = [&](qint32 version) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 55, 1);
        TJobResult result;
        TSQLUpdateRequest r;
        r.RequestId = 55;
        r.Till = 7;
        r.Version = version;
        r.PriceLevelText = QStringLiteral("1,2,3,4");
        TSQLUpdate u(r, out, result);
        EXPECT_TRUE(SQLSendTax(u));
        return path.Bytes();
    };
    const QList<QByteArray> at600 = run(600);
    ASSERT_EQ(at600.size(), 3);
    EXPECT_EQ(at600[0].size(), 166);
    EXPECT_EQ(at600[0].mid(1, 7), B({1}) + U16(1000) + U32(300)) << "style 2 - 1, 10 %, threshold 3.00";
    EXPECT_EQ(at600[0].mid(56, 23), QByteArray(7, '\0') + QByteArray("Idle").leftJustified(16, ' '))
        << "an inactive level sends its name only";
    EXPECT_EQ(quint8(at600[0][1 + 23]), 0x7F) << "every category but 0";
    EXPECT_EQ(at600[1].size(), 121);
    EXPECT_EQ(at600[1].mid(1 + 2, 1), B({1})) << "level 3 at slot 0";
    EXPECT_EQ(at600[1][1 + 4 * 1 + 2], 0) << "level 3 not at price level 2";
    EXPECT_EQ(at600[1][1 + 4 * 2 + 2], 1);
    EXPECT_EQ(at600[1][1 + 1], 0) << "the inactive level nowhere";
    EXPECT_EQ(at600[2], "R");
    EXPECT_EQ(run(500).size(), 2) << "no ':' before version 581";
    const QList<QByteArray> at701 = run(701);
    EXPECT_EQ(at701[0].mid(1 + 110 + 1, 2), U16(550)) << "a gross level on the net rates before it";
    const QList<QByteArray> at704 = run(704);
    EXPECT_EQ(at704[0].mid(1 + 3, 4), B({3, 0, 0, 0xC0}));
    EXPECT_EQ(at704[0][1 + 110 + 7 + 15], '_');
}

TEST_P(SQLBuilders, TerminalRecordFromTheTillAndItsPorts)
{
    Run("insert into tblCategory (ID, LogicalID, Description) values (1, 3, 'A'), (2, 9, 'B'), (3, 300, 'C')");
    for (int p = 1; p <= 12; ++p)
        Run("insert into tblTillPort (TillID, ListPosition, PortNumber, PortTypeID, BaudRate) values (70, ?, ?, 4, 9600)",
            {p, p == 12 ? 10 : 100 + p});
    const int first = Scalar("select min(ID) from tblTillPort").toInt();
    Run("insert into tblTillPortCategory (TillPortID, CategoryID) values (?, 1), (?, 2), (?, 3)", {first, first, first});
    Run("update tblTillPort set WindowsPrinter = ? where ID = ?", {QString(300, QLatin1Char('w')), first});

    TillStruct r{};
    r.Number = 7;
    int location = -1;
    QStringList log;
    ASSERT_TRUE(LoadTerminalRecordFromDb("test", 7, r, false, &location, true, &log));
    EXPECT_EQ(location, 40);
    EXPECT_STREQ(r.Name, "A description of");
    EXPECT_EQ(r.LocationID, 3);
    EXPECT_EQ(r.Version, 600);
    EXPECT_EQ(r.Revision, 2);
    EXPECT_EQ(r.DoorDelay, 900);
    EXPECT_EQ(r.RamVersion, 701);
    EXPECT_EQ(r.KitchenMode, 2);
    EXPECT_EQ(r.Type, 1);
    EXPECT_EQ(r.Ports[0].PortNumber, 111) << "port 11 after port 1";
    EXPECT_EQ(r.Ports[1].PortNumber, 10);
    EXPECT_EQ(r.Ports[2].PortNumber, 103);
    TillStruct firstOnly{};
    ASSERT_TRUE(LoadTerminalRecordFromDb("test", 7, firstOnly, false, nullptr, true));
    EXPECT_TRUE(TerminalHasPort10FromDb(7));
    EXPECT_FALSE(TerminalHasPort10FromDb(8));

    // The first port alone: its categories and printer name.
    Run("delete from tblTillPort where ID <> ?", {first});
    TillStruct one{};
    ASSERT_TRUE(LoadTerminalRecordFromDb("test", 7, one, false, nullptr, true, &log));
    EXPECT_EQ(one.Ports[0].Categories[0], 0x10);
    EXPECT_EQ(one.Ports[0].Categories[1], 0x40);
    EXPECT_EQ(log.size(), 2) << "category 300 is left out, once per load";
    EXPECT_EQ(one.Ports[0].PrinterName[255], 0) << "the name stays inside its field";
    EXPECT_EQ(qstrlen(one.Ports[0].PrinterName), 255u);
    EXPECT_EQ(one.Ports[1].Slot, 0) << "the other entries are reset";
    EXPECT_EQ(one.Ports[1].Baud, 9600);

    TillStruct untouched{};
    untouched.Number = 99;
    EXPECT_FALSE(LoadTerminalRecordFromDb("test", 99, untouched, false, &location, true));
    EXPECT_EQ(untouched.Number, 99);
    TillStruct lost{};
    ASSERT_TRUE(LoadTerminalRecordFromDb("test", 8, lost, false, &location, false));
    EXPECT_EQ(lost.LocationID, 0);
    EXPECT_EQ(location, 0);
}

// Products of the location from its work tables: the rows' id lists pick them (a zero or empty
// field, or none, picks all); the count-down mark and the cash media of denominations go with
// them; a second download with nothing changed reads no table again.
TEST_P(SQLBuilders, ProductRowsPickTheirProductsFromTheWorkTables)
{
    Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'One')");
    Run("insert into tblDepartment (ID, LogicalID, OrganizationID) values (30, 3, 1)");
    Run("update tblLocation set DepartmentID = 30 where ID = 40");
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (10, 1, 'Drinks', 1)");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (30, 3, 'Beer', 10)");
    Run("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable) values "
        "(1, 5, 'Ale', 30, 'Y'), (2, 7, 'A name of twenty ch', 30, 'Y'), (3, 9, 'Cider', 30, 'Y')");
    Run("insert into tblStockCountDown (PLU, LocationID, Quantity) values (7, 40, 2), (9, 41, 2)");
    Run("insert into tblCashMedia (ID, LogicalID, Description, Denomination) values (1, 500, 'Ten note', 'Y'), "
        "(2, 501, 'Voucher', 'N')");

    TDatabaseWorkTables tables;
    auto names = [&](const QString& ids, bool all) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 55, 1);
        TJobResult result;
        TSQLUpdate u(Row(7, 1, all ? 24 : 9, ids), out, result);
        u.WorkTables = &tables;
        EXPECT_TRUE(SQLSendPLU(u, all));
        QList<QByteArray> got;
        for (const QByteArray& b : path.Bytes())
            if (b.startsWith('N'))
                for (qsizetype at = 1; at + 18 <= b.size(); at += 18)
                    got << QByteArray::number(quint8(b[at]) | quint8(b[at + 1]) << 8) + ":" + b.mid(at + 2, 16);
        EXPECT_EQ(path.Bytes().last(), "R");
        return got;
    };
    const QList<QByteArray> every{"5:" + QByteArray("Ale").leftJustified(16, ' '), "7:A name of twent^",
                                  "9:" + QByteArray("Cider").leftJustified(16, ' '),
                                  "500:" + QByteArray("Ten note").leftJustified(16, ' ')};
    EXPECT_EQ(names(QString(), true), every);
    const int builds = tables.Builds;
    const struct {
        const char* ids;
        QList<QByteArray> want;
    } cases[] = {
        {"", every}, {"5,0,7", every}, {"9", {every[2]}}, {"9;5", {every[0], every[2]}}, {"500", {every[3]}}};
    for (const auto& c : cases)
        EXPECT_EQ(names(QString::fromLatin1(c.ids), false), c.want) << c.ids;
    EXPECT_EQ(tables.Builds, builds) << "nothing changed: the product list and categories are not read again";
}

// Kitchen monitors get their data from the kitchen-monitor library on the main thread; the row
// is closed there, and nothing goes to the link. Without a library the row is not taken as done.
TEST_P(SQLBuilders, KitchenMonitorRowsGoToTheLibraryOnTheMainThread)
{
    Run("update tblTill set TerminalTypeID = 253 where ID = 70");
    TDatabaseWorkTables tables;
    QList<quint16> handed;
    const struct {
        int type;
        bool bound;
    } cases[] = {{8, true}, {10, true}, {24, true}, {8, false}};
    for (const auto& c : cases) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{}, 55, 253);
        TJobResult result;
        TSQLUpdate u(Row(7, 253, c.type), out, result);
        u.WorkTables = &tables;
        if (c.bound) {
            u.KMSendTills = u.KMSendGroups = [&](quint16 till) -> std::optional<bool> {
                handed << till;
                return true;
            };
            u.KMSendPLUs = [&](const TillStruct& till, const AreaStruct&) -> std::optional<bool> {
                EXPECT_EQ(till.PendingPLUs[0], -1) << "all products";
                handed << till.Number;
                return true;
            };
        }
        SQLUpdateLoop(u);
        EXPECT_TRUE(path.Records().isEmpty()) << c.type;
        EXPECT_TRUE(u.Closed) << c.type;
        ASSERT_EQ(result.Apply.size(), 1u) << c.type;
        const qsizetype before = handed.size();
        result.Apply.front()();
        EXPECT_EQ(handed.size(), before + (c.bound ? 1 : 0)) << c.type;
    }
    EXPECT_EQ(handed, (QList<quint16>{7, 7, 7}));
}

// A terminal row for a till the database does not know goes back to pending, nothing sent.
TEST_P(SQLBuilders, TerminalRowOfAnUnknownTillGoesBackToPending)
{
    TRecordingPath path;
    TRecordSender out(path, 99, KDMStruct{}, 55, 1);
    TJobResult result;
    TSQLUpdate u(Row(99, 1, 8), out, result);
    EXPECT_FALSE(SQLSendTerminal(u));
    EXPECT_TRUE(u.Closed);
    EXPECT_TRUE(u.Reopened);
    EXPECT_TRUE(path.Records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SQLBuilders, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
