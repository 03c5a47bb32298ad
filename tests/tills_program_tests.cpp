// The terminal definitions dialog (command 2) and the terminal manager (Edit > Terminal manager)
// in the program's window, file mode: three terminals, terminal 12 on line behind a simulated
// Ethernet module; what OK, Cancel and Apply leave in the terminal file, the settings record,
// the registry and the local store, and what reaches the till.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/program_context.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "ecm_sim_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "setup/frm_tills.h"
#include "setup/frm_update.h"
#include "setup/setup_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "updatefiles/store_rows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

class TillsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        ecmPort_ = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        for (int id : {1, 2}) {
            AreaStruct area;
            InitLocationRecord(area);
            area.ID = quint16(id);
            FormatLocationName(area);
            ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        }
        for (const auto& [number, type, area] : {std::tuple{11, 1, 1}, std::tuple{12, 13, 2}, std::tuple{13, 1, 1}}) {
            TillStruct till{};
            ResetTillRecord(till);
            till.Number = quint16(number);
            till.Type = quint8(type);
            till.LocationID = area;
            std::memset(till.Name, 0, sizeof till.Name);
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            for (TillPortEntry& e : till.Ports)
                e.Slot = 0;
            std::memset(till.Flags, 0, sizeof till.Flags);
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        for (ListStruct* t : {Tables().Areas, Tables().Terminals})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with its window and a clerk logged on; `work` runs inside it.
    void InProgram(const std::function<void(TfrmMain&)>& work)
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(SetupModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        work(window);
        runner.FormDestroy();
    }
    void Command2(TfrmMain& window, const std::function<void(TfrmTills&)>& drive)
    {
        EXPECT_TRUE(test::DriveModalForm<TfrmTills>(drive, [&] { window.LaunchDialogCommand(2, 0); }));
    }
    TfrmUpdate* OpenManager(TfrmMain& window)
    {
        QAction* item = window.MenuItem(QStringLiteral("UpdateManager12"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        auto* f = window.findChild<TfrmUpdate*>(QStringLiteral("TfrmUpdate"));
        EXPECT_NE(f, nullptr) << "Edit > Terminal manager opens the manager";
        return f;
    }
    bool OnLine(sim::EcmSimModule& module, quint16 till)
    {
        if (!module.Connect(ecmPort_))
            return false;
        module.Register();
        module.DeviceUp(till);
        return test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return ExistingTerminalRecord(till) != nullptr && Services().Get<ITillsOnline>() &&
                   [&] {
                       KDMStruct e;
                       return Services().Get<ITillsOnline>()->FindOnline(till, e);
                   }();
        });
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static TillStruct StoredTill(int number)
    {
        ListStruct table(QStringLiteral("x.tmp"), Tables().Terminals->Capacity(), Tables().Terminals->RecordSize(),
                         Tables().Terminals->TableID(), Tables().Terminals->DataFile(), Tables().Terminals->Keyed());
        TillStruct found{};
        for (quint32 cursor = 0; const char* r = table.GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const TillStruct*>(r);
            if (t->Number == number)
                std::memcpy(&found, t, sizeof found);
        }
        return found;
    }
    static int Row(TfrmTills& f, int number)
    {
        for (int row = 0; row < f.TillRowCount(); ++row)
            if (f.TillAt(row)->Number == number)
                return row;
        return -1;
    }
    static std::vector<int> Flags(const TillStruct& t)
    {
        std::vector<int> set;
        for (int n = 0; n < kUpdateFlagCount; ++n)
            if (t.Flags[n] != 0)
                set.push_back(n);
        return set;
    }
    bool Asked(const QString& text) const
    {
        for (const auto& b : boxes_->Boxes())
            if (b.text.contains(text))
                return true;
        return false;
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString dir = qEnvironmentVariable("BV_GRAB_DIR");
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
    quint16 ecmPort_ = 0;
};

TEST(TillUpdateLetters, ByTypeAndTheFlagsOfCopyAndLiveRecord)
{
    struct Case {
        const char* name;
        int type, copyFlag, copyValue, liveFlag, liveValue;
        const char* letter;
    };
    const Case cases[] = {
        {"nothing", 1, -1, 0, -1, 0, ""},
        {"pending in the copy", 1, 8, 1, -1, 0, "u"},
        {"sending in the live record", 1, -1, 0, 9, 2, "w"},
        {"flag 13 does not count", 1, 13, 1, 15, 1, ""},
        {"flag 16 does not count", 1, 16, 2, -1, 0, ""},
        {"controller: terminal flag only", 2, 9, 1, -1, 0, ""},
        {"controller: terminal sending", 2, -1, 0, 8, 2, "w"},
        {"controller: code reset", 13, 14, 1, -1, 0, "u"},
        {"kitchen system: products", 253, -1, 0, 9, 1, "u"},
        {"exchange node", 255, 8, 1, -1, 0, "0"},
    };
    for (const Case& c : cases) {
        TillStruct copy{}, live{};
        copy.Number = live.Number = 20;
        copy.Type = live.Type = quint8(c.type);
        if (c.copyFlag >= 0)
            copy.Flags[c.copyFlag] = c.copyValue;
        if (c.liveFlag >= 0)
            live.Flags[c.liveFlag] = c.liveValue;
        EXPECT_EQ(TillUpdateLetter(copy, &live), QString::fromLatin1(c.letter)) << c.name;
    }
    TillStruct copy{}, live{};
    copy.Type = live.Type = 1;
    live.Flags[kWordProductReset] = 1;
    EXPECT_EQ(TillUpdateLetter(copy, &live), QStringLiteral("p"));
    EXPECT_EQ(TillUpdateLetter(copy, nullptr), QStringLiteral("0")) << "no live record";
}

TEST_F(TillsProgram, CancelLeavesTheFilesAsTheyWere)
{
    const QByteArray trm = FileBytes(Tables().Terminals->DataFile());
    const QByteArray are = FileBytes(Tables().Areas->DataFile());
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Terminal Setup"));
            EXPECT_EQ(f.Tag, 62);
            EXPECT_EQ(f.TillRowCount(), 3);
            f.SetTillCellValue(Row(f, 11), TfrmTills::colName, QStringLiteral("Renamed"));
            f.SetTillCellValue(Row(f, 13), TfrmTills::colLocation, f.LocationList().front().first);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
    });
    EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
    EXPECT_EQ(FileBytes(Tables().Areas->DataFile()), are);
    EXPECT_TRUE(Flags(StoredTill(11)).empty());
}

