// The keypad snoop panel at its design sizes: which key a click presses on each layout, the
// second page, levels and covered keys of the level keypad, key faces, recording and playback.

#include "core/record_layouts.h"
#include "ui/frm_color_font.h"
#include "ui/snoop_panel.h"

#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace bv {
namespace {

// The program's side: the keys sent, and the keypad the till's record names.
class TKeysSent : public ISnoopKeys {
public:
    bool SendKey(quint16 till, const QByteArray& message) override
    {
        Sent << message;
        return till != 0 && Online;
    }
    bool LoadKeypad(quint16, KeypadStruct& keypad) override
    {
        if (!Keypad)
            return false;
        std::memcpy(static_cast<void*>(&keypad), Keypad.get(), sizeof(KeypadStruct));
        return true;
    }
    QList<QByteArray> Take() { return std::exchange(Sent, {}); }

    bool Online = true;
    std::unique_ptr<KeypadStruct> Keypad;
    QList<QByteArray> Sent;
};

QByteArray Key(int key)
{
    return QByteArray("i", 1) + char(key & 0xFF) + char(key >> 8);
}

std::unique_ptr<KeypadStruct> NewKeypad(int kind)
{
    auto keypad = std::make_unique<KeypadStruct>();
    std::memset(static_cast<void*>(keypad.get()), 0, sizeof(KeypadStruct));
    keypad->ID = 1;
    keypad->Kind = quint8(kind);
    return keypad;
}

TEST(SnoopPanel, ClicksPressTheKeyOfTheirCellOnEachLayout)
{
    struct Case {
        const char* what;
        int kind;
        QPoint at; // in key cells: column, row; or pixels when `pixels`
        bool pixels;
        int key;
    };
    const Case cases[] = {
        {"default (34, 1): row 0, column 1", 1, {34, 1}, true, 2},
        {"default x 33 is column 0's", 1, {33, 1}, true, 3},
        {"default row 9 column 0", 1, {0, 9}, false, 114},
        {"kind 3 row 4 column 1", 3, {1, 4}, false, 19},
        {"kind 6 last column of row 9", 6, {17, 9}, false, 121},
        {"kind 5 row 0 column 11", 5, {11, 0}, false, 72},
        {"kind 21 row 7 column 6", 21, {6, 7}, false, 24},
        {"kind 24 row 10 column 1", 24, {1, 10}, false, 7},
        {"kind 7 level block", 7, {4, 1}, false, 6},
        {"kind 7 row 9 last column (double height)", 7, {9, 10}, false, 245},
    };
    for (const Case& c : cases) {
        TKeysSent keys;
        keys.Keypad = NewKeypad(c.kind);
        TSnoopPanel panel(nullptr, c.kind, keys);
        panel.StartForTill(7);
        const QPoint at = c.pixels ? c.at
                                   : QPoint(c.at.x() * panel.KeyWidth() + panel.KeyWidth() / 2,
                                            c.at.y() * panel.KeyHeight() + panel.KeyHeight() / 2);
        panel.imgKeypadMouseDown(at.x(), at.y());
        panel.imgKeypadMouseUp();
        EXPECT_EQ(keys.Take(), QList<QByteArray>{Key(c.key)}) << c.what;
    }
}

TEST(SnoopPanel, DesignSizesGiveTheKeySizes)
{
    TKeysSent keys;
    TSnoopPanel standard(nullptr, 1, keys);
    EXPECT_EQ(standard.KeyWidth(), 33);
    EXPECT_EQ(standard.KeyHeight(), 25);
    EXPECT_EQ(standard.Drawing().size(), QSize(363, 275));
    TSnoopPanel six(nullptr, 6, keys);
    EXPECT_EQ(six.Drawing().size(), QSize(600, 263));
    EXPECT_EQ(six.KeyWidth(), 33);
}

TEST(SnoopPanel, SetupKeyTurnsToTheSecondPageAndBlanksSendNothing)
{
    TKeysSent keys;
    keys.Keypad = NewKeypad(6);
    TSnoopPanel panel(nullptr, 1, keys);
    panel.StartForTill(7);
    EXPECT_EQ(panel.LayoutKind(), 6) << "the keypad's own type";
    const int w = panel.KeyWidth(), h = panel.KeyHeight();
    panel.imgKeypadMouseDown(w / 2, h / 2); // a blank
    panel.imgKeypadMouseDown(w / 2, 9 * h + h / 2); // setup
    EXPECT_TRUE(panel.SecondPage());
    panel.imgKeypadMouseDown(12 * w + w / 2, h / 2); // key 64 on the first page
    EXPECT_EQ(keys.Take(), QList<QByteArray>{Key(64 + 128)});
    panel.imgKeypadMouseDown(w / 2, 9 * h + h / 2);
    EXPECT_FALSE(panel.SecondPage());
    panel.imgKeypadMouseDown(12 * w + w / 2, h / 2);
    EXPECT_EQ(keys.Take(), QList<QByteArray>{Key(64)});
}

TEST(SnoopPanel, LevelKeypadSelectsLevelsAndCoveredKeysPressTheirMaster)
{
    TKeysSent keys;
    keys.Keypad = NewKeypad(7);
    keys.Keypad->Keys[0].Size = 2; // key 0 double width over key 1
    keys.Keypad->Keys[0].Colour = 9;
    TSnoopPanel panel(nullptr, 7, keys);
    panel.StartForTill(7);
    const int w = panel.KeyWidth(), h = panel.KeyHeight();
    EXPECT_EQ(panel.Keypad().Keys[1].Size, 1);
    EXPECT_EQ(panel.Keypad().Keys[1].Data2, 0);
    // The red face runs over key 1's cell.
    EXPECT_EQ(QColor(panel.Drawing().pixel(5 * w + w / 2, h / 2)), QColor(Qt::red));
    panel.imgKeypadMouseDown(5 * w + w / 2, h / 2);
    EXPECT_EQ(keys.Take(), QList<QByteArray>{Key(0)});

    panel.imgKeypadMouseDown(6 * w + w / 2, 6 * h + h / 2); // 258
    EXPECT_EQ(panel.Level(), 3);
    EXPECT_TRUE(keys.Take().isEmpty());
    panel.imgKeypadMouseDown(4 * w + w / 2, h / 2);
    EXPECT_EQ(keys.Take(), QList<QByteArray>{Key(72)});
}

TEST(SnoopPanel, CaptionsTakeTheContrastingColour)
{
    struct Case {
        int colour;
        QColor text;
    };
    for (const Case& c : {Case{15, Qt::black}, Case{4, Qt::white}, Case{12, Qt::white}}) {
        TKeysSent keys;
        keys.Keypad = NewKeypad(1);
        std::strcpy(keys.Keypad->Keys[3].Label, "WWWW");
        keys.Keypad->Keys[3].Colour = quint8(c.colour);
        TSnoopPanel panel(nullptr, 1, keys);
        panel.StartForTill(7);
        const QImage& image = panel.Drawing();
        bool found = false;
        for (int y = 3; y < 22; ++y)
            for (int x = 4; x < 29; ++x)
                found = found || QColor(image.pixel(x, y)) == c.text;
        EXPECT_TRUE(found) << c.colour;
        EXPECT_EQ(QColor(image.pixel(2, 2)), KeyPaletteColour(c.colour));
    }
}

TEST(SnoopPanel, RecordedPressesPlayBackInOrderAndClearingEmptiesTheRange)
{
    TKeysSent keys;
    keys.Keypad = NewKeypad(1);
    TSnoopPanel panel(nullptr, 1, keys);
    panel.StartForTill(7);
    const int w = panel.KeyWidth(), h = panel.KeyHeight();
    panel.RecordButton()->click();
    for (int column : {2, 1, 0})
        panel.imgKeypadMouseDown(column * w + w / 2, h + h / 2);
    EXPECT_EQ(keys.Take(), (QList<QByteArray>{Key(5), Key(6), Key(7)}));
    EXPECT_EQ(panel.PlayPosition()->maximum(), 3);
    EXPECT_EQ(panel.PlayPosition()->value(), 3);

    panel.ReplayRate()->setValue(1000);
    panel.PlayButton()->click();
    EXPECT_EQ(panel.PlayPosition()->value(), 0);
    EXPECT_EQ(panel.PlaybackTimer()->interval(), 1000);
    for (int tick = 0; tick < 4; ++tick)
        panel.tmrPlaybackTimer();
    EXPECT_EQ(keys.Take(), (QList<QByteArray>{Key(5), Key(6), Key(7)}));
    EXPECT_FALSE(panel.PlayButton()->isChecked());
    EXPECT_FALSE(panel.PlaybackTimer()->isActive());

    // A press the till does not take is not recorded.
    keys.Online = false;
    panel.imgKeypadMouseDown(w / 2, h / 2);
    EXPECT_EQ(panel.RecordedCount(), 3);

    panel.RecordButton()->click();
    panel.RecordButton()->click();
    EXPECT_EQ(panel.RecordedCount(), 0);
    EXPECT_EQ(panel.PlayPosition()->maximum(), 0);
    panel.PlayButton()->click();
    panel.tmrPlaybackTimer();
    EXPECT_EQ(keys.Take().size(), 1) << "only the refused press above";
}

} // namespace
} // namespace bv
