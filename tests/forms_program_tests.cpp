// The locations form in the program's window, file mode: command 3 (the toolbar's Locations
// button) opens it, a user edits the areas, and OK leaves the areas, the flagged terminals and
// the schedules in the master files and the areas in the local store.

#include "app/ui_seams.h"
#include "core/bits.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/forms_module.h"
#include "forms/frm_area.h"
#include "keypad/keypad_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "shell/frm_main.h"
#include "shell/frm_transfer.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTextCursor>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <cstring>

namespace bv {
namespace {

class FormsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        SystemSettings().StockControl = 1;
        ASSERT_TRUE(SaveSettingsFile());
        OpenMasterTables();
        for (int id : {1, 2, 5}) {
            AreaStruct area;
            InitLocationRecord(area);
            area.ID = quint16(id);
            FormatLocationName(area);
            ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        }
        for (const auto& [number, area] : {std::pair{10, 5}, std::pair{11, 5}, std::pair{12, 1}}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = area;
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        PriceLevelChangeStruct plc;
        InitNewPriceLevelChangeRecord(plc, Tables().PriceLevelChanges);
        plc.AreaID = 5;
        plc.PriceLevel = 2;
        ASSERT_TRUE(Tables().PriceLevelChanges->AddRecord(&plc));
        KeypadChangeStruct kpc;
        InitNewKeypadChangeRecord(kpc, Tables().KeypadChanges);
        kpc.AreaID = 5;
        kpc.Active = 1;
        ASSERT_TRUE(Tables().KeypadChanges->AddRecord(&kpc));
        for (ListStruct* t : {Tables().Areas, Tables().Terminals, Tables().PriceLevelChanges, Tables().KeypadChanges})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and the forms joined, its window open and a clerk logged
    // on; `prepare` runs once the local store is open, `drive` on the form command 3 shows.
    void RunCommand3(const std::function<void(TfrmArea&)>& drive, const std::function<void()>& after = {},
                     const std::function<void()>& prepare = {})
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(KeypadModule());
        joining.push_back(FormsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        if (prepare)
            prepare();
        EXPECT_TRUE(test::DriveModalForm<TfrmArea>(drive, [&] { window.LaunchDialogCommand(3, 0); }));
        if (after)
            after();
        runner.FormDestroy();
    }

    static QSqlDatabase Store() { return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false); }
    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(Store());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    static QList<int> LocationRows()
    {
        QList<int> ids;
        QSqlQuery q(Store());
        if (q.exec(QStringLiteral("SELECT ID FROM tblLocation ORDER BY ID")))
            while (q.next())
                ids << q.value(0).toInt();
        return ids;
    }
    static double QOH(int location, int ingredient)
    {
        QSqlQuery q(Store());
        q.prepare(QStringLiteral("SELECT QOH FROM tblQOH WHERE LocationID = ? AND IngredientID = ?"));
        q.addBindValue(location);
        q.addBindValue(ingredient);
        return q.exec() && q.next() ? q.value(0).toDouble() : -1;
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The stored record of `id` in a keyed master-table file.
    static QByteArray StoredRecord(const QString& path, quint32 recordSize, quint16 id)
    {
        const QByteArray file = FileBytes(path);
        for (qsizetype at = ListStruct::kHeaderSize; at + recordSize <= quint32(file.size()); at += recordSize) {
            quint16 key;
            std::memcpy(&key, file.constData() + at, 2);
            if (key == id)
                return file.mid(at, recordSize);
        }
        return {};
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
    static int RowOf(TfrmArea& f, int id)
    {
        const auto& rows = f.AreaRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == id)
                return int(i);
        return -1;
    }
    // Types into a cell of the area list as a user does.
    static void EditCell(TfrmArea& f, int row, int column, const QString& text)
    {
        QTableView* view = f.AreaGrid()->GridView();
        const QModelIndex index = view->model()->index(row, column);
        view->setCurrentIndex(index);
        view->edit(index);
        // The cell's editor: the one widget the view puts on its viewport.
        QWidget* editor = nullptr;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
            box->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits and closes its editor queued
    }
    static void Grab(QWidget& w, const QString& name)
    {
        // The form's picture for a look by eye, when a folder is named.
        const QByteArray folder = qgetenv("BV_GRAB_DIR");
        if (!folder.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
};

TEST_F(FormsProgram, Command3AddsALocationAndOKStoresIt)
{
    RunCommand3([&](TfrmArea& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Locations"));
        EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 5}));
        const QList<QWidget*> pages{f.tabSetup, f.tabDisplay, f.tabPrinter, f.tabMember, f.tabData,
                                    f.tabPrices, f.tabKeypad, f.tabQOH, f.tabTransfers};
        for (QWidget* page : pages) {
            f.pgeAreas->setCurrentWidget(page);
            Grab(f, page->objectName());
        }
        f.pgeAreas->setCurrentWidget(f.tabSetup);
        QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
        EXPECT_EQ(f.AreaRows().back(), 3);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    }, [&] {
        // Built by hand from the record's layout and defaults.
        QByteArray expected(2796, '\0');
        auto put = [&](int offset, const void* bytes, int n) { std::memcpy(expected.data() + offset, bytes, std::size_t(n)); };
        auto put8 = [&](int offset, quint8 v) { expected[offset] = char(v); };
        auto put16 = [&](int offset, quint16 v) { put(offset, &v, 2); };
        auto put32 = [&](int offset, qint32 v) { put(offset, &v, 4); };
        auto text = [&](int offset, const char* t) { put(offset, t, int(std::strlen(t))); };
        put16(0, 3);
        text(3, "Location 3");
        put8(20, 1);
        text(22, "    <Time>   \r\n   <Date>");
        put32(132, 10);
        put8(136, 2);
        put32(140, 5);
        text(144, "Enter Printer Header Here\r\n");
        text(401, "Enter Printer Trailer Here\r\n");
        put8(915, 1);
        text(916, "-XXXXXXXX-------------------");
        put8(960, 4);
        put32(1052, 200000000);
        put8(1056, 4);
        put8(1057, 1);
        for (int k = 0; k < 255; ++k)
            put32(1060 + 4 * k, -1);
        for (int map : {2080, 2112, 2144}) {
            for (int b = 0; b < 31; ++b)
                put8(map + b, 0xFF);
            put8(map + 31, 0xFE); // bits 0 to 254
        }
        put8(2176, 1);
        put8(2178, 1);
        put8(2179, 1);
        put8(2722, 20);
        put8(2733, 2);
        put16(2734, 5);
        for (int i = 0; i < 4; ++i)
            put8(2784 + i, quint8(i + 1));
        const QByteArray stored = StoredRecord(Tables().Areas->DataFile(), sizeof(AreaStruct), 3);
        ASSERT_EQ(stored.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            if (stored[i] != expected[i]) {
                ADD_FAILURE() << "first difference at byte " << i;
                break;
            }
        EXPECT_TRUE(LocationRows().contains(3)) << "mirrored though never edited";
    });
}

TEST_F(FormsProgram, TypedAndClickedEditsReachTheFilesAndTheStore)
{
    RunCommand3([&](TfrmArea& f) {
        f.FocusAreaRow(RowOf(f, 5));
        EditCell(f, RowOf(f, 5), 1, QStringLiteral("Bar"));
        f.pgeAreas->setCurrentWidget(f.tabDisplay);
        QTest::mouseClick(f.chkRunningSub, Qt::LeftButton);
        f.pgeAreas->setCurrentWidget(f.tabPrinter);
        f.memRHeader->setFocus();
        f.memRHeader->moveCursor(QTextCursor::Start);
        QTest::keyClicks(f.memRHeader, QStringLiteral("Welcome"));
        f.pgeAreas->setCurrentWidget(f.tabPrices);
        f.clbActivePL->setFocus();
        f.clbActivePL->setCurrentRow(2); // level 3
        QTest::keyClick(f.clbActivePL, Qt::Key_Space);
        EXPECT_EQ(f.clbActivePL->item(2)->checkState(), Qt::Unchecked);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    }, [&] {
        const auto* area = reinterpret_cast<const AreaStruct*>(GetListRecord(5, Tables().Areas));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(ReadField(area->Name), QStringLiteral("Bar"));
        EXPECT_EQ(area->RunningSubtotal, 1);
        EXPECT_TRUE(ReadField(area->ReceiptHeader).startsWith(QStringLiteral("WelcomeEnter Printer Header Here")));
        const quint8 levels[10] = {1, 2, 4};
        EXPECT_EQ(0, std::memcmp(area->PriceLevels, levels, 10));
        // The same on disk.
        const QByteArray stored = StoredRecord(Tables().Areas->DataFile(), sizeof(AreaStruct), 5);
        ASSERT_EQ(stored.size(), qsizetype(sizeof(AreaStruct)));
        EXPECT_EQ(0, std::memcmp(stored.constData(), area, sizeof(AreaStruct)));
        for (int till : {10, 11}) {
            EXPECT_EQ(Till(till).Flags[kFlagLocation], 1) << till;
            EXPECT_EQ(Till(till).Flags[kWordProductReset], 1) << till;
        }
        EXPECT_EQ(Till(12).Flags[kFlagLocation], 0);
        QSqlQuery q(Store());
        q.prepare(QStringLiteral("SELECT Description FROM tblLocation WHERE ID = ?"));
        q.addBindValue(5);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Bar"));
    });
}

TEST_F(FormsProgram, CancelAfterEditsOnEveryPageLeavesTheFiles)
{
    QByteArray are, trm, plc, kpc;
    RunCommand3([&](TfrmArea& f) {
        are = FileBytes(Tables().Areas->DataFile());
        trm = FileBytes(Tables().Terminals->DataFile());
        plc = FileBytes(Tables().PriceLevelChanges->DataFile());
        kpc = FileBytes(Tables().KeypadChanges->DataFile());
        f.FocusAreaRow(RowOf(f, 5));
        f.pgeAreas->setCurrentWidget(f.tabSetup);
        f.txtDataMask->setFocus();
        QTest::keyClicks(f.txtDataMask, QStringLiteral("77"));
        f.txtTimeOffset->setText(QStringLiteral("1:00"));
        f.pgeAreas->setCurrentWidget(f.tabDisplay);
        QTest::mouseClick(f.chkRunningSub, Qt::LeftButton);
        f.pgeAreas->setCurrentWidget(f.tabPrinter);
        f.memRHeader->setFocus();
        QTest::keyClicks(f.memRHeader, QStringLiteral("Welcome"));
        f.pgeAreas->setCurrentWidget(f.tabMember);
        QTest::mouseClick(f.chkSystemOffline, Qt::LeftButton);
        f.pgeAreas->setCurrentWidget(f.tabData);
        QTest::mouseClick(f.chkAccounts, Qt::LeftButton);
        f.pgeAreas->setCurrentWidget(f.tabPrices);
        f.clbActivePL->item(2)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(f.JvXPButton2, Qt::LeftButton);
        f.pgeAreas->setCurrentWidget(f.tabKeypad);
        f.KPCGrid()->GridView()->setCurrentIndex(f.KPCGrid()->GridView()->model()->index(0, 0));
        QTest::mouseClick(f.JvXPButton7, Qt::LeftButton);
        EXPECT_TRUE(f.KeypadChangeRows().empty());
        QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
    }, [&] {
        EXPECT_TRUE(FileBytes(Tables().Areas->DataFile()) == are);
        EXPECT_TRUE(FileBytes(Tables().Terminals->DataFile()) == trm);
        EXPECT_TRUE(FileBytes(Tables().PriceLevelChanges->DataFile()) == plc);
        EXPECT_TRUE(FileBytes(Tables().KeypadChanges->DataFile()) == kpc);
        EXPECT_EQ(Till(10).Flags[kFlagLocation], 0);
    });
}

TEST_F(FormsProgram, RenumberingMovesTerminalsAndSchedulesAndTheStore)
{
    RunCommand3([&](TfrmArea& f) {
        for (const char* bad : {"0", "1000", "2"}) {
            EditCell(f, RowOf(f, 5), 0, QString::fromLatin1(bad));
            EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 5})) << bad;
        }
        EditCell(f, RowOf(f, 5), 0, QStringLiteral("7"));
        EXPECT_EQ(f.AreaRows(), (std::vector<quint16>{1, 2, 7}));
        // The deleted active keypad change takes the area's terminals off it at OK.
        f.FocusAreaRow(RowOf(f, 1));
        boxes_->Answer(IDYES);
        QTest::mouseClick(f.JvXPButton1, Qt::LeftButton); // terminal 12 names it: refused
        f.FocusAreaRow(RowOf(f, 2));
        boxes_->Answer(IDYES);
        QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    }, [&] {
        EXPECT_EQ(Till(10).LocationID, 7);
        EXPECT_EQ(Till(11).LocationID, 7);
        EXPECT_EQ(Till(10).Flags[kFlagLocation], 1);
        EXPECT_EQ(Till(12).LocationID, 1);
        EXPECT_EQ(Till(12).Flags[kFlagLocation], 0);
        const auto* plc = reinterpret_cast<const PriceLevelChangeStruct*>(GetListRecord(1, Tables().PriceLevelChanges));
        const auto* kpc = reinterpret_cast<const KeypadChangeStruct*>(GetListRecord(1, Tables().KeypadChanges));
        ASSERT_TRUE(plc && kpc);
        EXPECT_EQ(plc->AreaID, 7);
        EXPECT_EQ(kpc->AreaID, 7);
        EXPECT_EQ(LocationRows(), (QList<int>{1, 7}));
        EXPECT_NE(GetListRecord(1, Tables().Areas), nullptr);
        EXPECT_EQ(GetListRecord(2, Tables().Areas), nullptr);
        EXPECT_EQ(GetListRecord(5, Tables().Areas), nullptr);
        EXPECT_NE(GetListRecord(7, Tables().Areas), nullptr);
        QStringList texts;
        for (const auto& b : boxes_->Boxes())
            texts << b.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Location \"Location 1\" is assigned to a terminal and cannot be deleted.")));
    }, [&] {
        for (int id : {1, 2, 5})
            Exec(QStringLiteral("INSERT INTO tblLocation (ID, Description) VALUES (?, ?)"), {id, QStringLiteral("Location %1").arg(id)});
    });
}

