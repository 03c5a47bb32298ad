// The designer's editing rules on a real database (fonts and a video among the keypad
// graphics), the director driven directly: limits per board, names, fonts, video sizes,
// orientation, snapping, spacing, undo, the sub-dialogs and the canvas controls' renderings.

#include "objects/venue/tests/objects_database_test.h"

#include "keypad/menuboard/menuboard_mod.h"
#include "keypad/menuboard/menuboard_sub_dialogs.h"
#include "platform/message_service.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

namespace bv::test {
namespace {

TEST(MenuboardCanvas, ControlsRenderTheirRows)
{
    QWidget parent;
    TMyShapeObject shape(&parent);
    shape.resize(10, 10);
    shape.PenWidth = 15;
    EXPECT_EQ(shape.PropertiesData(), "8,0,0,16777215,65535");
    shape.resize(1, 1);
    shape.PenWidth = 5;
    EXPECT_EQ(shape.StoredPenWidth(), 0);
    TMyTextObject text(&parent);
    text.SetAlignment(2, 2);
    EXPECT_EQ(text.HorizIndex(), 2);
    EXPECT_EQ(text.VertIndex(), 2);
    text.SetAlignment(1, 1);
    text.SetFontColour(0xFFFFFF);
    text.KeypadFontID = 3;
    EXPECT_EQ(text.PropertiesData(), "3,16777215,65535,16777215,65535,1,1,0,0,0,0,0");
    TKeypadWidget w;
    w.WidgetTypeID = 4;
    w.PropertiesDataXML = text.PropertiesDataXML();
    EXPECT_EQ(w.GetWidgetPropertyValue("FONTCOLOUR16"), "65535");
    TMyImageObject linked(&parent);
    linked.MenuboardWidgetType = wtLinked;
    linked.KeypadGraphicIDList = "12";
    EXPECT_EQ(linked.Data(), "0");
    linked.VideoFrames = 120;
    linked.FramesPerSec = 25;
    EXPECT_EQ(linked.PropertiesData(), "120,25");
    QFont f = MenuboardFont("24;1;0;1;Arial");
    EXPECT_EQ(f.pointSize(), 12);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(f.family(), "Arial");
}

class MenuboardEditor : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values (40, 'Big', '24;1;0;1;Arial', 4)");
        Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID, Spare) values (50, 'Film', '/nowhere/film.wmv', 5, '1080,1920,250,25')");
        Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values (41, 'Logo', '/nowhere/logo.png', 1)");
        previous_ = SetMessageService(boxes_);
        d_ = std::make_unique<TddMenuboardMod>(nullptr);
    }
    void TearDown() override
    {
        d_.reset();
        if (previous_)
            SetMessageService(previous_);
        ObjectsDatabaseTest::TearDown();
    }
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& b : boxes_->Boxes())
            texts << b.text;
        return texts;
    }
    // Places an object of the type at the point as a click with that tool does.
    TMenuboardObject* Place(TMenuboardWidgetType type, int x, int y)
    {
        const size_t before = d_->Objects.size();
        d_->ChooseType(type);
        d_->OnClickMenuboard(Qt::LeftButton, Qt::NoModifier, x, y);
        if (d_->Objects.size() == before)
            return nullptr;
        for (TMenuboardObject* o : d_->Objects)
            if (o->Tag == d_->GenerateTag() - 1)
                return o;
        return nullptr;
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    std::unique_ptr<TddMenuboardMod> d_;
};

