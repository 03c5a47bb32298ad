// Captured sales on both engines: rows, the filter's twins (rows without a number kept by both),
// card numbers, the delete that takes items and payments with it, the holder's text form and its
// copy into a sale, and the captured receipt.

#include "money_fixture.h"

#include "objects/sales/captured_sale.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class CapturedSales : public MoneyTest {};

TEST_P(CapturedSales, EveryObjectSurvivesItsTableUnchanged)
{
    TCapturedSaleNew owner;
    owner.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TCapturedSaleNew>("captured sale", [](TCapturedSaleNew& c) { c.ConvertState = csFailed; }),
        RoundTrip<TCapturedSaleNewItem>("captured item", [&](auto& i) { i.Owner = &owner; }),
        RoundTrip<TCapturedSaleNewTransaction>("captured payment", [&](auto& t) {
            t.Owner = &owner;
            t.CardNumber = "4111**1111";
        }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(CapturedSales, StateLettersAndTheReasonOfAnUnprocessedSale)
{
    TCapturedSaleNew c;
    for (const auto& [text, state] : {std::pair{"t", csProcessing}, {"F", csFailed}, {"X", csUnprocessed}, {"", csUnprocessed}}) {
        c.SetConvertStateAsChar(text);
        EXPECT_EQ(c.ConvertState, state) << text;
    }
    c.ConvertState = csUnprocessed;
    c.ValidateReason = "no till";
    c.Save();
    EXPECT_TRUE(c.ValidateReason.isEmpty());
    EXPECT_EQ(Scalar("select ValidateReason from tblCapturedSaleNew where ID = ?", {c.ID}).toString(), "");
    EXPECT_EQ(GetCapturedSalesCount(), 1);
}

TEST_P(CapturedSales, FilterKeepsRowsWithoutANumberInSqlAsInMemory)
{
    QList<int> ids;
    for (const auto& [till, event, failed] : {std::tuple{7, 1, false}, {0, 0, true}, {8, 1, false}}) {
        TCapturedSaleNew c;
        c.SaleNumber = 100 - ids.size();
        c.TillLogicalID = till;
        c.EventLogicalID = event;
        c.LocationLogicalID = 3;
        c.ConvertState = failed ? csFailed : csUnprocessed;
        TCapturedSaleNewTransaction* t = c.GetTransactions().Add();
        t->MediaLogicalID = 2;
        t->CardAuth = till == 8 ? "Z9_1" : "";
        t->CardNumber = till == 7 ? "4111111111111111" : (till == 8 ? "5500000000000004" : "");
        c.Save();
        ids << c.ID;
    }
    using M = TmgrCapturedSaleNew;
    const std::vector<FilterCase<M>> cases = {
        {"IDs", [&](M& m) { m.Flt()->IDList = QString::number(ids[2]); }, {ids[2]}},
        {"failed", [](M& m) { m.Flt()->ConvertFailed = bfFilterYes; }, {ids[1]}},
        {"not failed", [](M& m) { m.Flt()->ConvertFailed = bfFilterNo; }, {ids[0], ids[2]}},
        {"till and the tills without a number", [](M& m) { m.Flt()->TillLogicalID = 7; }, {ids[0], ids[1]}},
        {"event", [](M& m) { m.Flt()->EventLogicalID = 1; }, {ids[0], ids[1], ids[2]}},
        {"location", [](M& m) { m.Flt()->LocationLogicalID = 4; }, {}},
        {"card authorisation", [](M& m) { m.Flt()->CardAuth = "9_"; }, {ids[2]}},
        {"full card number by its masked form", [](M& m) { m.Flt()->CardNumber = "4111 1111 1111 1111"; }, {ids[0]}},
        {"part of a card number", [](M& m) { m.Flt()->CardNumber = "0004"; }, {ids[2]}},
        {"a hidden digit is never found", [](M& m) { m.Flt()->CardNumber = "41111111"; }, {}},
    };
    CheckFilter<M>(cases, [](const TCapturedSaleNew& c) { return c.ID; });

    TmgrCapturedSaleNew list;
    list.Load();
    list.SortBySaleNumber();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(0)->SaleNumber, 98);
    EXPECT_EQ(list.GetItem(2)->SaleNumber, 100);
}

TEST_P(CapturedSales, CardNumberIsMaskedAndTheDeleteTakesTheLinesWithIt)
{
    TCapturedSaleNew c;
    c.SaleNumber = 55;
    c.GetItems().Add()->StockPLU = 101;
    TCapturedSaleNewTransaction* t = c.GetTransactions().Add();
    t->CardNumber = "5500000000000004";
    c.Save();
    EXPECT_EQ(Scalar("select CardNumber from tblCapturedSaleNewTransaction where ID = ?", {t->ID}).toString(), "5500********0004");
    TCapturedSaleNew back;
    back.ID = c.ID;
    back.Load();
    EXPECT_EQ(back.GetTransactions().GetItem(0)->CardNumberDecryted(), "5500000000000004");

    back.SetRemoved();
    EXPECT_TRUE(back.Save());
    EXPECT_EQ(Count("tblCapturedSaleNew"), 0);
    EXPECT_EQ(Count("tblCapturedSaleNewItem"), 0);
    EXPECT_EQ(Count("tblCapturedSaleNewTransaction"), 0);
}

TEST_P(CapturedSales, HolderTextFormAndItsCopyIntoASale)
{
    EXPECT_EQ(Char20AsString(StringAsChar20("abcdefghijklmnopqrstuvwxy")), "abcdefghijklmnopqrst");
    EXPECT_EQ(Char20AsString(StringAsChar20("abc")), "abc");

    TCapturedSale holder;
    holder.SetSaleItemData("1;2;3;4.5;9#7;8;9;x;2");
    ASSERT_EQ(holder.Items.size(), 2u);
    EXPECT_EQ(holder.Items[0].PLU, 2);
    EXPECT_EQ(holder.Items[0].PriceLevelID, 3);
    EXPECT_EQ(holder.Items[0].Quantity, 4.5);
    EXPECT_EQ(holder.Items[0].LinePrice, 9);
    EXPECT_EQ(holder.Items[1].Quantity, 0) << "a field that is no number reads as 0";
    holder.SetSaleTransactionData("1;12.5;0;4");
    EXPECT_EQ(holder.Sale.LastFourth, 4);
    TCapturedSale empty;
    empty.SetSaleItemData("");
    EXPECT_EQ(empty.Items.size(), 1u);

    Run("insert into tblTill (LogicalID, Description) values (7, 'Bar')");
    Run("insert into tblStock (PLU, Description) values (2, 'Lager')");
    TMedia cash;
    cash.LogicalID = 1;
    cash.Description = "Cash";
    cash.Save();
    holder.SetSale(0, 31, QDateTime(QDate(2026, 6, 5), QTime(20, 0)), 7, 0, 0, 4, "note");
    TSale sale;
    holder.CopyToSale(sale);
    EXPECT_EQ(sale.SaleNumber, 31);
    EXPECT_NE(sale.TillID, 0);
    ASSERT_EQ(sale.GetItems().GetCount(), 2);
    EXPECT_EQ(sale.GetItems().GetItem(0)->UnitPrice, 2);
    EXPECT_EQ(sale.GetItems().GetItem(0)->StockDescription, "Lager");
    EXPECT_EQ(sale.GetItems().GetItem(1)->UnitPrice, 0) << "quantity 0 gives unit price 0";
    EXPECT_EQ(sale.GetTransactions().GetItem(0)->Media->ID, cash.ID);
}

TEST_P(CapturedSales, ReceiptEndsWithTheChangeOfWhatWasOverOrShort)
{
    TMedia cash;
    cash.LogicalID = 1;
    cash.Description = "Cash";
    cash.Save();
    TCapturedSaleNew c;
    c.SaleNumber = 12;
    c.TillLogicalID = 3;
    c.SaleDate = QDateTime(QDate(2026, 6, 5), QTime(20, 15));
    TCapturedSaleNewItem* item = c.GetItems().Add();
    item->StockPLU = 555;
    item->Quantity = 2.5;
    item->Price = 10;
    TCapturedSaleNewTransaction* t = c.GetTransactions().Add();
    t->MediaLogicalID = 1;
    t->Amount = 12;
    TSaleReceipt receipt;
    c.WriteReceipt(receipt);
    EXPECT_EQ(receipt.value(0), "Sale# 12  (Terminal 3)");
    EXPECT_EQ(receipt.value(3), "      PLU Number : 555");
    EXPECT_EQ(receipt.value(4), "         2.5000 @ $4.00   $10.00");
    EXPECT_TRUE(receipt.contains("      Change              $2.00"));
    t->Amount = 8;
    c.WriteReceipt(receipt);
    EXPECT_TRUE(receipt.contains("      Change             -$2.00"));

    TSaleReceipt lines;
    lines.AddChange(0);
    lines.AddClerk(0, "nobody");
    EXPECT_TRUE(lines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CapturedSales, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