TEST_F(TillsProgram, EditsMarkTheCopyAndOkMergesSavesAndMirrors)
{
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            Grab(f, "terminal_setup.png");
            const int r11 = Row(f, 11), r13 = Row(f, 13);
            // A rename: flag 8 alone.
            f.ggTill->setCurrentCell(r11, TfrmTills::colName);
            f.ggTill->item(r11, TfrmTills::colName)->setText(QStringLiteral("Front bar till 1234")); // 19 characters
            EXPECT_EQ(Flags(*f.TillAt(r11)), std::vector<int>{8});
            EXPECT_EQ(ReadField(f.TillAt(r11)->Name), QStringLiteral("Front bar till 1"));
            EXPECT_EQ(f.GetTillCellValue(r11, TfrmTills::colUpdate).toString(), QStringLiteral("u"));
            // A location change: a full terminal update.
            QString other;
            for (const auto& item : f.LocationList())
                if (item.second == 2)
                    other = item.first;
            f.SetTillCellValue(r13, TfrmTills::colLocation, other);
            const TillStruct& t13 = *f.TillAt(r13);
            EXPECT_EQ(Flags(t13), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
            EXPECT_EQ(t13.Flags[kWordAllProducts], 1);
            for (const qint32* list : {t13.PendingPLUs, t13.PendingMembers, t13.PendingClerks}) {
                qint32 head;
                std::memcpy(&head, list, 4);
                EXPECT_EQ(head, -1);
            }
            // The same keypad again changes nothing.
            f.SetTillCellValue(Row(f, 12), TfrmTills::colKeypad, QStringLiteral(" <None>"));
            EXPECT_TRUE(Flags(*f.TillAt(Row(f, 12))).empty());
            // Meanwhile the program flags terminal 12's members in the live table.
            ExistingTerminalRecord(12)->Flags[kFlagMembers] = 1;
            EXPECT_TRUE(Flags(StoredTill(11)).empty()) << "nothing is written before OK";
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
    });
    const TillStruct t11 = StoredTill(11), t12 = StoredTill(12), t13 = StoredTill(13);
    EXPECT_EQ(ReadField(t11.Name), QStringLiteral("Front bar till 1"));
    EXPECT_EQ(Flags(t11), std::vector<int>{8});
    EXPECT_EQ(t13.LocationID, 2);
    EXPECT_EQ(t13.Flags[kFlagProducts], 1);
    EXPECT_EQ(t12.Flags[kFlagMembers], 1) << "a flag set meanwhile survives OK";
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    if (db.isOpen()) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select Description from tblTill where ID = 11")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Front bar till 1"));
    }
}

