// The master tables' SQL copy: each kind of record inserted, updated in place, deleted by
// its former id and emptied, texts stored exactly; products, price levels and customers
// row by row; a whole table mirrored again in one transaction; a missing table.

#include "core/list_struct.h"
#include "mirror_fixture.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/mirror_op.h"

#include <functional>

using namespace bv;
using namespace bv::test;

namespace {

// One simple mirror: saves a record (id, name; id 0 deletes `former`), the table, the
// columns read back after ID and Description/Name, and the whole-table delete.
struct TSimpleCase {
    const char* Table;
    const char* Columns; // compared after "ID"
    std::function<bool(QSqlDatabase&, quint16 id, const char* name, quint32 former)> Save;
    const char* Extra; // the columns after the name, as read back
    bool (*DeleteAll)(QSqlDatabase&);
};

std::vector<TSimpleCase> SimpleCases()
{
    return {
        {"tblTill", "Description",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             TillStruct r{};
             r.Number = id;
             Text(r.Name, name);
             return SQLMirrorTill(db, r, former);
         },
         "", SQLDeleteAllTills},
        {"tblGroup", "Description",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             GroupStruct r{};
             r.ID = id;
             Text(r.Name, name);
             return SQLMirrorGroup(db, r, former);
         },
         "", SQLDeleteAllGroups},
        {"tblLocation", "Description",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             AreaStruct r{};
             r.ID = id;
             Text(r.Name, name);
             return SQLMirrorLocation(db, r, former);
         },
         "", SQLDeleteAllLocations},
        {"tblMedia", "Description",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             MediaStruct r{};
             r.ID = id;
             Text(r.Name, name);
             return SQLMirrorMedia(db, r, former);
         },
         "", SQLDeleteAllMedia},
        {"tblMemberType", "Name",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             MemberTypeStruct r{};
             r.ID = id;
             Text(r.Name, name);
             return SQLMirrorMemberType(db, r, former);
         },
         "", SQLDeleteAllMemberTypes},
        {"tblCategory", "Description, GroupID, Instruction",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             CategoryStruct r{};
             r.ID = id;
             r.GroupID = 4;
             r.Instruction = 1;
             Text(r.Name, name);
             return SQLMirrorCategory(db, r, former);
         },
         "|4|1", SQLDeleteAllCategories},
        {"tblClerkType", "Description, HourlyRate, Color",
         [](QSqlDatabase& db, quint16 id, const char* name, quint32 former) {
             ClerkTypeStruct r{};
             r.ID = id;
             Text(r.Name, name);
             const double rate = 12.5;
             std::memcpy(reinterpret_cast<char*>(&r) + 192, &rate, sizeof rate);
             std::strcpy(reinterpret_cast<char*>(&r) + 200, "Teal");
             return SQLMirrorClerkType(db, r, former);
         },
         "|12.5|Teal", +[](QSqlDatabase& db) { return QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblClerkType")); }},
    };
}

TEST_F(MirrorTest, SimpleMirrorsInsertUpdateDeleteByFormerIdAndEmpty)
{
    for (const TSimpleCase& c : SimpleCases()) {
        SCOPED_TRACE(c.Table);
        const QString select = QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID").arg(QLatin1String(c.Columns),
                                                                                       QLatin1String(c.Table));
        ASSERT_TRUE(c.Save(db, 12, "Front", 0));
        ASSERT_TRUE(c.Save(db, 13, "Back", 0));
        EXPECT_EQ(Rows(select), (QStringList{"12|Front" + QString(c.Extra), "13|Back" + QString(c.Extra)}));
        // Saved again: the row changes in place, the name stored exactly.
        ASSERT_TRUE(c.Save(db, 12, kAwkwardName, 0));
        EXPECT_EQ(Rows(select), (QStringList{"12|" + QLatin1String(kAwkwardName) + c.Extra, "13|Back" + QString(c.Extra)}));
        ASSERT_TRUE(c.Save(db, 0, "", 12));
        EXPECT_EQ(Rows(select), QStringList{"13|Back" + QString(c.Extra)});
        ASSERT_TRUE(c.Save(db, 0, "", 99)) << "a delete that finds no row is no failure";
        ASSERT_TRUE(c.DeleteAll(db));
        EXPECT_TRUE(Rows(select).isEmpty());
        EXPECT_TRUE(c.DeleteAll(db)) << "an empty table empties";
    }
    EXPECT_TRUE(Logged().isEmpty()) << Logged().join('\n').toStdString();
}

