// The report reset's cash drop on a real database, each engine: who records drops, what a drop
// holds when its till, location or clerk is missing, its number per event, location and till.

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "objects/venue/tests/objects_database_test.h"
#include "shell/till_services.h"

#include <cstring>

namespace bv {
namespace {

const QDateTime kReset(QDate(2024, 3, 10), QTime(14, 30));

class CashDropTest : public test::ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedSiteType_ = SystemSettings().SiteType;
        SystemSettings().SiteType = 4;
        // Till 7 (row 1) at location 3 (logical 3), till 9 (row 3) naming no location;
        // location 4 (logical 6) another bar of the organisation; event 1 covers the day at 3.
        Exec({"insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)",
              "insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 1, 'Y')",
              "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (3, 3, 'Main Bar', 1)",
              "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (4, 6, 'Kiosk', 1)",
              "insert into tblTill (ID, LogicalID, LocationID, Description) values (1, 7, 3, 'Bar 1')",
              "insert into tblTill (ID, LogicalID, LocationID, Description) values (3, 9, 0, 'Roaming')",
              "insert into tblClerk (ID, LogicalID, FullName) values (40, 5, 'Ann')",
              "insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values "
              "(1, 1, 'Sunday', '2024-03-10 00:00:00.000', '2024-03-10 23:59:59.000')",
              "insert into tblEventLocation (EventID, LocationID) values (1, 3)",
              "insert into tblEventLocation (EventID, LocationID) values (1, 4)"});
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        SystemSettings().SiteType = savedSiteType_;
        ObjectsDatabaseTest::TearDown();
    }

    SaleImportState Reset(quint16 terminal, qint32 clerk, quint16 location, const QDateTime& when = kReset)
    {
        SaleImportState s;
        s.TerminalId = terminal;
        s.SaleId = 20;
        s.SaleClerk = clerk;
        s.LocationId = location;
        s.SaleDateTime = when;
        record_ = TillStruct{};
        record_.Number = terminal;
        std::strcpy(record_.Name, "Bar");
        s.TerminalRecord = &record_;
        return s;
    }
    // The reset and drop lines of the activity log (a first look-up of the module libraries
    // may add lines of its own).
    QStringList Activity()
    {
        QStringList lines;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll()) {
            const QString text = z.Text.mid(z.Text.indexOf(QLatin1Char(']')) + 2);
            if (text.startsWith(QLatin1String("Till report reset")) || text.startsWith(QLatin1String("Cash drop")))
                lines << text;
        }
        return lines;
    }
    // event|location|till|clerk|cashier|number of every drop, in order.
    QStringList Drops()
    {
        QStringList rows;
        auto q = RunQuery(Db(), "drops", {"select EventID, LocationID, TillID, ClerkID, CashierID, DropNumber from tblCashroom order by ID"}, {});
        for (; !q->Eof(); q->Next()) {
            QStringList c;
            for (int i = 0; i < 6; ++i)
                c << QString::number(q->Field(i).AsInteger());
            rows << c.join('|');
        }
        return rows;
    }

    TillStruct record_{};
    quint8 savedSiteType_ = 0;
};

TEST_P(CashDropTest, DropsAreNumberedPerEventLocationAndTill)
{
    ASSERT_TRUE(RecordTillReportReset(Reset(7, 5, 0)));
    ASSERT_TRUE(RecordTillReportReset(Reset(7, 5, 3, kReset.addSecs(600))));
    ASSERT_TRUE(RecordTillReportReset(Reset(7, 5, 6, kReset.addSecs(1200)))); // the sale names location 6
    ASSERT_TRUE(RecordTillReportReset(Reset(7, 99, 0, kReset.addSecs(1800)))); // a clerk not set up
    EXPECT_EQ(Drops(), QStringList({"1|3|1|40|40|1", "1|3|1|40|40|2", "1|4|1|40|40|1", "1|3|1|0|0|3"}));
    EXPECT_EQ(Activity().first(), QStringLiteral("Till report reset from Bar(#7), Clerk ID: 5"));
    auto q = RunQuery(Db(), "start", {"select DropStart from tblCashroom where DropNumber = 2 and LocationID = 3"}, {});
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->Field(0).AsDateTime(), kReset) << "the second drop starts where the first ended";
}

TEST_P(CashDropTest, ALocationNotSetUpGetsAnUnnumberedDropWithoutEvent)
{
    ASSERT_TRUE(RecordTillReportReset(Reset(7, 5, 8)));
    EXPECT_EQ(Drops(), QStringList{"0|0|1|40|40|0"});
}

TEST_P(CashDropTest, SitesThatRecordNoDropsOnlyLogTheReset)
{
    const struct {
        const char* name;
        quint8 siteType;
        const char* option;
        quint16 terminal;
        qint32 clerk;
        QString line;
    } cases[] = {
        {"site type 0", 0, "Y", 7, 5, "Till report reset from Bar(#7), Clerk ID: 5"},
        {"site type 3", 3, "Y", 7, 5, "Till report reset from Bar(#7), Clerk ID: 5"},
        {"a till naming no location has no organisation; clerk 0 adds no clerk part", 4, "Y", 9, 0,
         "Till report reset from Bar(#9)"},
        {"option 1 off", 4, "N", 7, 5, "Till report reset from Bar(#7), Clerk ID: 5"},
    };
    for (const auto& c : cases) {
        SystemSettings().SiteType = c.siteType;
        Exec({QStringLiteral("update tblOrganizationOption set Value = '%1'").arg(QLatin1String(c.option))});
        EXPECT_TRUE(RecordTillReportReset(Reset(c.terminal, c.clerk, 0))) << c.name;
        EXPECT_EQ(Activity(), QStringList{c.line}) << c.name;
    }
    EXPECT_TRUE(Drops().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CashDropTest, BV_DATABASE_ENGINES, test::EngineName);

} // namespace
} // namespace bv