TEST_F(TillsProgram, PortsOfATessockTerminal)
{
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            ASSERT_TRUE(f.FocusTill(12));
            EXPECT_EQ(f.LocalPortCount(), 3);
            for (int n = 0; n < 4; ++n)
                QTest::mouseClick(f.JvXPButton2, Qt::LeftButton);
            ASSERT_EQ(f.PortRowCount(), 4);
            std::vector<int> numbers;
            for (int row = 0; row < 4; ++row)
                numbers.push_back(f.PortAt(row)->PortNumber);
            EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
            EXPECT_EQ(f.GetPortCellValue(3, TfrmTills::pcPort).toString(), QStringLiteral("Remote"));
            EXPECT_TRUE(Flags(*f.FocusedTill()).empty()) << "adding sets no flag";
            // Port 2 <-> port 1: RTS follows the number.
            TillPortEntry* first = f.PortAt(0);
            first->PortNumber = 5;
            first->RTS = 1;
            f.SetPortCellValue(0, TfrmTills::pcPort, QStringLiteral("Port 1"));
            EXPECT_EQ(f.PortAt(0)->RTS, 0);
            TillPortEntry* second = f.PortAt(1);
            second->PortNumber = 5;
            second->RTS = 0;
            f.SetPortCellValue(1, TfrmTills::pcPort, QStringLiteral("Port 2"));
            EXPECT_EQ(f.PortAt(1)->RTS, 1);
            EXPECT_EQ(f.FocusedTill()->Flags[kFlagTerminal], 1);
            EXPECT_EQ(f.FocusedTill()->Flags[kFlagLocation], 1);
            // A scanner on port 1 asks; No leaves no device.
            boxes_->Answer(IDNO);
            f.ggPorts->setCurrentCell(0, TfrmTills::pcType);
            f.SetPortCellValue(0, TfrmTills::pcType, QStringLiteral("Scanner"));
            EXPECT_TRUE(Asked(QStringLiteral("Input devices can only be used with port 1")));
            EXPECT_EQ(f.PortAt(0)->Kind, 0);
            EXPECT_EQ(f.GetPortCellValue(0, TfrmTills::pcType).toString(), QStringLiteral(" <None>"));
            // A receipt printer sets the receipt mode to auto; its categories are its own.
            f.ggPorts->setCurrentCell(1, TfrmTills::pcType);
            f.SetPortCellValue(1, TfrmTills::pcType, QStringLiteral("Receipt(Printer)"));
            EXPECT_EQ(f.FocusedTill()->ReceiptMode, 2);
            f.ggPorts->setCurrentCell(1, TfrmTills::pcType);
            f.SetCategory(255, true);
            EXPECT_TRUE(f.CategoryTicked(255));
            EXPECT_FALSE(f.PortAt(0)->Categories[31] & 1);
            Grab(f, "terminal_setup_ports.png");
        });
    });
}

