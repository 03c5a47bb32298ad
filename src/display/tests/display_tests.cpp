// The till screen display library: its exports loaded from the built library as the program
// binds them, and its window's decoding, placement, recording and playback.

#include "display/device_manager.h"
#include "display/device_window.h"
#include "display/screen_decode.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::display;
using bv::test::TempHome;

namespace {

QByteArray Block(quint8 highlight, const QByteArray& codes)
{
    return QByteArray(1, char(highlight)) + codes;
}

QByteArray Text(const char* text)
{
    return QByteArray(text);
}

// A 32-character line of one letter.
QByteArray Row(char letter)
{
    return QByteArray(32, letter);
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The library as the program binds it: by path, the six functions by name.
class TovalexLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_.setFileName(QStringLiteral(BV_TOVALEX));
        ASSERT_TRUE(library_.load()) << library_.errorString().toStdString();
        init = reinterpret_cast<void (*)()>(library_.resolve("init"));
        version = reinterpret_cast<int32_t (*)()>(library_.resolve("version"));
        finit = reinterpret_cast<void (*)()>(library_.resolve("finit"));
        remove = reinterpret_cast<void (*)(uint16_t)>(library_.resolve("remove"));
        display = reinterpret_cast<bool (*)(uint16_t, uint16_t, const void*)>(library_.resolve("display"));
        form = reinterpret_cast<void (*)(uint16_t, const char*, void*)>(library_.resolve("form"));
        ASSERT_TRUE(init && version && finit && remove && display && form);
    }
    void TearDown() override
    {
        if (finit)
            finit();
        Settle();
    }

    bool Show(quint16 till, const QByteArray& block)
    {
        return display(till, quint16(block.size()), block.constData());
    }
    static QWidget* Window(quint16 till)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("FMirolane"))
                continue;
            auto* panel = w->findChild<QStatusBar*>(QStringLiteral("myStatusBar"));
            for (QLabel* label : panel ? panel->findChildren<QLabel*>() : QList<QLabel*>())
                if (label->text() == QString::number(till))
                    return w;
        }
        return nullptr;
    }
    static QString Line(quint16 till, int line)
    {
        QWidget* w = Window(till);
        auto* label = w ? w->findChild<QLabel*>(QStringLiteral("r%1").arg(line)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }

    QLibrary library_;
    void (*init)() = nullptr;
    int32_t (*version)() = nullptr;
    void (*finit)() = nullptr;
    void (*remove)(uint16_t) = nullptr;
    bool (*display)(uint16_t, uint16_t, const void*) = nullptr;
    void (*form)(uint16_t, const char*, void*) = nullptr;
};

} // namespace

TEST(ScreenDecode, CodesAndLinesAsTheTillSendsThem)
{
    const QString blanks3(3, QLatin1Char(' '));
    struct Case {
        const char* name;
        QByteArray block;
        QStringList lines;
    };
    const QString a32(32, QLatin1Char('A'));
    const Case cases[] = {
        {"first byte 0 marks the top line", Block(0, Row('A')), {QStringLiteral(">  ") + a32 + QStringLiteral("  <")}},
        {"first byte 11 marks none", Block(11, Row('A')), {blanks3 + a32 + blanks3}},
        {"first byte 255 marks none", Block(255, Row('A')), {blanks3 + a32 + blanks3}},
        {"code 5 is six blanks", Block(11, QByteArray(1, 5) + Row('B').left(26)),
         {blanks3 + QString(6, QLatin1Char(' ')) + QString(26, QLatin1Char('B')) + blanks3}},
        {"code 160 is 34 blanks, the rest waits", Block(11, QByteArray(1, char(160))),
         {blanks3 + QString(32, QLatin1Char(' ')) + blanks3}},
        {"code 193 is A and a blank", Block(11, QByteArray(16, char(193))),
         {blanks3 + QStringLiteral("A ").repeated(16) + blanks3}},
        {"124 is the pound sign, 123 and 125 the angles", Block(11, Text("{|}") + Row('C').left(29)),
         {blanks3 + QStringLiteral("<\u00A3>") + QString(29, QLatin1Char('C')) + blanks3}},
        {"128-158 and 252 add nothing",
         Block(11, QByteArray(1, char(128)) + QByteArray(1, char(158)) + QByteArray(1, char(252)) + Row('D')),
         {blanks3 + QString(32, QLatin1Char('D')) + blanks3}},
        {"40 characters give one line", Block(11, QByteArray(40, 'E')), {blanks3 + QString(32, QLatin1Char('E')) + blanks3}},
        {"length 1 decodes nothing", Block(0, {}), {}},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const quint8*>(c.block.constData());
        EXPECT_EQ(DecodeScreenLines(bytes, int(c.block.size())), c.lines) << c.name;
    }
    // Bottom line marked; lines past the 11th dropped.
    QByteArray many;
    for (int i = 0; i < 14; ++i)
        many += Row(char('a' + i));
    const QByteArray block = Block(10, many);
    const QStringList lines = DecodeScreenLines(reinterpret_cast<const quint8*>(block.constData()), int(block.size()));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[10], QStringLiteral(">  ") + QString(32, QLatin1Char('k')) + QStringLiteral("  <"));
    EXPECT_TRUE(lines[9].startsWith(blanks3));
}