TEST_F(MirrorTest, ProductRowHoldsEveryLevelAndKeyZeroDeletesTheFormerId)
{
    ProdStruct p{};
    p.ID = 40;
    Text(p.Name, "Pale Ale");
    p.Category = 3;
    Text(p.Codes, "9300;9301");
    for (int n = 0; n < 50; ++n)
        p.Prices[n] = 100 * (n + 1);
    p.Prices[2] = 100000000;
    p.Cost = 175;
    ASSERT_TRUE(SQLMirrorPLU(db, p, 0));
    p.Prices[0] = 650;
    ASSERT_TRUE(SQLMirrorPLU(db, p, 0));
    QStringList expected{"40", "Pale Ale", "3", "9300;9301", "650", "200", "100000000"};
    for (int n = 4; n <= 50; ++n)
        expected << QString::number(100 * n);
    expected << "175";
    QString columns = QStringLiteral("ID, Description, CategoryID, Barcode");
    for (int n = 1; n <= 50; ++n)
        columns += QStringLiteral(", PLV%1").arg(n);
    EXPECT_EQ(Rows("SELECT " + columns + ", Cost FROM tblPLU"), QStringList{expected.join('|')});

    ProdStruct other = p;
    other.ID = 41;
    ASSERT_TRUE(SQLMirrorPLU(db, other, 0));
    ProdStruct gone{};
    ASSERT_TRUE(SQLMirrorPLU(db, gone, 40));
    EXPECT_EQ(Rows("SELECT ID FROM tblPLU"), QStringList{"41"});
}

TEST_F(MirrorTest, AllPriceLevelsWithoutNamesAndADiscountType)
{
    ListStruct names(QString(), 501, sizeof(PriceLevelNameStruct), 0, QString(), true, {0, 2});
    ListStruct discounts(QString(), 21, sizeof(DiscountTypeStruct), 0, QString(), true, {0, 2});
    DiscountTypeStruct d{};
    d.ID = 4;
    Text(d.Name, "Staff");
    d.Percentage = 12.5;
    d.PriceLevel = 2;
    ASSERT_TRUE(discounts.AddRecord(&d));
    ASSERT_TRUE(SQLMirrorAllPLV(db, &names, &discounts));

    QStringList expected;
    for (int n = 1; n <= 50; ++n)
        expected << QStringLiteral("%1|Price Level %1|0|0|0").arg(n);
    expected << "499|Open|0|0|0" << "500|Zero|0|0|0" << "504|Staff|0|12.5|2";
    EXPECT_EQ(Rows("SELECT ID, Description, Alias, Percentage, PLV FROM tblPLV ORDER BY ID"), expected);
}

TEST_F(MirrorTest, NegativeAliasKeepsTheStoredAliasAndInsertsZero)
{
    ASSERT_TRUE(SQLMirrorPLV(db, "Happy hour", 7, 3, 0, 0, 0));
    ASSERT_TRUE(SQLMirrorPLV(db, "Late", -1, 3, 0, 5, 1));
    ASSERT_TRUE(SQLMirrorPLV(db, "Early", -1, 4, 0, 0, 0));
    EXPECT_EQ(Rows("SELECT ID, Description, Alias, Percentage, PLV FROM tblPLV ORDER BY ID"),
              (QStringList{"3|Late|7|5|1", "4|Early|0|0|0"}));
    ASSERT_TRUE(SQLMirrorPLV(db, "", 0, 0, 3, 0, 0));
    EXPECT_EQ(Rows("SELECT ID FROM tblPLV"), QStringList{"4"});
}