TEST_P(MenuboardEditor, LimitsPerBoardNamesAndTags)
{
    ASSERT_NE(Place(wtClockLabel, 10, 10), nullptr);
    EXPECT_FALSE(d_->Frm->itmClockLabel->isEnabled());
    EXPECT_EQ(Place(wtClockLabel, 10, 100), nullptr); // a second clock label does nothing
    ASSERT_NE(Place(wtSlideShow, 200, 10), nullptr);
    EXPECT_FALSE(d_->Frm->itmVideo->isEnabled());
    d_->CurrentType = wtVideo;
    d_->PlacingArmed = true;
    EXPECT_EQ(d_->DrawImage(300, 10, 50, 50, 9, 0, "50", "Film"), nullptr); // as loading or undo would
    d_->PlacingArmed = false;

    // Tags 1, 2 and 5: the next shape is Shape6.
    d_->Objects[1]->Tag = 5;
    EXPECT_EQ(Place(wtRectangle, 400, 200)->Widget()->objectName(), "Shape6");
    d_->Objects.back()->Widget()->setObjectName("Text3");
    EXPECT_EQ(d_->ValidateWidgetName("Text3"), "Text4");

    d_->Select(d_->Objects[0]);
    d_->Frm->edtObjectName->setText("Big Logo");
    d_->OnExitObjectName();
    EXPECT_TRUE(Shown().contains("Object name cannot contain spaces"));
    EXPECT_NE(d_->Objects[0]->Widget()->objectName(), "Big Logo");

    // Deleting the slide show frees the dynamic pictures again.
    d_->Select(d_->Objects[1]);
    d_->OnClickDeleteObject();
    EXPECT_TRUE(d_->Frm->itmVideo->isEnabled());
}

TEST_P(MenuboardEditor, FontsVideosAndTheTurnToPortrait)
{
    auto* text = dynamic_cast<TMyTextObject*>(Place(wtPlain, 10, 10));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font().pointSize(), 12);
    EXPECT_TRUE(text->font().bold());
    EXPECT_TRUE(text->font().underline());

    d_->CurrentType = wtVideo;
    d_->PlacingArmed = true;
    TMyImageObject* video = d_->DrawImage(0, 0, 50, 50, 2, 0, "50", "Film");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->size(), QSize(960, 540));
    EXPECT_EQ(video->VideoFrames, 250);
    EXPECT_EQ(video->FramesPerSec, 25);
    d_->PlacingArmed = false;
    d_->Frm->rdoPortrait->click();
    EXPECT_TRUE(d_->Frm->rdoLandscape->isChecked()); // a 1920 x 1080 video does not turn
    EXPECT_EQ(d_->Canvas->size(), QSize(680, 384));
    d_->Select(video);
    d_->OnClickDeleteObject();

    TMenuboardObject* picture = Place(wtStatic, 0, 0);
    picture->Widget()->setGeometry(600, 10, 200, 40);
    d_->Frm->rdoPortrait->click();
    EXPECT_EQ(d_->Canvas->size(), QSize(384, 680));
    EXPECT_EQ(picture->Widget()->x(), 174);
}

TEST_P(MenuboardEditor, SnappingSpacingAndThePixelSnap)
{
    TMenuboardObject* shape = Place(wtRectangle, 0, 0);
    shape->Widget()->setGeometry(680 - 70, 0, 100, 40); // 30 pixels over the right edge
    d_->AdjustControlPosition(shape->Widget());
    EXPECT_EQ(shape->Widget()->geometry().right() + 1, 670);

    std::vector<TMenuboardObject*> three;
    for (int centre : {100, 180, 300}) {
        TMenuboardObject* o = Place(wtRectangle, 10, 10);
        o->Widget()->setGeometry(20 * int(three.size()), centre - 10, 20, 20);
        three.push_back(o);
    }
    d_->ClearSelection();
    for (TMenuboardObject* o : three)
        d_->Select(o, true);
    d_->OnClickSpaceEvenly(1);
    EXPECT_EQ(three[1]->Widget()->y() + three[1]->Widget()->height() / 2, 200);
    EXPECT_EQ(three[0]->Widget()->y(), 90);

    d_->Select(three[0]);
    const size_t undo = d_->UndoStack.size();
    d_->OnClickAlign(true); // one target: nothing, no snapshot
    EXPECT_EQ(d_->UndoStack.size(), undo);

    d_->Frm->spnPixelSnap->setValue(0);
    EXPECT_EQ(d_->GridSize, 1);
    EXPECT_EQ(d_->Canvas->GridSize, 1);
}

