// The menu-board designer in the running program, database mode on both engines: the program's
// object-dialog factory opens "ExecuteModifyMenuboard" on a board of terminal type 28; a user
// places widgets with the tools and the mouse, moves a text and presses OK, and the site
// database holds the board's rows and the reloads of the terminals showing it.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "framework/db_director.h"
#include "framework/application_manager.h"
#include "framework/db_settings.h"
#include "framework/message_manager.h"
#include "framework/xml_access.h"
#include "keypad/menuboard/menuboard_mod.h"
#include "keypad/menuboard/menuboard_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "program_engine.h"
#include "support/temp_home.h"
#include "ui/combos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

// Runs `drive` on the designer once it is the modal form.
void WhenDesigner(std::function<void(TfrmMenuboardMod&, TddMenuboardMod&)> drive)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        auto* form = dynamic_cast<TfrmMenuboardMod*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        auto* director = dynamic_cast<TddMenuboardMod*>(TDialogDirector::ByForm(form));
        EXPECT_NE(director, nullptr);
        if (director)
            drive(*form, *director);
        if (form->isVisible())
            form->reject();
    });
    timer->start();
}

void Click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }

// A drag as the mouse does it: press, moves with the button held, release.
void Drag(QWidget* w, QPoint from, QPoint by)
{
    auto send = [w](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The control moves under the mouse: the last point is where the mouse is on the screen.
    const QPoint global = w->mapToGlobal(from) + by;
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The settings of a plain text as the designer writes them: font 40, black on white, left and middle.
QString SoupXml()
{
    TMyTextObjectXML x;
    x.FontID = 40;
    x.Colour = 0xFFFFFF;
    x.Colour16 = 65535;
    x.VertAlignIndex = 1;
    x.StockIDList = QStringLiteral("0");
    return x.GetXML();
}

class MenuboardProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The site: a menu board (keypad 5, type 28) shown by terminals 21 and 22, with its
        // stored 1360 x 768 background; a font and a picture among the keypad graphics.
        Run("insert into tblTerminalType (ID, Description) values (28, 'MenuBoard')");
        Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (5, 5, 'Lunch board', 28)");
        Run("insert into tblTill (ID, LogicalID, Description, KeypadID) values (21, 21, 'Board A', 5)");
        Run("insert into tblTill (ID, LogicalID, Description, KeypadID) values (22, 22, 'Board B', 5)");
        Run("insert into tblTill (ID, LogicalID, Description, KeypadID) values (23, 23, 'Till', 0)");
        Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values (40, 'Big', '24;1;0;1;Arial', 4)");
        Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values (41, 'Logo', '/nowhere/logo.png', 1)");
        TMyMenuboardObjectXML background;
        background.BGColour = 0xFFFFFF;
        background.BGColour16 = 65535;
        background.CycleTime = 5;
        Run("insert into tblKeypadWidget (KeypadID, SequenceNumber, Description, WidgetTypeID, WLeft, WTop, Width, Height, "
            "PropertiesData, Data, PropertiesDataXML) values (5, 0, '', 13, 0, 0, 1360, 768, '', '', '"
            + background.GetXML() + "')");
    }
    // Each row as "sequence type left,top width x height".
    QStringList Rows()
    {
        QStringList rows;
        auto q = director_->CreateQuery(QStringLiteral("rows"));
        q->Add(QStringLiteral("select SequenceNumber, WidgetTypeID, WLeft, WTop, Width, Height from tblKeypadWidget "
                              "where KeypadID = 5 order by SequenceNumber"));
        if (!director_->ExecuteQuery(*q))
            return rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << QStringLiteral("%1 %2 %3,%4 %5x%6")
                        .arg(q->Field(0).AsInteger())
                        .arg(q->Field(1).AsInteger())
                        .arg(q->Field(2).AsInteger())
                        .arg(q->Field(3).AsInteger())
                        .arg(q->Field(4).AsInteger())
                        .arg(q->Field(5).AsInteger());
        return rows;
    }
    int Reloads(int till)
    {
        return Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 28 and Priority = 0 and TillID = %1").arg(till)).toInt();
    }

    // The program in database mode with its window and a clerk logged on; `work` runs in it.
    void InProgram(const std::function<void(TfrmMain&)>& work)
    {
        OpenSettingsFiles();
        SystemSettings().DataMode = 1;
        OpenMasterTables();
        {
            std::vector<std::unique_ptr<TModule>> joining;
            joining.push_back(UserInterfaceModule());
            joining.push_back(MenuboardModule());
            TProgram program(std::move(joining));
            program.Start();
            TShellSeams seams = program.Seams();
            TfrmMain window(seams);
            TShellRunner runner(window, seams);
            runner.FormCreate();
            window.LogonClerk();
            // The program's notices reach the test's scripted boxes.
            if (AppMgr)
                AppMgr->MessageManager().SetDisplay(std::make_shared<PlatformMessageDisplay>());
            work(window);
            runner.FormDestroy();
        }
        ShutdownCore();
    }
    bool OpenBoard(TfrmMain& window)
    {
        TKeypad board;
        board.ID = 5;
        return RunObjectDialog(QStringLiteral("ExecuteModifyMenuboard"), &board, nullptr, nullptr, &window);
    }
    bool Shown(const QString& text)
    {
        for (const auto& b : boxes_->Boxes())
            if (b.text.contains(text))
                return true;
        return false;
    }
};

