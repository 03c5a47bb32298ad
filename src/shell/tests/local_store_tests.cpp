// The local store brought to its shape: a new store, a second start, stores of an older
// shape, a table that cannot be brought up and a store of a newer program.

#include "store_fixture.h"

#include <QSqlRecord>

using namespace bv;
using namespace bv::test;

namespace {

const QStringList kTables = {
    "Clerks", "tblTips", "tblTagBandList", "tblTagBandHistory", "tblDrinkLog", "tblTableBackup", "tblTable",
    "tblTableMasterPacket", "tblTableItem", "tblBootLog", "tblSeat", "tblSeatConfigItems", "tblSeatConfig",
    "tblSeatConfigRanges", "tblTakings", "tblClerkClockData", "tblStockFamily", "JobCode", "JobGroup", "JobCodeData",
    "JobGroupData", "JobScheduleData", "ExceptionTypes", "tblPLUFamily", "tblIngredients", "tblTransfer", "tblSaleHeader",
    "tblSaleItems", "tblSaleMedia", "tblSaleCopy", "tblRecipeItems", "tblQOH", "tblTransferItem", "Exceptions", "tblTill",
    "tblGroup", "tblLocation", "tblMedia", "tblCategory", "tblMemberType", "tblClerkType", "tblPLU", "tblPLV",
    "tblReportPeriods", "tblCustomer", "tblTablePacketMemory", "tblLocalKey"};

class LocalStore : public StoreTest {
protected:
    QStringList Tables() const
    {
        return Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                   "AND name <> 'tblLocalStoreVersion' ORDER BY rowid"));
    }
    // Indexed columns of a table, one entry per index.
    QStringList IndexedColumns(const QString& table) const
    {
        QStringList out;
        for (const QString& index : Rows(QStringLiteral("SELECT name FROM pragma_index_list('%1') WHERE origin <> 'pk' "
                                                        "ORDER BY name").arg(table)))
            out << Rows(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(index)).join(',');
        out.sort();
        return out;
    }
    QString ColumnType(const QString& table, const QString& column) const
    {
        const QStringList t = Rows(QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name = '%2'").arg(table, column));
        return t.isEmpty() ? QString() : t.first();
    }
    QStringList Schema() const
    {
        return Rows(QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master "
                                   "WHERE name <> 'sqlite_sequence' ORDER BY name"));
    }
};

