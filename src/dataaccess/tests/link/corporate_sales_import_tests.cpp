// The corporate sales import on both engines: deliveries as folders of SQLite databases under
// a root folder, imported whole or not at all, on the importer's own thread.

#include "../data_access_fixture.h"

#include "dataaccess/corporate_sales_import.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace bv::test {
namespace {

QStringList g_lines;

struct DeliverySale {
    int id;
    QString saleNumber;
    int location;
    QList<std::tuple<int, int, double, double>> items; // price level, PLU, quantity, line cents
    QList<std::pair<int, double>> media;                // media, cents
};

// A delivery folder holding one database with the three tables.
void WriteDelivery(const QString& folder, const QList<DeliverySale>& sales)
{
    QDir().mkpath(folder);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("delivery"));
        db.setDatabaseName(folder + QStringLiteral("/sales.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table FNtblSaleHeader (ID integer, DateTime text, SaleID text, LocationID integer)"));
        ASSERT_TRUE(q.exec("create table FNtblSaleItems (SaleID integer, PriceLevel integer, PLU integer, Quantity real, LinePrice real)"));
        ASSERT_TRUE(q.exec("create table FNtblSaleMedia (SaleID integer, MediaID integer, Amount real)"));
        for (const DeliverySale& s : sales) {
            q.prepare("insert into FNtblSaleHeader values (?, '2026-12-14 20:15:00', ?, ?)");
            q.addBindValue(s.id);
            q.addBindValue(s.saleNumber);
            q.addBindValue(s.location);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            for (const auto& [level, plu, quantity, cents] : s.items) {
                q.prepare("insert into FNtblSaleItems values (?, ?, ?, ?, ?)");
                for (const QVariant& v : QVariantList{s.id, level, plu, quantity, cents})
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec());
            }
            for (const auto& [media, cents] : s.media) {
                q.prepare("insert into FNtblSaleMedia values (?, ?, ?)");
                for (const QVariant& v : QVariantList{s.id, media, cents})
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("delivery"));
}

class CorporateSales : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_lines.clear();
        Sarnveld().OutputProcedure = [](const char* const* lines, int32_t count) {
            for (int i = 0; i < count; ++i)
                g_lines << QString::fromUtf8(lines[i]);
        };
        AddSite();
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (20, 1005, 'Corporate 5', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (1005, 20, 'Corporate till')");
        Run("insert into tblStock (ID, PLU, Description, Saleable) values (1, 101, 'Lager', 'Y')");
        Run("insert into tblMedia (ID, LogicalID, Description) values (1, 1, 'Cash')");
        Run("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values "
            "(3, 3, 'Night', '2026-12-14 18:00:00.000', '2026-12-14 23:00:00.000')");
        Run("insert into tblEventLocation (EventID, LocationID) values (3, 20)");
        root_ = home_.File(QStringLiteral("corporate"));
    }
    void TearDown() override
    {
        Sarnveld().OutputProcedure = nullptr;
        DataAccessTest::TearDown();
    }
    static DeliverySale Plain(int id, const QString& number, int location = 5)
    {
        return {id, number, location, {{1, 101, 2, 450}}, {{1, 450}}};
    }

    QString root_;
};