TEST_F(TillsProgram, SnoopOnATillOnLineSendsOnThenOff)
{
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1001);
        ASSERT_TRUE(OnLine(module, 12)) << "terminal 12 came on line";
        Command2(window, [&](TfrmTills& f) {
            ASSERT_TRUE(f.FocusTill(11));
            f.mitSnoop->trigger();
            EXPECT_FALSE(f.mitSnoop->isChecked()) << "an off-line terminal is not snooped";
            ASSERT_TRUE(f.FocusTill(12));
            f.mitSnoop->trigger();
            EXPECT_EQ(ExistingTerminalRecord(12)->Snoop, 1);
            f.mitSnoop->trigger();
            auto sent = [&](const QByteArray& bytes) {
                return test::WaitUntil([&] {
                    for (const sim::SimFrame& frame : module.Frames)
                        if (frame.TillID == 12 && frame.Payload == bytes)
                            return true;
                    return false;
                });
            };
            EXPECT_TRUE(sent(QByteArray("pV\x0a", 3)));
            EXPECT_TRUE(sent(QByteArray("pVc", 3)));
            EXPECT_EQ(ExistingTerminalRecord(12)->Snoop, 0);
        });
    });
}

TEST_F(TillsProgram, DeleteAsksAndClearsTheRoutesToTheDeletedTerminal)
{
    // Terminal 11 prints to terminal 13's receipt printer on port 1.
    TillStruct* t11 = ExistingTerminalRecord(11);
    t11->Ports[0].Slot = 1;
    t11->Ports[0].PortNumber = 4;
    t11->Ports[0].Kind = 13 + 1 * 65536 + 1 * 16777216;
    ASSERT_TRUE(Tables().Terminals->SaveToFile());
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            ASSERT_TRUE(f.FocusTill(13));
            boxes_->Answer(IDNO);
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            EXPECT_EQ(f.TillRowCount(), 3) << "No keeps it";
            ASSERT_TRUE(f.FocusTill(13));
            boxes_->Answer(IDYES);
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            EXPECT_EQ(f.TillRowCount(), 2);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
    });
    EXPECT_EQ(StoredTill(13).Number, 0);
    const TillStruct after = StoredTill(11);
    EXPECT_EQ(after.Ports[0].Kind, 0);
    EXPECT_EQ(after.Flags[kFlagTerminal], 1);
}

