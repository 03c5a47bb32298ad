// Till services a sale carries, through the real program in database mode: a till report
// reset recording numbered cash drops, and a count-down sale storing the count and telling the
// location's tills. Tills behind simulated Ethernet modules send the sales over loopback.

#include "core/settings_record.h"
#include "intake/till_printing.h"
#include "intake/sale_entries.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"

#include <QFile>
#include <cstring>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

constexpr quint16 kSkipEntry = 0xFFF2; // an entry the import passes over; its word ends a sale as its trailer
const QDateTime kResetTime(QDate(2024, 3, 10), QTime(14, 30, 0));

// Every row of the query on the program's database, its columns joined by "|".
QStringList ProgramRows(const test::TempHome& home, const QString& sql)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("till_services_rows"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql))
            while (q.next()) {
                QStringList columns;
                for (int i = 0; i < q.record().count(); ++i)
                    columns << q.value(i).toString();
                rows << columns.join(QLatin1Char('|'));
            }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("till_services_rows"));
    return rows;
}

// A database-mode site whose till 7 (row 1) and till 8 (row 2) stand at location 3 of an
// organisation that records cash drops, with event 1 covering 10 March 2024 there.
class TillServicesSite : public ::testing::Test {
protected:
    // Till 7's one printer port; none unless a test gives one.
    virtual TillPortEntry Till7Port() const { return TillPortEntry{}; }

    void SetUp() override
    {
        std::vector<TillStruct> records(2);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].Number = quint16(7 + i);
            std::strcpy(records[i].Name, "Bar");
            records[i].LocationID = 3;
        }
        records[0].Ports[0] = Till7Port();
        site.WriteTable(&MasterTables::Terminals, records);
        ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) {
            s.DataMode = 1;
            s.SiteType = 4;
        }));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_IMPORT_MODULE), site.home.File(QStringLiteral("Sarnveld.so"))));
        qputenv("BV_MODULE_LOG", site.home.File(QStringLiteral("module.log")).toLocal8Bit());
        const bool started = site.Start();
        qunsetenv("BV_MODULE_LOG");
        ASSERT_TRUE(started) << site.Output().toStdString();
        for (const char* sql :
             {"insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)",
              "insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 1, 'Y')",
              "insert into tblLocation (ID, LogicalID, Description, DepartmentID, DefaultPriceLevelID) values (3, 3, 'Main Bar', 1, 2)",
              "insert into tblTill (ID, LogicalID, LocationID, Description) values (1, 7, 3, 'Bar 1')",
              "insert into tblTill (ID, LogicalID, LocationID, Description) values (2, 8, 3, 'Bar 2')",
              "insert into tblClerk (ID, LogicalID, FullName) values (40, 5, 'Ann')",
              "insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values "
              "(1, 1, 'Sunday', '2024-03-10 00:00:00.000', '2024-03-10 23:59:59.000')",
              "insert into tblEventLocation (EventID, LocationID) values (1, 3)",
              "insert into tblStock (ID, PLU, ShortDescription, Description, DepartmentID, Barcode) values "
              "(9, 412, 'Pie', 'Meat pie', 1, '9300675024235;77;')",
              "insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 9, 2, 4.5)"})
            ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QString::fromLatin1(sql))) << sql;
        ASSERT_TRUE(till.Connect(site.ecmPort)) << site.Output().toStdString();
        till.till->ResendMs = 60000;
    }
    void TearDown() override { EXPECT_TRUE(site.Stop()); }

    // Sends the sale and waits for its acknowledgement.
    ::testing::AssertionResult Acknowledged(quint16 saleId, const QList<SaleEntry>& entries)
    {
        if (!till.till->Send(saleId, entries))
            return ::testing::AssertionFailure() << "the till is still sending";
        if (!test::WaitUntil([&] { return till.till->Acknowledged.contains(saleId); }))
            return ::testing::AssertionFailure() << "no acknowledgement of sale " << saleId << "\n"
                                                 << site.Output().toStdString();
        return ::testing::AssertionSuccess();
    }

    SaleSite site{{7, 8}};
    Till till{7, 0};
};

