// Key data, multi keys, next keys and the keypad picture's grids, without the form.

#include "core/record_defaults.h"
#include "keypad/key_painter.h"
#include "keypad/key_types.h"
#include "keypad/keypad_grid.h"

#include <gtest/gtest.h>
#include <memory>

namespace bv {
namespace {

std::unique_ptr<KeypadStruct> NewKeypad(int kind)
{
    auto k = std::make_unique<KeypadStruct>();
    InitNewKeypadRecord(*k, nullptr);
    k->ID = 1;
    k->Kind = quint8(kind);
    ClearKeypadKeys(*k);
    return k;
}

TEST(KeyData, EditorsEncodeAsTheTerminalReadsThem)
{
    auto pad = NewKeypad(7);
    KeypadKeyStruct& key = pad->Keys[10];

    ApplyKeyTypeDefaults(key, 6, false);
    EXPECT_EQ(key.Data2, 99) << "No sale";
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("No sale"));
    EditAccountPrompt(key, QStringLiteral("No sale"));
    EXPECT_EQ(key.Data2, 0) << "the prompt read as a whole number";

    ApplyKeyTypeDefaults(key, 35, false);
    EXPECT_EQ(key.Data2, 110);
    EXPECT_EQ(KeyCaption(key), QStringLiteral("Down"));
    ApplyRoundingMode(key, 3, QStringLiteral("10"));
    EXPECT_EQ(key.Data2, 10);
    ApplyRoundingMode(key, 1, QStringLiteral("10"));
    EXPECT_EQ(key.Data2, 0);

    ApplyKeyTypeDefaults(key, 7, false);
    EXPECT_EQ(key.Data2, 65280);
    SetActiveForTables(key, true);
    EXPECT_EQ(key.Data2, 65281);
    SetNextKey(*pad, key, 7);
    EXPECT_EQ(key.Data2, 7 * 256 + 3);
    ClearNextKey(*pad, key);
    EXPECT_EQ(key.Data2, 65280 + 3) << "the flags stay while a new next key is recorded";

    ApplyKeyTypeDefaults(key, 18, false);
    SetPriceLevel(key, 1);
    SetPriceLevelMode(key, 3);
    EXPECT_EQ(key.Data2, 2001);
    SetPriceLevel(key, 500);
    EXPECT_EQ(key.Data2, 2500);

    ApplyKeyTypeDefaults(key, 30, false);
    const std::pair<const char*, int> rates[] = {{"1.5", 31500}, {"12.5", 21250}, {"1234.5", 1234}};
    for (const auto& [text, data] : rates) {
        ASSERT_TRUE(EditExchangeRate(key, QString::fromLatin1(text)));
        EXPECT_EQ(key.Data2, data) << text;
    }
    EXPECT_FALSE(EditExchangeRate(key, QStringLiteral("x")));
    EXPECT_EQ(key.Data2, 1234) << "a rate that is no number leaves the data";

    EditDiscountAmount(key, QStringLiteral("10.25"));
    EXPECT_EQ(key.Amount, 1025);
    EditDiscountAmount(key, QStringLiteral("abc"));
    EXPECT_EQ(key.Amount, 0);

    ApplyKeyTypeDefaults(key, 249, false);
    SetReportBit(key, 0x0004, true);
    SetReportBit(key, 0x0001, true);
    SetReportBit(key, 0x0100, true);
    EXPECT_EQ(key.Data2, 0x0101);

    SetKeyCaption(key, QString(45, QLatin1Char('A')));
    EXPECT_EQ(KeyCaption(key).size(), 40);
    EXPECT_EQ(key.Amount, 0) << "the field after the caption is untouched";

    ApplyKeyTypeDefaults(key, 253, false);
    EditOOString(key, QStringLiteral("00"));
    EXPECT_EQ(key.Data2, 255);
    ApplyKeyTypeDefaults(key, 27, false);
    EditOOString(key, QStringLiteral("12ab"));
    EXPECT_EQ(key.Data2, 12);
    EditOOString(key, QStringLiteral("ab"));
    EXPECT_EQ(key.Data2, 12) << "a text without a leading number leaves the data";
}

TEST(KeyData, ChoosingATypeSetsItsLookAndClearsTheDataAndKeypadEntryOff)
{
    auto pad = NewKeypad(1);
    KeypadKeyStruct& key = pad->Keys[3];
    key.Data2 = 77;
    key.Group = 0x83;
    SetKeyPrompt(key, QStringLiteral("kept"));
    ApplyKeyTypeDefaults(key, 3, false);
    EXPECT_EQ(key.Type, 3);
    EXPECT_EQ(KeyCaption(key), QStringLiteral("PLU"));
    EXPECT_EQ(key.Colour, 119);
    EXPECT_EQ(key.FontSize, 8);
    EXPECT_EQ(key.Bold, 0);
    EXPECT_EQ(key.Data2, 0);
    EXPECT_EQ(key.Group, 0x03);
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("Enter PLU"));
    ApplyKeyTypeDefaults(key, 5, false);
    EXPECT_EQ(KeyPrompt(key), QStringLiteral("Enter PLU")) << "types without a prompt keep it";
    EXPECT_EQ(key.FontSize, 12);
    EXPECT_EQ(key.Bold, 1);
    key.Colour = 9;
    ApplyKeyTypeDefaults(key, 8, true);
    EXPECT_EQ(key.Colour, 9) << "menu keypads keep colour and size";

