// The terminal manager's tools in the program's window, file mode, with terminals 21 and 22
// (version 5.85) and 23 (5.79) on line behind a simulated Ethernet module: the communication
// test (Edit > Terminal test), the peripheral upload page, the table restore (Edit > Table
// restore) and the table manager; what reaches the tills and what is stored.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "ecm_sim_module.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/send_queue.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "setup/frm_table_manager.h"
#include "setup/frm_table_restore.h"
#include "ui/combos.h"
#include "setup/frm_till_test.h"
#include "setup/frm_update.h"
#include "setup/setup_module.h"
#include "setup/terminal_test.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/shell_seams.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "setup_tools.h"
#include "ui/grid_selection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QUrl>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

namespace bv {
namespace {

class SetupToolsProgram : public ::testing::Test {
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
        AreaStruct area;
        InitLocationRecord(area);
        area.ID = 1;
        FormatLocationName(area);
        ASSERT_TRUE(Tables().Areas->AddRecord(&area));
        for (const auto& [number, version] : {std::pair{21, 585}, {22, 585}, {23, 579}}) {
            TillStruct till{};
            ResetTillRecord(till);
            till.Number = quint16(number);
            till.Type = 1;
            till.LocationID = 1;
            till.Version = quint16(version);
            std::memset(till.Name, 0, sizeof till.Name);
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            for (TillPortEntry& e : till.Ports)
                e.Slot = 0, e.PortNumber = 0, e.Kind = 0;
            if (number == 21) {
                // Two card terminals and a receipt printer.
                for (const auto& [at, port, kind] : {std::tuple{0, 1, 22}, {1, 3, 1}, {2, 2, 22}}) {
                    till.Ports[at].Slot = quint16(at + 1);
                    till.Ports[at].PortNumber = port;
                    till.Ports[at].Kind = kind;
                }
            }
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
    static QList<QByteArray> TestMessages(const sim::EcmSimModule& module, int till, int from = 0)
    {
        QList<QByteArray> messages;
        for (const QByteArray& p : test::ReceivedBy(module, till, from))
            if (p.size() >= 5 && quint8(p[0]) == 10)
                messages << p;
        return messages;
    }
    static std::optional<KDMStruct> Online(quint16 till)
    {
        IShellLinks* links = Services().Get<IShellLinks>();
        TLinksHost* host = links ? links->LinksHost() : nullptr;
        KDMStruct e;
        if (!host || !host->TillsOnline().Find(till, e))
            return std::nullopt;
        return e;
    }
    static int QueuedFor(quint16 till)
    {
        IShellLinks* links = Services().Get<IShellLinks>();
        TLinksHost* host = links ? links->LinksHost() : nullptr;
        KDMStruct e;
        if (!host || !host->TillsOnline().Find(till, e))
            return -1;
        return host->Sends().QueuedForTerminal(e);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = home_.File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static void Tick(QListWidget* ports, quint32 id)
    {
        for (int i = 0; i < ports->count(); ++i)
            if (ports->item(i)->data(Qt::UserRole).toUInt() == id)
                ports->item(i)->setCheckState(Qt::Checked);
    }
    static int RowOf(QTableWidget* grid, int till)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, TfrmTillTest::colID)->text().toInt() == till)
                return r;
        return -1;
    }
    void TerminalTest(TfrmMain& window, const std::function<void(TfrmTillTest&)>& drive)
    {
        // A dialog closed before is gone first: the menu opens only one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(test::DriveModalForm<TfrmTillTest>(drive, [&] { window.MenuItem(QStringLiteral("TillTest12"))->trigger(); }));
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
    quint16 ecmPort_ = 0;
};

TEST(TerminalTestRules, LengthsAndPassed)
{
    struct Case {
        int initial, increment;
        size_t messages;
        int first, last;
    };
    for (const Case& c : {Case{10, 10, 25, 10, 250}, Case{255, 10, 1, 255, 255}, Case{1, 254, 2, 1, 255},
                          Case{256, 10, 0, 0, 0}, Case{300, 10, 0, 0, 0}, Case{10, 0, 0, 0, 0}, Case{10, -5, 0, 0, 0}}) {
        const std::vector<int> lengths = TestMessageLengths(c.initial, c.increment);
        ASSERT_EQ(lengths.size(), c.messages) << c.initial << "/" << c.increment;
        if (!lengths.empty()) {
            EXPECT_EQ(lengths.front(), c.first);
            EXPECT_EQ(lengths.back(), c.last);
        }
    }
    EXPECT_FALSE(TestPassed(24, 10, 10));
    EXPECT_TRUE(TestPassed(25, 10, 10));
    EXPECT_FALSE(TestPassed(0, 256, 10)) << "256 by 10 needs one success";
    EXPECT_TRUE(TestPassed(1, 256, 10));
    EXPECT_TRUE(TestPassed(0, 300, 10)) << "300 passes at once";
    EXPECT_FALSE(TestPassed(1000, 10, 0)) << "no increment, no pass (and no division by zero)";
}

TEST(TerminalTestRules, ResultsCreateEntriesAndResetsKeepThem)
{
    TTestData data;
    int progress = 0, grids = 0;
    data.Changed = [&](bool grid) { (grid ? grids : progress)++; };
    data.CountMessageSent();
    data.RecordResult(30, 40);
    data.RecordResult(30, 20);
    data.RecordNoReply(12);
    EXPECT_EQ(data.Sent, 1);
    EXPECT_EQ(data.Received, 3);
    ASSERT_EQ(data.EntryCount(), 2);
    const std::vector<TestData> e = data.Entries();
    EXPECT_EQ(e[0].TillID, 12) << "in terminal order";
    EXPECT_EQ(e[0].Failed, 1);
    EXPECT_EQ(e[1].Successful, 2);
    EXPECT_EQ(e[1].TotalLag, 60u);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(grids, 3);
    data.ResetCounters();
    EXPECT_EQ(data.Sent, 0);
    EXPECT_EQ(data.Received, 0);
    ASSERT_EQ(data.EntryCount(), 2) << "a reset keeps the entries";
    EXPECT_EQ(data.Entries()[1].Successful, 0);
    EXPECT_EQ(data.Entries()[1].TotalLag, 0u);
}

TEST_F(SetupToolsProgram, TheCommunicationTestSendsCountsAndCancels)
{
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1001);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21, 22, 23}));
        TTestData* data = TerminalTestData();
        ASSERT_NE(data, nullptr) << "made at start-up";
        int from = int(module.Frames.size());
        TerminalTest(window, [&](TfrmTillTest& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Terminal Test"));
            EXPECT_EQ(f.cmbCancel->text(), QStringLiteral("&Test"));
            EXPECT_EQ(f.numSize->text(), QStringLiteral("10"));
            EXPECT_EQ(f.numIncrement->text(), QStringLiteral("10"));
            // Nothing ticked: no terminal is tested.
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(data->Sent, 0);
            Tick(f.clbPorts, TfrmTillTest::kModuleId);
            EXPECT_EQ(f.CoveredTerminals().size(), 2u) << "version 5.79 is passed over";
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(data->Sent, 50);
            ASSERT_TRUE(test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return data->Received >= 50 && TestMessages(module, 21, from).size() >= 25 &&
                       TestMessages(module, 22, from).size() >= 25;
            })) << data->Received << " results, " << TestMessages(module, 21, from).size() << " to 21, queued "
                << QueuedFor(21);
            f.RefreshNow();
            for (int till : {21, 22}) {
                const QList<QByteArray> sent = TestMessages(module, till, from);
                ASSERT_EQ(sent.size(), 25) << till;
                for (int i = 0; i < 25; ++i)
                    EXPECT_EQ(sent[i].size(), 10 + 10 * i) << till;
                const int row = RowOf(f.ggTill, till);
                ASSERT_GE(row, 0);
                EXPECT_EQ(f.ggTill->item(row, TfrmTillTest::colPassed)->checkState(), Qt::Checked) << till;
                bool number = false;
                f.ggTill->item(row, TfrmTillTest::colART)->text().toUInt(&number);
                EXPECT_TRUE(number);
                EXPECT_EQ(f.ggTill->item(row, TfrmTillTest::colName)->text(), QStringLiteral("Till %1").arg(till));
                EXPECT_TRUE(f.ggTill->item(row, TfrmTillTest::colPortID)->text().endsWith(QStringLiteral(":1")));
            }
            EXPECT_TRUE(TestMessages(module, 23, from).isEmpty());
            EXPECT_EQ(f.pbTest->value(), 50);
            EXPECT_EQ(f.pbTest->maximum(), 50);
            test::GrabForm(f, "terminal_test.png");

            // A message in flight whose acknowledgement the module holds keeps the runs queued.
            module.AutoAck = false;
            const int held = int(module.Frames.size());
            const std::optional<KDMStruct> at21 = Online(21);
            ASSERT_TRUE(at21);
            const quint8 blocker = 'x';
            ASSERT_TRUE(SendToTill(SendType::Reply, nullptr, 0, 21, &*at21, 1, &blocker, 1, 0));
            ASSERT_TRUE(test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return int(module.Frames.size()) > held && QueuedFor(21) == 0;
            }));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(QueuedFor(21), 50);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(QueuedFor(21), 50) << "the queued ones of the first run are dropped";
            EXPECT_EQ(data->Sent, 50);
            EXPECT_EQ(data->Received, 0) << "the counters start again";
            QTest::mouseClick(f.cmbCancelTest, Qt::LeftButton);
            EXPECT_EQ(QueuedFor(21), 0);
            EXPECT_EQ(data->Sent, 0);
            module.AutoAck = true;
            module.SendMessage(21, QByteArray(1, char(74)));

            // One message of 255 bytes; none above 255; an increment of 0 refused.
            ASSERT_TRUE(test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return QueuedFor(21) == 0;
            }));
            from = int(module.Frames.size());
            f.numSize->setText(QStringLiteral("255"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            ASSERT_TRUE(test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return TestMessages(module, 22, from).size() == 1;
            }));
            EXPECT_EQ(TestMessages(module, 21, from).size(), 1);
            EXPECT_EQ(TestMessages(module, 21, from).front().size(), 255);
            f.numSize->setText(QStringLiteral("300"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(data->Sent, 0);
            f.RefreshNow();
            EXPECT_EQ(f.ggTill->item(RowOf(f.ggTill, 21), TfrmTillTest::colPassed)->checkState(), Qt::Checked)
                << "nothing to send passes";
            f.numIncrement->setText(QStringLiteral("0"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("The size increment must be 1 or more.")));
            EXPECT_EQ(SystemSettings().TestSizeIncrement, 10) << "refused";
            EXPECT_EQ(SystemSettings().TestInitialSize, 300);
            f.numSize->setText(QStringLiteral("20"));
            f.numIncrement->setText(QStringLiteral("5"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        const QByteArray sys = [] {
            QFile f(DataFilePath(QStringLiteral(".sys")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_GT(sys.size(), 3576);
        qint32 size = 0, increment = 0;
        std::memcpy(&size, sys.constData() + 3568, 4);
        std::memcpy(&increment, sys.constData() + 3572, 4);
        EXPECT_EQ(size, 20) << "OK writes the settings file";
        EXPECT_EQ(increment, 5);
    });
}

TEST_F(SetupToolsProgram, ResultsArrivingWhileTheDialogIsClosedAreShownWhenItOpens)
{
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1002);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21}));
        TTestData* data = TerminalTestData();
        ASSERT_NE(data, nullptr);
        TerminalTest(window, [&](TfrmTillTest& f) {
            Tick(f.clbPorts, TfrmTillTest::kModuleId);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            EXPECT_EQ(data->Sent, 25);
            EXPECT_LT(data->Received, 25);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        ASSERT_TRUE(test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return data->Received == 25;
        }));
        TerminalTest(window, [&](TfrmTillTest& f) {
            EXPECT_EQ(f.pbTest->value(), 25);
            EXPECT_EQ(f.pbTest->maximum(), 25);
            ASSERT_EQ(f.ggTill->rowCount(), 1);
            EXPECT_EQ(f.ggTill->item(0, TfrmTillTest::colPassed)->checkState(), Qt::Checked);
            EXPECT_EQ(f.clbPorts->item(0)->checkState(), Qt::Checked) << "the tick lasts as long as the connection";
        });
    });
}

