// A till's sale in database mode through the running program and the real data-access
// module library it finds beside itself: acknowledged only once its rows are committed in
// the program's database, and stored once when the till sends it again.

#include "core/settings_record.h"
#include "sale_site.h"
#include "sale_till.h"
#include "support/database_mode.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

// One number from the program's database; -1 when it cannot be read.
qint64 ProgramCount(const test::TempHome& home, const QString& sql)
{
    qint64 value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sale_import_program_test"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            value = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sale_import_program_test"));
    return value;
}

TEST(SaleImportProgram, ASaleIsAcknowledgedOnlyOnceItsRowsAreCommittedAndStoredOnce)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    EXPECT_FALSE(site.Output().contains(QLatin1String("Unable to load function"))) << site.Output().toStdString();
    // The till is set up; the database refuses, for now, every line of product 4242.
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("insert into tblLocation (LogicalID, Description) values (3, 'Bar')")));
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        site.home, QStringLiteral("insert into tblTill (LogicalID, LocationID, Description) values (7, (select ID from "
                                  "tblLocation where LogicalID = 3), 'Bar 1')")));
    ASSERT_TRUE(test::ProgramDatabaseRuns(
        site.home, QStringLiteral("CREATE TRIGGER refuse_item BEFORE INSERT ON tblCapturedSaleNewItem WHEN NEW.StockPLU = "
                                  "4242 BEGIN SELECT RAISE(ABORT, 'item refused'); END")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.till->ResendMs = 200;
    const auto rows = [&] {
        return QList<qint64>{
            ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNew where SaleNumber = 12 and "
                                                   "TillLogicalID = 7 and LocationLogicalID = 3 and SaleDate like "
                                                   "'2026-12-14%12:30:05%'")),
            ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNewItem")),
            ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNewTransaction")),
            ProgramCount(site.home, QStringLiteral("select count(*) from tblSubmittedSale"))};
    };

    const QDateTime when(QDate(2026, 12, 14), QTime(12, 30, 5));
    const QList<SaleEntry> sale{sim::DateEntry(when), {101, 2, 700}, {4242, 1, 350}, {SaleCode::Media, 1, 1750}};
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] {
        return site.Output().count(QLatin1String("SubmitVLSSale Failed - the sale 12 of till 7 is not stored")) >= 2;
    })) << site.Output().toStdString();
    EXPECT_FALSE(t.till->Acknowledged.contains(12)) << "not stored: no acknowledgement, the till sends again";
    EXPECT_EQ(rows(), (QList<qint64>{0, 0, 0, 0}));

    QList<qint64> rowsWhenAcknowledged;
    t.till->OnAcknowledged = [&](quint16) { rowsWhenAcknowledged = rows(); };
    ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QStringLiteral("DROP TRIGGER refuse_item")));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    EXPECT_EQ(rowsWhenAcknowledged, (QList<qint64>{1, 2, 1, 1}))
        << "committed before the acknowledgement, at the till's location (its blocks say 0)";

    // The 'A' was lost on the way: the till sends the same sale again.
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.count(12) == 2; })) << site.Output().toStdString();
    EXPECT_EQ(rows(), (QList<qint64>{1, 2, 1, 1}));
    EXPECT_EQ(ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNewItem where StockPLU = 101 and "
                                                     "Quantity = 2 and Price = 14")),
              1);
    EXPECT_EQ(ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNewTransaction where "
                                                     "MediaLogicalID = 1 and Amount = 17.5")),
              1);

    // The till's next sale: the stored one leaves the buffer, still stored once.
    ASSERT_TRUE(t.till->Send(13, {sim::DateEntry(when.addSecs(60)), {102, 1, 400}, {SaleCode::Media, 1, 400}}));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(13); })) << site.Output().toStdString();
    EXPECT_EQ(ProgramCount(site.home, QStringLiteral("select count(*) from tblCapturedSaleNew")), 2);
    EXPECT_EQ(rows()[0], 1);
    EXPECT_TRUE(site.Stop());
}

} // namespace

namespace {

// One text from the program's database; empty when it cannot be read.
QString ProgramText(const test::TempHome& home, const QString& sql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sale_import_program_text"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql))
            while (q.next())
                value += q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sale_import_program_text"));
    return value;
}

TEST(SaleImportProgram, ATillsReportRequestBecomesItsPrintout)
{
    SaleSite site({7});
    ASSERT_TRUE(site.WriteSettings([](SystemSettingsStruct& s) { s.DataMode = 1; }));
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    // An open event at the till's location, with cash of 20.00 taken in two sales.
    for (const char* sql : {
             "insert into tblLocation (ID, LogicalID, Description) values (30, 3, 'Bar')",
             "insert into tblTill (LogicalID, LocationID, Description) values (7, 30, 'Bar 1')",
             "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (40, 1, 'Gala', 1)",
             "insert into tblEventLocation (EventID, LocationID) values (40, 30)",
             "insert into tblMedia (ID, LogicalID, Description, CashTypeID) values (1, 1, 'Cash', '1')",
             "insert into tblSale (ID, SaleNumber, EventID, LocationID, TillID) values (1, 1, 40, 30, 1)",
             "insert into tblSale (ID, SaleNumber, EventID, LocationID, TillID) values (2, 2, 40, 30, 1)",
             "insert into tblSaleTransaction (SaleID, MediaID, Amount) values (1, 1, 12.5)",
             "insert into tblSaleTransaction (SaleID, MediaID, Amount) values (2, 1, 7.5)"})
        ASSERT_TRUE(test::ProgramDatabaseRuns(site.home, QString::fromLatin1(sql))) << sql;
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.till->ResendMs = 60000;

    // The till's location cash variance key.
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(t.till->Send(20, {sim::DateEntry(now), {SaleCode::TillAction, 0x417C, 0}}));
    const QString rows = QStringLiteral("select substr(IDList, 3) from tblTillUpdate where UpdateTypeID = 26 and Priority = 150 "
                                        "and TillID = (select ID from tblTill where LogicalID = 7) order by ID");
    ASSERT_TRUE(test::WaitUntil([&] { return ProgramText(site.home, rows).contains(QLatin1String("Cash Variance")); }))
        << site.Output().toStdString();
    const QString printout = ProgramText(site.home, rows);
    EXPECT_TRUE(printout.startsWith(QStringLiteral("\\1B\\21\\00**** Location Cash Variance ****\r\n"))) << printout.toStdString();
    for (const char* line : {"Req. Term : Bar 1(7)\r\n", "Location  : Bar\r\n", "TRANSACTIONS : 2\r\n",
                             "Cash Total    :           $20.00\r\n", "Cashup Total  :           $20.00\r\n",
                             "Cash Variance :            $0.00\r\n"})
        EXPECT_TRUE(printout.contains(QLatin1String(line))) << line << "\n" << printout.toStdString();
    EXPECT_FALSE(site.Output().contains(QLatin1String("Exception in Till Report Thread"))) << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());
}

} // namespace
