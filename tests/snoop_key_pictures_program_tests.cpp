// Key pictures on the keypad panel of a till's screen window: the program with every part it
// registers and the display library in its folder, a file-mode printer till (keypad kind 7)
// behind a simulated Ethernet module sending its screen; the panel draws each key's picture
// from the graphics folder stretched over the key's face, and a picture it may not or cannot
// read leaves the plain face.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "downloads/keypad_graphics.h"
#include "ecm_sim_module.h"
#include "links/link_services.h"
#include "platform/message_service.h"
#include "platform/service_registry.h"
#include "program_engine.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "ui/frm_color_font.h"
#include "ui/snoop_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The program with the interface joined and its window open; `body` runs while it stands.
void RunProgram(const std::function<void()>& body)
{
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        body();
        runner.FormDestroy();
    }
    ShutdownCore();
}

// The keypad panel's drawing, pixel (x, y) of level-1 key `key` (row 0, column 4 + key).
QColor KeyPixel(const TSnoopPanel& panel, int key, int x, int y)
{
    return QColor(panel.Drawing().pixel((4 + key) * panel.KeyWidth() + x, y));
}

// A picture red in its top half and blue in its bottom half.
QByteArray RedOverBlueGif()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 20, 10, Qt::red);
    return EncodeGif(image);
}

void AddGraphic(quint16 id, const char* path)
{
    GraphicStruct g{};
    g.ID = id;
    std::strcpy(g.Name, "Picture");
    std::strcpy(g.Path, path);
    g.Kind = 1;
    Tables().Graphics->AddRecord(&g);
}

TEST(SnoopKeyPicturesProgram, KindSevenKeysShowTheirPicturesStretchedOverTheFace)
{
    test::TempHome home;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOVALEX), home.File(QStringLiteral("Tovalex.so"))));
    ASSERT_TRUE(WriteFile(home.File(QStringLiteral("Graphics/flag.gif")), RedOverBlueGif()));
    ASSERT_TRUE(WriteFile(home.File(QStringLiteral("outside.gif")), RedOverBlueGif()));
    ASSERT_TRUE(WriteFile(home.File(QStringLiteral("Graphics/broken.gif")), QByteArray("GIF89a, but no more")));
    quint16 ecmPort = 0;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);
        ecmPort = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
    }
    auto previous = SetMessageService(std::make_shared<ScriptedMessageService>());
    OpenSettingsFiles();
    OpenMasterTables();
    SystemSettings().UpdateSwitch = 0;
    constexpr int kColour = 4;
    {
        auto keypad = std::make_unique<KeypadStruct>();
        keypad->ID = 4;
        keypad->Kind = 7;
        std::strcpy(keypad->Name, "Printer keys");
        // Keys 0-3 of level 1: a picture, one outside the graphics folder, one that does not
        // decode, one whose graphic is not in the table; key 4 has none.
        const quint16 graphics[] = {5, 6, 7, 8, 0};
        for (int k = 0; k < 5; ++k) {
            keypad->Keys[k].Colour = kColour;
            keypad->Keys[k].Graphic = graphics[k];
        }
        Tables().Keypads->AddRecord(keypad.get());
        AddGraphic(5, "flag.gif");
        AddGraphic(6, "../outside.gif");
        AddGraphic(7, "broken.gif");
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Printer-7");
        till.Snoop = 1;
        till.Type = 7;
        till.KeypadID = 4;
        Tables().Terminals->AddRecord(&till);
    }
    RunProgram([&] {
        sim::EcmSimModule module(3007);
        ASSERT_TRUE(module.Connect(ecmPort));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return !module.Frames.isEmpty(); }, std::chrono::seconds(5)));
        module.DeviceUp(7);
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        module.SendMessage(7, QByteArray(1, '9') + char(0) + QByteArray("READY"));
        TSnoopPanel* panel = nullptr;
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("FMirolane") && !w->findChildren<TSnoopPanel*>().isEmpty())
                        panel = w->findChildren<TSnoopPanel*>().first();
                return panel != nullptr;
            },
            std::chrono::seconds(5)));
        QWidget* screen = panel->window();
        screen->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        QApplication::processEvents();
        ASSERT_EQ(panel->LayoutKind(), 7);
        screen->grab().save(QStringLiteral("/tmp/till_screen_key_pictures.png"));

        // Level 1's key k sits in row 0, column 4 + k; its face spans the cell less the edges.
        const int w = panel->KeyWidth(), h = panel->KeyHeight();
        auto at = [&](int key, int x, int y) { return KeyPixel(*panel, key, x, y); };
        const QColor plain = KeyPaletteColour(kColour);
        EXPECT_EQ(at(0, w / 2, 3), QColor(Qt::red)) << "the picture's top half at the face's top";
        EXPECT_EQ(at(0, w / 2, h - 5), QColor(Qt::blue)) << "its bottom half at the face's bottom";
        EXPECT_EQ(at(0, 3, h / 2 - 3), QColor(Qt::red)) << "stretched over the face's width";
        struct Case {
            int key;
            const char* what;
        };
        for (const Case& c : {Case{1, "outside the graphics folder"}, Case{2, "not a picture"},
                              Case{3, "not in the graphics table"}, Case{4, "no picture"}}) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(at(c.key, w / 2, 3), plain);
            EXPECT_EQ(at(c.key, w / 2, h - 5), plain);
        }

        module.Disconnect();
    });
    SetMessageService(previous);
}

