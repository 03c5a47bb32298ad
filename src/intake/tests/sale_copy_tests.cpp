// The database copy of a stored sale in the local store, on SQLite and PostgreSQL: the
// rows, the stock it moves, the postings, one transaction per sale and one copy per sale.

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/sale_copy.h"
#include "sale_fixture.h"
#include "store_engine.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(11, 0, 0));

class SaleCopy : public ::testing::TestWithParam<StoreEngine> {
protected:
    void SetUp() override
    {
        SetCoreNow(kNow);
        ActivityWindowQueue().Clear();
        if (store.Skipped()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
            GTEST_SKIP() << "BV_TEST_PGSQL not set";
        }
        ASSERT_TRUE(store.Opened());
        site.AddArea(3, "Bar");
        site.AddTerminal(7);
        site.AddCustomer(1, 500, "Harbour Club", 2000, 0);
        site.AddCustomer(2, 900, "Ines", 5000, 100);
        // Product 120 takes half a unit of ingredient 7 and two of 8; 9 is held only elsewhere.
        ASSERT_EQ(store.Exec({"INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (120, 7, 0.5)",
                              "INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (120, 8, 2)",
                              "INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (120, 9, 1)",
                              "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 7, 10)",
                              "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 8, 10)",
                              "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (4, 9, 10)",
                              "INSERT INTO tblCustomer (MemberID, Balance, Points) VALUES (500, 2000, 0)",
                              "INSERT INTO tblCustomer (MemberID, Balance, Points) VALUES (900, 5000, 100)"}),
                  QString());
    }
    void TearDown() override { SetCoreNow({}); }

    // Three of product 120 (10.50) for member 900, who pays 3.00 from his balance; the
    // rest goes on account 500.
    static TStoredSale MemberSale(quint16 saleId = 12)
    {
        return SaleBuilder()
            .Date(9, 5, 0, 10, 3, 2024)
            .ClerkMember(5, 900)
            .Product(120, 3, 350)
            .Media(0xFFF5, 300)
            .Media(0xFFFF, 500)
            .Build(7, saleId);
    }
    const CustomerStruct& Customer(quint32 number) const
    {
        return *reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(number));
    }
    QStringList Logged()
    {
        QStringList out;
        for (const ZAD_Struct& z : ActivityWindowQueue().TakeAll())
            out << z.Text.mid(z.Transient ? 0 : 11);
        return out;
    }
    QStringList StoreState() const
    {
        QStringList s;
        for (const char* sql : {"SELECT count(*) FROM tblSaleHeader", "SELECT count(*) FROM tblSaleItems",
                                "SELECT count(*) FROM tblSaleMedia", "SELECT count(*) FROM tblSaleCopy",
                                "SELECT IngredientID, QOH FROM tblQOH ORDER BY LocationID, IngredientID",
                                "SELECT MemberID, Balance, Points FROM tblCustomer ORDER BY MemberID"})
            s << store.Rows(QLatin1String(sql)).join(',');
        return s;
    }

    TempHome home;
    SiteTables site;
    LocalStoreOnEngine store{GetParam(), home, QStringLiteral("Kestrum32DB")};
};

TEST_P(SaleCopy, SaleIsCopiedWithItsStockDeductionsAndPostings)
{
    const TStoreResult r = StoreThroughWriter(MemberSale());
    ASSERT_TRUE(r.Written) << Logged().join('\n').toStdString();

    const QStringList header =
        store.Rows("SELECT ID, SaleID, TillID, LocationID, ClerkID, MemberID, AccountID, PreviousBalance FROM tblSaleHeader");
    ASSERT_EQ(header, QStringList{"1|12|7|3|5|900|500|2000"});
    EXPECT_EQ(store.Rows("SELECT SaleID, PLU, Quantity, LinePrice, ClerkID FROM tblSaleItems"),
              QStringList{"1|120|3|1050|5"});
    EXPECT_EQ(store.Rows("SELECT SaleID, MediaID, Amount FROM tblSaleMedia ORDER BY ID"),
              (QStringList{"1|65525|300", "1|65535|750", "1|9996|0"}));
    EXPECT_EQ(store.Rows("SELECT TillID, SaleID, HeaderID FROM tblSaleCopy"), QStringList{"7|12|1"});
    // Three times half a unit is one and a half; ingredient 9 is not held at location 3.
    EXPECT_EQ(store.Rows("SELECT LocationID, IngredientID, QOH FROM tblQOH ORDER BY LocationID, IngredientID"),
              (QStringList{"3|7|8.5", "3|8|4", "4|9|10"}));
    // Account 500 is charged 7.50; member 900 gets 10.50 in points and pays 3.00.
    EXPECT_EQ(store.Rows("SELECT MemberID, Balance, Points FROM tblCustomer ORDER BY MemberID"),
              (QStringList{"500|1250|0", "900|4700|110.5"}));
    EXPECT_EQ(Customer(500).Balance, 1250);
    EXPECT_EQ(Customer(900).Balance, 4700);
    EXPECT_DOUBLE_EQ(Customer(900).Points, 110.5);
    TillStruct* till = nullptr;
    FindTerminalRecord(till, 7, Tables().Terminals);
    EXPECT_EQ(till->Flags[kFlagMembers], 1);
    const QStringList log = Logged();
    EXPECT_FALSE(log.join('\n').contains(QLatin1String("not handled"))) << log.join('\n').toStdString();

    // The next sale's header gets its own id, from its own insert.
    ASSERT_EQ(store.Exec({"INSERT INTO tblSaleHeader (SaleID, TillID) VALUES (99, 99)"}), QString());
    ASSERT_TRUE(StoreThroughWriter(MemberSale(13)).Written);
    EXPECT_EQ(store.Rows("SELECT ID FROM tblSaleHeader WHERE SaleID = 13"), QStringList{"3"});
    EXPECT_EQ(store.Rows("SELECT DISTINCT SaleID FROM tblSaleItems ORDER BY SaleID"), (QStringList{"1", "3"}));
}