TEST_F(TovalexLibrary, ExportsShowTillScreensAndTakeTheKeypadControl)
{
    EXPECT_EQ(version(), 1000004);
    // Before init nothing happens.
    EXPECT_FALSE(Show(12, Block(0, Row('A'))));
    EXPECT_EQ(Window(12), nullptr);
    remove(12);
    form(12, "Till 12", nullptr);

    init();
    EXPECT_TRUE(Show(12, Block(0, Row('A') + Row('B'))));
    ASSERT_NE(Window(12), nullptr);
    EXPECT_TRUE(Window(12)->isVisible());
    EXPECT_EQ(Line(12, 1), QStringLiteral(">  ") + QString(32, QLatin1Char('A')) + QStringLiteral("  <"));
    EXPECT_EQ(Line(12, 2), QStringLiteral("   ") + QString(32, QLatin1Char('B')) + QStringLiteral("   "));

    // Length 0 and 1: the window is shown, its lines kept.
    Window(12)->close();
    EXPECT_FALSE(Window(12)->isVisible());
    EXPECT_TRUE(display(12, 0, nullptr));
    EXPECT_TRUE(Window(12)->isVisible());
    EXPECT_TRUE(Show(12, Block(3, {})));
    EXPECT_EQ(Line(12, 2), QStringLiteral("   ") + QString(32, QLatin1Char('B')) + QStringLiteral("   "));

    // A later block reaching fewer lines leaves the rest.
    Show(12, Block(11, Row('Z')));
    EXPECT_EQ(Line(12, 1).mid(3, 32), QString(32, QLatin1Char('Z')));
    EXPECT_EQ(Line(12, 2).mid(3, 32), QString(32, QLatin1Char('B')));

    // The keypad control: embedded, owned, shown with "Display keypad".
    auto* keypad = new QWidget;
    keypad->setFixedSize(600, 120);
    QPointer<QWidget> watched = keypad;
    form(12, "Bar \xA3 till", keypad);
    EXPECT_EQ(Window(12)->windowTitle(), QStringLiteral("Bar \u00A3 till"));
    EXPECT_FALSE(Show(12, Block(11, Row('Y'))));
    auto* bottom = Window(12)->findChild<QWidget*>(QStringLiteral("pnlBottom"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(keypad->parentWidget(), bottom);
    EXPECT_FALSE(bottom->isVisible());
    Window(12)->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_GE(Window(12)->width(), 600);
    const int tall = Window(12)->height();
    Window(12)->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
    EXPECT_LT(Window(12)->height(), tall);
    // A second control replaces the first, which goes.
    form(12, "Till 12", new QWidget);
    EXPECT_TRUE(watched.isNull());

    // A second till gets a window of its own; remove releases only that one.
    EXPECT_TRUE(Show(7, Block(11, Row('Q'))));
    ASSERT_NE(Window(7), nullptr);
    remove(7);
    remove(99);
    Settle();
    EXPECT_EQ(Window(7), nullptr);
    EXPECT_NE(Window(12), nullptr);

    // finit releases every window before it returns (the library is unloaded next), also one
    // removed whose deferred release has not run yet.
    Show(9, Block(11, Row('R')));
    remove(9);
    finit();
    EXPECT_EQ(Window(12), nullptr);
    EXPECT_EQ(Window(9), nullptr);
    // After finit nothing happens.
    EXPECT_FALSE(Show(12, Block(0, Row('A'))));
    EXPECT_EQ(Window(12), nullptr);
}

TEST(TillScreenWindows, PlacedInRowsWithinTheWorkArea)
{
    const QRect area(0, 0, 1000, 700);
    const QSize size(250, 300);
    struct Case {
        const char* name;
        QRect last;
        QPoint at;
    };
    const Case cases[] = {
        {"right of the last", {0, 0, 250, 300}, {250, 0}},
        {"ending exactly on the right edge stays in the row", {500, 0, 250, 300}, {750, 0}},
        {"past the right edge: a new row", {750, 0, 250, 300}, {0, 300}},
        {"below the bottom: moved up", {750, 300, 250, 300}, {0, 400}},
        {"wider than the area: moved once", {0, 0, 1200, 300}, {0, 300}},
    };
    EXPECT_EQ(PlaceNewWindow(area, nullptr, size), QPoint(0, 0));
    for (const Case& c : cases)
        EXPECT_EQ(PlaceNewWindow(area, &c.last, size), c.at) << c.name;

    // Through the manager: windows one after another fill rows of the work area.
    TDeviceManager manager([] { return QRect(10, 20, 1500, 700); });
    TFMirolane* first = manager.CreateScreen(1);
    const QSize real = first->frameGeometry().size();
    EXPECT_EQ(first->frameGeometry().topLeft(), QPoint(10, 20));
    TFMirolane* second = manager.CreateScreen(2);
    EXPECT_EQ(second->frameGeometry().topLeft(), QPoint(10 + real.width(), 20));
    EXPECT_EQ(manager.Find(2), second);
    EXPECT_EQ(manager.FindOrCreateScreen(2), second);
    EXPECT_EQ(manager.Count(), 2);
}

TEST(TillScreenWindows, RecordsIntoTheProgramFolderAndPlaysBack)
{
    TempHome home;
    TFMirolane window;
    window.SetDevice(12);
    window.RecordButton()->click();
    ASSERT_TRUE(window.IsRecording());

    // 25 lines over three blocks: frames 0 and 1, three lines left over; the pound sign as A3.
    QByteArray first;
    for (int i = 0; i < 11; ++i)
        first += Row(char('a' + i));
    first[5] = 124;
    QByteArray second;
    for (int i = 0; i < 11; ++i)
        second += Row(char('A' + i));
    const QByteArray third = Row('x') + Row('y') + Row('z');
    for (const QByteArray& codes : {first, second, third}) {
        const QByteArray block = Block(11, codes);
        window.DecodeDisplayData(reinterpret_cast<const quint8*>(block.constData()), int(block.size()));
    }
    EXPECT_EQ(window.RecordedLines().size(), 25);
    EXPECT_EQ(window.PlayPosition()->maximum(), 1);
    EXPECT_EQ(window.PlayPosition()->value(), 1);
    window.RecordButton()->click();
    EXPECT_FALSE(window.IsRecording());

    QFile file(QDir(qEnvironmentVariable("BRENVAULT_HOME")).filePath(QStringLiteral("snoop12.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 25 * 40);
    EXPECT_EQ(bytes.mid(0, 40), QByteArray("   aaaaa\xA3") + QByteArray(26, 'a') + "   \r\n");
    EXPECT_EQ(bytes.mid(24 * 40, 40), QByteArray("   ") + Row('z') + "   \r\n");

    // Frame moves stay within the range and show whole frames only.
    window.PlayPosition()->setValue(0);
    EXPECT_EQ(window.LineText(1).mid(3, 5), QStringLiteral("aaaaa"));
    window.FastForwardButton()->click();
    EXPECT_EQ(window.LineText(1).mid(3, 1), QStringLiteral("A"));
    window.FastForwardButton()->click();
    EXPECT_EQ(window.PlayPosition()->value(), 1);

    // Play at the last frame starts at 0 and stops itself at the end.
    window.ReplyRate()->setValue(5);
    window.PlayButton()->click();
    EXPECT_EQ(window.PlayPosition()->value(), 0);
    EXPECT_TRUE(window.PlaybackTimer()->isActive());
    EXPECT_EQ(window.PlaybackTimer()->interval(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(!window.PlayButton()->isChecked(), 5000);
    EXPECT_EQ(window.PlayPosition()->value(), 1);
    EXPECT_FALSE(window.PlaybackTimer()->isActive());

    // Recording again empties the file, the lines and the play range.
    window.RecordButton()->click();
    EXPECT_TRUE(window.RecordedLines().isEmpty());
    EXPECT_EQ(window.PlayPosition()->maximum(), 0);
    EXPECT_EQ(QFileInfo(file.fileName()).size(), 0);
    window.SetRecording(false);
}

TEST(TillScreenWindows, RecordingNeverWritesThroughALink)
{
    TempHome home;
    const QDir dir(qEnvironmentVariable("BRENVAULT_HOME"));
    const QString target = dir.filePath(QStringLiteral("precious.txt"));
    {
        QFile precious(target);
        ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("snoop3.txt"))));
    TFMirolane window;
    window.SetDevice(3);
    window.RecordButton()->click();
    EXPECT_FALSE(window.IsRecording());
    EXPECT_FALSE(window.RecordButton()->isChecked());
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("RecordingFailed"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot create file")));
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me"));
}