TEST_F(TillsProgram, SecondaryPrinterAndEftposMasterColumnsFollowThePortKind)
{
    // Terminal 11: a receipt printer on port 1 and a PT11 on port 2; terminal 13: a journal
    // printer on port 1 and a PT21 on port 2.
    for (const auto& [till, at, port, kind] : {std::tuple{11, 0, 1, 1}, {11, 1, 2, 100}, {13, 0, 1, 9}, {13, 1, 2, 16}}) {
        TillPortEntry& e = ExistingTerminalRecord(quint16(till))->Ports[at];
        e.Slot = quint16(at + 1);
        e.PortNumber = port;
        e.Kind = kind;
    }
    ASSERT_TRUE(Tables().Terminals->SaveToFile());
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            ASSERT_TRUE(f.FocusTill(11));
            ASSERT_EQ(f.PortRowCount(), 2);
            f.ggPorts->setCurrentCell(0, TfrmTills::pcDescription);
            EXPECT_FALSE(f.ggPorts->isColumnHidden(TfrmTills::pcSecondary)) << "a receipt printer has a secondary";
            EXPECT_TRUE(f.ggPorts->isColumnHidden(TfrmTills::pcEftpos));
            EXPECT_TRUE(f.ggPorts->isColumnHidden(TfrmTills::pcErrorDetection)) << "type 1";
            const TChoiceList secondary = f.SecondaryPrinterList(f.PortAt(0), false);
            EXPECT_EQ(ChoiceText(secondary, 13 + 9 * 65536 + 1 * 16777216), QStringLiteral("Till 13(1, Journal)"));
            EXPECT_EQ(f.GetPortCellValue(0, TfrmTills::pcSecondary).toString(), QStringLiteral(" <None>"));
            f.SetPortCellValue(0, TfrmTills::pcSecondary, QStringLiteral("Till 13(1, Journal)"));
            EXPECT_EQ(f.PortAt(0)->SecondKind, 13 + 9 * 65536 + 1 * 16777216);
            f.ggPorts->setCurrentCell(1, TfrmTills::pcDescription);
            EXPECT_TRUE(f.ggPorts->isColumnHidden(TfrmTills::pcSecondary));
            EXPECT_FALSE(f.ggPorts->isColumnHidden(TfrmTills::pcEftpos)) << "a PT11 names its master";
            const TChoiceList masters = f.EftposMasterList();
            ASSERT_EQ(masters.size(), 3u);
            EXPECT_EQ(masters[0].first, QStringLiteral("Till 13(2, EFTPOS - PT21)"));
            EXPECT_EQ(masters[2].first, QStringLiteral(" <VLink Host>"));
            f.SetPortCellValue(1, TfrmTills::pcEftpos, QStringLiteral("Till 13(2, EFTPOS - PT21)"));
            EXPECT_EQ(f.PortAt(1)->MasterTerminal, 13) << "the master's number only";
            EXPECT_EQ(f.GetPortCellValue(1, TfrmTills::pcEftpos).toString(), QStringLiteral("Till 13(2, EFTPOS - PT21)"));
            f.SetPortCellValue(1, TfrmTills::pcEftpos, QStringLiteral(" <VLink Host>"));
            EXPECT_EQ(f.PortAt(1)->MasterTerminal, 1);
            EXPECT_EQ(TfrmTills::WindowsPrinterList().front().second, 0) << "an empty printer first";
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
    });
    const TillStruct stored = StoredTill(11);
    EXPECT_EQ(stored.Ports[0].SecondKind, 13 + 9 * 65536 + 1 * 16777216);
    EXPECT_EQ(stored.Ports[1].MasterTerminal, 1);
    EXPECT_EQ(stored.Flags[kFlagTerminal], 1);
}

TEST_F(TillsProgram, TheFlagsDialogWritesTheLiveRecordAtOk)
{
    InProgram([&](TfrmMain&) {
        TfrmTillFlags none(0);
        EXPECT_EQ(none.RowCount(), 0);
        TfrmTillFlags flags(12);
        EXPECT_EQ(flags.windowTitle(), QStringLiteral("Terminal flags - Till 12"));
        ASSERT_EQ(flags.RowCount(), 17);
        Grab(flags, "terminal_flags.png");
        EXPECT_EQ(flags.ggFlagsList->item(8, 1)->text(), QStringLiteral("Terminal"));
        flags.ggFlagsList->item(8, 0)->setText(QStringLiteral("1"));
        flags.ggFlagsList->item(9, 0)->setText(QStringLiteral("many"));
        QTest::mouseClick(flags.cmbOK, Qt::LeftButton);
        EXPECT_EQ(ExistingTerminalRecord(12)->Flags[kFlagTerminal], 1);
        EXPECT_EQ(ExistingTerminalRecord(12)->Flags[kFlagProducts], 0) << "a value that is no number is not stored";
    });
}