TEST_P(MenuboardProgram, WidgetsPlacedMovedAndSavedReachTheBoardAndItsTerminals)
{
    InProgram([this](TfrmMain& window) {
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod& d) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Modify MenuBoard"));
            EXPECT_EQ(f.edtName->text(), QStringLiteral("Lunch board"));
            QWidget* canvas = d.Canvas;
            EXPECT_EQ(canvas->size(), QSize(680, 384));
            for (auto [item, at] : {std::pair{f.itmRectangle, QPoint(40, 40)}, {f.itmRoundedRectangle, QPoint(140, 40)},
                                    {f.itmCircle, QPoint(240, 40)}}) {
                item->trigger();
                Click(canvas, at);
            }
            f.itmStatic->trigger();
            Click(canvas, QPoint(40, 200));
            QTest::mouseClick(f.btnText, Qt::LeftButton);
            Click(canvas, QPoint(300, 200));
            QTest::keyClicks(d.Objects.back()->Widget(), QStringLiteral("Burgers"));
            QTest::mouseClick(f.btnText, Qt::LeftButton);
            Click(canvas, QPoint(300, 300));
            ASSERT_EQ(d.Objects.size(), 6u);
            QWidget* moved = d.Objects.back()->Widget();
            EXPECT_EQ(moved->objectName(), QStringLiteral("Text6"));
            Drag(moved, QPoint(5, 5), QPoint(42, -38));
            EXPECT_EQ(moved->pos(), QPoint(340, 260)); // snapped to the 10-pixel grid
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/menuboard_designer.png"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(OpenBoard(window));
    });
    EXPECT_EQ(Rows(), (QStringList{"0 13 0,0 1360x768", "1 1 80,80 50x50", "2 2 280,80 50x50", "3 3 480,80 50x50",
                                   "7 9 80,400 50x50", QStringLiteral("13 4 600,400 150x%1").arg(Value("select Height from tblKeypadWidget where SequenceNumber = 13").toInt()),
                                   QStringLiteral("14 4 680,520 150x%1").arg(Value("select Height from tblKeypadWidget where SequenceNumber = 14").toInt())}));
    EXPECT_EQ(Value("select Data from tblKeypadWidget where SequenceNumber = 13").toString(), QStringLiteral("Burgers"));
    EXPECT_EQ(Value("select Description from tblKeypadWidget where SequenceNumber = 7").toString(), QStringLiteral("Multimedia4"));
    EXPECT_TRUE(Value("select PropertiesDataXML from tblKeypadWidget where WidgetTypeID = 13").toString().contains("<ORIENTATION>0</ORIENTATION>"));
    // A border colour nobody chose is black.
    EXPECT_EQ(Value("select PropertiesData from tblKeypadWidget where SequenceNumber = 1").toString(), QStringLiteral("1,0,0,16777215,65535"));
    EXPECT_EQ(Reloads(21), 1);
    EXPECT_EQ(Reloads(22), 1);
    EXPECT_EQ(Reloads(23), 0);
}

