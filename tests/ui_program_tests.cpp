// The program's window with every part the program registers, its interface forms among
// them: the menus open the forms of the older layer.

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "app/ui_seams.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(UiProgram, HelpAboutOpensTheAboutBox)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }
    auto boxes = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(boxes);
    // The core's start-up, then the window as the program runs it.
    OpenSettingsFiles();
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();

        QAction* about = window.MenuItem(QStringLiteral("About12"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->text(), QStringLiteral("&About..."));
        about->trigger();
        QApplication::processEvents();
        auto* box = window.findChild<QDialog*>(QStringLiteral("TfrmAbout"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
        QStringList texts;
        for (const QLabel* l : box->findChildren<QLabel*>())
            if (l->isVisibleTo(box))
                texts << l->text();
        EXPECT_TRUE(texts.contains(DataFileStem() + QStringLiteral(" v") + ProgramVersionText())) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Release date 12/2007")));
        EXPECT_FALSE(texts.join('|').contains(QStringLiteral("VemraMemoryManager"))); // file mode
        EXPECT_FALSE(texts.join('|').contains(QStringLiteral(".150")));
        EXPECT_TRUE(boxes->Boxes().empty());

        // A form no subsystem registered yet is still refused with the message.
        window.OpenForm(QStringLiteral("TfrmCredit"));
        ASSERT_EQ(boxes->Boxes().size(), 1u);
        EXPECT_EQ(boxes->Boxes()[0].text, QStringLiteral("This dialog is not available yet."));
        box->close();

        // The activity panel floated alone and its window closed: back in the main window.
        window.FloatActivity(true);
        auto* site = window.findChild<QWidget*>(QStringLiteral("TfrmFloatSite"));
        ASSERT_NE(site, nullptr);
        site->close();
        QApplication::processEvents();
        EXPECT_FALSE(window.ActivityFloating());
        runner.FormDestroy();
    }
    ShutdownCore();
    SetMessageService(previous);
}

} // namespace
} // namespace bv
