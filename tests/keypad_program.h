#pragma once
// The program in file mode with the interface and the keypad designer joined: terminals 1
// (keyboard), 2 and 3 (touch, keypads 1 and 2); command 1 opens the designer for a test to drive.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "keypad/frm_keypad.h"
#include "keypad/keypad_module.h"
#include "keypad/list_items.h"
#include "keypad/menu_design.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv::keypadtest {

class KeypadProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        // Terminal 1 (keyboard) has no keypad yet; terminals 2 and 3 (touch) will use keypad 1 and 2.
        for (const auto& [number, type, keypad] : {std::tuple{1, 1, 0}, std::tuple{2, 7, 1}, std::tuple{3, 7, 2}}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = quint8(type);
            till.KeypadID = keypad;
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        ASSERT_TRUE(Tables().Terminals->SaveToFile());
        ASSERT_TRUE(Tables().Keypads->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and the keypad designer joined, its window open and a clerk
    // logged on; `drive` runs on the designer once command 1 has shown it.
    void RunCommand1(const std::function<void(TfrmKeypad&)>& drive, const std::function<void()>& after = {},
                     const std::function<void()>& before = {})
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(KeypadModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        if (before)
            before();
        EXPECT_TRUE(test::DriveModalForm<TfrmKeypad>(drive, [&] { window.LaunchDialogCommand(1, 0); }));
        if (after)
            after();
        runner.FormDestroy();
    }

    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static const TillStruct& Till(int number)
    {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
            const auto* till = reinterpret_cast<const TillStruct*>(r);
            if (till->Number == number)
                return *till;
        }
        static const TillStruct none{};
        return none;
    }
    static void ClickKey(TfrmKeypad& f, int key, Qt::MouseButton button = Qt::LeftButton)
    {
        const KeyCell* cell = f.Grid().FindKeyCell(key);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(f.imgKeypad, button, {}, QPoint(cell->Left + 5, cell->Top + 5));
    }
    static void ClickItem(QListWidget* list, int id)
    {
        const int row = FindListBoxObject(list, id);
        ASSERT_GE(row, 0);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
};

} // namespace bv::keypadtest
