// The designer form driven as a user drives it: keypads added, deleted and renamed, key data
// typed into the pages, multi and next keys recorded by clicks, keys dragged and resized.

#include "designer_fixture.h"

#include "core/terminal_records.h"
#include "downloads/keypad_graphics.h"
#include "keypad/key_types.h"
#include "platform/text8.h"
#include "ui/frm_color_font.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace bv::test {
namespace {

TEST_F(Designer, KeyDataThroughThePageEditors)
{
    AddTerminal(1, 7, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    KeypadStruct& pad = f.Current();
    ClickKey(f, 10);
    ASSERT_EQ(f.CurrentKey(), 10);
    KeypadKeyStruct& key = pad.Keys[10];
    pad.Modified = 0;

    ClickItem(f.ltbKeyType, 6);
    EXPECT_EQ(key.Data2, 99) << "No sale";
    EXPECT_EQ(pad.Modified, 1) << "the user chose the type";

    ClickItem(f.ltbKeyType, 35);
    EXPECT_EQ(key.Data2, 110);
    ClickItem(f.ltbRMode, 3);
    EXPECT_EQ(key.Data2, 10) << "Up/Down";
    ClickItem(f.ltbRMode, 1);
    EXPECT_EQ(key.Data2, 0) << "<None>";

    ClickItem(f.ltbKeyType, 7);
    f.chbCActive->click();
    EXPECT_EQ(key.Data2, 65281);
    f.spbRecord4->click();
    EXPECT_EQ(f.spbRecord4->text(), QStringLiteral("Stop recording"));
    ClickKey(f, 7);
    EXPECT_EQ(key.Data2, 7 * 256 + 3) << "next key 7 recorded";
    EXPECT_FALSE(f.spbRecord4->isChecked()) << "one next key ends the recording";
    EXPECT_EQ(f.CurrentKey(), 10) << "the edited key is selected again";
    ASSERT_EQ(f.ltbNextKey->count(), 1);

    ClickItem(f.ltbKeyType, 18);
    ClickItem(f.ltbNewLevel, 1);
    f.cbxPLMode->setCurrentIndex(2);
    emit f.cbxPLMode->activated(2); // "Item only"
    EXPECT_EQ(key.Data2, 2001);
    ClickItem(f.ltbNewLevel, 500);
    EXPECT_EQ(key.Data2, 2500);

    ClickItem(f.ltbKeyType, 30);
    const std::pair<const char*, int> rates[] = {{"1.5", 31500}, {"12.5", 21250}, {"1234.5", 1234}};
    for (const auto& [text, data] : rates) {
        Type(f.edtExchange, QString::fromLatin1(text));
        EXPECT_EQ(key.Data2, data) << text;
    }
    const std::size_t before = boxes_->Boxes().size();
    Type(f.edtExchange, QStringLiteral("x"));
    EXPECT_EQ(key.Data2, 1234) << "a rate that is no number leaves the data";
    ASSERT_GT(boxes_->Boxes().size(), before);
    EXPECT_EQ(boxes_->Boxes().back().caption, QStringLiteral("Error"));

    ClickItem(f.ltbKeyType, 36);
    Type(f.edtDAmount, QStringLiteral("10.25"));
    EXPECT_EQ(key.Amount, 1025);
    Type(f.edtDAmount, QStringLiteral("abc"));
    EXPECT_EQ(key.Amount, 0);

    ClickItem(f.ltbKeyType, 249);
    f.chbClerks->click();
    f.chbIndClerk->click();
    EXPECT_EQ(key.Data2, 0x0100);
    EXPECT_FALSE(f.chbClerks->isEnabled());
    EXPECT_FALSE(f.chbClerks->isChecked());

    Type(f.edtDescription, QString(45, QLatin1Char('C')));
    EXPECT_EQ(ReadField(key.Label), QString(40, QLatin1Char('C')));

    // A key shown again by the program does not count as a change.
    pad.Modified = 0;
    ClickKey(f, 10);
    ClickKey(f, 10);
    EXPECT_EQ(f.CurrentKey(), 10);
    EXPECT_EQ(pad.Modified, 0);
}

TEST_F(Designer, ListKeysTakeTheItemsNumberAndText)
{
    AddTerminal(1, 1, 0);
    CategoryStruct category{};
    category.ID = 4;
    WriteField(category.Name, QStringLiteral("Coffee"));
    category.ModifierCount = 2;
    ASSERT_TRUE(Tables().Categories->PutRecord(4, &category, 0, sizeof category));
    char texts[50][17] = {};
    std::strcpy(texts[0], "Large");
    std::strcpy(texts[1], "Small");
    ASSERT_TRUE(Tables().Categories->PutRecord(4, texts, sizeof category, sizeof texts));
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    ClickKey(f, 0);
    ClickItem(f.ltbKeyType, 62);
    KeypadKeyStruct& key = f.Current().Keys[0];
    EXPECT_EQ(key.Data2, 4 * 256 + 1) << "the first modifier is picked";
    EXPECT_EQ(ReadField(key.Label), QStringLiteral("Large (Coffee)"));
    ClickItem(f.ltbModifier, 4 * 256 + 2);
    EXPECT_EQ(key.Data2, 4 * 256 + 2);
    EXPECT_EQ(f.edtDescription->text(), QStringLiteral("Small (Coffee)"));
    ClickItem(f.ltbKeyType, 11);
    EXPECT_EQ(key.Data2, 2) << "User Defined, key identifier 2";
    EXPECT_EQ(f.edtPriorityKeyID->text(), QStringLiteral("2"));
    f.rdbPriorityTerminal->click();
    ClickItem(f.ltbPriority, 19833);
    EXPECT_EQ(key.Data2, 19833);
    EXPECT_EQ(key.Data, 2);
    EXPECT_EQ(ReadField(key.Label), QStringLiteral("(Print Receipt)"));
    ClickItem(f.ltbKeyType, 34);
    ClickItem(f.ltbPMMode, 4);
    EXPECT_EQ(key.Data2, 4);
    EXPECT_EQ(ReadField(key.Prompt), QStringLiteral("Disable price"));
}

TEST_F(Designer, MultiKeysRecordNineClicksAndDeleteCloseUp)
{
    AddTerminal(1, 7, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    KeypadStruct& pad = f.Current();
    for (int k = 0; k < 12; ++k) {
        ApplyKeyTypeDefaults(pad.Keys[k], 5, false);
        SetKeyCaption(pad.Keys[k], QStringLiteral("K%1").arg(k));
    }
    ClickKey(f, 20);
    ClickItem(f.ltbKeyType, 60);
    f.spbCreateMulti->click();
    ClickKey(f, 30); // no type: not recorded
    for (int k = 1; k <= 9; ++k)
        ClickKey(f, k);
    EXPECT_FALSE(f.spbCreateMulti->isChecked()) << "the ninth key ends the recording";
    EXPECT_EQ(pad.Keys[20].Data2, 1) << "slot 0 holds the first key";
    EXPECT_EQ(MultiKeys(pad.Keys[20]).size(), 9u);
    EXPECT_EQ(f.ltbMultiKeyKeys->count(), 9);
    EXPECT_EQ(f.CurrentKey(), 20);

    f.spbCreateMulti->click();
    for (int k : {4, 5, 6})
        ClickKey(f, k);
    f.spbCreateMulti->click();
    ASSERT_EQ(f.ltbMultiKeyKeys->count(), 3);
    EXPECT_EQ(f.ltbMultiKeyKeys->item(0)->text(), QStringLiteral("K4"));
    f.ltbMultiKeyKeys->setCurrentRow(-1);
    f.pmiDeleteClick();
    EXPECT_EQ(BoxTexts().constLast(), QStringLiteral("Please ensure item is highlighted!"));
    f.ltbMultiKeyKeys->setCurrentRow(0);
    f.pmiDeleteClick();
    EXPECT_EQ(MultiKeys(pad.Keys[20]), (std::vector<quint16>{5, 6}));
    for (int slot = 2; slot < 9; ++slot)
        EXPECT_EQ(MultiSlot(pad.Keys[20], slot), 255);
}

TEST_F(Designer, DraggingAKeySwapsItAndFollowsReferences)
{
    AddTerminal(1, 7, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    KeypadStruct& pad = f.Current();
    ApplyKeyTypeDefaults(pad.Keys[3], 5, false);
    SetKeyCaption(pad.Keys[3], QStringLiteral("Three"));
    pad.Keys[3].Colour = 9;
    ApplyKeyTypeDefaults(pad.Keys[30], 26, false);
    pad.Keys[30].Data2 = 3;
    pad.NextKey = 5;
    f.DrawKeypad();
    const KeyCell from = *f.Grid().FindKeyCell(3);
    const KeyCell to = *f.Grid().FindKeyCell(5);
    QTest::mousePress(f.imgKeypad, Qt::LeftButton, {}, QPoint(from.Left + 5, from.Top + 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(to.Left + 5, to.Top + 5), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.imgKeypad, &move);
    QTest::mouseRelease(f.imgKeypad, Qt::LeftButton, {}, QPoint(to.Left + 5, to.Top + 5));
    EXPECT_EQ(ReadField(pad.Keys[5].Label), QStringLiteral("Three"));
    EXPECT_EQ(pad.Keys[3].Type, 0);
    EXPECT_EQ(pad.Keys[30].Data2, 5) << "the string key's next key followed";
    EXPECT_EQ(pad.NextKey, 3) << "so did the fast-clerk next key";
    EXPECT_EQ(f.CurrentKey(), 5);
    EXPECT_EQ(pad.Keys[6].Type, 0) << "a drag copies nothing into an empty key";
}

TEST_F(Designer, AKeyDraggedOverAnotherKeypadsTabMovesThere)
{
    AddTerminal(1, 7, 1);
    AddTerminal(2, 7, 2);
    ApplyKeyTypeDefaults(AddKeypad(1, 7, "A").Keys[3], 6, false);
    ApplyKeyTypeDefaults(AddKeypad(2, 7, "B").Keys[8], 9, false);
    TfrmKeypad f;
    f.show();
    ASSERT_EQ(f.Current().ID, 1);
    const KeyCell from = *f.Grid().FindKeyCell(3);
    const KeyCell to = *f.Grid().FindKeyCell(8);
    QTest::mousePress(f.imgKeypad, Qt::LeftButton, {}, QPoint(from.Left + 5, from.Top + 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(from.Left + 40, from.Top + 5), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.imgKeypad, &move);
    // Resting on its own keypad's tab stores and reloads nothing.
    const QByteArray stored(f.WorkingKeypads()->FindRecord(1), sizeof(KeypadStruct));
    f.HoverAt(f.tbcKeypad->mapToGlobal(f.tbcKeypad->tabRect(0).center()));
    EXPECT_EQ(f.Current().ID, 1);
    EXPECT_EQ(QByteArray(f.WorkingKeypads()->FindRecord(1), sizeof(KeypadStruct)), stored);
    f.HoverAt(f.tbcKeypad->mapToGlobal(f.tbcKeypad->tabRect(1).center()));
    ASSERT_EQ(f.Current().ID, 2);
    QTest::mouseRelease(f.imgKeypad, Qt::LeftButton, {}, QPoint(to.Left + 5, to.Top + 5));
    EXPECT_EQ(f.Current().Keys[8].Type, 6) << "the dragged key arrived";
    const auto* a = reinterpret_cast<const KeypadStruct*>(f.WorkingKeypads()->FindRecord(1));
    EXPECT_EQ(a->Keys[3].Type, 9) << "the key it replaced went to the source position";
    EXPECT_EQ(reinterpret_cast<const TillStruct*>(f.WorkingTerminals()->FindRecord(1))->Flags[6], 1)
        << "the source keypad was stored at once and its terminal flagged";
}

TEST_F(Designer, ClickingAnEmptyKeyAfterATypedOneCopiesIt)
{
    AddTerminal(1, 1, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    ClickKey(f, 10);
    ClickItem(f.ltbKeyType, 3);
    ClickKey(f, 11);
    EXPECT_EQ(f.Current().Keys[11].Type, 3);
    EXPECT_EQ(ReadField(f.Current().Keys[11].Prompt), QStringLiteral("Enter PLU"));
}

TEST_F(Designer, LevelTwoKey255IsAKeyLikeAnyOther)
{
    AddTerminal(1, 3, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(3);
    EXPECT_FALSE(f.psmKPTouch->isVisible());
    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(f.Grid().Level(), 2);
    EXPECT_EQ(f.Grid().At(7, 5)->Key, 255);
    QTest::mouseClick(f.imgKeypad, Qt::LeftButton, {}, QPoint(f.Grid().At(7, 5)->Left + 5, f.Grid().At(7, 5)->Top + 5));
    EXPECT_EQ(f.CurrentKey(), 255);
    ClickItem(f.ltbKeyType, 9);
    EXPECT_EQ(f.Current().Keys[255].Type, 9);
    QTest::mouseClick(f.imgKeypad, Qt::LeftButton, {}, QPoint(f.Grid().At(0, 0)->Left + 5, f.Grid().At(0, 0)->Top + 5));
    EXPECT_EQ(f.CurrentKey(), 255) << "an empty position selects nothing";
}

TEST_F(Designer, ArrowKeysPageCellsAndTheLevelSwitch)
{
    AddTerminal(1, 1, 0);
    AddTerminal(2, 7, 0);
    AddTerminal(3, 10, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    f.ArrowKey(Qt::Key_Right);
    EXPECT_EQ(f.CurrentKey(), 3) << "the first press starts at the corner";
    f.ArrowKey(Qt::Key_Right);
    EXPECT_EQ(f.CurrentKey(), 2);
    f.ArrowKey(Qt::Key_Up);
    EXPECT_EQ(f.CurrentKey(), 114) << "up from the top row wraps to the previous column, over the level switch";
    f.ArrowKey(Qt::Key_Left);
    EXPECT_EQ(f.CurrentKey(), 88) << "left from the first column wraps to the previous row";
    f.ArrowKey(Qt::Key_Left);
    EXPECT_EQ(f.CurrentKey(), 89);
    ClickKey(f, kLevelCell);
    EXPECT_EQ(f.Grid().Level(), 2);
    EXPECT_EQ(f.Grid().At(8, 0)->Key, 237);

    f.AddKeypad(7);
    ClickKey(f, kFirstPageCell + 2);
    EXPECT_EQ(f.Grid().Page(), 3);
    EXPECT_EQ(f.Grid().At(0, 4)->Key, 72);
    EXPECT_EQ(f.Grid().Level(), 1);
    ClickKey(f, 72);
    EXPECT_EQ(f.CurrentKey(), 72);

    f.AddKeypad(10);
    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(f.CurrentKey(), -1) << "a loyalty keypad has no level switch";
    EXPECT_EQ(f.ltbKeyType->count(), 7);
}

// Tab on the keypad tabs selects the next key to the right and leaves the focus on the tabs;
// Tab from Cancel goes to the key panel.
TEST_F(Designer, TabFromTheKeypadTabsWalksTheKeysAndFromCancelReachesTheKeyPanel)
{
    AddTerminal(1, 1, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    QApplication::setActiveWindow(&f);
    f.tbcKeypad->setFocus();
    QApplication::processEvents();
    for (int want : {3, 2, 1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(f.CurrentKey(), want);
        EXPECT_EQ(QApplication::focusWidget(), f.tbcKeypad);
    }
    f.cmbCancel->setFocus();
    QTest::keyClick(f.cmbCancel, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(f.pnlKeyDetails->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(f.CurrentKey(), 1) << "no key moves from Cancel";
}

TEST_F(Designer, AKeyHeldOverTheLevelSwitchForThreeTicksFlipsTheLevelOnce)
{
    AddTerminal(1, 1, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    ApplyKeyTypeDefaults(f.Current().Keys[3], 6, false);
    ClickKey(f, 3);
    const KeyCell from = *f.Grid().FindKeyCell(3);
    QTest::mousePress(f.imgKeypad, Qt::LeftButton, {}, QPoint(from.Left + 5, from.Top + 5));
    const KeyCell level = *f.Grid().LevelCell();
    const QPoint over = f.imgKeypad->mapToGlobal(QPoint(level.Left + 5, level.Top + 5));
    f.HoverAt(over);
    f.HoverAt(over);
    EXPECT_EQ(f.Grid().Level(), 1);
    f.HoverAt(over);
    EXPECT_EQ(f.Grid().Level(), 2);
    f.HoverAt(over);
    f.HoverAt(over);
    f.HoverAt(over);
    EXPECT_EQ(f.Grid().Level(), 2) << "the cursor must leave before the level flips again";
    // Dropped on level 2: the key moves to key 120 + its position's level-1 number.
    const KeyCell* to = f.Grid().FindKeyCell(123);
    ASSERT_NE(to, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(to->Left + 5, to->Top + 5), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.imgKeypad, &move);
    QTest::mouseRelease(f.imgKeypad, Qt::LeftButton, {}, QPoint(to->Left + 5, to->Top + 5));
    EXPECT_EQ(f.Current().Keys[123].Type, 6);
    EXPECT_EQ(f.Current().Keys[3].Type, 0);
}

TEST_F(Designer, KeySizesOnATouchKeypad)
{
    AddTerminal(1, 7, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(7);
    KeypadStruct& pad = f.Current();
    ClickKey(f, 5, Qt::RightButton); // last column of the page block
    EXPECT_FALSE(f.N2xWidth1->isEnabled());
    f.ppmColor->hide();
    ClickKey(f, 0, Qt::RightButton);
    EXPECT_TRUE(f.N2xWidth1->isEnabled());
    f.ppmColor->hide();
    f.N2xWidth1->trigger();
    EXPECT_EQ(pad.Keys[0].Size, 2);
    EXPECT_EQ(pad.Keys[1].Size, 1);
    // Two cells wide over the left half of key 1's double: key 2 moves right as a single key.
    ApplyKeyTypeDefaults(pad.Keys[2], 5, false);
    SetKeyCaption(pad.Keys[2], QStringLiteral("Two"));
    ClickKey(f, 2);
    f.N2xWidth1->trigger();
    ClickKey(f, 3);
    ClickKey(f, 1);
    EXPECT_EQ(f.CurrentKey(), 0) << "a covered key stands for the key covering it";
    f.Single1Click();
    EXPECT_EQ(pad.Keys[0].Size, 0);
    EXPECT_EQ(pad.Keys[1].Size, 0);
    ClickKey(f, 1);
    f.N2xWidth1->trigger();
    EXPECT_EQ(pad.Keys[1].Size, 2);
    EXPECT_EQ(ReadField(pad.Keys[3].Label), QStringLiteral("Two")) << "the displaced double went one cell right";
    EXPECT_EQ(pad.Keys[3].Size, 0);
    EXPECT_EQ(pad.Keys[2].Size, 1);

    // The look through the key properties dialog: a palette cell and OK.
    ClickKey(f, 4);
    pad.Modified = 0;
    QTimer::singleShot(0, [] {
        auto* look = qobject_cast<TfrmColorFont*>(QApplication::activeModalWidget());
        ASSERT_NE(look, nullptr);
        look->img256ColorsMouseDown(15 * 9 + 3, 14); // row 0, column 9
        look->btnOK->click();
    });
    f.Color1->trigger();
    EXPECT_EQ(pad.Keys[4].Colour, 9);
    EXPECT_EQ(pad.Modified, 1);

    ClickKey(f, 245, Qt::RightButton);
    EXPECT_FALSE(f.Size1->isEnabled());
    f.ppmColor->hide();
    // Key group and keypad entry write byte 145.
    ClickKey(f, 12);
    ClickItem(f.ltbKeyType, 3);
    f.chbABCPDKeypadEntry->click();
    EXPECT_EQ(pad.Keys[12].Group, 0x80);
    f.cbxKeyGroup->setCurrentIndex(3);
    emit f.cbxKeyGroup->activated(3);
    EXPECT_EQ(pad.Keys[12].Group, 0x84);
}

TEST_F(Designer, AddDeleteAndRenameRefuseWhatWouldBeLost)
{
    AddTerminal(1, 1, 0);
    AddTerminal(3, 1, 2);
    AddKeypad(2, 1, "Bar");
    KeypadStruct& changer = AddKeypad(4, 1, "Changer");
    changer.Keys[9].Type = 261;
    changer.Keys[9].Data2 = 5;
    AddKeypad(5, 1, "Named");
    TfrmKeypad f;
    f.show();
    ASSERT_EQ(f.cbxKeyPad->count(), 3);
    EXPECT_EQ(f.cbxKeyPad->itemText(0), QStringLiteral("Bar")) << "sorted";

    // Keypad 2 is terminal 3's.
    f.cbxKeyPad->setCurrentIndex(0);
    f.cbxKeyPadClick();
    f.pmiPKeyadDeleteClick();
    EXPECT_TRUE(BoxTexts().constLast().contains(QStringLiteral("terminal 3"))) << BoxTexts().join('|').toStdString();
    EXPECT_NE(f.WorkingKeypads()->FindRecord(2), nullptr);
    // Keypad 5 is named by a keypad change key of "Changer".
    f.cbxKeyPad->setCurrentIndex(2);
    f.cbxKeyPadClick();
    ASSERT_EQ(f.Current().ID, 5);
    f.pmiPKeyadDeleteClick();
    EXPECT_TRUE(BoxTexts().constLast().contains(QStringLiteral("Changer")));
    EXPECT_NE(f.WorkingKeypads()->FindRecord(5), nullptr);
    // "Changer" is nobody's: asked, then deleted; its id is free again.
    f.cbxKeyPad->setCurrentIndex(1);
    f.cbxKeyPadClick();
    f.pmiPKeyadDeleteClick();
    EXPECT_EQ(BoxTexts().constLast(), QStringLiteral("Delete this item?"));
    EXPECT_EQ(f.WorkingKeypads()->FindRecord(4), nullptr);
    EXPECT_EQ(f.cbxKeyPad->count(), 2);
    EXPECT_EQ(f.tbcKeypad->count(), 2);

    // A 25-character name is kept as 19; the kind after it stays.
    f.cbxKeyPad->setCurrentIndex(0);
    f.cbxKeyPadClick();
    f.cbxKeyPad->lineEdit()->selectAll();
    QTest::keyClicks(f.cbxKeyPad->lineEdit(), QString(25, QLatin1Char('N')));
    EXPECT_EQ(ReadField(f.Current().Name), QString(19, QLatin1Char('N')));
    EXPECT_EQ(f.Current().Kind, 1);
    EXPECT_EQ(f.tbcKeypad->tabText(f.tbcKeypad->currentIndex()), QString(19, QLatin1Char('N')));

    // With ids 1-499 in use, Add and Copy say so and change nothing.
    KeypadStruct filler{};
    for (quint32 id = 1; id < 500; ++id)
        if (!f.WorkingKeypads()->FindRecord(id)) {
            filler.ID = quint16(id);
            f.WorkingKeypads()->PutRecord(id, &filler);
        }
    const quint32 count = f.WorkingKeypads()->Count();
    const int items = f.cbxKeyPad->count();
    f.AddKeypad(1);
    EXPECT_TRUE(BoxTexts().constLast().contains(QStringLiteral("499")));
    f.pmiPKeypadCopyClick();
    EXPECT_TRUE(BoxTexts().constLast().contains(QStringLiteral("499")));
    EXPECT_EQ(f.WorkingKeypads()->Count(), count);
    EXPECT_EQ(f.cbxKeyPad->count(), items);
    EXPECT_NE(f.Current().ID, 500);
}

// A touch key's picture from the graphics table is stretched over its face; one outside the
// graphics folder, one that does not decode and a missing graphic leave the plain face.
TEST_F(Designer, TouchKeyPicturesAreStretchedOverTheFace)
{
    const QString folder = home_.File(QStringLiteral("Graphics"));
    QDir().mkpath(folder);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 20, 10, Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/flag.png")));
    ASSERT_TRUE(picture.save(home_.File(QStringLiteral("outside.png"))));
    QFile broken(folder + QStringLiteral("/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    SetGraphicFiles({folder, home_.File(QStringLiteral("Cache"))});
    auto graphic = [](quint16 id, const char* path) {
        GraphicStruct g{};
        g.ID = id;
        std::strcpy(g.Path, path);
        g.Kind = 1;
        ASSERT_TRUE(Tables().Graphics->PutRecord(id, &g));
    };
    graphic(5, "flag.png");
    graphic(6, "../outside.png");
    graphic(7, "broken.png");
    KeypadStruct& pad = AddKeypad(1, 7, "Touch");
    const quint16 ids[] = {5, 6, 7, 8};
    for (int k = 0; k < 4; ++k) {
        pad.Keys[k].Graphic = ids[k];
        pad.Keys[k].Colour = 4;
    }
    AddTerminal(1, 7, 1);
    TfrmKeypad f;
    f.show();
    ASSERT_EQ(f.Current().ID, 1);
    auto pixel = [&](int key, int dx, int dy) {
        const KeyCell* cell = f.Grid().FindKeyCell(key);
        return cell ? QColor(f.Bitmap().pixel(cell->Left + dx, cell->Top + dy)) : QColor();
    };
    const int w = f.Grid().CellWidth(), h = f.Grid().CellHeight();
    EXPECT_EQ(pixel(0, w / 2, 3), QColor(Qt::red));
    EXPECT_EQ(pixel(0, w / 2, h - 4), QColor(Qt::blue));
    for (int key : {1, 2, 3}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(pixel(key, w / 2, 3), KeyPaletteColour(4));
        EXPECT_EQ(pixel(key, w / 2, h - 4), KeyPaletteColour(4));
    }
}

// Resizing the form lays the picture out again over the whole panel, keeping the level and
// the selected key; the form does not go below its minimum size.
TEST_F(Designer, ThePictureIsLaidOutAgainWhenTheFormIsResized)
{
    AddTerminal(1, 1, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    QApplication::processEvents();
    ClickKey(f, kLevelCell);
    ASSERT_EQ(f.Grid().Level(), 2);
    ClickKey(f, 123);
    ASSERT_NE(f.SelectedCell(), nullptr);
    f.resize(1500, 800);
    QApplication::processEvents();
    EXPECT_EQ(f.imgKeypad->size(), f.pnlKeypad->size());
    EXPECT_EQ(f.Bitmap().size(), f.pnlKeypad->size());
    EXPECT_EQ(f.Grid().CellWidth(), f.pnlKeypad->width() / 11);
    EXPECT_EQ(f.Grid().CellHeight(), f.pnlKeypad->height() / 11);
    EXPECT_GT(f.Grid().CellWidth(), 33);
    EXPECT_EQ(f.Grid().Level(), 2);
    ASSERT_NE(f.SelectedCell(), nullptr);
    EXPECT_EQ(f.SelectedCell()->Key, 123);
    ClickKey(f, 117 + 120);
    EXPECT_EQ(f.CurrentKey(), 237) << "clicks follow the new cells";

    f.resize(200, 100);
    QApplication::processEvents();
    EXPECT_GE(f.width(), f.minimumWidth());
    EXPECT_GE(f.height(), f.minimumHeight());
    EXPECT_EQ(f.Bitmap().size(), f.pnlKeypad->size());
}

// The clock-in key's job codes come from the local store's job-code table: names cut to 32
// characters, a row of id 0 left out, the default entry last.
TEST_F(Designer, ClockInJobCodesComeFromTheLocalStore)
{
    const QString store = QStringLiteral("Kestrum32DB");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store);
        db.setDatabaseName(home_.File(QStringLiteral("store.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table JobCode (ID INTEGER PRIMARY KEY, Name VARCHAR(100))")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into JobCode (ID, Name) values (0, 'Nothing'), (5, '%1'), (3, 'Bar')")
                               .arg(QString(40, QLatin1Char('J')))));
    }
    AddTerminal(1, 1, 0);
    {
        TfrmKeypad f;
        QStringList texts;
        QList<int> ids;
        for (int i = 0; i < f.cbxClockOnData->count(); ++i) {
            texts << f.cbxClockOnData->itemText(i);
            ids << ItemId(f.cbxClockOnData, i);
        }
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Bar"), QString(32, QLatin1Char('J')), QStringLiteral("<Default>")}));
        EXPECT_EQ(ids, (QList<int>{3, 5, 0}));
    }
    QSqlDatabase::database(store, false).close();
    QSqlDatabase::removeDatabase(store);
}

TEST_F(Designer, GrabsOfATerminalAndATouchKeypad)
{
    AddTerminal(1, 1, 0);
    AddTerminal(2, 7, 0);
    TfrmKeypad f;
    f.show();
    f.AddKeypad(1);
    KeypadStruct& terminal = f.Current();
    const std::pair<int, int> keys[] = {{3, 3}, {2, 6}, {117, 7}, {64, 35}, {96, 10}, {35, 249}};
    for (const auto& [k, type] : keys)
        ApplyKeyTypeDefaults(terminal.Keys[k], type, false);
    ClickKey(f, 3);
    ClickKey(f, 2);
    f.DrawKeypad();
    const QString dir = QDir::temp().filePath(QStringLiteral("bv_keypad"));
    QDir().mkpath(dir);
    EXPECT_TRUE(f.grab().save(dir + QStringLiteral("/designer_terminal.png")));
    f.AddKeypad(7);
    KeypadStruct& touch = f.Current();
    for (int k : {0, 1, 7, 20, 216, 245, 250})
        ApplyKeyTypeDefaults(touch.Keys[k], k == 20 ? 16 : k == 7 ? 35 : 3, false);
    SetKeyCaption(touch.Keys[1], QStringLiteral("Large Coffee"));
    touch.Keys[0].Size = 2;
    f.DrawKeypad();
    ClickKey(f, 7);
    EXPECT_TRUE(f.grab().save(dir + QStringLiteral("/designer_touch.png")));
}

} // namespace
} // namespace bv::test