TEST_F(TillsProgram, ManagerAppliesKindsInFileMode)
{
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1001);
        ASSERT_TRUE(OnLine(module, 12));
        TfrmUpdate* f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Terminal manager"));
        ASSERT_EQ(f->TerminalRows.size(), 3u);
        Grab(*f, "terminal_manager.png");
        // "PLU" on terminals 12 (on line) and 13 (off line).
        auto rowOf = [&](int n) {
            for (size_t i = 0; i < f->TerminalRows.size(); ++i)
                if (f->TerminalRows[i].TerminalID == n)
                    return int(i);
            return -1;
        };
        f->ggTill->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(12), true);
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(13), true);
        EXPECT_EQ(f->UpdateKindCheckBox(TfrmUpdate::kStock)->text(), QStringLiteral("PLU"));
        f->UpdateKindCheckBox(TfrmUpdate::kStock)->click();
        EXPECT_EQ(f->ggTill->item(rowOf(12), 6)->text(), QStringLiteral("PLU"));
        f->chkSales->setChecked(!f->chkSales->isChecked());
        const bool sales = f->chkSales->isChecked();
        f->pgeManager->setCurrentIndex(TfrmUpdate::pgCode);
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        for (int n : {12, 13}) {
            const TillStruct* t = ExistingTerminalRecord(quint16(n));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Flags[kFlagProducts], 1) << n;
            EXPECT_EQ(t->PendingPLUs[0], -1) << n;
        }
        EXPECT_EQ(ExistingTerminalRecord(11)->Flags[kFlagProducts], 0);
        EXPECT_EQ(StoredTill(13).Flags[kFlagProducts], 1) << "the terminal file is saved";
        EXPECT_FALSE(f->UpdateKindCheckBox(TfrmUpdate::kStock)->isChecked()) << "Apply clears the boxes";
        EXPECT_EQ(RegReadInteger(QStringLiteral("TillManagerPageIndex"), SystemSettingsKey(), RegistryHive::Machine, -1),
                  int(TfrmUpdate::pgCode));
        EXPECT_EQ(RegReadInteger(QStringLiteral("SystemNoTillResets"), SystemSettingsKey(), RegistryHive::Machine, -1), 0);
        const QByteArray sys = FileBytes(DataFilePath(QStringLiteral(".sys")));
        ASSERT_GT(sys.size(), 630);
        EXPECT_EQ(quint8(sys[630]), sales ? 1 : 0) << "the settings record is written";
        // "Clear pending" alone: the counters go, the product flag with them.
        f->ggTill->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(13), true);
        EXPECT_TRUE(f->UpdateKindCheckBox(TfrmUpdate::kStock)->isChecked()) << "the row keeps its set after Apply";
        f->UpdateKindCheckBox(TfrmUpdate::kStock)->click();
        f->UpdateKindCheckBox(TfrmUpdate::kPending)->click();
        EXPECT_EQ(f->TerminalRows[size_t(rowOf(13))].UpdateKinds, 1 << TfrmUpdate::kPending);
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        EXPECT_EQ(ExistingTerminalRecord(13)->Flags[kFlagProducts], 0);
        EXPECT_EQ(ExistingTerminalRecord(12)->Flags[kFlagProducts], 1);
        f->close();
    });
}