// Database mode: the panel's keypad and its key pictures come from the keypad and graphic
// objects, the files from the graphics folder. On both engines.
class SnoopKeyPicturesDatabase : public test::ProgramEngineTest {};

TEST_P(SnoopKeyPicturesDatabase, PicturesOfTheGraphicObjects)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOVALEX), home_.File(QStringLiteral("Tovalex.so"))));
    ASSERT_TRUE(WriteFile(home_.File(QStringLiteral("Graphics/flag.gif")), RedOverBlueGif()));
    ASSERT_TRUE(WriteFile(home_.File(QStringLiteral("outside.gif")), RedOverBlueGif()));
    Run("insert into tblKeypadGraphic (ID, Description, GraphicPath, KeypadGraphicTypeID) values "
        "(5, 'Flag', 'flag.gif', 1), (6, 'Outside', '../outside.gif', 1)");
    Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (50, 4, 'Printer keys', 7)");
    Run("insert into tblKeypadKey (LogicalID, KeypadID, Description, KeyTypeID, KeypadGraphicID) values "
        "(0, 50, '', 6, 5), (1, 50, '', 6, 6), (2, 50, '', 6, 0)");
    Run("insert into tblTill (LogicalID, Description, TerminalTypeID, KeypadID) values (7, 'Printer-7', 7, 50)");
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    RunProgram([&] {
        ISnoopPanels* panels = Services().Get<ISnoopPanels>();
        ASSERT_NE(panels, nullptr);
        panels->ShowSnoopPanel(7, 7, QStringLiteral("Printer-7"));
        TSnoopPanel* panel = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QLatin1String("Printer-7") && w->findChild<TSnoopPanel*>())
                panel = w->findChild<TSnoopPanel*>();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->LayoutKind(), 7);
        ASSERT_EQ(QString::fromLatin1(panel->Keypad().Name), QStringLiteral("Printer keys"));
        const int w = panel->KeyWidth(), h = panel->KeyHeight();
        EXPECT_EQ(KeyPixel(*panel, 0, w / 2, 3), QColor(Qt::red));
        EXPECT_EQ(KeyPixel(*panel, 0, w / 2, h - 5), QColor(Qt::blue));
        // Outside the graphics folder: the plain face, as a key without a picture.
        EXPECT_EQ(KeyPixel(*panel, 1, w / 2, 3), KeyPixel(*panel, 2, w / 2, 3));
        EXPECT_EQ(KeyPixel(*panel, 1, w / 2, h - 5), KeyPixel(*panel, 2, w / 2, h - 5));
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, SnoopKeyPicturesDatabase,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
