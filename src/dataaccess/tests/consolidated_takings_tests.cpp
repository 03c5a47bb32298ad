// The consolidated clerk takings of a seeded event, line by line, on both engines.

#include "data_access_fixture.h"

#include "dataaccess/consolidated_takings.h"

namespace bv::test {
namespace {

// A tender line and a total line as their layouts give them.
QString L(int count, const char* name, const char* amount) { return QString::asprintf("%5dx %-16s%9s", count, name, amount); }
QString T(const char* caption, const char* amount) { return QString::asprintf("%-18s%14s", caption, amount); }

class ConsolidatedTakings : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddSite();
        Run("insert into tblClerk (ID, LogicalID, FullName) values (50, 5, 'Ann')");
        Run("insert into tblClerk (ID, LogicalID, FullName) values (70, 7, 'Sam')");
        Run("insert into tblEvent (ID, LogicalID, Description) values (8, 1, 'Gala')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (2, 9996, 'Change')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (3, 30, 'Cheque')");
        Run("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (4, 20, 'Visa', 'Y')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (5, 65523, 'Voucher redeemed')");
        // Ann: cash 100 with change -4.50, a cheque, a card; Sam: cash only, and a sale not yet imported.
        const struct {
            int clerk, media, qty;
            double amount;
        } rows[] = {{50, 1, 4, 100}, {50, 2, 1, -4.5}, {50, 3, 1, 20}, {50, 4, 2, 60}, {70, 1, 1, 10}, {70, 5, 1, -3}};
        for (const auto& r : rows)
            Run("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount) values (8, 1, 10, ?, ?, ?, ?)",
                {r.clerk, r.media, r.qty, r.amount});
        Run("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount) values (8, 1, 11, 70, 1, 9, 99)");
        Run("insert into tblCapturedSaleNew (SaleNumber, ClerkLogicalID) values (1, 7)");
    }
};

TEST_P(ConsolidatedTakings, EachClerkThenTheLocationLineByLine)
{
    const QStringList ann{"", "Clerk: Ann", L(4, "Cash", "$95.50"), L(1, "Cheque", "$20.00"), "Creditcards",
                          L(2, "Visa", "$60.00"), T("Total", "$175.50"),
                          L(0, "Voucher redeemed", "$0.00")};
    const QStringList sam{"", "Clerk: Sam", "**Unprocessed sales in system **", L(1, "Cash", "$10.00"),
                          T("Total", "$10.00"), L(1, "Voucher redeemed", "$-3.00")};
    const QStringList total{"", "LOCATION TOTALS", L(5, "Cash", "$105.50"), L(1, "Cheque", "$20.00"),
                            "Creditcards", L(2, "Visa", "$60.00"), T("Total", "$185.50"),
                            L(1, "Voucher redeemed", "$-3.00")};
    struct Case {
        const char* option; // 218; nullptr: not set
        QStringList lines;
    };
    const Case cases[] = {
        {"N", ann + sam + total},
        {nullptr, ann + QStringList{T("Redeemed", "$95.50")} + sam + QStringList{T("Redeemed", "$7.00")} +
                      total + QStringList{T("Redeemed", "$102.50")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "(not set)");
        Run("delete from tblOrganizationOption");
        if (c.option)
            Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 218, ?)", {c.option});
        QStringList lines;
        TmgrReportConsolidated report;
        report.LoadByEventLocation(8, 10, lines);
        EXPECT_EQ(lines.join('\n').toStdString(), c.lines.join('\n').toStdString());
    }
}

TEST_P(ConsolidatedTakings, ALocationWithoutTakingsHasOnlyItsTotals)
{
    QStringList lines;
    TmgrReportConsolidated report;
    report.LoadByEventLocation(8, 12, lines);
    EXPECT_EQ(lines, (QStringList{"", "LOCATION TOTALS", T("Total", "$0.00"), L(0, "Voucher redeemed", "$0.00"),
                                  T("Redeemed", "$0.00")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsolidatedTakings, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
