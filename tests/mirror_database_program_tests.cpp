// Database mode, a till on line at another workstation: a key pressed on its keypad panel
// here travels to that workstation's mirror listener (a test listener standing in for it),
// which the database names as the one that last updated the till. On both engines.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "links/link_services.h"
#include "platform/registry.h"
#include "platform/service_registry.h"
#include "program_engine.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "ui/snoop_panel.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace bv {
namespace {

class MirrorDatabaseProgram : public test::ProgramEngineTest {};

// The keypad panel of the till window titled `caption`.
TSnoopPanel* PanelOf(const QString& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == caption)
            if (auto* panel = w->findChild<TSnoopPanel*>())
                return panel;
    return nullptr;
}

TEST_P(MirrorDatabaseProgram, APanelKeyForATillOnLineElsewhereGoesToThatWorkstationsListener)
{
    // The other workstation's listener holds the mirror port, so this program's stays closed.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("CC_WEXMOOR_PORT"), other.serverPort());
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TOVALEX), home_.File(QStringLiteral("Tovalex.so"))));
    Run("insert into tblWorkstation (ID, ComputerName, ComputerIP) values (40, 'COUNTER', '127.0.0.1')");
    Run("insert into tblTill (LogicalID, Description) values (7, 'Bar-1'), (8, 'Bar-2')");
    Run("insert into tblTillOnline (TillLogicalID, LastUpdateWorkstationID) values (7, 40)");
    SetActivityEcho(true);
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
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

        ISnoopPanels* panels = Services().Get<ISnoopPanels>();
        ASSERT_NE(panels, nullptr);
        panels->ShowSnoopPanel(7, 1, QStringLiteral("Bar-1"));
        TSnoopPanel* panel = PanelOf(QStringLiteral("Bar-1"));
        ASSERT_NE(panel, nullptr);
        // Not sent from here: the answer is false, the key goes through the other workstation.
        EXPECT_FALSE(panel->SendKey(QByteArray("\x69\x05\x00", 3)));
        QTcpSocket* peer = nullptr;
        QByteArray got;
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                if (!peer && other.hasPendingConnections())
                    peer = other.nextPendingConnection();
                if (peer)
                    got += peer->readAll();
                return got.size() >= 8;
            },
            std::chrono::seconds(8)));
        // Register till 7, then press key 5.
        EXPECT_EQ(got, QByteArray("\x01\x07\x00\x00\x00\x02\x05\x00", 8));

        // A till on line nowhere: nothing goes out.
        panels->ShowSnoopPanel(8, 1, QStringLiteral("Bar-2"));
        TSnoopPanel* idle = PanelOf(QStringLiteral("Bar-2"));
        ASSERT_NE(idle, nullptr);
        EXPECT_FALSE(idle->SendKey(QByteArray("\x69\x06\x00", 3)));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_FALSE(other.hasPendingConnections());
        EXPECT_EQ(peer->readAll(), QByteArray());
        runner.FormDestroy();
    }
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, MirrorDatabaseProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