QList<SaleEntry> ReportReset(const QDateTime& when, quint16 clerk)
{
    return {sim::DateEntry(when), SaleEntry{SaleCode::ClerkMember, clerk, 0}, SaleEntry{kSkipEntry, 0x5BA0, 0}};
}

TEST_F(TillServicesSite, ReportResetsRecordNumberedCashDropsFromTheLastDrop)
{
    ASSERT_TRUE(Acknowledged(21, ReportReset(kResetTime, 5)));
    ASSERT_TRUE(Acknowledged(22, ReportReset(kResetTime.addSecs(3600), 5)));
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("Till report reset from Bar(#7), Clerk ID: 5")); }))
        << site.Output().toStdString();

    // event | location | till | clerk | cashier | number | start | end
    const QStringList drops = ProgramRows(site.home, QStringLiteral(
        "select EventID, LocationID, TillID, ClerkID, CashierID, DropNumber, substr(DropStart, 1, 19), substr(DropEnd, 1, 19)"
        " from tblCashroom order by ID"));
    ASSERT_EQ(drops.size(), 2) << drops.join('\n').toStdString();
    EXPECT_TRUE(drops[0].startsWith(QLatin1String("1|3|1|40|40|1|2"))) << drops[0].toStdString();
    EXPECT_TRUE(drops[0].endsWith(QLatin1String("|2024-03-10 14:30:00"))) << drops[0].toStdString();
    EXPECT_EQ(drops[1], QStringLiteral("1|3|1|40|40|2|2024-03-10 14:30:00|2024-03-10 15:30:00"));

    // The same reset sent again after a lost acknowledgement records no second drop.
    ASSERT_TRUE(Acknowledged(22, ReportReset(kResetTime.addSecs(3600), 5)));
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select count(*) from tblCashroom")), QStringList{"2"});
}

// A drop that cannot be stored is not acknowledged: the till sends the reset again, and once
// the database takes it the drop is there once.
TEST_F(TillServicesSite, AResetWhoseDropCannotBeStoredIsSentAgain)
{
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("alter table tblCashroom rename to tblCashroomAway")));
    till.till->ResendMs = 200;
    ASSERT_TRUE(till.till->Send(23, ReportReset(kResetTime, 5)));
    ASSERT_TRUE(test::WaitUntil([&] { return site.Output().count(QLatin1String("Cash drop of terminal 7, sale id 23 not stored")) >= 2; }))
        << site.Output().toStdString();
    EXPECT_FALSE(till.till->Acknowledged.contains(23));

    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("alter table tblCashroomAway rename to tblCashroom")));
    ASSERT_TRUE(test::WaitUntil([&] { return till.till->Acknowledged.contains(23); })) << site.Output().toStdString();
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select DropNumber, substr(DropEnd, 1, 19) from tblCashroom")),
              QStringList{"1|2024-03-10 14:30:00"});
}