TEST_P(SaleCopy, FailureAtTheLastPostingLeavesNothingAndTheRetryStoresOnce)
{
    // Member 900's balance is the last posting; the store refuses it.
    const QString trigger =
        store.IsPostgreSQL()
            ? store.Exec({"CREATE FUNCTION refuse_posting() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION 'posting refused'; END $$",
                          "CREATE TRIGGER refuse BEFORE UPDATE ON tblCustomer FOR EACH ROW WHEN "
                          "(NEW.Balance <> OLD.Balance AND NEW.MemberID = 900) EXECUTE FUNCTION refuse_posting()"})
            : store.Exec({"CREATE TRIGGER refuse BEFORE UPDATE ON tblCustomer WHEN NEW.Balance <> OLD.Balance AND "
                          "NEW.MemberID = 900 BEGIN SELECT RAISE(ABORT, 'posting refused'); END"});
    ASSERT_EQ(trigger, QString());
    const QStringList before = StoreState();

    EXPECT_FALSE(StoreThroughWriter(MemberSale()).Written);
    EXPECT_EQ(StoreState(), before);
    // The files hold the sale already; the store tried again copies it and adds nothing there.
    const QByteArray dayFile = ReadAll(home.File(QStringLiteral("10032024.sls")));
    EXPECT_FALSE(dayFile.isEmpty());
    EXPECT_EQ(Customer(500).Balance, 2000);
    EXPECT_EQ(Customer(900).Balance, 5000);
    EXPECT_DOUBLE_EQ(Customer(900).Points, 100);
    TillStruct* till = nullptr;
    FindTerminalRecord(till, 7, Tables().Terminals);
    EXPECT_EQ(till->Flags[kFlagMembers], 0);
    EXPECT_TRUE(Logged().join('\n').contains(QLatin1String("FW_Sale, Database copy failed 7 12: ")));

    ASSERT_EQ(store.Exec({"DROP TRIGGER refuse" + QString(store.IsPostgreSQL() ? " ON tblCustomer" : "")}), QString());
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_TRUE(StoreThroughWriter(MemberSale()).Written) << attempt;
    EXPECT_EQ(ReadAll(home.File(QStringLiteral("10032024.sls"))), dayFile);
    EXPECT_EQ(StoreState().mid(0, 4), (QStringList{"1", "1", "3", "1"}));
    EXPECT_EQ(store.Rows("SELECT MemberID, Balance, Points FROM tblCustomer ORDER BY MemberID"),
              (QStringList{"500|1250|0", "900|4700|110.5"}));
    EXPECT_EQ(Customer(500).Balance, 1250);
    EXPECT_EQ(Customer(900).Balance, 4700);
    EXPECT_DOUBLE_EQ(Customer(900).Points, 110.5);
}

