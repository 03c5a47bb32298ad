// Sale intake's services as a site runs them, tills talking to the real program over the
// real link: a member's sale reaches the local store with its recipe deductions and
// postings; a till's priority request is routed by its entry in the local store.

#include "sale_site.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::SaleSite;
using bv::test::Till;

namespace {

const QDateTime kSaleTime(QDate(2024, 3, 10), QTime(9, 5, 0));

// The program's local store, opened beside the running program.
class StoreFile {
public:
    explicit StoreFile(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    }
    ~StoreFile()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    bool Exec(const QString& sql) const
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        return QSqlQuery(db).exec(sql);
    }
    QStringList Rows(const QString& sql) const
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        QSqlQuery q(db);
        QStringList out;
        if (!q.exec(sql))
            return out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join('|');
        }
        return out;
    }

private:
    static inline const QString kName = QStringLiteral("sale_copy_program_store");
};

TEST(SaleCopyProgram, MembersSaleFromATillIsCopiedWithItsRecipeDeductionsAndPostings)
{
    SaleSite site({7});
    CustomerStruct member{};
    member.ID = 2;
    member.MemberID = 900;
    std::strcpy(member.Name, "Ines");
    member.MemberActive = 1;
    member.Balance = 5000;
    member.Points = 100;
    site.WriteTable(&MasterTables::Customers, std::vector<CustomerStruct>{member});
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();

    StoreFile store(site.home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
    for (const char* sql : {"INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (120, 7, 0.5)",
                            "INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (120, 8, 2)",
                            "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 7, 10)",
                            "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 8, 10)"})
        ASSERT_TRUE(store.Exec(QLatin1String(sql))) << sql;

    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    // Three of product 120 for member 900, who pays 3.00 from his balance and 7.50 in cash.
    const QList<SaleEntry> sale{sim::DateEntry(kSaleTime), SaleEntry{SaleCode::ClerkMember, 5, 900},
                                SaleEntry{120, 3, 350}, SaleEntry{SaleCode::Media, 0xFFF5, 300},
                                SaleEntry{SaleCode::Media, 1, 750}};
    ASSERT_TRUE(t.till->Send(12, sale));
    ASSERT_TRUE(test::WaitUntil([&] { return t.till->Acknowledged.contains(12); })) << site.Output().toStdString();
    t.till->Clear();
    ASSERT_TRUE(test::WaitUntil([&] { return !store.Rows("SELECT ID FROM tblSaleHeader").isEmpty(); }))
        << site.Output().toStdString();

    EXPECT_EQ(store.Rows("SELECT SaleID, TillID, LocationID, ClerkID, MemberID FROM tblSaleHeader"),
              QStringList{"12|7|3|5|900"});
    EXPECT_EQ(store.Rows("SELECT PLU, Quantity, LinePrice FROM tblSaleItems"), QStringList{"120|3|1050"});
    EXPECT_EQ(store.Rows("SELECT MediaID, Amount FROM tblSaleMedia ORDER BY ID"),
              (QStringList{"65525|300", "1|750", "9996|0"}));
    EXPECT_EQ(store.Rows("SELECT IngredientID, QOH FROM tblQOH ORDER BY IngredientID"), (QStringList{"7|8.5", "8|4"}));
    EXPECT_EQ(store.Rows("SELECT MemberID, Balance, Points FROM tblCustomer"), QStringList{"900|4700|110.5"});
    EXPECT_TRUE(site.Stop());

    // The member's record in the customer table took the same postings.
    const std::unique_ptr<ListStruct> customers = site.Table(&MasterTables::Customers);
    const auto* stored = reinterpret_cast<const CustomerStruct*>(customers->FindRecord(2));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Balance, 4700);
    EXPECT_DOUBLE_EQ(stored->Points, 110.5);
}

TEST(SaleCopyProgram, TillsPriorityRequestIsRoutedByItsEntry)
{
    SaleSite site({7});
    ASSERT_TRUE(site.Start()) << site.Output().toStdString();
    StoreFile store(site.home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite")));
    ASSERT_TRUE(store.Exec(QStringLiteral("INSERT INTO ExceptionTypes (ID, Name, Type, Msg) VALUES "
                                          "(4660, 'Spill', 5, 'Spill at the bar')")));
    Till t(7, 0);
    ASSERT_TRUE(t.Connect(site.ecmPort)) << site.Output().toStdString();
    t.module->SendMessage(7, QByteArray("F\x34\x12", 3) + "table 4");
    EXPECT_TRUE(test::WaitUntil([&] { return site.Output().contains(QLatin1String("] Priority Message(#4660): Spill at the bar")); }))
        << site.Output().toStdString();
    EXPECT_TRUE(site.Stop());
}

} // namespace