TEST_F(TillsProgram, CodeUpgradeMarksAndTheirFiles)
{
    // A handheld (type 2) and a touch terminal (type 12).
    ExistingTerminalRecord(11)->Type = 2;
    ExistingTerminalRecord(13)->Type = 12;
    const QString code = home_.File(QStringLiteral("till.bin"));
    {
        QFile f(code);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024, 'c'));
    }
    const QString empty = home_.File(QStringLiteral("empty.bin"));
    QFile(empty).open(QIODevice::WriteOnly);
    InProgram([&](TfrmMain& window) {
        TfrmUpdate* f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        auto rowOf = [&](int n) {
            for (size_t i = 0; i < f->CodeUpgradeRows.size(); ++i)
                if (f->CodeUpgradeRows[i].TerminalID == n)
                    return int(i);
            return -1;
        };
        f->pgeManager->setCurrentIndex(TfrmUpdate::pgCode);
        f->ggAllOstrelTills->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggAllOstrelTills, rowOf(11), true);
        TfrmUpdate::SetRowSelected(f->ggAllOstrelTills, rowOf(13), true);
        EXPECT_EQ(TfrmUpdate::SelectedRows(f->ggAllOstrelTills), std::vector<int>{rowOf(11)})
            << "a touch terminal's row does not join a handheld's";
        EXPECT_EQ(f->CodeFileFilter(), QStringLiteral("RAM Code Files|*.bin"));
        for (const QString& bad : {empty, home_.File(QStringLiteral("missing.bin")), home_.File(QStringLiteral("till.com"))}) {
            const auto before = boxes_->Boxes().size();
            EXPECT_FALSE(f->ChooseCodeFile(bad)) << bad.toStdString();
            ASSERT_GT(boxes_->Boxes().size(), before);
            EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Error: The file selected is not a valid Corlund firmware file."));
        }
        ASSERT_TRUE(f->ChooseCodeFile(code));
        EXPECT_TRUE(f->chkVRAMUpgrade->isEnabled());
        boxes_->Answer(IDYES);
        f->chkVRAMUpgrade->click();
        EXPECT_EQ(f->CodeUpgradeRows[size_t(rowOf(11))].UpgradeMark, QStringLiteral("*"));
        boxes_->Answer(IDYES);
        f->chkVRAMReset->click();
        EXPECT_EQ(f->CodeUpgradeRows[size_t(rowOf(11))].ResetMark, QStringLiteral("*"));
        // Unticking the switch and No keeps every mark; Yes clears them.
        boxes_->Answer(IDNO);
        f->chkRAMCodeUpgrades->click();
        EXPECT_TRUE(f->chkRAMCodeUpgrades->isChecked());
        EXPECT_EQ(f->CodeUpgradeRows[size_t(rowOf(11))].UpgradeMark, QStringLiteral("*"));
        Grab(*f, "terminal_manager_code.png");
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        const TillStruct* t = ExistingTerminalRecord(11);
        EXPECT_EQ(t->Flags[kFlagCodeUpgrade], 1);
        EXPECT_EQ(t->Flags[kFlagCodeReset], 1);
        EXPECT_EQ(ReadField(t->CodeFile), code);
        EXPECT_TRUE(f->CodeUpgradeRows[size_t(rowOf(11))].UpgradeMark.isEmpty());
        // Marks again, then the switch off with Yes.
        f->ggAllOstrelTills->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggAllOstrelTills, rowOf(11), true);
        boxes_->Answer(IDYES);
        f->chkVRAMReset->click();
        boxes_->Answer(IDYES);
        f->chkRAMCodeUpgrades->click();
        EXPECT_FALSE(f->chkRAMCodeUpgrades->isChecked());
        for (const UpdateData& r : f->CodeUpgradeRows)
            EXPECT_TRUE(r.ResetMark.isEmpty() && r.UpgradeMark.isEmpty());
        f->close();
    });
}

TEST_F(TillsProgram, TheBootLogListsTheChosenDayOnly)
{
    InProgram([&](TfrmMain& window) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
        ASSERT_TRUE(db.isOpen());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("insert into Clerks (ID, Name) values (7, 'Ann')")));
        const QDate day(2026, 3, 14);
        const std::tuple<QDateTime, int, int> boots[] = {{QDateTime(day, QTime(23, 59, 59)), 12, 0},
                                                         {QDateTime(day.addDays(1), QTime(0, 0)), 12, 0},
                                                         {QDateTime(day, QTime(9, 0)), 11, 7}};
        for (const auto& [when, till, clerk] : boots) {
            q.prepare(QStringLiteral("insert into tblBootLog (DateTime, TillID, Version, LastSaleID, LastClerkID, ResetType) "
                                     "values (?, ?, '5.1', 3, ?, 0)"));
            q.addBindValue(StoreDateTime(when));
            q.addBindValue(till);
            q.addBindValue(clerk);
            ASSERT_TRUE(q.exec());
        }
        TfrmUpdate* f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        f->pgeManager->setCurrentIndex(TfrmUpdate::pgBoot);
        EXPECT_EQ(f->cbxBootClerk->findText(QStringLiteral("Ann")), 2);
        EXPECT_EQ(f->cbxBootClerk->currentData().toInt(), 0) << "the last clerk chosen, 0 at first";
        f->cbxBootClerk->setCurrentIndex(f->cbxBootClerk->findData(-1));
        f->dedBootDate->setDate(day);
        ASSERT_EQ(f->BootRows.size(), 2u);
        EXPECT_EQ(f->BootRows[1].BootTime, QDateTime(day, QTime(23, 59, 59)));
        EXPECT_EQ(f->BootRows[0].ClerkName, QStringLiteral("Ann"));
        f->cbxBootClerk->setCurrentIndex(f->cbxBootClerk->findData(0));
        f->LoadBootLog();
        ASSERT_EQ(f->BootRows.size(), 1u);
        EXPECT_EQ(f->BootRows[0].TerminalID, 12);
        EXPECT_EQ(f->ggBoot->item(0, 1)->text(), QStringLiteral("Till 12"));
        f->close();
        QTest::qWait(10);
        EXPECT_EQ(RegReadInteger(QStringLiteral("BootClerk"), SystemSettingsKey(), RegistryHive::Machine, -1), 0);
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from Clerks")));
        ASSERT_TRUE(q.next());
        EXPECT_GE(q.value(0).toInt(), 1) << "a list fill deletes no clerk";
    });
}

