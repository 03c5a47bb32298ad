// Font bitmaps (a fixed test font on the offscreen platform, and glyphs drawn by hand),
// terminal-type names, the update manager's grid data and the category look-ups.

#include "core/list_struct.h"
#include "downloads/category_lookups.h"
#include "downloads/font_bitmap.h"
#include "downloads/send_path.h"
#include "downloads/terminal_type_names.h"
#include "downloads/update_grid_models.h"
#include "recording_path.h"

#include <QFontInfo>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::TRecordingPath;
using bv::test::B;

namespace {

// One proportional glyph `width` pixels wide whose first row is 0x12 0x34 and the rest clear.
TFontGlyphs HandGlyphs(int width, int height, int count)
{
    TFontGlyphs g;
    g.Height = height;
    g.MaxWidth = width;
    for (int i = 0; i < count; ++i) {
        g.Widths.push_back(quint8(width));
        g.Left.push_back(quint8(i));
        g.Right.push_back(0);
        QImage image(2 * width, 2 * height, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        for (int j = 0; j < 16 && j < width; ++j)
            if ((0x1234 >> (15 - j)) & 1)
                image.setPixel(j, 0, qRgb(0, 0, 0));
        g.Images.push_back(image);
    }
    return g;
}

TEST(FontBitmap, RowBytesWordsSwappedAndRowsNeverSplit)
{
    EXPECT_EQ(GlyphRowBytes(9), 2);
    EXPECT_EQ(GlyphRowBytes(17), 4);
    EXPECT_EQ(GlyphRowBytes(8), 2);
    TFontGlyphs g = HandGlyphs(16, 20, 7); // 2 bytes a row, 20 rows a character
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 7);
    qint32 counter = 0;
    ASSERT_TRUE(SendFontBitmap(out, counter, g, 3));
    const QList<QByteArray> sent = path.Bytes();
    ASSERT_GE(sent.size(), 4);
    EXPECT_EQ(sent[0], B({1, 0, 3, 0, 0, 20, 16, 32, 7 * 40, 1, 0, 0, 7, 16, 16, 16, 16, 16, 16, 16}));
    EXPECT_EQ(sent[1], B({1, 11, 3, 0, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sent[2].size(), 4 + 7);
    // 7 x 40 bytes: 248 (124 rows) then 32.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[3].size(), 8 + 248);
    EXPECT_EQ(sent[3].left(10), B({1, 2, 3, 0, 0, 0, 0, 0, 0x34, 0x12}));
    EXPECT_EQ(sent[4].left(8), B({1, 2, 3, 0, 248, 0, 0, 0}));
    EXPECT_EQ(sent[4].size(), 8 + 32);
    // A refused data message ends it.
    TRecordingPath refusing;
    refusing.RefuseAt = 4;
    TRecordSender o(refusing, 5, KDMStruct{}, 0, 7);
    counter = 0;
    EXPECT_FALSE(SendFontBitmap(o, counter, g, 3));
    EXPECT_EQ(refusing.Bytes().size(), 3);
}

TEST(FontBitmap, NarrowGlyphOfAWideFontKeepsToItsRow)
{
    TFontGlyphs g = HandGlyphs(20, 2, 2);
    g.Widths[1] = 3; // a narrow glyph: 2 bytes a row, the widest 20 pixels
    g.Images[1].fill(Qt::black);
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 7);
    qint32 counter = 0;
    ASSERT_TRUE(SendFontBitmap(out, counter, g, 1));
    const QByteArray data = path.Bytes().last();
    ASSERT_EQ(data.size(), 8 + 2 * 4 + 2 * 2);
    EXPECT_EQ(data.mid(8 + 8), B({0xFF, 0xFF, 0xFF, 0xFF})); // its two rows of two bytes, nothing more
}

TEST(FontBitmap, FixedTestFontOffscreen)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleStrategy(QFont::NoAntialias);
    if (!QFontInfo(font).fixedPitch())
        GTEST_SKIP() << "no fixed-pitch font installed";
    const TFontGlyphs g = MeasureFont(font, 32, 255);
    ASSERT_EQ(g.Count(), 223);
    EXPECT_TRUE(g.Fixed);
    TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{}, 0, 7);
    qint32 counter = 0;
    ASSERT_TRUE(SendFontBitmap(out, counter, g, 2));
    const QList<QByteArray> sent = path.Bytes();
    ASSERT_GT(sent.size(), 3);
    EXPECT_EQ(sent[0].size(), 13);
    EXPECT_EQ(sent[1], B({1, 11, 2, 0}));
    EXPECT_EQ(sent[2], B({1, 12, 2, 0}));
    const int v = GlyphRowBytes(quint8(sent[0][6]));
    quint32 total = 0;
    std::memcpy(&total, sent[0].constData() + 8, 4);
    EXPECT_EQ(total, quint32(223 * g.Height * v));
    quint32 data = 0;
    for (int i = 3; i < sent.size(); ++i) {
        EXPECT_EQ((sent[i].size() - 8) % v, 0) << i;
        EXPECT_LE(sent[i].size(), 256);
        data += quint32(sent[i].size() - 8);
    }
    EXPECT_EQ(data, total);
    // Some pixel of 'A' (character 65) is black.
    bool ink = false;
    const QImage& a = g.Images[65 - 32];
    for (int y = 0; y < a.height() && !ink; ++y)
        for (int x = 0; x < a.width() && !ink; ++x)
            ink = qGray(a.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

TEST(TerminalTypeNames, TableAndBraceSuffix)
{
    struct Case {
        int type;
        const char* name;
    } cases[] = {{22, "Terminal"}, {17, "Touch screen"}, {7, "Touch screen"}, {252, "Terminal"},
                 {253, "KM System"}, {0, "Terminal"},     {40, "Multi Pemric"}, {12, "Corlund"}};
    for (const Case& c : cases)
        EXPECT_EQ(TerminalTypeName(c.type), QLatin1String(c.name)) << c.type;
    EXPECT_EQ(StripBraceSuffix(QStringLiteral("code.bin {v6.00, 12 KB}")), QStringLiteral("code.bin"));
    EXPECT_EQ(StripBraceSuffix(QStringLiteral("code.bin{v6}")), QStringLiteral("code.bin{v6}"));
    EXPECT_EQ(StripBraceSuffix(QStringLiteral(" {x}")), QString());
}

TEST(UpdateGridModels, KindTextsValuesAndTheSnoopEdit)
{
    const QStringList captions = DefaultUpdateKindCaptions();
    EXPECT_EQ(UpdateKindText(0, captions), QStringLiteral(" <None>"));
    EXPECT_EQ(UpdateKindText(1u | 4u, captions), QStringLiteral("Priority Send, Full update"));
    EXPECT_EQ(UpdateKindText((1u << 5) | (1u << 12), captions), QStringLiteral("Time synchronization, System"));
    EXPECT_EQ(UpdateKindText(1u | 2u | (1u << 16) | (1u << 12), captions),
              QStringLiteral("Full update, Clear pending, Dequeue msgs"));
    QStringList fewer = captions;
    fewer[12].clear();
    EXPECT_EQ(UpdateKindText((1u << 5) | (1u << 12), fewer), QStringLiteral("Time synchronization"));

    std::vector<UpdateData> rows(2);
    rows[0].TillNumber = 7;
    rows[0].Online = 1;
    rows[0].TerminalType = 17;
    rows[0].UpdateKinds = 1u | 4u;
    rows[1].ResetType = 1;
    rows[1].LastSaleId = 42;
    TUpdateGridModel till(TUpdateGridModel::Grid::Till, &rows,
                          {QStringLiteral("ggTill_ID"), QStringLiteral("ggTill_Online"), QStringLiteral("ggTill_Type"),
                           QStringLiteral("ggTill_Updates"), QStringLiteral("ggTill_Snoop"), QStringLiteral("ggTill_X")});
    EXPECT_EQ(till.rowCount(), 2);
    EXPECT_EQ(till.data(till.index(0, 0)).toInt(), 7);
    EXPECT_EQ(till.data(till.index(0, 1)).toString(), QStringLiteral("Online"));
    EXPECT_EQ(till.data(till.index(1, 1)).toString(), QStringLiteral("Offline"));
    EXPECT_EQ(till.data(till.index(0, 2)).toString(), QStringLiteral("Touch screen"));
    EXPECT_EQ(till.data(till.index(0, 3)).toString(), QStringLiteral("Priority Send, Full update"));
    EXPECT_EQ(till.data(till.index(0, 5)).toInt(), 0);
    // The snoop cell: the same value leaves the row alone; another marks it changed.
    EXPECT_TRUE(till.setData(till.index(0, 4), false));
    EXPECT_EQ(rows[0].Changed, 0);
    EXPECT_TRUE(till.setData(till.index(0, 4), true));
    EXPECT_EQ(rows[0].Changed, 1);
    EXPECT_EQ(rows[0].Snoop, 1);
    EXPECT_FALSE(till.setData(till.index(0, 0), 9));
    EXPECT_EQ(rows[0].TillNumber, 7);

    TUpdateGridModel boot(TUpdateGridModel::Grid::Boot, &rows,
                          {QStringLiteral("ggBoot_Name"), QStringLiteral("ggBoot_ResetType"),
                           QStringLiteral("ggBoot_LastSaleId"), QStringLiteral("ggBoot_Other")});
    EXPECT_EQ(boot.data(boot.index(1, 0)).toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(boot.data(boot.index(1, 1)).toString(), QStringLiteral("Backoffice"));
    EXPECT_EQ(boot.data(boot.index(0, 1)).toString(), QStringLiteral("Terminal"));
    EXPECT_EQ(boot.data(boot.index(1, 2)).toString(), QStringLiteral("42"));
    EXPECT_FALSE(boot.data(boot.index(1, 3)).isValid());
    TUpdateGridModel none(TUpdateGridModel::Grid::Till, nullptr, {QStringLiteral("ggTill_Snoop")});
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_FALSE(none.setData(none.index(0, 0), true));
}

TEST(CategoryLookups, ModifierNamesAndLists)
{
    ListStruct table(254, sizeof(CategoryStruct), 7, true, ListKey{0, 2}, 50 * 17);
    QByteArray record(int(sizeof(CategoryStruct) + 50 * 17), '\0');
    CategoryStruct c{};
    c.ID = 4;
    c.ModifierCount = 3;
    std::memcpy(record.data(), &c, sizeof c);
    std::strcpy(record.data() + sizeof c + 2 * 17, "Large with a long name");
    table.PutRecord(4, record.data(), 0, table.StoredSize(), false);
    EXPECT_EQ(CategoryModifierName(&table, 4, 2), QByteArray("Large with a lon"));
    EXPECT_EQ(CategoryModifierName(&table, 4, 3), QByteArray("Unknown"));
    EXPECT_EQ(CategoryModifierName(&table, 4, 0), QByteArray("Unknown")); // no name at that index
    EXPECT_EQ(CategoryModifierName(&table, 9, 0), QByteArray("Unknown"));
    CategoryStruct out;
    EXPECT_TRUE(ReadCategoryRecord(&table, 4, out));
    EXPECT_EQ(out.ModifierCount, 3);
    const qint32 list[] = {5, 9, 12};
    EXPECT_TRUE(IsValueInList(9, list, 3));
    EXPECT_FALSE(IsValueInList(12, list, 2));
}

} // namespace