TEST_P(SaleCopy, SaleInTheFilesButNotInTheStoreIsCopiedWhenStoredAgain)
{
    // A store that was not open when the sale was written (as after a commit that failed).
    const QString connection = store.Db().connectionName();
    QSqlDatabase::database(connection, false).close();
    ASSERT_TRUE(StoreThroughWriter(MemberSale()).Written);
    ASSERT_TRUE(QSqlDatabase::database(connection, false).open());
    EXPECT_EQ(store.Rows("SELECT count(*) FROM tblSaleHeader"), QStringList{"0"});

    ASSERT_TRUE(StoreThroughWriter(MemberSale()).Written);
    const QStringList log = Logged();
    EXPECT_TRUE(log.contains(QStringLiteral("FW_Sale, Already stored 7 12"))) << log.join('\n').toStdString();
    EXPECT_EQ(store.Rows("SELECT SaleID, TillID FROM tblSaleHeader"), QStringList{"12|7"});
    EXPECT_EQ(store.Rows("SELECT QOH FROM tblQOH WHERE LocationID = 3 ORDER BY IngredientID"),
              (QStringList{"8.5", "4"}));
}

TEST_P(SaleCopy, SaleInTheStoreButNotInTheFilesGoesToTheFilesOnly)
{
    ASSERT_TRUE(StoreThroughWriter(MemberSale()).Written);
    const QStringList copied = StoreState();
    // The files lose the sale (and the mark that says they hold it); the store keeps it.
    ASSERT_TRUE(QFile::remove(home.File(QStringLiteral("10032024.sls"))));
    ASSERT_TRUE(QFile::remove(home.File(QStringLiteral("7.ssm"))));

    ASSERT_TRUE(StoreThroughWriter(MemberSale()).Written);
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("10032024.sls"))));
    EXPECT_EQ(StoreState(), copied);
    EXPECT_EQ(Customer(900).Balance, 4700);
    EXPECT_TRUE(Logged().contains(QStringLiteral("FW_Sale, Already copied 7 12")));
}

TEST_P(SaleCopy, StocktakesAndTransfersMoveTheRecipesIngredients)
{
    // The last entry's second field tells the kind: 0xFE01 stocktake, 0xFE03 in, 0xFE02 out.
    const struct Case {
        quint16 trailer;
        quint16 quantityWord; // 25 with one decimal place is 2.5
        QStringList transfer; // ToLocationID|FromLocationID|Stocktake|Notes
        QStringList lines;    // IngredientID|Quantity|Variance
        QStringList qoh;      // LocationID|IngredientID|QOH
    } cases[] = {
        {0xFE01, 3, {"3|3|1|Stocktake from terminal 7"}, {"7|1.5|-8.5", "8|6|-4", "9|3|3"},
         {"3|7|1.5", "3|8|6", "3|9|3", "4|9|10"}},
        {0xFE03, 3, {"3|0|0|Transfer out from terminal 7"}, {"7|1.5|0", "8|6|0", "9|3|0"},
         {"3|7|11.5", "3|8|16", "3|9|3", "4|9|10"}},
        {0xFE02, 10025, {"0|3|0|Transfer out from terminal 7"}, {"7|1.25|0", "8|5|0", "9|2.5|0"},
         {"3|7|8.75", "3|8|5", "3|9|-2.5", "4|9|10"}},
    };
    quint16 saleId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trailer);
        ASSERT_EQ(store.Exec({"DELETE FROM tblTransfer", "DELETE FROM tblTransferItem",
                              "DELETE FROM tblQOH WHERE LocationID = 3 AND IngredientID = 9",
                              "UPDATE tblQOH SET QOH = 10"}),
                  QString());
        const TStoredSale sale = SaleBuilder()
                                     .Date(9, 5, 0, 10, 3, 2024)
                                     .ClerkMember(5, 0)
                                     .Product(120, c.quantityWord, 0)
                                     .Add(0xFFF2, c.trailer, 0) // an entry the decoder skips
                                     .Build(7, ++saleId);
        ASSERT_TRUE(StoreThroughWriter(sale).Written);
        EXPECT_EQ(store.Rows("SELECT ToLocationID, FromLocationID, Stocktake, Notes FROM tblTransfer"), c.transfer);
        EXPECT_EQ(store.Rows("SELECT ClerkID, State, Code FROM tblTransfer"), QStringList{"5|1|1"});
        EXPECT_EQ(store.Rows("SELECT IngredientID, Quantity, Variance FROM tblTransferItem ORDER BY ID"), c.lines);
        EXPECT_EQ(store.Rows("SELECT LocationID, IngredientID, QOH FROM tblQOH ORDER BY LocationID, IngredientID"),
                  c.qoh);
        EXPECT_EQ(store.Rows("SELECT count(*) FROM tblSaleItems WHERE SaleID = (SELECT max(ID) FROM tblSaleHeader)"),
                  QStringList{"1"});
    }
}