TEST_P(MenuboardEditor, UndoStepsBackAndKeepsTheMenusTrue)
{
    Place(wtRectangle, 20, 20);
    ASSERT_EQ(d_->Objects.size(), 1u);
    d_->RedoLastAction();
    EXPECT_EQ(d_->Objects.size(), 1u); // the snapshot taken after placing
    d_->RedoLastAction();
    EXPECT_EQ(d_->Objects.size(), 0u);
    d_->RedoLastAction(); // empty: nothing
    EXPECT_EQ(d_->Objects.size(), 0u);

    // A clock label undone away frees its menu item.
    Place(wtClockLabel, 20, 20);
    EXPECT_FALSE(d_->Frm->itmClockLabel->isEnabled());
    d_->RedoLastAction();
    d_->RedoLastAction();
    EXPECT_TRUE(d_->Objects.empty());
    EXPECT_TRUE(d_->Frm->itmClockLabel->isEnabled());

    // Two Ctrl+Z within 100 ms undo once.
    Place(wtRectangle, 20, 20);
    Place(wtRectangle, 200, 20);
    const size_t before = d_->UndoStack.size();
    d_->LastUndo = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(d_->KeyDown(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(d_->KeyDown(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(d_->UndoStack.size(), before - 1);

    // The stack is bounded, oldest dropped.
    for (int i = 0; i < TddMenuboardMod::MaxUndo + 20; ++i)
        d_->SaveLastAction();
    EXPECT_EQ(int(d_->UndoStack.size()), TddMenuboardMod::MaxUndo);
}

TEST_P(MenuboardEditor, TheStockDialogListsSaleableItemsAndWantsAFont)
{
    Run("insert into tblOrganization (ID, Description) values (3, 'North')");
    Run("insert into tblGroup (ID, OrganizationID) values (1, 3)");
    Run("insert into tblGroup (ID, OrganizationID) values (2, 9)");
    Run("insert into tblCategory (ID, GroupID) values (10, 1)");
    Run("insert into tblCategory (ID, GroupID) values (20, 2)");
    for (auto [id, plu, category, saleable] : {std::tuple{1, 10, 10, "Y"}, {2, 19000, 10, "Y"}, {3, 11, 10, "N"}, {4, 12, 20, "Y"}, {5, 0, 10, "Y"}})
        Run(QStringLiteral("insert into tblStock (ID, Description, PLU, CategoryID, Saleable) values (%1, 'Item %1', %2, %3, '%4')")
                .arg(id)
                .arg(plu)
                .arg(category)
                .arg(saleable));
    TOrganization north;
    north.ID = 3;
    north.Load();
    TddMenuboardStockMod dialog(nullptr);
    dialog.InitializeOrganization(north);
    ASSERT_EQ(dialog.Frm->cxStock->count(), 1);
    EXPECT_EQ(dialog.Frm->cxStock->itemText(0), "Item 1");
    dialog.InitializeAdd(nullptr);
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        dialog.Frm->cxStock->setCurrentIndex(0);
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            dialog.Frm->grab().save(dir + "/menuboard_stock_dialog.png");
        QTest::mouseClick(dialog.Frm->btnOk, Qt::LeftButton);
        stayed = dialog.Frm->isVisible();
        dialog.Frm->cmbFontName->setCurrentIndex(1);
        QTest::mouseClick(dialog.Frm->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.DirectBoolean());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(Shown().join('|').contains("Must select a Font."));
    EXPECT_EQ(dialog.WorkingStock.ID, 1);
    EXPECT_EQ(dialog.WorkingFont.ID, 40);
}

TEST_P(MenuboardEditor, TheGraphicDialogOffersTheKindOfTheWidget)
{
    TddMenuboardGraphicMod dialog(nullptr);
    dialog.InitializeDialog(wtVideo);
    ASSERT_EQ(dialog.Frm->cmbGraphic->count(), 1);
    EXPECT_EQ(dialog.Frm->cmbGraphic->itemText(0), "Film");
    EXPECT_FALSE(dialog.Frm->pnlVideo->isHidden());
    if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty()) {
        dialog.Frm->show();
        dialog.Frm->grab().save(dir + "/menuboard_graphic_dialog.png");
        dialog.Frm->hide();
    }
    dialog.InitializeDialog(wtStatic);
    ASSERT_EQ(dialog.Frm->cmbGraphic->count(), 1);
    EXPECT_EQ(dialog.Frm->cmbGraphic->itemText(0), "Logo");
    EXPECT_TRUE(dialog.Frm->pnlVideo->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuboardEditor, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
