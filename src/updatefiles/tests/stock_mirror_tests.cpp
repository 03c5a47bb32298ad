// Stock in the local store: ingredients, transfers and stock takes applied to the
// quantities on hand, recipe deductions and expansions with their fractions, lines and
// transfers with the ids of their own inserts.

#include "mirror_fixture.h"
#include "updatefiles/stock_mirror.h"

using namespace bv;
using namespace bv::test;

namespace {

// Ingredient 7 holds 46 at location 3 and 10 at location 2; product 40's recipe uses 0.5
// of ingredient 7 and 1.5 of ingredient 8.
class StockMirrorTest : public MirrorTest {
protected:
    void SetUp() override
    {
        MirrorTest::SetUp();
        Exec({"INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, 7, 46), (2, 7, 10), (2, 8, 4)",
              "INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (40, 7, 0.5), (41, 8, 1.5)"});
    }
    QStringList Stock() const
    {
        return Rows("SELECT LocationID, IngredientID, QOH FROM tblQOH ORDER BY LocationID, IngredientID");
    }
    static TTransferLine Line(qint32 ingredient, double quantity)
    {
        TTransferLine l;
        l.Valid = 1;
        l.IngredientID = ingredient;
        l.Quantity = quantity;
        return l;
    }
};

TEST_F(StockMirrorTest, TransfersAndStockTakesMoveTheQuantitiesOnHand)
{
    zTransferStruct move;
    move.FromLocationID = 2;
    move.ToLocationID = 3;
    TTransferLine five = Line(7, 5);
    ASSERT_TRUE(SQLMirrorTransferQOH(db, move, five));
    move.FromLocationID = 2;
    move.ToLocationID = 5; // no row there yet: it starts at the moved quantity
    ASSERT_TRUE(SQLMirrorTransferQOH(db, move, five));
    EXPECT_EQ(Stock(), (QStringList{"2|7|0", "2|8|4", "3|7|51", "5|7|5"}));

    zTransferStruct take;
    take.Stocktake = 1;
    take.FromLocationID = 3;
    TTransferLine counted = Line(7, 40);
    Exec({"UPDATE tblQOH SET QOH = 46 WHERE LocationID = 3"});
    ASSERT_TRUE(SQLMirrorTransferQOH(db, take, counted));
    EXPECT_EQ(counted.Variance, -6);
    EXPECT_EQ(SQLReadQOH(db, take, counted), 40);

    // A delete takes the one row of that location and ingredient.
    ASSERT_TRUE(SQLSetQOH(db, 2, 8, 0, true));
    EXPECT_EQ(Stock(), (QStringList{"2|7|0", "3|7|40", "5|7|5"}));
    ASSERT_TRUE(SQLAdjustQOH(db, 2, 7, -2.25, false));
    EXPECT_EQ(Stock()[0], "2|7|-2.25");
}

TEST_F(StockMirrorTest, RecipeDeductionsKeepFractions)
{
    EXPECT_TRUE(SQLDeductRecipeQOH(db, 2, 3, 40));
    EXPECT_EQ(Stock()[2], "3|7|45");
    EXPECT_TRUE(SQLDeductRecipeQOH(db, 3, 3, 40));
    EXPECT_EQ(Stock()[2], "3|7|43.5");
    EXPECT_FALSE(SQLDeductRecipeQOH(db, 1, 3, 99)) << "no recipe: no row changed";
    EXPECT_FALSE(SQLDeductRecipeQOH(db, 1, 9, 40)) << "no rows at the location: none made";
    EXPECT_EQ(Stock().size(), 3);
}

TEST_F(StockMirrorTest, ExpansionMultipliesWithoutCutting)
{
    zTransferStruct t;
    t.ID = 77;
    struct {
        const char* Multiplier;
        float Sold;
        double Expected;
    } cases[] = {{" 3 ", 2, 9}, {"x", 2, 3}, {"", 0.5f, 0.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Multiplier);
        std::vector<std::unique_ptr<TTransferLine>> lines;
        ASSERT_TRUE(SQLExpandRecipeItems(db, {c.Sold, 41, 2, QString::fromLatin1(c.Multiplier)}, t, lines));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Quantity, c.Expected);
        EXPECT_EQ(lines[0]->IngredientID, 8);
        EXPECT_EQ(lines[0]->TransferID, 77);
        EXPECT_EQ(lines[0]->Valid, 1);
        EXPECT_EQ(lines[0]->ID, 0);
    }
}

