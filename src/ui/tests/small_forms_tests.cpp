#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "platform/text8.h"
#include "ui/components.h"
#include "ui/frm_color_font.h"
#include "ui/frm_firmware_mismatch.h"
#include "ui/gif_colours.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstring>
#include <memory>

namespace bv {
namespace {

class SmallForms : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SetTranslateHook({});
        OpenMasterTables();
    }
    void TearDown() override
    {
        CloseMasterTables();
        UiTest::TearDown();
    }
    // A graphic record whose file's commonest colour index is `dominant`.
    void AddGraphic(quint16 id, const char* name, int dominant)
    {
        QByteArray pixels(20 * 10, char(3));
        for (int i = 0; i < 120; ++i)
            pixels[i] = char(dominant);
        const QString path = home_.File(QStringLiteral("g%1.gif").arg(id));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeIndexedGif(20, 10, pixels, KeyPalette()));
        f.close();
        GraphicStruct g{};
        g.ID = id;
        WriteField(g.Name, QString::fromLatin1(name));
        WriteField(g.Path, path);
        ASSERT_TRUE(Tables().Graphics->AddRecord(&g));
    }
};

std::unique_ptr<KeypadStruct> Keypad(quint8 kind)
{
    auto keypad = std::make_unique<KeypadStruct>();
    std::memset(keypad.get(), 0, sizeof(KeypadStruct));
    keypad->ID = 4;
    keypad->Kind = kind;
    KeypadKeyStruct& key = keypad->Keys[0];
    key.FontSize = 12;
    key.Bold = 0;
    key.NotPrinted = 0;
    key.Colour = 9;
    key.Group = 0x5A;
    return keypad;
}

TEST_F(SmallForms, ContrastAndTheCommonestColourOfAGraphic)
{
    const std::pair<quint32, quint32> cases[] = {
        {0x0000FF, 0xFFFFFF}, {0x00FF00, 0xFFFFFF}, {0xC0C0C0, 0xFFFFFF}, {0x00FFFF, 0x000000}, {0xFFFFFF, 0x000000}};
    for (auto [colour, text] : cases)
        EXPECT_EQ(ContrastTextColor(colour), text) << std::hex << colour;

    QByteArray pixels(300, char(200));
    pixels[0] = char(5);
    for (int i = 1; i < 151; ++i)
        pixels[i] = char(37);
    const auto counts = GifColourCounts(MakeIndexedGif(30, 10, pixels, KeyPalette()));
    ASSERT_TRUE(counts);
    EXPECT_EQ((*counts)[37], 150u);
    EXPECT_EQ((*counts)[200], 149u);
    EXPECT_EQ((*counts)[5], 1u);
    EXPECT_FALSE(GifColourCounts(QByteArray("GIF89a not really")));
}

TEST_F(SmallForms, KeyDisplayChoosesTheGraphicsColourAndWritesOnlyOnAChangedOk)
{
    AddGraphic(6, "Burger", 37);
    auto keypad = Keypad(7);
    KeypadKeyStruct& key = keypad->Keys[0];
    const QByteArray before(reinterpret_cast<const char*>(keypad.get()), sizeof(KeypadStruct));

    // Cancel, then an OK without a change: the record is as it was, byte for byte.
    for (bool ok : {false, true}) {
        TfrmColorFont dialog;
        dialog.LoadKeyGraphicChoices(&key, keypad.get());
        EXPECT_EQ(dialog.SelectedIndex(), 9);
        EXPECT_TRUE(dialog.fontButtons[2]->isChecked()); // "12"
        ok ? dialog.btnOK->click() : dialog.btnCancel->click();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(keypad.get()), sizeof(KeypadStruct)), before) << ok;
    }

    TfrmColorFont dialog;
    dialog.LoadKeyGraphicChoices(&key, keypad.get());
    EXPECT_TRUE(dialog.pgcColour->isTabVisible(1));
    EXPECT_FALSE(dialog.chbPrintable->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.cbxGraphic->itemText(1), QStringLiteral(" <None>"));
    dialog.cbxGraphic->setCurrentIndex(0);
    dialog.cbxGraphicChange();
    EXPECT_EQ(dialog.SelectedIndex(), 37); // row 2, column 5
    dialog.img256ColorsMouseDown(15 * 5 + 3, 15 * 2 + 14);
    EXPECT_EQ(dialog.SelectedIndex(), 37);
    dialog.fontButtons[3]->setChecked(true);
    dialog.chbBold->setChecked(true);
    Grab(dialog, QStringLiteral("frmColorFont"));
    dialog.btnOK->click();
    EXPECT_EQ(qint16(key.FontSize), 14);
    EXPECT_EQ(key.Bold, 1);
    EXPECT_EQ(key.NotPrinted, 0);
    EXPECT_EQ(key.Colour, 37);
    EXPECT_EQ(key.Graphic, 6);
    EXPECT_EQ(key.Group, 0x5A); // byte 145 is not the dialog's
    EXPECT_EQ(keypad->Modified, 1);
}