// Column widths and order and the rows chosen come back at the next opening for the same user:
// the terminal dialog keeps them whenever it goes, the manager only at OK or Apply.
TEST_F(TillsProgram, GridLayoutsAndChosenRowsComeBackAtTheNextOpening)
{
    const auto gone = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    InProgram([&](TfrmMain& window) {
        Command2(window, [&](TfrmTills& f) {
            QHeaderView* h = f.ggTill->horizontalHeader();
            h->resizeSection(TfrmTills::colName, 173);
            h->moveSection(h->visualIndex(TfrmTills::colKeypad), 1);
            f.ggPorts->horizontalHeader()->resizeSection(TfrmTills::pcDescription, 211);
            f.ggTill->setCurrentCell(Row(f, 13), TfrmTills::colName);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
        gone();
        Command2(window, [&](TfrmTills& f) {
            EXPECT_EQ(f.ggTill->horizontalHeader()->sectionSize(TfrmTills::colName), 173);
            EXPECT_EQ(f.ggTill->horizontalHeader()->visualIndex(TfrmTills::colKeypad), 1);
            EXPECT_EQ(f.ggPorts->horizontalHeader()->sectionSize(TfrmTills::pcDescription), 211);
            ASSERT_NE(f.FocusedTill(), nullptr);
            EXPECT_EQ(f.FocusedTill()->Number, 13);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
        gone();
        {
            // Under the key and names the grid director reads.
            Registry reg(RegistryHive::User);
            ASSERT_TRUE(reg.OpenKeyReadOnly(
                QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTill\\ggTillList\\DevExQuantum")));
            EXPECT_EQ(reg.ReadInteger(QStringLiteral("ggTill_Name.Width")), 173);
        }

        const auto rowOf = [](TfrmUpdate& f, int n) {
            for (size_t i = 0; i < f.TerminalRows.size(); ++i)
                if (f.TerminalRows[i].TerminalID == n)
                    return int(i);
            return -1;
        };
        const auto chosen = [&](TfrmUpdate& f) {
            std::vector<int> numbers;
            for (int row : TfrmUpdate::SelectedRows(f.ggTill))
                numbers.push_back(f.TerminalRows[size_t(row)].TerminalID);
            std::sort(numbers.begin(), numbers.end());
            return numbers;
        };
        TfrmUpdate* f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(chosen(*f), std::vector<int>{f->TerminalRows.front().TerminalID}) << "the first row when none was kept";
        f->ggTill->horizontalHeader()->resizeSection(1, 190);
        f->ggAllOstrelTills->horizontalHeader()->moveSection(7, 2);
        f->ggTill->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(*f, 12), true);
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(*f, 13), true);
        QTest::mouseClick(f->cmbApply, Qt::LeftButton);
        // Changed again, then closed without OK or Apply: not kept.
        f->ggTill->horizontalHeader()->resizeSection(1, 250);
        f->ggTill->clearSelection();
        f->close();
        gone();
        f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ggTill->horizontalHeader()->sectionSize(1), 190);
        EXPECT_EQ(f->ggAllOstrelTills->horizontalHeader()->visualIndex(7), 2);
        EXPECT_EQ(chosen(*f), (std::vector<int>{12, 13}));
        f->close();
        gone();
    });
}

} // namespace
} // namespace bv