// The test grid's column widths and order come back at the next opening, under the key the grid
// director reads.
TEST_F(SetupToolsProgram, TheTestGridLayoutComesBackAtTheNextOpening)
{
    InProgram([&](TfrmMain& window) {
        TerminalTest(window, [&](TfrmTillTest& f) {
            QHeaderView* h = f.ggTill->horizontalHeader();
            h->resizeSection(TfrmTillTest::colName, 166);
            h->moveSection(h->visualIndex(TfrmTillTest::colART), 0);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        TerminalTest(window, [&](TfrmTillTest& f) {
            QHeaderView* h = f.ggTill->horizontalHeader();
            EXPECT_EQ(h->sectionSize(TfrmTillTest::colName), 166);
            EXPECT_EQ(h->visualIndex(TfrmTillTest::colART), 0);
            EXPECT_TRUE(f.ggTill->isColumnHidden(TfrmTillTest::colMessages)) << "which columns show stays the form's";
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry reg(RegistryHive::User);
        ASSERT_TRUE(reg.OpenKeyReadOnly(
            QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTillTest\\ggTillTest\\DevExQuantum")));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("ggTill_Name.Width")), 166);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("ggTill_ART.Position")), 0);
    });
}

// A kind-22 frame as the device reads it, built byte by byte.
QByteArray HandFrame(int port, char more, const QByteArray& chunk)
{
    const QByteArray name = "CONFIGFILE.";
    QByteArray data;
    data += char(2);
    data += 'P';
    data += more;
    data += QByteArray::number(chunk.size()).rightJustified(3, '0');
    data += name;
    data += char(0x1C);
    data += chunk;
    data += char(3);
    char lrc = 0;
    for (int i = 1; i < data.size(); ++i)
        lrc = char(lrc ^ data[i]);
    data += lrc;
    return QByteArray("D") + char(port + 1) + data;
}

TEST_F(SetupToolsProgram, ThePeripheralUploadFramesTheFileForEachPortOfTheKind)
{
    QByteArray file(500, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char((i * 7 + 3) % 256);
    const QString path = WriteFile(QStringLiteral("configfile.txt"), file);
    const QString exact = WriteFile(QStringLiteral("exact.cfg"), file.left(468));
    const QString empty = WriteFile(QStringLiteral("empty.cfg"), QByteArray());
    const QString other = WriteFile(QStringLiteral("other.bin"), file.left(300));
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1003);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21, 22}));
        window.MenuItem(QStringLiteral("UpdateManager12"))->trigger();
        auto* f = window.findChild<TfrmUpdate*>(QStringLiteral("TfrmUpdate"));
        ASSERT_NE(f, nullptr);
        f->pgeManager->setCurrentIndex(TfrmUpdate::pgPeripheral);
        ASSERT_GT(f->cbxDeviceType->count(), 10);
        auto rowOf = [&](int till) {
            for (size_t i = 0; i < f->PeripheralRows.size(); ++i)
                if (f->PeripheralRows[i].TerminalID == till)
                    return int(i);
            return -1;
        };
        auto send = [&](const QString& name, int kind, const QString& upload) -> QList<QByteArray> {
            const int from = int(module.Frames.size());
            f->cbxDeviceType->setCurrentIndex(f->cbxDeviceType->findData(kind));
            f->txtHyperFile->setCurrentText(name);
            f->txtHyperConfig->setText(upload);
            QTest::mouseClick(f->btnHyperSend, Qt::LeftButton);
            test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return QueuedFor(21) == 0;
            });
            QTest::qWait(50);
            QCoreApplication::processEvents();
            return test::ReceivedBy(module, 21, from);
        };
        f->ggHypercomm->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggHypercomm, rowOf(21), true);
        f->ChooseHyperFile(path);

        // Kind 22 on the two card-terminal ports: the port switched to upload mode, then the frames.
        f->cbxDeviceType->setCurrentIndex(f->cbxDeviceType->findData(22));
        EXPECT_FALSE(f->txtHyperConfig->isEnabled());
        EXPECT_EQ(RegReadInteger(QStringLiteral("HyperDeviceType"), SystemSettingsKey(), RegistryHive::Machine, 0), 22);
        const QList<QByteArray> got = send(path, 22, QStringLiteral("ignored"));
        ASSERT_EQ(got.size(), 8);
        for (int p = 0; p < 2; ++p) {
            const int port = p == 0 ? 1 : 2;
            const QByteArray& entry = got[p * 4];
            ASSERT_GE(entry.size(), 7);
            EXPECT_EQ(entry[0], 'Y');
            EXPECT_EQ(quint8(entry[1]) | quint8(entry[2]) << 8, port) << "the entry's port number";
            EXPECT_EQ(quint8(entry[5]) | quint8(entry[6]) << 8, 278) << "upload mode";
            EXPECT_EQ(got[p * 4 + 1], HandFrame(port, 'Y', file.mid(0, 234)));
            EXPECT_EQ(got[p * 4 + 2], HandFrame(port, 'Y', file.mid(234, 234)));
            EXPECT_EQ(got[p * 4 + 3], HandFrame(port, 'N', file.mid(468)));
            EXPECT_EQ(got[p * 4 + 3].size(), 11 + 32 + 11);
        }
        EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("Once the new configuration file is loaded into the hypercom units")));
        EXPECT_EQ(PeripheralFileFolder(), QFileInfo(path).absolutePath() + QLatin1Char('/'));
        test::GrabForm(*f, "terminal_manager_upload.png");

        // A file of exactly two frames ends on the second; an empty one sends no frame.
        QList<QByteArray> two = send(exact, 22, QString());
        ASSERT_EQ(two.size(), 6);
        EXPECT_EQ(two[2].at(4), 'N');
        EXPECT_EQ(two[1].at(4), 'Y');
        const QList<QByteArray> none = send(empty, 22, QString());
        ASSERT_EQ(none.size(), 2) << "only the port entries";

        // Another kind: the upload string, then 254-byte chunks, on its own port only.
        const QList<QByteArray> plain = send(other, 1, QStringLiteral("INIT"));
        ASSERT_EQ(plain.size(), 3);
        EXPECT_EQ(plain[0], QByteArray("D") + char(4) + "INIT");
        EXPECT_EQ(plain[1], QByteArray("D") + char(4) + file.mid(0, 254));
        EXPECT_EQ(plain[2], QByteArray("D") + char(4) + file.mid(254, 46));
        EXPECT_TRUE(send(empty, 1, QStringLiteral("INIT")).size() == 1) << "an empty file still sends the string";

        // Refused before anything is sent.
        EXPECT_TRUE(send(other, 1, QString(255, QLatin1Char('x'))).isEmpty());
        EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("The upload string is longer than 254 characters.")));
        EXPECT_TRUE(send(home_.File(QStringLiteral("missing.cfg")), 1, QString()).isEmpty());
        EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("Cannot open file")));
        f->close();
        QTest::qWait(10);
    });
    QStringList history;
    LoadMRUList(history, QStringLiteral("\\Forms\\frmUpdate\\txtHyperFile\\"), RegistryHive::User);
    EXPECT_EQ(history, QStringList{path}) << "the history is kept";
}