    const auto loyalty = KeyTypeListFor(10);
    ASSERT_EQ(loyalty.size(), 7u);
    EXPECT_EQ(loyalty.front().second, 11);
    EXPECT_EQ(loyalty.back(), std::make_pair(QStringLiteral(" <None>"), 0));
    const auto all = KeyTypeListFor(1);
    EXPECT_EQ(all.size(), 73u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].first.compare(all[i].first, Qt::CaseInsensitive), 0);
}

TEST(MultiKeys, SlotsFillFromTheDataWordAndCloseUpOnDelete)
{
    auto pad = NewKeypad(7);
    KeypadKeyStruct& multi = pad->Keys[20];
    ApplyKeyTypeDefaults(multi, 60, false);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MultiSlot(multi, i), 255);
    for (quint16 n : {4, 8, 12})
        AddMultiSlot(multi, n);
    EXPECT_EQ(multi.Data2, 4);
    DeleteMultiSlot(multi, 0);
    EXPECT_EQ(MultiKeys(multi), (std::vector<quint16>{8, 12}));
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(MultiSlot(multi, i), 255);
    for (quint16 n = 30; n < 40; ++n)
        AddMultiSlot(multi, n);
    EXPECT_EQ(MultiKeys(multi).size(), 9u);
    EXPECT_EQ(AddMultiSlot(multi, 50), -1);
}

TEST(MultiKeys, SwappingTwoKeysFollowsEveryReference)
{
    auto pad = NewKeypad(7);
    ApplyKeyTypeDefaults(pad->Keys[40], 26, false);
    pad->Keys[40].Data2 = 3;
    ApplyKeyTypeDefaults(pad->Keys[41], 60, false);
    for (quint16 n : {5, 9, 3})
        AddMultiSlot(pad->Keys[41], n);
    ApplyKeyTypeDefaults(pad->Keys[42], 7, false);
    SetActiveForTables(pad->Keys[42], true);
    SetNextKey(*pad, pad->Keys[42], 5);
    ApplyKeyTypeDefaults(pad->Keys[43], 67, false);
    pad->Keys[43].Data2 = 3; // its drawer
    pad->NextKey = 5;
    ApplyKeyTypeDefaults(pad->Keys[44], 100, false); // no next key: 255 stays

    SwapKeyReferences(*pad, 3, 5);
    EXPECT_EQ(pad->Keys[40].Data2, 5);
    EXPECT_EQ(MultiKeys(pad->Keys[41]), (std::vector<quint16>{3, 9, 5}));
    EXPECT_EQ(pad->Keys[42].Data2, 3 * 256 + 3);
    EXPECT_EQ(pad->Keys[43].Data2, 3) << "a fast clerk keeps its drawer";
    EXPECT_EQ(pad->NextKey, 3) << "the keypad's fast-clerk next key follows too";
    EXPECT_EQ(pad->Keys[44].Data2, 255);
}

