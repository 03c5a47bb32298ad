// The keypad designer in the program's window, file mode: command 1 opens it, a user edits a
// keypad on it, and OK leaves the edited keypad and the flagged terminals in the master files.

#include "keypad_program.h"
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

namespace bv {
namespace {

using keypadtest::KeypadProgram;

TEST_F(KeypadProgram, Command1EditsATouchKeypadAndFlagsItsTerminals)
{
    const QString tep = Tables().Keypads->DataFile();
    RunCommand1([&](TfrmKeypad& f) {
        EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Keypad setup"), Qt::CaseInsensitive));
        EXPECT_TRUE(f.psmKPTill->isVisible());
        EXPECT_TRUE(f.psmKPTouch->isVisible());
        for (QAction* hidden : {f.psmKPSanyo645, f.psmKPSanyo445, f.psmKPLoyalty, f.StrandelMenu1, f.psmKPConcession})
            EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
        EXPECT_EQ(f.cbxKeyPad->currentText(), QStringLiteral(" <None>"));
        EXPECT_FALSE(f.cbxKeyPad->isEnabled());

        f.psmKPTouch->trigger();
        EXPECT_EQ(f.cbxKeyPad->currentText(), QStringLiteral("Keypad 1"));
        EXPECT_EQ(f.Current().ID, 1);
        ClickKey(f, 0, Qt::RightButton); // first column of the page block
        f.ppmColor->hide();
        f.N2xWidth1->trigger();
        ClickKey(f, 10);
        ClickItem(f.ltbKeyType, 3);
        EXPECT_EQ(f.edtDescription->text(), QStringLiteral("PLU"));
        // Meanwhile the window's timer flags terminal 1 for a system update.
        const_cast<TillStruct&>(Till(1)).Flags[7] = 1;
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });

    KeypadStruct expected{};
    InitNewKeypadRecord(expected, nullptr);
    expected.ID = 1;
    WriteField(expected.Name, QStringLiteral("Keypad 1"));
    expected.Kind = 7;
    ClearKeypadKeys(expected); // key 245 two cells high
    expected.Keys[0].Size = 2;
    expected.Keys[1].Size = 1;
    expected.Keys[1].Data2 = 0; // covered by key 0
    KeypadKeyStruct& plu = expected.Keys[10];
    plu.Type = 3;
    WriteField(plu.Label, QStringLiteral("PLU"));
    WriteField(plu.Prompt, QStringLiteral("Enter PLU"));
    plu.Colour = 119;
    plu.FontSize = 8;
    const QByteArray file = FileBytes(tep);
    ASSERT_EQ(file.size(), qsizetype(ListStruct::kHeaderSize + sizeof(KeypadStruct)));
    const QByteArray stored = file.mid(ListStruct::kHeaderSize);
    const QByteArray built(reinterpret_cast<const char*>(&expected), sizeof expected);
    for (int i = 0; i < built.size(); ++i)
        if (stored[i] != built[i]) {
            ADD_FAILURE() << "first difference at byte " << i << " (key " << (i - 34) / 146 << ", offset "
                          << (i - 34) % 146 << ")";
            break;
        }
    // Terminal 2 uses keypad 1; the flag set meanwhile on terminal 1 survived; nobody else is flagged.
    for (int flag = 0; flag <= 16; ++flag) {
        EXPECT_EQ(Till(2).Flags[flag], flag == 6 ? 1 : 0) << flag;
        EXPECT_EQ(Till(1).Flags[flag], flag == 7 ? 1 : 0) << flag;
        EXPECT_EQ(Till(3).Flags[flag], 0) << flag;
    }
    Registry user(RegistryHive::User);
    ASSERT_TRUE(user.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Keypad\\")));
    EXPECT_EQ(user.ReadInteger(QStringLiteral("Keypad_ID")), 1);
    // The terminal file on disk holds the flags too.
    ListStruct reread(QStringLiteral("KS_trm.tmp"), Tables().Terminals->Capacity(), Tables().Terminals->RecordSize(),
                      Tables().Terminals->TableID(), Tables().Terminals->DataFile(), false);
    bool found = false;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, &reread);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        if (till->Number == 2) {
            found = true;
            EXPECT_EQ(till->Flags[6], 1);
        }
    }
    EXPECT_TRUE(found);
}

// A clock-in key offers the job codes of the program's local store; the one chosen is the
// key's data in the keypad file.
TEST_F(KeypadProgram, ClockInKeyTakesAJobCodeOfTheLocalStore)
{
    const QString tep = Tables().Keypads->DataFile();
    RunCommand1(
        [&](TfrmKeypad& f) {
            f.psmKPTill->trigger();
            ClickKey(f, 3);
            ClickItem(f.ltbKeyType, 246);
            const int bar = FindComboObject(f.cbxClockOnData, 3);
            ASSERT_GE(bar, 0) << "job code 3 listed";
            EXPECT_EQ(f.cbxClockOnData->itemText(bar), QStringLiteral("Bar"));
            f.cbxClockOnData->setCurrentIndex(bar);
            emit f.cbxClockOnData->activated(bar); // as a user's choice
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        {},
        [] {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into JobCode (ID, Name) values (3, 'Bar'), (4, 'Door')")))
                << q.lastError().text().toStdString();
        });
    const QByteArray file = FileBytes(tep);
    ASSERT_EQ(file.size(), qsizetype(ListStruct::kHeaderSize + sizeof(KeypadStruct)));
    KeypadStruct stored;
    std::memcpy(&stored, file.constData() + ListStruct::kHeaderSize, sizeof stored);
    EXPECT_EQ(stored.Keys[3].Type, 246);
    EXPECT_EQ(stored.Keys[3].Data2, 65024 + 3);
}

TEST_F(KeypadProgram, Command1BuildsAHandheldMenuKeypad)
{
    TillStruct handheld{};
    handheld.Number = 4;
    handheld.Type = 9;
    handheld.KeypadID = 1;
    ASSERT_TRUE(Tables().Terminals->AddRecord(&handheld));
    ASSERT_TRUE(Tables().Terminals->SaveToFile());
    CategoryStruct drinks{};
    drinks.ID = 1;
    WriteField(drinks.Name, QStringLiteral("Drinks"));
    ASSERT_TRUE(Tables().Categories->PutRecord(1, &drinks, 0, 0, true));
    ProdStruct cola{};
    cola.ID = 12;
    cola.Category = 1;
    WriteField(cola.Name, QStringLiteral("Cola"));
    ASSERT_TRUE(Tables().Products->PutRecord(12, &cola, 0, 0, true));
    const QString tep = Tables().Keypads->DataFile();

    // A new keypad, confirmed as it is.
    RunCommand1([&](TfrmKeypad& f) {
        ASSERT_TRUE(f.StrandelMenu1->isVisible());
        f.StrandelMenu1->trigger();
        QTreeWidgetItem* main = f.pnlMenuDesign->MainMenu();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->text(0), QStringLiteral("Main menu"));
        ASSERT_EQ(main->childCount(), 1);
        EXPECT_EQ(main->child(0)->text(0), QStringLiteral("<Default Finaliser>"));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    KeypadStruct expected{};
    InitNewKeypadRecord(expected, nullptr);
    expected.ID = 1;
    WriteField(expected.Name, QStringLiteral("Keypad 1"));
    expected.Kind = 9;
    ClearKeypadKeys(expected);
    KeypadMenuEntry& menu = expected.Menu.Menus[0];
    menu.MenuID = 1;
    WriteField(menu.Label, 17, QStringLiteral("Main menu"));
    menu.Label[17] = 1; // main-menu flag
    menu.Sticky = 0;
    menu.Sorted = 1;
    expected.Menu.Items[0].MenuID = 1;
    expected.Menu.Items[0].ItemID = 60000;
    QByteArray file = FileBytes(tep);
    ASSERT_EQ(file.size(), qsizetype(ListStruct::kHeaderSize + sizeof(KeypadStruct)));
    EXPECT_TRUE(file.mid(ListStruct::kHeaderSize) ==
                QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));

    // Reopened: a sub menu with Cola in it and a "No sale" key, typed and clicked.
    RunCommand1([&](TfrmKeypad& f) {
        TMenuDesign& d = *f.pnlMenuDesign;
        ASSERT_TRUE(d.isVisible());
        QTreeWidgetItem* main = d.MainMenu();
        d.trvMenus->setCurrentItem(main);
        QTest::mouseClick(d.btnAdd, Qt::LeftButton);
        QTreeWidgetItem* sub = main->child(0);
        ASSERT_EQ(sub->text(0), QStringLiteral("Sub menu"));
        d.Rename(sub, QStringLiteral("Cold drinks and more drinks"));
        const auto cola = d.trvCategoryStock->findItems(QStringLiteral("Cola {12}"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(cola.size(), 1);
        d.trvCategoryStock->setCurrentItem(cola.first());
        d.DragFromCategoryStock(sub->child(0));
        d.trvMenus->setCurrentItem(main->child(1)); // the finaliser
        ASSERT_EQ(d.CurrentKeyNode()->Kind, mnFinaliser);
        d.trvMenus->setCurrentItem(main);
        QTest::mouseClick(d.btnAddKey, Qt::LeftButton);
        ClickItem(f.ltbKeyType, 6);
        EXPECT_EQ(f.edtDescription->isVisible(), true);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    file = FileBytes(tep);
    const auto* stored = reinterpret_cast<const KeypadStruct*>(file.constData() + ListStruct::kHeaderSize);
    EXPECT_EQ(stored->Menu.Menus[1].MenuID, 2);
    EXPECT_EQ(ReadField(stored->Menu.Menus[1].Label, 17), QStringLiteral("Cold drinks and "));
    const std::tuple<int, int> entries[] = {{1, 50000}, {1, 30002}, {2, 12}, {1, 60000}, {0, 0}};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(stored->Menu.Items[i].MenuID, std::get<0>(entries[i])) << i;
        EXPECT_EQ(stored->Menu.Items[i].ItemID, std::get<1>(entries[i])) << i;
    }
    EXPECT_EQ(stored->Menu.Items[0].Key.Type, 6);
    EXPECT_EQ(Till(4).Flags[6], 1) << "the handheld using it gets the keypad";
}

TEST_F(KeypadProgram, PrintBothWritesTheKeypadAsADocument)
{
    KeypadStruct keypad{};
    InitNewKeypadRecord(keypad, Tables().Keypads);
    WriteField(keypad.Name, QStringLiteral("Bar"));
    for (const auto& [k, caption] : {std::pair{0, "Beer"}, std::pair{120, "Lager"}}) {
        keypad.Keys[k].Type = 3;
        WriteField(keypad.Keys[k].Label, QString::fromLatin1(caption));
    }
    ASSERT_TRUE(Tables().Keypads->AddRecord(&keypad));
    ASSERT_TRUE(Tables().Keypads->SaveToFile());
    const QString folder = home_.File(QStringLiteral("prints"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString written;
    RunCommand1([&](TfrmKeypad& f) {
        ASSERT_EQ(f.Current().ID, 1);
        f.PrintFolder = folder;
        bool done = false;
        f.OnPrinted = [&](const QString& path, bool) {
            written = path;
            done = true;
        };
        f.ppmKeypad->popup(f.mapToGlobal(QPoint(10, 10)));
        QAction* both = f.pmiPrint->menu()->actions().at(2);
        f.ppmKeypad->hide();
        both->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    });
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(QFileInfo(written).absolutePath(), QFileInfo(folder).absoluteFilePath());
    const QByteArray docx = FileBytes(written);
    EXPECT_TRUE(docx.startsWith("PK\x03\x04"));
    EXPECT_TRUE(docx.contains("word/document.xml"));
    const qsizetype beer = docx.indexOf(">Beer<"), lager = docx.indexOf(">Lager<"), bar = docx.indexOf(">Bar<");
    EXPECT_GT(beer, 0);
    EXPECT_GT(lager, beer) << "key 120 in the lower half of key 0's cell";
    EXPECT_GT(bar, lager) << "the keypad name in the last row";
}

TEST_F(KeypadProgram, CancelLeavesBothFilesByteForByte)
{
    KeypadStruct keypad{};
    InitNewKeypadRecord(keypad, Tables().Keypads);
    keypad.Kind = 7;
    ClearKeypadKeys(keypad);
    ASSERT_TRUE(Tables().Keypads->AddRecord(&keypad));
    ASSERT_TRUE(Tables().Keypads->SaveToFile());
    QByteArray tep, trm; // as the running program has them when the designer opens
    RunCommand1([&](TfrmKeypad& f) {
        tep = FileBytes(Tables().Keypads->DataFile());
        trm = FileBytes(Tables().Terminals->DataFile());
        EXPECT_EQ(f.Current().ID, 1);
        ClickKey(f, 4);
        ClickItem(f.ltbKeyType, 6);
        f.psmKPTouch->trigger();
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
    }, [&] {
        EXPECT_TRUE(FileBytes(Tables().Keypads->DataFile()) == tep);
        EXPECT_TRUE(FileBytes(Tables().Terminals->DataFile()) == trm);
        EXPECT_EQ(Till(2).Flags[6], 0);
    });
}

TEST_F(KeypadProgram, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    KeypadStruct keypad{};
    InitNewKeypadRecord(keypad, Tables().Keypads);
    ASSERT_TRUE(Tables().Keypads->AddRecord(&keypad));
    ASSERT_TRUE(Tables().Keypads->SaveToFile());
    const QString tepPath = Tables().Keypads->DataFile();
    const QByteArray tep = FileBytes(tepPath);
    const QString flag = home_.File(QStringLiteral("disk-full"));
    qputenv("BV_DISK_FULL_FOLDER", QFileInfo(tepPath).absolutePath().toUtf8());
    qputenv("BV_DISK_FULL_FLAG", flag.toUtf8());
    RunCommand1([&](TfrmKeypad& f) {
        ClickKey(f, 7);
        ClickItem(f.ltbKeyType, 6);
        QFile(flag).open(QIODevice::WriteOnly);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        QFile::remove(flag);
    });
    qunsetenv("BV_DISK_FULL_FOLDER");
    qunsetenv("BV_DISK_FULL_FLAG");
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Error has occurred in saving a system file, check disk space"));
    EXPECT_EQ(boxes_->Boxes().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(FileBytes(tepPath), tep) << "the old file stays whole";
    Registry user(RegistryHive::User);
    EXPECT_FALSE(user.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Keypad\\")) &&
                 user.ValueExists(QStringLiteral("Keypad_ID")))
        << "no registry option written";
}

} // namespace
} // namespace bv