TEST_P(SaleCopy, ProductWithoutAnyIngredientAtTheLocationIsLoggedAndTheSaleStored)
{
    const TStoredSale sale =
        SaleBuilder().Date(9, 5, 0, 10, 3, 2024).Product(1234, 1, 200).Product(121, 1, 100).Media(1, 300).Build(7, 30);
    ASSERT_EQ(store.Exec({"INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (121, 9, 1)"}), QString());
    ASSERT_TRUE(StoreThroughWriter(sale).Written);
    const QStringList log = Logged();
    for (const char* line : {"Unable to adjust QOH, LocationID 3, PLUID 1234, Quantity 1.00",
                             "Unable to adjust QOH, LocationID 3, PLUID 121, Quantity 1.00"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.join('\n').toStdString();
    EXPECT_EQ(store.Rows("SELECT count(*) FROM tblSaleItems"), QStringList{"2"});
    EXPECT_EQ(store.Rows("SELECT QOH FROM tblQOH WHERE IngredientID = 9"), QStringList{"10"});
}

TEST_P(SaleCopy, TillTextReachesItsColumnAsSent)
{
    // Quotes, a percent sign and a conversion: nothing of it is SQL or a format.
    const QByteArray text = "50%s 'off\" %i;";
    const TStoredSale sale = SaleBuilder().Date(9, 5, 0, 10, 3, 2024).Text(800, text).Media(1, 0).Build(7, 31);
    ASSERT_TRUE(StoreThroughWriter(sale).Written);
    EXPECT_EQ(store.Rows("SELECT PLU, StringPLU FROM tblSaleItems"),
              QStringList{QStringLiteral("800|") + QString::fromLatin1(text.leftJustified(16, ' '))});
}

TEST_P(SaleCopy, TagBandCommandsLeaveTheirListAndHistoryRows)
{
    // Each command on a tag band not yet listed, then on one already listed as given.
    const struct Case {
        char command;
        QString existing; // Handled|IsBlacklisted of a listed band; empty: none listed
        QString list;     // Handled|IsBlacklisted|Code|Reason|zapped afterwards
        QString history;  // Code of the history row
    } cases[] = {
        {'y', "", "1|1|A|New Tag|0", "Y"},
        {'y', "1|0", "0|1|A|Kept|0", "Y"},
        {'m', "", "1|0|M|Price level change|0", "M"},
        {'m', "0|0", "0|0|A|Kept|0", "M"},
        {'c', "", "1|1|T|Zapped|1", "C"},
        {'x', "0|1", "1|1|A|Kept|1", "X"},
        {'x', "1|1", "1|1|A|Kept|0", "X"},
        {'!', "", "0|1|F|Failed write|1", "?"},
        {'!', "1|0", "0|1|A|Kept|0", "?"},
        {'!', "1|1", "1|1|A|Kept|0", "?"},
    };
    quint16 saleId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.command) + " on " + c.existing.toStdString());
        ASSERT_EQ(store.Exec({"DELETE FROM tblTagBandList", "DELETE FROM tblTagBandHistory"}), QString());
        if (!c.existing.isEmpty()) {
            const QStringList flags = c.existing.split('|');
            ASSERT_EQ(store.Exec({QStringLiteral("INSERT INTO tblTagBandList (TagDescription, Handled, IsBlacklisted, "
                                                 "Code, Reason) VALUES ('BAND 17', %1, %2, 'A', 'Kept')")
                                      .arg(flags[0], flags[1])}),
                      QString());
        }
        const TStoredSale sale = SaleBuilder()
                                     .Date(9, 5, 0, 10, 3, 2024)
                                     .Text(19795, QByteArray(1, c.command) + " BAND 17  ")
                                     .Media(1, 0)
                                     .Build(7, ++saleId);
        ASSERT_TRUE(StoreThroughWriter(sale).Written);
        EXPECT_EQ(store.Rows("SELECT Handled, IsBlacklisted, Code, Reason, CASE WHEN ZappedDate IS NULL THEN 0 ELSE 1 "
                             "END FROM tblTagBandList WHERE TagDescription = 'BAND 17'"),
                  QStringList{c.list});
        EXPECT_EQ(store.Rows("SELECT h.Code, h.SaleID = s.ID FROM tblTagBandHistory h JOIN tblTagBandList l ON "
                             "l.ID = h.TagBandListID, tblSaleHeader s WHERE s.SaleID = " +
                             QString::number(saleId)),
                  QStringList{c.history + (store.IsPostgreSQL() ? "|true" : "|1")});
    }
}