TEST(KeypadGrid, KeyMapsLevelsAndPages)
{
    struct Case {
        int kind, level, row, column, key;
    };
    const Case cases[] = {
        {1, 1, 10, 0, kLevelCell}, {1, 1, 8, 0, 117}, {1, 1, 0, 0, 3},  {1, 1, 0, 4, 35}, {1, 1, 7, 10, 87},
        {1, 2, 8, 0, 237},         {4, 1, 9, 3, 103}, {21, 1, 6, 0, 35}, {21, 1, 0, 6, 86}, {21, 2, 10, 6, 155},
        {3, 1, 7, 5, 127},         {3, 2, 7, 5, 255}, {3, 2, 0, 0, kEmptyCell}, {3, 1, 9, 0, kLevelCell},
        {5, 1, 0, 11, 72},         {6, 2, 9, 17, 249}, {10, 1, 1, 2, 2},  {7, 1, 0, 4, 0},   {7, 3, 0, 4, 72},
        {7, 1, 6, 9, 261},         {7, 1, 9, 9, 245}, {7, 1, 10, 9, kFillerCell}, {7, 1, 10, 0, 246}, {7, 1, 3, 2, kEmptyCell},
    };
    for (const Case& c : cases) {
        TKeypadGrid grid;
        const TKeypadKindLayout l = KeypadKindLayout(c.kind);
        grid.Layout(c.kind, l.Width, l.Height);
        if (l.Touch)
            grid.ShowPage(c.level);
        else
            grid.ShowLevel(c.level);
        EXPECT_EQ(grid.At(c.row, c.column)->Key, c.key) << c.kind << " " << c.level << " " << c.row << "," << c.column;
    }
    TKeypadGrid touch;
    touch.Layout(7, 336, 277);
    EXPECT_EQ(touch.CellWidth(), 33);
    EXPECT_EQ(touch.CellHeight(), 25);
    EXPECT_EQ(touch.HitTest(9 * 33 + 5, 10 * 25 + 5)->Key, 245) << "key 245 is two cells high";
    EXPECT_EQ(touch.HitTest(0, 0), nullptr) << "edges belong to the cell above and left";
    EXPECT_EQ(touch.FindKeyCell(72), nullptr) << "page 3's keys are not on page 1";
}

TEST(KeyPainting, ContrastAndDoubleKeysAtTheEdge)
{
    // Palette entries: 15 #FFFFFF, 11 #FFFF00, 18 #DFDFDF, 10 #00FF00, 12 #0000FF.
    EXPECT_FALSE(WhiteTextOn(15));
    EXPECT_FALSE(WhiteTextOn(11));
    EXPECT_TRUE(WhiteTextOn(18));
    EXPECT_TRUE(WhiteTextOn(10));
    EXPECT_TRUE(WhiteTextOn(12)) << "blue does not count";

    auto pad = NewKeypad(7);
    TKeypadGrid grid;
    grid.Layout(7, 336, 277);
    QImage image(336, 277, QImage::Format_RGB32);
    image.fill(Qt::white);
    pad->Keys[5].Size = 2; // last column of the page block
    pad->Keys[5].Colour = 9;
    EXPECT_FALSE(DrawKey(image, grid, *grid.FindKeyCell(5), *pad, false, false));
    EXPECT_EQ(image.pixelColor(9 * 33 + 10, 10).rgb() & 0xFFFFFF, 0xFFFFFFu) << "nothing painted";
    EXPECT_EQ(pad->Keys[6].Size, 0) << "the key in the next row is not covered";

    pad->Keys[0].Size = 2;
    pad->Keys[0].Colour = 9;
    SetKeyCaption(pad->Keys[1], QStringLiteral("gone"));
    ASSERT_TRUE(DrawKey(image, grid, *grid.FindKeyCell(0), *pad, false, false));
    EXPECT_EQ(pad->Keys[1].Size, 1);
    EXPECT_EQ(pad->Keys[1].Data2, 0);
    EXPECT_TRUE(KeyCaption(pad->Keys[1]).isEmpty());
    EXPECT_EQ(image.pixelColor(4 * 33 + 33 + 10, 12), QColor(0xFF, 0, 0)) << "the face spans both cells";
}

// A measure where every character is 5 points wide per point of size, one line 2 x size high.
class FixedMetrics final : public ICaptionMetrics {
public:
    QSize TextSize(const QString&, int points, bool, const QString& text) const override
    {
        return {int(text.size()) * points / 2, 2 * points};
    }
};

TEST(KeyPainting, CaptionsFitOnOneOrTwoLines)
{
    const FixedMetrics m;
    const auto one = FitCaption(QStringLiteral("Beer"), QSize(28, 22), m);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Text, QStringLiteral("Beer"));
    EXPECT_EQ(one[0].Points, 10) << "grown while it fits: 4 x 10 / 2 = 20 wide, 20 high";
    const auto two = FitCaption(QStringLiteral("Large Coffee"), QSize(28, 22), m);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Text, QStringLiteral("Large"));
    EXPECT_EQ(two[1].Text, QStringLiteral("Coffee"));
    EXPECT_EQ(two[0].Points, two[1].Points) << "both lines in one size";
    const auto cut = FitCaption(QStringLiteral("Extraordinarily"), QSize(28, 22), m);
    EXPECT_LT(cut[0].Size.width(), 28);
    EXPECT_TRUE(QStringLiteral("Extraordinarily").startsWith(cut[0].Text));
}

} // namespace
} // namespace bv