TEST_P(MenuboardProgram, OnlyAChangedBoardIsReloadedAndAFailedSaveKeepsTheOldBoard)
{
    Run("insert into tblKeypadWidget (KeypadID, SequenceNumber, Description, WidgetTypeID, WLeft, WTop, Width, Height, "
        "PropertiesData, Data, PropertiesDataXML) values (5, 3, 'Text1', 4, 100, 100, 300, 40, '40,0,0,16777215,65535,0,1,0,0,0,0,0', 'Soup', '"
        + SoupXml() + "')");
    InProgram([this](TfrmMain& window) {
        // Opened and confirmed as it is: the same rows, no reload.
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod&) { QTest::mouseClick(f.btnOk, Qt::LeftButton); });
        EXPECT_TRUE(OpenBoard(window));
        EXPECT_EQ(Reloads(21), 0);
        EXPECT_EQ(Value("select Data from tblKeypadWidget where Description = 'Text1'").toString(), QStringLiteral("Soup"));

        // Only the text's colour changes: the terminals reload.
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod& d) {
            ASSERT_EQ(d.Objects.size(), 1u);
            d.Select(d.Objects[0]);
            f.ccmbTextFontColour->Choose(0xFFFFFF);
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(OpenBoard(window));
        EXPECT_EQ(Reloads(21), 1);
        EXPECT_EQ(Reloads(22), 1);
        EXPECT_EQ(Value("select PropertiesData from tblKeypadWidget where Description = 'Text1'").toString().section(',', 1, 2),
                  QStringLiteral("16777215,65535"));

        // The last insert fails: the board stays as it was and the user is told.
        const QString before = Rows().join('|');
        if (GetParam() == TDatabaseEngine::SQLite)
            Run("CREATE TRIGGER failLast BEFORE INSERT ON tblKeypadWidget WHEN NEW.Description = 'Shape4' "
                "BEGIN SELECT RAISE(ABORT, 'injected'); END");
        else {
            Run("CREATE FUNCTION failLast() RETURNS trigger AS $$ BEGIN IF NEW.Description = 'Shape4' THEN "
                "RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            Run("CREATE TRIGGER failLast BEFORE INSERT ON tblKeypadWidget FOR EACH ROW EXECUTE FUNCTION failLast()");
        }
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod& d) {
            f.itmRectangle->trigger();
            Click(d.Canvas, QPoint(400, 40));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_FALSE(OpenBoard(window));
        EXPECT_EQ(Rows().join('|'), before);
        EXPECT_TRUE(Shown(QStringLiteral("The menu board was not saved")));
        EXPECT_EQ(Reloads(21), 1);
    });
}

TEST_P(MenuboardProgram, APortraitBoardKeepsItsResolutionAndItsWidgetsTurned)
{
    InProgram([this](TfrmMain& window) {
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod& d) {
            f.itmRectangle->trigger();
            Click(d.Canvas, QPoint(600, 40));
            f.rdoPortrait->click();
            EXPECT_EQ(d.Canvas->size(), QSize(384, 680));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(OpenBoard(window));
    });
    EXPECT_TRUE(Value("select PropertiesDataXML from tblKeypadWidget where WidgetTypeID = 13").toString().contains("<ORIENTATION>1</ORIENTATION>"));
    EXPECT_EQ(Rows().value(0), QStringLiteral("0 13 0,0 1360x768"));
    EXPECT_EQ(Value("select count(*) from tblKeypadWidget where KeypadID = 5 and WidgetTypeID <> 13 and (WLeft + Width > 768 or WTop + Height > 1360)").toInt(), 0);
    EXPECT_EQ(Rows().value(1), QStringLiteral("1 1 698,80 50x50")); // 384 - 25 - 10 = 349 on the canvas
}

TEST_P(MenuboardProgram, AddingABoardNamesItCopiesASourceAndAsksForAName)
{
    Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (6, 6, 'Bar', 1)");
    Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (7, 7, 'Kitchen', 1)");
    Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (8, 8, 'Terrace', 1)");
    Run("insert into tblKeypadWidget (KeypadID, SequenceNumber, Description, WidgetTypeID, WLeft, WTop, Width, Height, "
        "PropertiesData, Data, PropertiesDataXML) values (5, 1, 'Shape1', 1, 20, 20, 100, 100, '1,0,0,255,63488', '', '')");
    InProgram([this](TfrmMain& window) {
        TmgrKeypad keypads;
        keypads.Load();
        WhenDesigner([](TfrmMenuboardMod& f, TddMenuboardMod& d) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Add MenuBoard"));
            EXPECT_EQ(f.edtName->text(), QStringLiteral("MenuBoard 5"));
            EXPECT_EQ(d.Objects.size(), 1u);
            f.edtName->clear();
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible()); // refused
            f.edtName->setText(QStringLiteral("Dinner board"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(ExecuteAddMenuboard(&keypads, &window, nullptr, nullptr, 5));
    });
    EXPECT_TRUE(Shown(QStringLiteral("Please enter a Name")));
    const int added = Value("select ID from tblKeypad where Description = 'Dinner board'").toInt();
    ASSERT_NE(added, 0);
    EXPECT_EQ(Value(QStringLiteral("select TermTypeID from tblKeypad where ID = %1").arg(added)).toInt(), 28);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from tblKeypadWidget where KeypadID = %1").arg(added)).toInt(), 2);
    EXPECT_EQ(Value(QStringLiteral("select PropertiesData from tblKeypadWidget where KeypadID = %1 and WidgetTypeID = 1").arg(added)).toString(),
              QStringLiteral("1,0,0,255,63488"));
    EXPECT_EQ(Value("select count(*) from tblKeypadWidget where KeypadID = 5").toInt(), 2); // the source untouched
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuboardProgram, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