// A command with no tag names no band: the band listed with an empty name is left alone.
TEST_P(SaleCopy, ATagBandCommandWithoutATagTouchesNoBand)
{
    ASSERT_EQ(store.Exec({"DELETE FROM tblTagBandList", "DELETE FROM tblTagBandHistory",
                          "INSERT INTO tblTagBandList (TagDescription, Handled, IsBlacklisted, Code, Reason) "
                          "VALUES ('', 1, 0, 'A', 'Kept')"}),
              QString());
    for (const char* text : {"x   ", "!"}) {
        SCOPED_TRACE(text);
        const TStoredSale sale = SaleBuilder().Date(9, 5, 0, 10, 3, 2024).Text(19795, text).Media(1, 0).Build(7, 70);
        ASSERT_TRUE(StoreThroughWriter(sale).Written);
        EXPECT_EQ(store.Rows("SELECT TagDescription, Handled, IsBlacklisted, Code FROM tblTagBandList"),
                  QStringList{"|1|0|A"});
        EXPECT_EQ(store.Rows("SELECT count(*) FROM tblTagBandHistory"), QStringList{"0"});
        ASSERT_EQ(store.Exec({"DELETE FROM tblSaleCopy", "DELETE FROM tblSaleHeader"}), QString());
    }
}

// In database mode the import keeps the tag bands in the database; the store's copy of the
// same sale leaves none, so a command is applied, and its history kept, once.
TEST_P(SaleCopy, InDatabaseModeTheStoreLeavesTagBandsToTheImport)
{
    const quint8 mode = SystemSettings().DataMode;
    SystemSettings().DataMode = 1;
    const TStoredSale sale =
        SaleBuilder().Date(9, 5, 0, 10, 3, 2024).Text(19795, "y BAND 17").Media(1, 0).Build(7, 60);
    const bool written = StoreThroughWriter(sale).Written;
    SystemSettings().DataMode = mode;
    ASSERT_TRUE(written);
    EXPECT_EQ(store.Rows("SELECT count(*) FROM tblSaleHeader"), QStringList{"1"}) << "the sale itself is copied";
    EXPECT_EQ(store.Rows("SELECT count(*) FROM tblTagBandList"), QStringList{"0"});
    EXPECT_EQ(store.Rows("SELECT count(*) FROM tblTagBandHistory"), QStringList{"0"});
}

TEST_P(SaleCopy, DrinksGoToTheNewestDrinkLogRowOfTheSale)
{
    site.AddArea(4, "Club", {}, true);
    site.AddCategory(1, false, true);
    site.AddProduct(130, "Lager", 1);
    // Two identity checks for sale 12: the newer one by time was stored first.
    ASSERT_EQ(store.Exec({"INSERT INTO tblDrinkLog (DateTime, RefID, TillID, Drinks) VALUES ('2024-03-10 09:04:00', 12, 7, 0)",
                          "INSERT INTO tblDrinkLog (DateTime, RefID, TillID, Drinks) VALUES ('2024-03-10 08:00:00', 12, 7, 0)"}),
              QString());
    const auto sale = [](quint16 id) {
        return SaleBuilder().Date(9, 5, 0, 10, 3, 2024).Product(130, 2, 400).Media(1, 800).Build(7, id, 4);
    };
    ASSERT_TRUE(StoreThroughWriter(sale(12)).Written) << Logged().join('\n').toStdString();
    EXPECT_EQ(store.Rows("SELECT ID, Drinks FROM tblDrinkLog ORDER BY ID"), (QStringList{"1|2", "2|0"}));
    EXPECT_FALSE(Logged().join('\n').contains(QLatin1String("No Drink Log")));
    // A sale without a check is stored, and says so.
    ASSERT_TRUE(StoreThroughWriter(sale(13)).Written);
    EXPECT_TRUE(Logged().contains(QStringLiteral("No Drink Log found for Terminal 7, DrinkCount 2.000000")));
    EXPECT_EQ(store.Rows("SELECT ID, Drinks FROM tblDrinkLog ORDER BY ID"), (QStringList{"1|2", "2|0"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleCopy, ::testing::Values(StoreEngine::SQLite, StoreEngine::PostgreSQL),
                         StoreEngineName);

TEST(TransferCode, FollowsThePreviousCode)
{
    const struct {
        const char* code;
        const char* next;
    } cases[] = {
        {"T0001", "T0002"}, {"a9", "b0"},   {"az", "ba"},   {"Zz", "AAa"}, {"99", "100"},
        {"zZ9", "aaA0"},    {"A-9", "B-0"}, {"-z", "-a"},   {"--", "1--"}, {"", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FollowingTransferCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.next)) << c.code;
}

} // namespace