TEST_F(LocalStore, AFreshStoreGetsEveryTableWithItsIndexesAndSeedsAndASecondStartChangesNothing)
{
    const TLocalStoreReport first = Upgrade();
    EXPECT_EQ(first.Created, kTables);
    EXPECT_TRUE(first.Upgraded.isEmpty());
    EXPECT_TRUE(first.Failed.isEmpty());
    EXPECT_EQ(Tables(), kTables);
    QSqlDatabase d = Db();
    EXPECT_EQ(LocalStoreVersion(d), 16);

    // The keys: numbered by the store, or kept by number.
    EXPECT_TRUE(Rows("SELECT sql FROM sqlite_master WHERE name = 'tblTips'").first().contains("AUTOINCREMENT"));
    EXPECT_FALSE(Rows("SELECT sql FROM sqlite_master WHERE name = 'Clerks'").first().contains("AUTOINCREMENT"));
    const struct {
        const char* table;
        QStringList indexed;
    } indexes[] = {
        {"Clerks", {}},
        {"tblTips", {"Authorisation", "DateTime", "RefID", "TillID"}},
        {"tblTagBandHistory", {"DateAdded", "TagBandListID"}},
        {"tblBootLog", {"DateTime", "LastClerkID", "TillID"}},
        {"JobCodeData", {"ClerkID", "JobCodeID"}},
        {"tblPLUFamily", {"FamilyID", "PLUID"}},
        {"tblQOH", {"LocationID,IngredientID"}},
        {"tblTransferItem", {"TransferID"}},
    };
    for (const auto& c : indexes)
        EXPECT_EQ(IndexedColumns(c.table), c.indexed) << c.table;
    EXPECT_EQ(Rows("SELECT ID, Description FROM tblSeatConfigItems ORDER BY ID"),
              (QStringList{"1|Section", "2|Row", "3|Seat"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeat"), QStringList{"0"});

    const QStringList before = Schema();
    const TLocalStoreReport second = Upgrade();
    EXPECT_TRUE(second.Created.isEmpty());
    EXPECT_TRUE(second.Upgraded.isEmpty());
    EXPECT_EQ(Schema(), before);
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeatConfigItems"), QStringList{"3"});
    EXPECT_EQ(Rows("SELECT Version, Script FROM tblLocalStoreVersion"), (QStringList{"1|0001_local_store.sql", "2|0002_sale_copy.sql", "3|0003_master_mirror.sql",
                                                                                "4|0004_clerk_logon.sql", "5|0005_table_packets.sql",
                                                                                "8|0008_card_cipher.sql", "16|0016_tip_reversal.sql"}));
}

TEST_F(LocalStore, AStoreOfAnOlderShapeIsUpgradedWithItsValuesKept)
{
    Exec({
        // Clerks without PhoneH and with a shorter Name, clerk 0 among them.
        "CREATE TABLE Clerks (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Address VARCHAR(100))",
        "INSERT INTO Clerks VALUES (0, 'House', 'Back room'), (12, 'Mara', 'Quay 4')",
        // The table number as a whole number.
        "CREATE TABLE tblTips (ID INTEGER PRIMARY KEY AUTOINCREMENT, TableID INTEGER, CardNumber VARCHAR(40))",
        "INSERT INTO tblTips (TableID, CardNumber) VALUES (7, 'x')",
        // The exception type as text.
        "CREATE TABLE ExceptionTypes (ID INTEGER PRIMARY KEY, Name VARCHAR(255), Type VARCHAR(10))",
        "INSERT INTO ExceptionTypes VALUES (4, 'Drawer', '3')",
        // A plain-number key placed last, and a column of an older program.
        "CREATE TABLE tblPLUFamily (FamilyID INTEGER, PLUID INTEGER, Legacy VARCHAR(5), ID INTEGER)",
        "INSERT INTO tblPLUFamily VALUES (5, 1001, 'a', 10), (5, 1002, 'b', 11), (6, 1001, 'c', 12)",
        // A boot log without its TillID index, and an empty seat-part table.
        "CREATE TABLE tblBootLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TIMESTAMP, TillID INTEGER)",
        "CREATE INDEX OldBootDate ON tblBootLog (DateTime)",
        "CREATE TABLE tblSeatConfigItems (ID INTEGER PRIMARY KEY AUTOINCREMENT, Description VARCHAR(40))",
    });

    const TLocalStoreReport report = Upgrade();
    EXPECT_TRUE(report.Failed.isEmpty()) << report.Failed.join(',').toStdString();
    EXPECT_EQ(report.Upgraded, (QStringList{"Clerks", "tblTips", "tblBootLog", "ExceptionTypes", "tblPLUFamily"}));
    EXPECT_EQ(Tables().size(), kTables.size());

    EXPECT_EQ(Rows("SELECT ID, Name, Address, PhoneH IS NULL FROM Clerks ORDER BY ID"),
              (QStringList{"0|House|Back room|1", "12|Mara|Quay 4|1"}));
    EXPECT_EQ(ColumnType("Clerks", "Name"), "VARCHAR(50)"); // sizes of present columns stay
    EXPECT_EQ(Rows("SELECT TableID, typeof(TableID), CardNumber FROM tblTips"), QStringList{"7|real|x"});
    EXPECT_EQ(Rows("SELECT ID, Name, Type, typeof(Type) FROM ExceptionTypes"), QStringList{"4|Drawer|3|integer"});
    EXPECT_EQ(Rows("SELECT ID, FamilyID, PLUID, Legacy FROM tblPLUFamily ORDER BY ID"),
              (QStringList{"10|5|1001|a", "11|5|1002|b", "12|6|1001|c"}));
    EXPECT_TRUE(Rows("SELECT sql FROM sqlite_master WHERE name = 'tblPLUFamily'").first().contains("AUTOINCREMENT"));
    EXPECT_EQ(IndexedColumns("tblPLUFamily"), (QStringList{"FamilyID", "PLUID"}));
    Exec({"INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (7, 1003)"});
    EXPECT_EQ(Rows("SELECT ID FROM tblPLUFamily WHERE FamilyID = 7"), QStringList{"13"});
    EXPECT_EQ(IndexedColumns("tblBootLog"), (QStringList{"DateTime", "LastClerkID", "TillID"})); // its own DateTime index serves
    EXPECT_EQ(Rows("SELECT count(*) FROM tblSeatConfigItems"), QStringList{"0"});
    // No work table or work column is left behind.
    EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name LIKE '%rebuild%' OR sql LIKE '%Temp %'"), QStringList{});
    EXPECT_TRUE(QueuedTexts().join('\n').contains(QLatin1String("] Local store table tblPLUFamily upgraded")));

    const QStringList after = Schema();
    EXPECT_TRUE(Upgrade().Upgraded.isEmpty());
    EXPECT_EQ(Schema(), after);
}

TEST_F(LocalStore, RepeatedOldKeysAreRenumberedAndTheRowsKept)
{
    Exec({"CREATE TABLE tblPLUFamily (ID INTEGER, FamilyID INTEGER, PLUID INTEGER)",
          "INSERT INTO tblPLUFamily VALUES (1, 5, 1001), (1, 5, 1002), (NULL, 6, 1003)"});
    EXPECT_TRUE(Upgrade().Failed.isEmpty());
    EXPECT_EQ(Rows("SELECT FamilyID, PLUID FROM tblPLUFamily ORDER BY PLUID"),
              (QStringList{"5|1001", "5|1002", "6|1003"}));
    EXPECT_EQ(Rows("SELECT count(DISTINCT ID) FROM tblPLUFamily WHERE ID IS NOT NULL"), QStringList{"3"});
}

TEST_F(LocalStore, ATableThatCannotBeBroughtUpIsLoggedAndTheRestGoOn)
{
    // Two rows for one ingredient at one location: the unique index cannot be made.
    Exec({"CREATE TABLE tblQOH (ID INTEGER PRIMARY KEY AUTOINCREMENT, LocationID INTEGER, IngredientID INTEGER, QOH INTEGER)",
          "INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (1, 7, 5), (1, 7, 6)"});
    const TLocalStoreReport report = Upgrade();
    EXPECT_EQ(report.Failed, QStringList{"tblQOH"});
    EXPECT_EQ(Tables().size(), kTables.size());
    EXPECT_TRUE(report.Created.contains(QStringLiteral("tblTransferItem"))); // after the failing one
    EXPECT_EQ(Rows("SELECT QOH FROM tblQOH ORDER BY ID"), (QStringList{"5", "6"}));
    QSqlDatabase d = Db();
    EXPECT_EQ(LocalStoreVersion(d), 0); // tried again next start
    const QStringList logged = QueuedTexts();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QLatin1String("] Exception in FormCreate tblQOH: "))) << logged.first().toStdString();

    Exec({"DELETE FROM tblQOH WHERE QOH = 6"});
    EXPECT_TRUE(Upgrade().Failed.isEmpty());
    EXPECT_EQ(LocalStoreVersion(d), 16);
    EXPECT_EQ(IndexedColumns("tblQOH"), QStringList{"LocationID,IngredientID"});
}

TEST_F(LocalStore, TheSaleCopysCustomerPostingsSurviveTheMirrorsColumns)
{
    Exec({"CREATE TABLE tblCustomer (MemberID INTEGER PRIMARY KEY, Balance INTEGER, Points REAL)",
          "INSERT INTO tblCustomer VALUES (5001, 900, 3.5), (5002, -300, 0)"});
    EXPECT_TRUE(Upgrade().Failed.isEmpty());
    EXPECT_EQ(Rows("SELECT ID IS NULL, MemberID, Balance, Points FROM tblCustomer ORDER BY MemberID"),
              (QStringList{"1|5001|900|3.5", "1|5002|-300|0"}));
    EXPECT_EQ(IndexedColumns("tblCustomer"), (QStringList{"ID", "MemberID"}));
}

TEST_F(LocalStore, AStoreOfANewerProgramIsLeftAsItIs)
{
    Exec({"CREATE TABLE tblLocalStoreVersion (Version INTEGER PRIMARY KEY, Script TEXT NOT NULL, Applied TEXT)",
          "INSERT INTO tblLocalStoreVersion VALUES (99, '0099_later.sql', '')",
          "CREATE TABLE tblTips (ID INTEGER PRIMARY KEY, TableID TEXT)"});
    EXPECT_TRUE(Upgrade().NewerStore);
    EXPECT_EQ(Tables(), QStringList{"tblTips"});
    EXPECT_EQ(ColumnType("tblTips", "TableID"), "TEXT");
}

} // namespace
