// Tax to the cent: inclusive and exclusive levels, nett and gross, two levels on one line,
// halves of a cent, and what makes a level charge nothing; threshold rules; media numbers.

#include "objects/sales/media.h"
#include "objects/sales/tax_level.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

struct Level {
    bool inclusive;
    double rate;
    bool gross = false;
    bool active = true;
};

struct TaxCase {
    const char* name;
    std::vector<Level> levels;
    double amount;
    std::vector<std::pair<double, double>> expected; // (inclusive, exclusive) per level
};

TEST(Tax, EachLevelToTheCent)
{
    const TaxCase cases[] = {
        {"inclusive 10% of 11.00", {{true, 10}}, 11.00, {{1.00, 0}}},
        {"exclusive 10% on 10.00", {{false, 10}}, 10.00, {{0, 1.00}}},
        {"inclusive and exclusive on the net price", {{true, 10}, {false, 5}}, 11.00, {{1.00, 0}, {0, 0.50}}},
        {"two inclusive levels share the net price", {{true, 10}, {true, 5}}, 11.50, {{1.00, 0}, {0.50, 0}}},
        {"gross exclusive on the price with its inclusive tax", {{true, 10}, {false, 10, true}}, 11.00, {{1.00, 0}, {0, 1.10}}},
        {"gross inclusive: its rate of the price", {{true, 10, true}, {true, 10}}, 11.00, {{1.10, 0}, {0.90, 0}}},
        {"half a cent rounds up", {{false, 10}}, 0.05, {{0, 0.01}}},
        {"half a cent of a refund rounds away from zero", {{false, 10}}, -0.05, {{0, -0.01}}},
        {"7.5% of 1.00", {{false, 7.5}}, 1.00, {{0, 0.08}}},
        {"just under half a cent rounds down", {{false, 10}}, 0.04, {{0, 0.00}}},
        {"inclusive half a cent", {{true, 10}}, 0.055, {{0.01, 0}}},
        {"an inactive level charges nothing", {{false, 10, false, false}, {false, 5}}, 10.00, {{0, 0}, {0, 0.50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TTaxLevel>> held;
        std::vector<TTaxLevel*> levels;
        for (const Level& l : c.levels) {
            auto t = std::make_unique<TTaxLevel>();
            t->TaxStyle->IncludedInItemPrice = l.inclusive;
            t->Rate = l.rate;
            t->IsGross = l.gross;
            t->Active = l.active;
            levels.push_back(t.get());
            held.push_back(std::move(t));
        }
        const auto taxes = CalculateTaxes(levels, c.amount);
        ASSERT_EQ(taxes.size(), c.expected.size());
        for (std::size_t k = 0; k < taxes.size(); ++k) {
            EXPECT_DOUBLE_EQ(taxes[k].Inclusive, c.expected[k].first) << "level " << k + 1;
            EXPECT_DOUBLE_EQ(taxes[k].Exclusive, c.expected[k].second) << "level " << k + 1;
        }
    }
}

TEST(Tax, ExemptCategoriesAndPriceLevelsAndEmptySlotsChargeNothing)
{
    TTaxLevel level;
    level.Rate = 10;
    level.ActivateSubjects(true, false);
    level.CategoryExceptions->AddStubByID(4);
    level.PriceLevelExceptions->AddStubByID(2);
    const std::vector<TTaxLevel*> levels{&level, nullptr};
    EXPECT_DOUBLE_EQ(CalculateTaxes(levels, 10, 4, 1)[0].Exclusive, 0);
    EXPECT_DOUBLE_EQ(CalculateTaxes(levels, 10, 3, 2)[0].Exclusive, 0);
    EXPECT_DOUBLE_EQ(CalculateTaxes(levels, 10, 3, 1)[0].Exclusive, 1.00);
    EXPECT_DOUBLE_EQ(CalculateTaxes(levels, 10, 3, 1)[1].Exclusive, 0);
}

TEST(Tax, ThresholdRulesKeepTheTaxOnEquality)
{
    TTaxLevel level;
    level.ActivateSubjects(true, false);
    level.CategoryExceptions->AddStubByID(9);
    struct Case {
        const char* rule;
        double threshold;
        std::vector<TTaxItem> items;
        bool cleared;
    };
    const Case cases[] = {
        {"N", 0, {{1, 0, 100, 100}}, false},
        {"L", 10, {{1, 0, 4, 1}, {1, 0, 6, 1}}, false},
        {"L", 10, {{1, 0, 4, 1}, {1, 0, 6.5, 1}}, true},
        {"L", 10, {{1, 0, 10, 1}, {9, 0, 5, 1}}, false}, // exempt items add nothing
        {"G", 10, {{1, 0, 9, 1}}, true},
        {"A", 100, {{1, 0, 1, 100.01}}, true},
        {"B", 100, {{1, 0, 1, 99.99}}, true},
        {"B", 100, {{1, 0, 1, 100}}, false},
        {"l", 10, {{1, 0, 50, 1}}, false}, // letters are exact: lower case is no rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        level.SetThresholdTypeAsChar(c.rule);
        level.MinThreshold = c.threshold;
        EXPECT_EQ(level.ClearThresholdTax(c.items), c.cleared);
    }
}

TEST(Media, NumbersWithAFixedRole)
{
    struct Case {
        int number;
        bool system, tax, inTotal;
    };
    const Case cases[] = {
        {0, true, false, true},        {1, true, false, true},       {2, false, false, true},
        {9996, true, false, true},     {39318, false, false, false}, {50000, false, false, true},
        {50001, true, false, true},    {61453, false, false, true},  {65487, true, false, true},
        {65488, true, true, true},     {65495, true, true, true},    {65496, true, true, false},
        {65503, true, true, false},    {65504, true, false, true},   {65535, true, false, false},
        {70000, true, false, true},
    };
    for (const auto& c : cases) {
        TMedia m;
        m.LogicalID = c.number;
        EXPECT_EQ(m.LogicalSystemRange(), c.system) << c.number;
        EXPECT_EQ(m.IsTaxRange(), c.tax) << c.number;
        EXPECT_EQ(m.IncludedInTotalPrice(), c.inTotal) << c.number;
    }
    TMedia card;
    card.Description = "Visa          #"; // 15 characters
    EXPECT_FALSE(card.IsCreditCardOnTill());
    card.Description += "#";
    EXPECT_TRUE(card.IsCreditCardOnTill());
    card.Description = "Visa";
    card.Option2ExtraDataID = 6;
    EXPECT_TRUE(card.IsCreditCardOnTill());
    card.SetCashTypeAsChar("7");
    EXPECT_EQ(card.GetCashTypeAsChar(), "0");
    card.SetCashTypeAsChar("4");
    EXPECT_TRUE(card.IsCashTypeChange());
}

} // namespace
} // namespace bv
