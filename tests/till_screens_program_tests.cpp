// Till screens as a site watches them: the program with every part it registers and the
// display library in its folder, a file-mode till behind a simulated Ethernet module over
// loopback sending copies of its screen; the till's window shows them with the keypad panel,
// whose keys reach the till.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "ecm_sim_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "ui/snapshot_window.h"
#include "ui/snoop_panel.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

using sim::EcmSimModule;

QWidget* TillWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMirolane"))
            return w;
    return nullptr;
}

QList<QWidget*> TillWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMirolane"))
            found << w;
    return found;
}

// A screen copy: '9', the highlighted line, the text in screen codes (a blank is code 0,
// "#" the pound sign).
QByteArray Screen(quint8 marked, QByteArray text)
{
    text.replace(' ', '\0').replace('#', char(124));
    return QByteArray(1, '9') + char(marked) + text;
}

TEST(TillScreensProgram, ScreensShowWithAKeypadPanelWhoseKeysReachTheTillAndSnapshotsPaint)
{
    test::TempHome home;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOVALEX), home.File(QStringLiteral("Tovalex.so"))));
    quint16 ecmPort = 0;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        const quint16 sitePort = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), sitePort);
        do
            ecmPort = test::FreeTcpPort();
        while (ecmPort == sitePort);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    auto boxes = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(boxes);
    OpenSettingsFiles();
    OpenMasterTables();
    SystemSettings().UpdateSwitch = 0; // the till's own downloads would mix with the keys
    {
        KeypadStruct* keypad = new KeypadStruct{};
        keypad->ID = 3;
        keypad->Kind = 1;
        std::strcpy(keypad->Name, "Bar keys");
        std::strcpy(keypad->Keys[2].Label, "Beer");
        keypad->Keys[2].Colour = 15;
        std::strcpy(keypad->Keys[0].Label, "No Sale");
        keypad->Keys[0].Colour = 4;
        keypad->Keys[3].Type = 17; // an upward arrow
        Tables().Keypads->AddRecord(keypad);
        delete keypad;
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.Snoop = 1;
        till.Type = 1;
        till.KeypadID = 3;
        Tables().Terminals->AddRecord(&till);
        TillStruct quiet{};
        quiet.Number = 8;
        std::strcpy(quiet.Name, "Quiet");
        quiet.Snoop = 0;
        Tables().Terminals->AddRecord(&quiet);
    }
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();

        EcmSimModule module(3007);
        ASSERT_TRUE(module.Connect(ecmPort));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
        module.DeviceUp(7);
        module.DeviceUp(8);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));

        // Three screens: one window, one panel; the last screen's lines.
        module.SendMessage(7, Screen(11, "TOTAL"));
        ASSERT_TRUE(test::WaitUntil([] { return TillWindow() != nullptr; }, std::chrono::seconds(5)));
        module.SendMessage(7, Screen(0, "BEER"));
        module.SendMessage(7, Screen(11, QByteArray("PINT OF BITTER") + char(160) + "#3.50" + char(10)));
        QWidget* screen = TillWindow();
        auto* line1 = screen->findChild<QLabel*>(QStringLiteral("r1"));
        ASSERT_NE(line1, nullptr);
        ASSERT_TRUE(test::WaitUntil([&] { return line1->text().contains(QLatin1String("PINT OF BITTER")); },
                                    std::chrono::seconds(5)))
            << line1->text().toStdString();
        EXPECT_EQ(TillWindows().size(), 1);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("Bar-1"));
        // 14 letters and 34 blanks: the price starts line 2 after 16 blanks; 11 end it.
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("r2"))->text(),
                  QStringLiteral("   ") + QString(16, QLatin1Char(' ')) + QChar(0xA3) + QStringLiteral("3.50") +
                      QString(14, QLatin1Char(' ')));
        const QList<TSnoopPanel*> panels = screen->findChildren<TSnoopPanel*>();
        ASSERT_EQ(panels.size(), 1);
        TSnoopPanel* panel = panels[0];
        EXPECT_EQ(panel->Till(), 7);
        EXPECT_EQ(panel->LayoutKind(), 1);
        EXPECT_EQ(QString::fromLatin1(panel->Keypad().Name), QStringLiteral("Bar keys"));

        // A till whose record says not to show its screen: no window.
        module.SendMessage(8, Screen(0, "HIDDEN"));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(TillWindows().size(), 1);

        // The keypad shown: the grab is looked at by eye.
        screen->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        QApplication::processEvents();
        EXPECT_TRUE(panel->isVisible());
        screen->grab().save(QStringLiteral("/tmp/till_screen_with_keypad.png"));

        // Clicks on the drawing press the till's keys: 19 {0x69, key low, key high}.
        const int w = panel->KeyWidth(), h = panel->KeyHeight();
        auto click = [&](QPoint at, int replies = 1) {
            const auto before = module.Frames.size();
            QTest::mousePress(panel->Picture(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(panel->Picture(), Qt::LeftButton, {}, at);
            test::WaitUntil([&] { return module.Frames.size() >= before + replies; }, std::chrono::seconds(3));
            QList<QByteArray> got;
            for (auto i = before; i < module.Frames.size(); ++i)
                got << module.Frames[i].Payload;
            return got;
        };
        EXPECT_EQ(click({w + 1, 1}), QList<QByteArray>{QByteArray("i\x02\x00", 3)}) << "row 0, column 1: key 2";
        EXPECT_EQ(click({w, 1}), QList<QByteArray>{QByteArray("i\x03\x00", 3)}) << "the border is column 0's";
        // The setup key turns to the second page: key 0's cell sends 120.
        EXPECT_TRUE(click({w / 2, 10 * h + h / 2}, 0).isEmpty());
        EXPECT_TRUE(panel->SecondPage());
        EXPECT_EQ(click({3 * w + w / 2, h / 2}), QList<QByteArray>{QByteArray("i\x78\x00", 3)});
        EXPECT_TRUE(click({w / 2, 10 * h + h / 2}, 0).isEmpty());
        EXPECT_FALSE(panel->SecondPage());

        // Keys 5, 6, 7 recorded and played back, one per tick.
        panel->RecordButton()->click();
        QList<QByteArray> pressed;
        for (QPoint at : {QPoint(2 * w + w / 2, h + h / 2), QPoint(w + w / 2, h + h / 2), QPoint(w / 2, h + h / 2)})
            pressed += click(at);
        EXPECT_EQ(pressed, (QList<QByteArray>{QByteArray("i\x05\x00", 3), QByteArray("i\x06\x00", 3),
                                               QByteArray("i\x07\x00", 3)}));
        EXPECT_EQ(panel->PlayPosition()->maximum(), 3);
        EXPECT_EQ(panel->PlayPosition()->value(), 3);
        panel->ReplayRate()->setValue(50);
        const auto before = module.Frames.size();
        panel->PlayButton()->click();
        EXPECT_EQ(panel->PlayPosition()->value(), 0);
        ASSERT_TRUE(test::WaitUntil([&] { return !panel->PlayButton()->isChecked(); }, std::chrono::seconds(5)));
        test::WaitUntil([&] { return module.Frames.size() >= before + 3; }, std::chrono::seconds(3));
        QList<QByteArray> replayed;
        for (auto i = before; i < module.Frames.size(); ++i)
            replayed << module.Frames[i].Payload;
        EXPECT_EQ(replayed, pressed);

        // Off and on again: an empty recording with nothing to play.
        panel->RecordButton()->click();
        panel->RecordButton()->click();
        EXPECT_EQ(panel->RecordedCount(), 0);
        EXPECT_EQ(panel->PlayPosition()->maximum(), 0);

        // ---- A snapshot of the till's screen ----
        auto send = [&](const QByteArray& msg, int replies) {
            const auto before = module.Frames.size();
            module.SendMessage(7, msg);
            // None awaited: a while for any that should not come.
            test::WaitUntil([&] { return module.Frames.size() >= before + std::max(replies, 1); },
                            std::chrono::milliseconds(replies ? 3000 : 400));
            QList<QByteArray> got;
            for (auto i = before; i < module.Frames.size(); ++i)
                got << module.Frames[i].Payload;
            return got;
        };
        const QByteArray ack("\x81\x08", 2);
        auto block = [](int number, const QByteArray& words) {
            QByteArray m("\x01\x08\xFF", 3);
            m += char(number & 0xFF);
            m += char(number >> 8);
            return m + words.leftJustified(248, '\0');
        };
        // A header of zero sizes: the full 1024 x 768 frame at 8 bits per pixel.
        EXPECT_EQ(send(QByteArray("\x01\x08\xFF\0\0\x3E\x0C\0\0\0\0\0", 12), 1), QList<QByteArray>{ack});
        TfrmKDDisp* shot = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmKDDisp*>(w))
                shot = d;
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(shot->isVisible());
        EXPECT_EQ(shot->windowTitle(), QStringLiteral("Terminal 7 snapshot"));
        EXPECT_EQ(shot->Picture().size(), QSize(1024, 768));
        EXPECT_EQ(shot->Progress()->maximum(), 3134);
        EXPECT_EQ(send(block(1, QByteArray(248, char(12))), 1), QList<QByteArray>{ack});
        EXPECT_EQ(shot->Picture().pixelIndex(0, 0), 12);
        EXPECT_EQ(shot->Picture().pixelIndex(247, 0), 12);
        EXPECT_EQ(shot->Picture().pixelIndex(248, 0), 0);
        EXPECT_EQ(send(block(5, QByteArray("\x00\x09\x0C\x0F", 4).repeated(62)), 1), QList<QByteArray>{ack});
        EXPECT_EQ(shot->Picture().pixelIndex(991, 0), 0);
        EXPECT_EQ(QColor(shot->Picture().pixel(992, 0)), QColor(Qt::black));
        EXPECT_EQ(QColor(shot->Picture().pixel(993, 0)), QColor(Qt::red));
        EXPECT_EQ(QColor(shot->Picture().pixel(994, 0)), QColor(Qt::blue));
        EXPECT_EQ(QColor(shot->Picture().pixel(995, 0)), QColor(Qt::white));
        EXPECT_EQ(shot->Picture().pixelIndex(1, 1), 9) << "block 5 goes on in row 1";
        // The last block holds 24 pixels of picture: drawn, not acknowledged; one past it neither.
        EXPECT_TRUE(send(block(3172, QByteArray(248, char(9))), 0).isEmpty());
        EXPECT_EQ(shot->Picture().pixelIndex(1023, 767), 9);
        EXPECT_TRUE(send(block(3173, QByteArray(248, char(9))), 0).isEmpty());
        // A short block is refused, not drawn.
        EXPECT_TRUE(send(QByteArray("\x01\x08\xFF\x02\x00\x09", 6), 0).isEmpty());
        EXPECT_EQ(shot->Picture().pixelIndex(248, 0), 0);
        shot->grab().save(QStringLiteral("/tmp/till_snapshot.png"));

        // Saved as a bitmap and loaded back: the same picture.
        const QString file = home.File(QStringLiteral("shots/till7.bmp"));
        ASSERT_TRUE(shot->SaveTo(file));
        const QImage saved = shot->Picture();
        ASSERT_TRUE(shot->LoadFrom(file));
        EXPECT_EQ(shot->Picture().convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));

        // "Snapshot": No sends nothing, Yes asks the till on line again.
        boxes->Answer(IDNO);
        auto before2 = module.Frames.size();
        shot->Snapshot();
        test::WaitUntil([&] { return module.Frames.size() > before2; }, std::chrono::milliseconds(400));
        EXPECT_EQ(module.Frames.size(), before2);
        boxes->Answer(IDYES);
        shot->Snapshot();
        ASSERT_TRUE(test::WaitUntil([&] { return module.Frames.size() > before2; }, std::chrono::seconds(3)));
        EXPECT_EQ(module.Frames.last().Payload, QByteArray("\x01\x08\xFF", 3));
        EXPECT_EQ(boxes->Boxes().back().caption, QStringLiteral("Warning"));
        shot->close();
        QApplication::processEvents();
        // Closed: later blocks find no window and are not acknowledged.
        EXPECT_TRUE(send(block(2, QByteArray(248, char(9))), 0).isEmpty());

        module.Disconnect();
        runner.FormDestroy();
    }
    ShutdownCore();
    SetMessageService(previous);
}

} // namespace
} // namespace bv