TEST_F(FormsProgram, StockOnHandAndMovementsThroughTheTransferDialog)
{
    RunCommand3([&](TfrmArea& f) {
        f.FocusAreaRow(RowOf(f, 1));
        f.pgeAreas->setCurrentWidget(f.tabQOH);
        ASSERT_EQ(f.StockRows().size(), 2u);
        const QOHStruct& flour = f.StockRows()[0];
        EXPECT_EQ(QOHQuantityText(flour, false), QStringLiteral("0"));
        // The page makes the rows once per area.
        EXPECT_EQ(reinterpret_cast<AreaStruct*>(GetListRecord(1, f.WorkingAreas()))->StockFamily, 1);
        Exec(QStringLiteral("DELETE FROM tblQOH WHERE LocationID = 1 AND IngredientID = 2"));
        QTest::mouseClick(f.btnQOHRefresh, Qt::LeftButton);
        EXPECT_EQ(f.StockRows().size(), 1u);

        // A complete movement into area 1 from outside, entered in the transfer dialog.
        f.pgeAreas->setCurrentWidget(f.tabTransfers);
        f.mniDefaultPending->trigger();
        EXPECT_TRUE(f.mniDefaultComplete->isChecked());
        bool dialogSeen = false;
        QTimer::singleShot(50, [&] {
            auto* d = qobject_cast<TfrmTransfer*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            dialogSeen = true;
            EXPECT_TRUE(d->transferStates->button(1)->isChecked()) << "the default state";
            d->transferTypes->button(TfrmTransfer::typeTransferFrom)->click();
            d->cbxTransferLocation->setCurrentIndex(FindCxComboItem(d->cbxTransferLocation, 0));
            d->ggTransferItemsAdd();
            auto* ingredient = qobject_cast<QComboBox*>(d->ggTransferItems->cellWidget(0, TfrmTransfer::colIngredient));
            ASSERT_NE(ingredient, nullptr);
            ingredient->setCurrentIndex(ingredient->findText(QStringLiteral("Flour")));
            auto* base = qobject_cast<QSpinBox*>(d->ggTransferItems->cellWidget(0, TfrmTransfer::colBaseQuantity));
            ASSERT_NE(base, nullptr);
            base->setValue(25);
            QTest::mouseClick(d->cmbOK, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnTransferAdd, Qt::LeftButton);
        EXPECT_TRUE(dialogSeen);
        ASSERT_EQ(f.TransferRows().size(), 1u);
        EXPECT_GT(f.TransferRows()[0].State, 0);
        EXPECT_TRUE(f.StockRows().empty()) << "the page reloads when next shown";
        EXPECT_EQ(QOH(1, 1), 25);
        f.pgeAreas->setCurrentWidget(f.tabQOH);
        ASSERT_FALSE(f.StockRows().empty());
        EXPECT_EQ(QOHQuantityText(f.StockRows()[0], false), QStringLiteral("25"));

        // A cancelled new one adds nothing.
        f.pgeAreas->setCurrentWidget(f.tabTransfers);
        QTimer::singleShot(50, [&] {
            if (auto* d = qobject_cast<TfrmTransfer*>(QApplication::activeModalWidget()))
                QTest::mouseClick(d->cmbCancel, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnTransferAdd, Qt::LeftButton);
        EXPECT_EQ(f.TransferRows().size(), 1u);

        // Deleting it asks first and gives the quantities back.
        f.TransferGrid()->GridView()->setCurrentIndex(f.TransferGrid()->GridView()->model()->index(0, 0));
        boxes_->Answer(IDNO);
        QTest::mouseClick(f.btnTransferDelete, Qt::LeftButton);
        EXPECT_EQ(f.TransferRows().size(), 1u);
        boxes_->Answer(IDYES);
        QTest::mouseClick(f.btnTransferDelete, Qt::LeftButton);
        EXPECT_TRUE(f.TransferRows().empty());
        EXPECT_EQ(QOH(1, 1), 0);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    }, [&] {
        const auto* area = reinterpret_cast<const AreaStruct*>(GetListRecord(1, Tables().Areas));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->StockFamily, 1);
    }, [&] {
        Exec(QStringLiteral("INSERT INTO tblIngredients (ID, Name, Cost, UnitLabel, TransferUnits, TransferLabel) "
                            "VALUES (1, 'Flour', 1.5, 'kg', 10, 'bag'), (2, 'Yeast', 0.2, 'g', 0, 'box')"));
    });
}

TEST_F(FormsProgram, AFailedWriteAtOKIsShownAndJournaled)
{
    const QString flag = home_.File(QStringLiteral("disk-full"));
    qputenv("BV_DISK_FULL_FOLDER", QFileInfo(Tables().Areas->DataFile()).absolutePath().toUtf8());
    qputenv("BV_DISK_FULL_FLAG", flag.toUtf8());
    const QByteArray are = FileBytes(Tables().Areas->DataFile());
    RunCommand3([&](TfrmArea& f) {
        QTest::mouseClick(f.JvXPButton3, Qt::LeftButton);
        QFile(flag).open(QIODevice::WriteOnly);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        QFile::remove(flag);
    });
    qunsetenv("BV_DISK_FULL_FOLDER");
    qunsetenv("BV_DISK_FULL_FLAG");
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Error has occurred in saving a system file, check disk space"));
    EXPECT_EQ(FileBytes(Tables().Areas->DataFile()), are) << "the old file stays whole";
}

} // namespace
} // namespace bv