TEST_F(TillServicesSite, CountDownSaleStoresTheCountAndTellsTheLocationsTills)
{
    // PLU 412 with the quantity word 12: twelve left at the till's location.
    const QList<SaleEntry> sale = {sim::DateEntry(kResetTime), SaleEntry{412, 12, 1}, SaleEntry{kSkipEntry, 0xFE13, 0}};
    ASSERT_TRUE(Acknowledged(31, sale));
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select PLU, LocationID, Quantity from tblstockcountdown")),
              QStringList{"412|3|12"});
    // Till 8 is not on line: its updates wait in the queue, the stock update first.
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select UpdateTypeID, IDList from tblTillUpdate where TillID = 2 order by ID")),
              QStringList({"9|412", "37|Countdown enabled"}));
    EXPECT_TRUE(QString::fromLatin1(site.File(QStringLiteral("module.log"))).contains(QLatin1String("Updates2")))
        << site.File(QStringLiteral("module.log")).toStdString();

    // A second count-down of the same product updates its row.
    ASSERT_TRUE(Acknowledged(32, {sim::DateEntry(kResetTime), SaleEntry{412, 5, 1}, SaleEntry{kSkipEntry, 0xFE13, 0}}));
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select PLU, LocationID, Quantity from tblstockcountdown")),
              QStringList{"412|3|5"});

    // The till asks to see it, then cancels it (function requests 0xFC39 and 0xFC3A).
    const auto ask = [&](quint16 code, const QByteArray& text) {
        QByteArray request(1, 'F');
        request.append(char(code & 0xFF)).append(char(code >> 8)).append(text);
        till.module->SendMessage(7, request);
    };
    const QByteArray shown = QByteArray("D\x01", 2) + QByteArray("5 remaining(Pie)").leftJustified(32, ' ');
    const auto before = till.module->Frames.size();
    ask(0xFC39, "412");
    EXPECT_TRUE(test::WaitUntil([&] {
        for (qsizetype i = before; i < till.module->Frames.size(); ++i)
            if (till.module->Frames[i].Payload == shown)
                return true;
        return false;
    })) << site.Output().toStdString();
    ask(0xFC3A, "412");
    EXPECT_TRUE(test::WaitUntil([&] {
        return ProgramRows(site.home, QStringLiteral("select count(*) from tblstockcountdown")) == QStringList{"0"};
    })) << site.Output().toStdString();
    const QStringList updates =
        ProgramRows(site.home, QStringLiteral("select UpdateTypeID, IDList from tblTillUpdate where TillID = 2 order by ID"));
    EXPECT_EQ(updates.mid(updates.size() - 2), QStringList({"9|412", "37|Countdown cancelled"})) << "the location's tills are told";
    EXPECT_FALSE(site.Output().contains(QLatin1String("No handler for stock count-down request")));
}

// An end-of-day sale: the location's tills are told to end their day, the day's wastage and the
// two end-of-day reports are asked for, in that order, and the sale is acknowledged.
TEST_F(TillServicesSite, EndOfDaySaleEndsTheLocationsDay)
{
    ASSERT_TRUE(Acknowledged(41, {sim::DateEntry(kResetTime), SaleEntry{SaleCode::ClerkMember, 5, 0},
                                  SaleEntry{kSkipEntry, 0xFE16, 0}}));
    const QString calls = QString::fromLatin1(site.File(QStringLiteral("module.log")));
    const qsizetype update = calls.indexOf(QLatin1String("AddTillUpdate 3 15"));
    const qsizetype wastage = calls.indexOf(QLatin1String("PerformEODWastage 7 5"));
    const qsizetype report = calls.indexOf(QLatin1String("ConsolidatedTillReport 5 5 7 5"));
    const qsizetype summary = calls.indexOf(QLatin1String("ConsolidatedTillReport 5 5 7 7"));
    EXPECT_TRUE(update >= 0 && update < wastage && wastage < report && report < summary) << calls.toStdString();
}

// A labels sale: the text "2" (labels each) for PLU 412, then the labels trailer.
QList<SaleEntry> LabelsSale()
{
    return {sim::DateEntry(kResetTime), SaleEntry{SaleCode::TextStart, 412, 16}, SaleEntry{'2', 0, 0}, SaleEntry{0, 0, 0},
            SaleEntry{kSkipEntry, 0xFE17, 0}};
}

// Till 7's own small-label printer on its port 2: the scripts go to the till at once.
class OwnLabelPrinter : public TillServicesSite {
    TillPortEntry Till7Port() const override { return TillPortEntry{.Slot = 1, .PortNumber = 2, .Kind = kPrintSmallLabel}; }
};

