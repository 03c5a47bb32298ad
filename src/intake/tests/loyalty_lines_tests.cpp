// The loyalty sale made of the import's line records: order, signs, amounts and texts.

#include "intake/loyalty_lines.h"

#include <gtest/gtest.h>

using namespace bv;

namespace {

TRBSaleObjectStruct Line(qint32 id, qint32 amount, double quantity = 1, const QString& text = {}, qint32 level = 0)
{
    TRBSaleObjectStruct r;
    r.ID = id;
    r.Amount = amount;
    r.Qty = quantity;
    r.Text = text;
    r.PriceLevel = level;
    return r;
}

TEST(LoyaltyLines, ProductsComeFirstThenAdjustmentsWithTheirAmountsTurned)
{
    SaleImportState lines;
    lines.SaleLines = {Line(120, 1050, 3, QStringLiteral("No\tice\r\n"), 2), Line(800, 0, 1, QStringLiteral("Table\x01 4"))};
    TRBSaleObjectStruct adjustment = Line(kAdjustmentLineFFFD, 150, 1, {}, 2);
    adjustment.EntryCode = 0xFFFD;
    lines.AdjustmentLines = {adjustment, Line(kAdjustmentLineZero, -20)};
    lines.TaxLines = {Line(0xFFD0, 95)};
    VLSSale2 sale;
    sale.SaleItems.resize(5); // whatever the sale held before
    CopyIntoLoyaltySale(lines, sale);

    const struct {
        std::uint32_t id;
        double qty, total;
        QString text;
        std::uint32_t level;
    } items[] = {
        {120, 3, 10.50, QStringLiteral("Noice"), 2},
        {800, 1, 0, QStringLiteral("Table 4"), 0},
        {19496, 1, -1.50, QString(), 2},
        {19497, 1, 0.20, QString(), 0},
    };
    ASSERT_EQ(sale.SaleItems.size(), std::size(items));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const VLSSaleItemFractional& got = sale.SaleItems[i];
        EXPECT_EQ(got.ID, items[i].id) << i;
        EXPECT_DOUBLE_EQ(got.Qty, items[i].qty) << i;
        EXPECT_DOUBLE_EQ(got.LineTotal, items[i].total) << i;
        EXPECT_EQ(got.StringData, items[i].text) << i;
        EXPECT_EQ(got.Misc2, items[i].level) << i;
        EXPECT_EQ(got.Misc1, 0u) << i; // the entry code goes nowhere
        EXPECT_EQ(got.Misc3, 0) << i;
    }
    ASSERT_EQ(sale.TaxItems.size(), 1u);
    EXPECT_EQ(sale.TaxItems[0].ID, 0xFFD0u);
    EXPECT_DOUBLE_EQ(sale.TaxItems[0].Amount, 0.95);
}

TEST(LoyaltyLines, TendersKeepTheirCardTextsOnlyWhereTheyHaveThem)
{
    SaleImportState lines;
    TRBSaleObjectStruct card = Line(3, 2045);
    card.CardNumber = QStringLiteral("123456\x7f******7890");
    card.HasCardExpiry = true;
    card.CardAuth = QStringLiteral("A\x1b" "B12");
    card.TipAmount = 150;
    card.DrawerIndex = 2;
    lines.TenderLines = {card, Line(1, 500)};
    VLSSale2 sale;
    CopyIntoLoyaltySale(lines, sale);
    ASSERT_EQ(sale.Tenders.size(), 2u);
    EXPECT_EQ(sale.Tenders[0].ID, 3u);
    EXPECT_DOUBLE_EQ(sale.Tenders[0].Amount, 20.45);
    EXPECT_EQ(sale.Tenders[0].CardNumber, QStringLiteral("123456******7890"));
    EXPECT_TRUE(sale.Tenders[0].CardExpiry.isEmpty()) << "the expiry is never kept";
    EXPECT_EQ(sale.Tenders[0].CardAuth, QStringLiteral("AB12"));
    EXPECT_DOUBLE_EQ(sale.Tenders[0].TipAmount, 1.50);
    EXPECT_EQ(sale.Tenders[0].DrawerIndex, 2u);
    EXPECT_TRUE(sale.Tenders[1].CardNumber.isEmpty() && sale.Tenders[1].CardExpiry.isEmpty() &&
                sale.Tenders[1].CardAuth.isEmpty());
    EXPECT_TRUE(sale.SaleItems.empty());
}

TEST(LoyaltyLines, OnlyCodesFromBlankToTildeArePrintable)
{
    EXPECT_EQ(StripNonPrintable(QString::fromLatin1("a\0b\x1f~\x7f\x80\xe9 z", 10)), QStringLiteral("ab~ z"));
}

} // namespace