TEST_F(StockMirrorTest, TransfersAndLinesGetTheIdsOfTheirOwnInserts)
{
    zTransferStruct a;
    a.Live = 1;
    a.DateTime = QDateTime(QDate(2009, 3, 2), QTime(7, 5));
    a.ToLocationID = 3;
    a.Code = kAwkwardName;
    a.Notes = QStringLiteral("Delivery; \"urgent\"");
    zTransferStruct b = a;
    a.ID = SQLMirrorTransfer(db, a);
    b.ID = SQLMirrorTransfer(db, b);
    ASSERT_NE(a.ID, 0);
    ASSERT_NE(b.ID, 0);
    EXPECT_NE(a.ID, b.ID);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Notes, DateTime FROM tblTransfer WHERE ID = %1").arg(a.ID)),
              QStringList{QStringLiteral("%1|Delivery; \"urgent\"|2009-03-02 07:05:00.000").arg(QLatin1String(kAwkwardName))});

    TTransferLine line = Line(7, 2.5);
    line.TransferID = a.ID;
    ASSERT_TRUE(SQLMirrorTransferItem(db, line));
    ASSERT_NE(line.ID, 0);
    line.Quantity = 3;
    ASSERT_TRUE(SQLMirrorTransferItem(db, line));
    EXPECT_EQ(Rows("SELECT ID, TransferID, IngredientID, Quantity FROM tblTransferItem"),
              QStringList{QStringLiteral("%1|%2|7|3").arg(line.ID).arg(a.ID)});

    TTransferLine invalid;
    ASSERT_TRUE(SQLMirrorTransferItem(db, invalid)) << "an invalid new line sends nothing";
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransferItem"), QStringList{"1"});

    a.Live = 0;
    EXPECT_EQ(SQLMirrorTransfer(db, a), a.ID);
    EXPECT_EQ(Rows("SELECT ID FROM tblTransfer"), QStringList{QString::number(b.ID)});
    EXPECT_EQ(Rows("SELECT count(*) FROM tblTransferItem"), QStringList{"0"}) << "the lines go with it";
}

TEST_F(StockMirrorTest, IngredientsMirrorAndADeletedOneGoesByItsFormerId)
{
    IngredientStruct i{7, kAwkwardName, 0.123456, "can", 12, "tray", 0};
    ASSERT_TRUE(SQLMirrorIngredient(db, i, 0));
    i.Cost = 0.5;
    ASSERT_TRUE(SQLMirrorIngredient(db, i, 0));
    EXPECT_EQ(Rows("SELECT ID, Name, Cost, UnitLabel, TransferUnits, TransferLabel FROM tblIngredients"),
              QStringList{QStringLiteral("7|%1|0.5|can|12|tray").arg(QLatin1String(kAwkwardName))});
    i.Deleted = 1;
    ASSERT_TRUE(SQLMirrorIngredient(db, i, 7));
    EXPECT_TRUE(Rows("SELECT ID FROM tblIngredients").isEmpty());
}

TEST_F(StockMirrorTest, AFailedReadIsZeroAndLogged)
{
    Exec({"DROP TABLE tblQOH"});
    Logged();
    zTransferStruct t;
    t.FromLocationID = 3;
    EXPECT_EQ(SQLReadQOH(db, t, Line(7, 1)), 0);
    EXPECT_FALSE(SQLAdjustQOH(db, 3, 7, 1, false));
    const QStringList lines = Logged();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("SQLReadQOH, tblQOH: "));
    EXPECT_TRUE(lines[1].contains("SQLAdjustQOH, tblQOH: "));
}

} // namespace