TEST_F(SetupToolsProgram, ATableBackupGoesBackInOrderToTheChosenTerminal)
{
    InProgram([&](TfrmMain& window) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
        ASSERT_TRUE(db.isOpen());
        auto packet = [](int items, char fill) {
            QByteArray p;
            for (int b : {110, 81, 255, 0, 0})
                p += char(b);
            return p + QByteArray(items * 8, fill);
        };
        const QByteArray p1 = packet(3, 'a'), p2 = packet(2, 'b'), p3 = packet(1, 'c');
        // Stored out of order; profile 8 has one short packet.
        const std::tuple<int, int, QByteArray> rows[] = {{3, 7, p3}, {1, 7, p1}, {2, 7, p2}, {1, 8, QByteArray("xy")}};
        for (const auto& [order, profile, bytes] : rows) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into tbltablebackup (DateTime, TillID, OrderID, ProfileID, MessageString) "
                                     "values (?, 21, ?, ?, ?)"));
            q.addBindValue(QDateTime(QDate(2026, 12, 1), QTime(12, order)));
            q.addBindValue(order);
            q.addBindValue(profile);
            q.addBindValue(bytes);
            ASSERT_TRUE(q.exec());
        }
        sim::EcmSimModule module(1004);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21, 22}));
        auto restore = [&](int sendTo, int answer) {
            const int from = int(module.Frames.size());
            EXPECT_TRUE(test::DriveModalForm<TfrmTableRestore>(
                [&](TfrmTableRestore& f) {
                    EXPECT_EQ(f.windowTitle(), QStringLiteral("Table Restore"));
                    EXPECT_EQ(f.cbxSendToTill->currentText(), QStringLiteral(" <Original Terminal>"));
                    f.cbxTill->setCurrentIndex(f.cbxTill->findData(21));
                    QTest::mouseClick(f.btnBootLoad, Qt::LeftButton);
                    ASSERT_EQ(f.Backups.size(), 2u) << "profile 0 lists every profile";
                    EXPECT_EQ(f.Backups[0].ProfileID, 7);
                    EXPECT_EQ(f.Backups[0].Items, 6);
                    EXPECT_EQ(f.Backups[0].DateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")), QStringLiteral("2026-12-01 12:01"));
                    EXPECT_EQ(f.Backups[1].Items, 0) << "a packet shorter than its header holds no item";
                    f.numProfile->setText(QStringLiteral("7"));
                    QTest::mouseClick(f.btnBootLoad, Qt::LeftButton);
                    ASSERT_EQ(f.Backups.size(), 1u);
                    EXPECT_EQ(f.ggRestore->item(0, 2)->text(), QStringLiteral("6"));
                    f.ggRestore->selectRow(0);
                    f.cbxSendToTill->setCurrentIndex(f.cbxSendToTill->findData(sendTo));
                    boxes_->Answer(answer);
                    if (sendTo == 22)
                        test::GrabForm(f, "table_restore.png");
                    QTest::mouseClick(f.btnRestore, Qt::LeftButton);
                    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
                },
                [&] { window.MenuItem(QStringLiteral("TableRestore12"))->trigger(); }));
            test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return QueuedFor(21) == 0 && QueuedFor(22) == 0;
            });
            QTest::qWait(50);
            QCoreApplication::processEvents();
            return std::pair{test::ReceivedBy(module, 21, from), test::ReceivedBy(module, 22, from)};
        };
        auto [to21, to22] = restore(22, IDYES);
        EXPECT_TRUE(to21.isEmpty());
        EXPECT_EQ(to22, (QList<QByteArray>{p1, p2, p3})) << "byte for byte, in order";
        std::tie(to21, to22) = restore(0, IDYES);
        EXPECT_EQ(to21, (QList<QByteArray>{p1, p2, p3})) << "the original terminal";
        std::tie(to21, to22) = restore(23, IDYES);
        EXPECT_TRUE(to21.isEmpty() && to22.isEmpty());
        EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("Error: Destination terminal is offline")));
        std::tie(to21, to22) = restore(22, IDNO);
        EXPECT_TRUE(to21.isEmpty() && to22.isEmpty()) << "No sends nothing";
        QSqlQuery count(db);
        ASSERT_TRUE(count.exec(QStringLiteral("select count(*) from tbltablebackup")));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 4) << "restoring keeps the backup";
    });
}