TEST_F(MirrorTest, CustomerRowAdoptsTheSalesPostingsAndTheSettersInsertNothing)
{
    // A sale posted to member 5001 before the record was mirrored.
    Exec({"INSERT INTO tblCustomer (MemberID, Balance, Points) VALUES (5001, 900, 3.5)"});
    CustomerStruct c{};
    c.ID = 8;
    Text(c.Name, kAwkwardName);
    Text(c.Address, "1 Quay St");
    Text(c.PhoneH, "555 1000");
    Text(c.PhoneW, "555 2000");
    c.MemberID = 5001;
    c.MemberActive = 1;
    c.Points = 12.25;
    c.MemberType = 2;
    c.AccountActive = 1;
    c.Limit = -50000;
    c.Balance = -300;
    ASSERT_TRUE(SQLMirrorCustomer(db, c, 0));
    ASSERT_TRUE(SQLMirrorCustomer(db, c, 0));
    const QString select = QStringLiteral("SELECT ID, Name, Address, PhoneH, PhoneW, MemberID, MemberActive, Points, "
                                          "MemberType, AccountActive, \"Limit\", Balance FROM tblCustomer");
    EXPECT_EQ(Rows(select), QStringList{QStringLiteral("8|%1|1 Quay St|555 1000|555 2000|5001|1|12.25|2|1|-50000|-300")
                                            .arg(QLatin1String(kAwkwardName))});

    EXPECT_TRUE(SQLSetCustomerPoints(db, 5001, 20.5));
    EXPECT_TRUE(SQLSetCustomerBalance(db, 5001, 1250));
    EXPECT_TRUE(SQLSetCustomerBalance(db, 7777, 10)) << "no row: nothing changes, still done";
    EXPECT_EQ(Rows("SELECT ID, Points, Balance FROM tblCustomer ORDER BY ID"), QStringList{"8|20.5|1250"});

    CustomerStruct gone{};
    ASSERT_TRUE(SQLMirrorCustomer(db, gone, 8));
    EXPECT_TRUE(Rows(select).isEmpty());
}

TEST_F(MirrorTest, RemirroringATableIsOneTransaction)
{
    TillStruct t{};
    t.Number = 1;
    Text(t.Name, "Bar");
    ASSERT_TRUE(SQLMirrorTill(db, t, 0));
    // The second record fails (the table refuses it): the old rows stay.
    Exec({"CREATE TRIGGER refuse BEFORE INSERT ON tblTill WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    const auto mirrorAll = [&](std::initializer_list<quint16> ids) {
        return SQLRemirrorTable(db, SQLDeleteAllTills, [&] {
            for (quint16 id : ids) {
                TillStruct r{};
                r.Number = id;
                Text(r.Name, "Till");
                if (!SQLMirrorTill(db, r, 0))
                    return false;
            }
            return true;
        });
    };
    EXPECT_FALSE(mirrorAll({2, 3}));
    EXPECT_EQ(Rows("SELECT ID, Description FROM tblTill"), QStringList{"1|Bar"});
    EXPECT_EQ(Logged().filter("SQLMirrorTill, tblTill: ").size(), 1);
    EXPECT_TRUE(mirrorAll({2, 4}));
    EXPECT_EQ(Rows("SELECT ID FROM tblTill ORDER BY ID"), (QStringList{"2", "4"}));
}

TEST_F(MirrorTest, AMissingTableAnswersFalseWithOneLogLine)
{
    Exec({"DROP TABLE tblMedia"});
    Logged();
    MediaStruct m{};
    m.ID = 3;
    Text(m.Name, "Cash");
    EXPECT_FALSE(SQLMirrorMedia(db, m, 0));
    const QStringList lines = Logged();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("SQLMirrorMedia, tblMedia: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("no such table")) << lines[0].toStdString();
    // The other tables go on.
    GroupStruct g{};
    g.ID = 1;
    EXPECT_TRUE(SQLMirrorGroup(db, g, 0));
}

} // namespace