TEST_F(OwnLabelPrinter, LabelsOfEachBarcodeArePrintedOnTheTill)
{
    const auto before = till.module->Frames.size();
    ASSERT_TRUE(Acknowledged(41, LabelsSale()));
    QByteArray printed;
    ASSERT_TRUE(test::WaitUntil([&] {
        printed.clear();
        for (qsizetype i = before; i < till.module->Frames.size(); ++i)
            printed += till.module->Frames[i].Payload;
        return printed.count("PITCH 50") == 2;
    })) << printed.toStdString() << site.Output().toStdString();
    EXPECT_TRUE(printed.contains("! 0 100 80 2")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("STRING 5X7 5 2 Meat pie")) << printed.toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("No printer of kind 289 for till 7")); }));
}

// Till 7's small labels go to the printer on port 3 of till 8, which is not on line: queued
// for it as print updates.
class RoutedLabelPrinter : public TillServicesSite {
    TillPortEntry Till7Port() const override
    {
        return TillPortEntry{.Slot = 1, .PortNumber = 4, .Kind = 8 | kPrintSmallLabel << 16 | 3 << 24};
    }
};

TEST_F(RoutedLabelPrinter, LabelsForAPrinterOfATillNotOnLineAreQueuedForIt)
{
    ASSERT_TRUE(Acknowledged(42, LabelsSale()));
    const QStringList rows = ProgramRows(site.home, QStringLiteral("select UpdateTypeID, Priority, IDList from tblTillUpdate where TillID = 2 order by ID"));
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    // The scripts whole, the two-digit port before each; the price as the site formats it.
    const QByteArray head = QByteArray(40, 'C') + "\n\r! 0 100 80 2\n\rPITCH 50\n\rSTRING 5X7 5 2 Meat pie\n\rSTRING 5X7 5 15 PLU:412\n\rSTRING 8X8 ";
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("26|101|03") + QString::fromLatin1(head))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("\n\rBARCODE CODE39 18 65 40 9300675024235\n\rEND\n\r"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("26|101|03") + QString::fromLatin1(head))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("\n\rBARCODE CODE39 73 65 40 77\n\rEND\n\r"))) << rows[1].toStdString();
}

// Barcode learning (kind 52): product 412's new barcode, 13 digits and two control bytes.
QList<SaleEntry> LearningSale()
{
    SaleEntry first, second;
    std::memcpy(&first, "50123456", 8);
    std::memcpy(&second, "78900\x01\x02\0", 8);
    return {sim::DateEntry(kResetTime), SaleEntry{SaleCode::TextStart, 412, 16}, first, second,
            SaleEntry{kSkipEntry, 0xFE12, 0}};
}

TEST_F(TillServicesSite, ALearntBarcodeIsStoredOnItsProductAndPostedToTheTillsOnce)
{
    const QString stockUpdates =
        QStringLiteral("select TillID, IDList from tblTillUpdate where UpdateTypeID = 9 order by TillID");
    ASSERT_TRUE(Acknowledged(31, LearningSale()));
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select Barcode from tblStock where ID = 9")),
              QStringList{"9300675024235;77;5012345678900"})
        << site.Output().toStdString();
    // One stock update of the product for each till of the location.
    EXPECT_EQ(ProgramRows(site.home, stockUpdates), (QStringList{"1|412", "2|412"}));

    // Sent again after a lost acknowledgement: nothing more.
    ASSERT_TRUE(till.till->Send(31, LearningSale()));
    ASSERT_TRUE(test::WaitUntil([&] { return till.till->Acknowledged.count(31) == 2; })) << site.Output().toStdString();
    EXPECT_EQ(ProgramRows(site.home, QStringLiteral("select Barcode from tblStock where ID = 9")),
              QStringList{"9300675024235;77;5012345678900"});
    EXPECT_EQ(ProgramRows(site.home, stockUpdates), (QStringList{"1|412", "2|412"}));
    EXPECT_FALSE(site.Output().contains(QLatin1String("barcode learning not handled")));
}

} // namespace