TEST_F(SetupToolsProgram, TheTableManagerListsTheTenHostsOfFileMode)
{
    InProgram([&](TfrmMain& window) {
        const QAction* item = window.MenuItem(QStringLiteral("TableManager12"));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled()) << "the menu item stays off";
        EXPECT_TRUE(test::DriveModalForm<TfrmTableManager>(
            [&](TfrmTableManager& f) {
                EXPECT_EQ(f.windowTitle(), QStringLiteral("Table Manager"));
                ASSERT_EQ(f.cbxHost->count(), 10);
                for (int i = 0; i < 10; ++i) {
                    EXPECT_EQ(f.cbxHost->itemText(i), QStringLiteral("Host %1").arg(i));
                    EXPECT_EQ(f.cbxHost->itemData(i).toInt(), i + 3);
                }
                f.cbxMasterClick();
                EXPECT_EQ(f.cbxMaster->count(), 0);
                EXPECT_FALSE(f.cmbCancel->isEnabled());
                test::GrabForm(f, "table_manager.png");
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            },
            [&] { window.OpenForm(QStringLiteral("TfrmTableManager")); }));
    });
}

// Stands for the desktop's web browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened << url; }
};

TEST_F(SetupToolsProgram, TheIdButtonOpensTheModulePageAndTheEditorsStayShutInFileMode)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TILL_EDITOR_DOUBLE), home_.File(QStringLiteral("Brackwen.so"))));
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "Open");
    InProgram([&](TfrmMain& window) {
        sim::EcmSimModule module(1005);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21}));
        window.MenuItem(QStringLiteral("UpdateManager12"))->trigger();
        auto* f = window.findChild<TfrmUpdate*>(QStringLiteral("TfrmUpdate"));
        ASSERT_NE(f, nullptr);
        auto rowOf = [&](int till) {
            for (size_t i = 0; i < f->TerminalRows.size(); ++i)
                if (f->TerminalRows[i].TerminalID == till)
                    return int(i);
            return -1;
        };
        f->ggTill->clearSelection(); // the first row is chosen at opening
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(22), true);
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(f->ggTill_IDPropertiesButtonClick()) << "terminal 22 is off line";
        EXPECT_LT(took.elapsed(), 500) << "no wait on the main thread";
        f->ggTill->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggTill, rowOf(21), true);
        test::ClickCellButton(f->ggTill, rowOf(21), 1); // ID
        ASSERT_EQ(browser.Opened.size(), 1);
        EXPECT_EQ(browser.Opened[0], QUrl(QStringLiteral("http://127.0.0.1")));
        // File mode: the editors of a row do nothing.
        test::DoubleClickCell(f->ggTill, rowOf(21), 2);
        test::ClickCellButton(f->ggTill, rowOf(21), 5); // Keypad
        test::ClickCellButton(f->ggTill, rowOf(21), 4); // Location
        EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("brackwen-calls.txt"))));
        f->close();
        QTest::qWait(10);
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

} // namespace
} // namespace bv

#include "setup_tools_program_tests.moc"