TEST_F(SmallForms, MenuKeypadsHidePrintableAndTheImagePage)
{
    auto keypad = Keypad(9);
    keypad->Keys[0].FontSize = 9; // not offered: "8" is selected
    TfrmColorFont dialog;
    dialog.LoadKeyGraphicChoices(&keypad->Keys[0], keypad.get());
    EXPECT_FALSE(dialog.pgcColour->isTabVisible(1));
    EXPECT_FALSE(dialog.chbPrintable->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.fontButtons[0]->isChecked());
    auto plain = Keypad(1);
    TfrmColorFont other;
    other.LoadKeyGraphicChoices(&plain->Keys[0], plain.get());
    EXPECT_TRUE(other.chbPrintable->isVisibleTo(&other));
    EXPECT_FALSE(other.pgcColour->isTabVisible(1));
}

TEST_F(SmallForms, TheFirmwareWarningShownAgainListsOnlyTheNewTerminals)
{
    TfrmFirmwareMismatch warning;
    EXPECT_EQ(warning.Tag, 313);
    EXPECT_FALSE(warning.cmbCancel->isVisibleTo(&warning));
    auto till = [](quint16 n, const char* name) {
        TillStruct t{};
        t.Number = n;
        WriteField(t.Name, QString::fromLatin1(name));
        return t;
    };
    warning.AddTerminal(till(3, "Bar"));
    warning.AddTerminal(till(7, "Deck"));
    EXPECT_EQ(warning.lbTills->item(1)->text(), QStringLiteral("Deck (7)"));
    Grab(warning, QStringLiteral("frmFirmwareMismatch"));
    warning.show();
    warning.cmbOK->click();
    EXPECT_EQ(warning.lbTills->count(), 0);
    warning.AddTerminal(till(9, "Kiosk"));
    ASSERT_EQ(warning.lbTills->count(), 1);
    EXPECT_EQ(warning.lbTills->item(0)->text(), QStringLiteral("Kiosk (9)"));
}

TEST_F(SmallForms, TheGenericGridMovesOnlyToColumnTwoOfARowWithARecord)
{
    TGenericGrid grid;
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.Popup()->actions().size(), 5);
    EXPECT_EQ(grid.Popup()->actions()[3]->text(), QStringLiteral("Sort &Ascending"));
    grid.setRowCount(3);
    grid.SetRowObject(0, 11, QStringLiteral("a"));
    grid.SetRowObject(2, 33, QStringLiteral("c"));
    grid.setCurrentCell(0, 2);
    std::vector<std::array<int, 4>> changes;
    grid.OnRowChange = [&](TGenericGrid&, int oldRow, qint32 oldId, int newRow, qint32 newId) {
        changes.push_back({oldRow, oldId, newRow, newId});
    };
    EXPECT_FALSE(grid.grdTillListSelectCell(0, 2));
    EXPECT_FALSE(grid.grdTillListSelectCell(1, 2));
    EXPECT_FALSE(grid.grdTillListSelectCell(2, 1)); // no record
    EXPECT_TRUE(grid.grdTillListSelectCell(2, 0));  // the current row: no change
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(grid.grdTillListSelectCell(2, 2));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::array<int, 4>{0, 11, 2, 33}));
    grid.OnRowChange = nullptr;
    EXPECT_TRUE(grid.grdTillListSelectCell(2, 0)); // silent without a handler
    Grab(grid, QStringLiteral("genericGrid"));
}

} // namespace
} // namespace bv