TEST_P(CorporateSales, ADeliveryIsFiledUnderItsLocationAndTillAndItsFolderGoes)
{
    WriteDelivery(root_ + "/siteA/d1", {Plain(1, "77"), {2, "78", 9, {{1, 101, 0, 300}}, {{4, 300}}}});
    QFile stray(root_ + "/siteA/loose.db"); // not a delivery: left alone
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QList<double> totals;
    int receipts = 0;
    TFennaroSalesQueue queue;
    EXPECT_EQ(queue.InitializePath(root_, [&](const QStringList& lines, double total) {
        receipts += lines.isEmpty() ? 0 : 1;
        totals << total;
    }), 1);
    EXPECT_EQ(queue.Imported, QStringList{root_ + "/siteA/d1"});
    EXPECT_FALSE(QDir(root_ + "/siteA/d1").exists());
    EXPECT_TRUE(QFile::exists(root_ + "/siteA/loose.db"));
    EXPECT_EQ(receipts, 2);
    ASSERT_EQ(totals.size(), 2);

    // Sale 77: location and till 1005, the event of its time, 2 at 450 cents: 4.50 and 2.25.
    const int till = Scalar("select ID from tblTill where LogicalID = 1005").toInt();
    EXPECT_EQ(Count("tblSale", "SaleNumber = 77 and LocationID = 20 and TillID = ? and EventID = 3", {till}), 1);
    const int sale = Scalar("select ID from tblSale where SaleNumber = 77").toInt();
    EXPECT_DOUBLE_EQ(Scalar("select UnitPrice from tblSaleItem where SaleID = ?", {sale}).toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(Scalar("select TotalPrice from tblSaleItem where SaleID = ?", {sale}).toDouble(), 4.5);
    EXPECT_EQ(Scalar("select Adjusted from tblSaleItem where SaleID = ?", {sale}).toString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(Scalar("select Amount from tblSaleTransaction where SaleID = ?", {sale}).toDouble(), 4.5);
    // Sale 78 of a location this site does not have: no event, its lines marked "E"; quantity 0
    // gives a unit price of 0.
    const int lost = Scalar("select ID from tblSale where SaleNumber = 78").toInt();
    EXPECT_EQ(Count("tblSale", "ID = ? and EventID = 0 and LocationID = 0", {lost}), 1);
    EXPECT_EQ(Scalar("select Adjusted from tblSaleItem where SaleID = ?", {lost}).toString(), QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(Scalar("select UnitPrice from tblSaleItem where SaleID = ?", {lost}).toDouble(), 0.0);
    EXPECT_EQ(Scalar("select Adjusted from tblSaleTransaction where SaleID = ?", {lost}).toString(), QStringLiteral("E"));
}

TEST_P(CorporateSales, ADeliveryIsImportedWholeOrNotAtAll)
{
    // The database refuses sale 666: the delivery's first sale is not kept either.
    if (IsPg()) {
        Run("create function refuse_sale() returns trigger as $$ begin if new.SaleNumber = 666 then "
            "raise exception 'sale refused'; end if; return new; end $$ language plpgsql");
        Run("create trigger refuse_sale before insert on tblSale for each row execute function refuse_sale()");
    } else {
        Run("create trigger refuse_sale before insert on tblSale when new.SaleNumber = 666 "
            "begin select raise(abort, 'sale refused'); end");
    }
    WriteDelivery(root_ + "/siteA/bad", {Plain(1, "11"), Plain(2, "666")});
    WriteDelivery(root_ + "/siteB/good", {Plain(1, "12")});
    QDir().mkpath(root_ + "/siteB/empty");
    QDir().mkpath(root_ + "/siteB/nodb");
    QFile text(root_ + "/siteB/nodb/FNtblSaleHeader.db");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    int receipts = 0;
    TmgrSalesProcessorThread threads;
    threads.Add(root_, [&](const QStringList&, double) { ++receipts; })->Wait();
    EXPECT_TRUE(QDir(root_ + "/siteA/bad").exists());
    EXPECT_FALSE(QDir(root_ + "/siteB/good").exists());
    EXPECT_TRUE(QDir(root_ + "/siteB/nodb").exists());
    EXPECT_EQ(Count("tblSale", "SaleNumber in (11, 666)"), 0);
    EXPECT_EQ(Count("tblSaleItem"), 1);
    EXPECT_EQ(Count("tblSale", "SaleNumber = 12"), 1);
    EXPECT_EQ(receipts, 1);
    EXPECT_TRUE(g_lines.join('\n').contains(QStringLiteral("Corporate sales delivery %1 holds no sales database").arg(root_ + "/siteB/nodb")))
        << g_lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CorporateSales, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
