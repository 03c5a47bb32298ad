// The communications dialog in the program's window, file mode: Edit > Communications opens it
// over the links the program opened, with a simulated Ethernet module on line and an AT modem on
// a pseudo-terminal; what OK leaves in the settings file, the tables and the registry.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "devnet_sim.h"
#include "ecm_sim_module.h"
#include "links/byte_scrambler.h"
#include "links/ecm_server.h"
#include "links/ethernet_links.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "setup/frm_communications.h"
#include "setup/setup_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/shell_seams.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "ui/access_rights.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

using sim::EcmSimModule;

constexpr quint16 kTestKey = 0x1357;
const QString kSystem = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");
const QString kCommSettings = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Comm Settings");

class CommsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(kSystem, true));
        const quint16 site = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), site);
        do
            ecmPort_ = test::FreeTcpPort();
        while (ecmPort_ == site);
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        reg.WriteInteger(QStringLiteral("SystemECMDiscoveryKey"), kTestKey);
        previous_ = SetMessageService(boxes_);
        savedEnumerators_ = CommsEnumerators();
        CommsEnumerators().SerialPorts = [] { return QList<int>{}; };
        CommsEnumerators().ModemDevices = [] { return QStringList{}; };
        OpenSettingsFiles();
        OpenMasterTables();
    }
    void TearDown() override
    {
        CommsEnumerators() = savedEnumerators_;
        SetLogonRights(std::nullopt);
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and the setup dialogs joined, its window open, links open;
    // `during` runs with the program up, and may open the dialog with `Open`.
    void RunProgram(const std::function<void()>& during)
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(SetupModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        window_ = &window;
        links_ = seams.Links;
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        during();
        runner.FormDestroy();
        window_ = nullptr;
        links_ = nullptr;
    }

    // Edit > Communications; `drive` runs on the dialog once it is shown.
    void Open(const std::function<void(TfrmCommunications&)>& drive)
    {
        QAction* item = window_->MenuItem(QStringLiteral("mitCommunications2"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(test::DriveModalForm<TfrmCommunications>(drive, [&] { item->trigger(); }));
    }

    static void AddModule(quint32 id, quint32 version, const char* password, qint32 offset = 0)
    {
        ECMStruct r;
        InitECMRecord(r);
        r.ID = id;
        r.Version = version;
        WriteField(r.Password, QString::fromLatin1(password));
        r.TimeOffset = offset;
        ASSERT_TRUE(Tables().ECMs->AddRecord(&r));
        ASSERT_TRUE(Tables().ECMs->SaveToFile());
    }
    static ECMStruct StoredModule(quint32 id)
    {
        ListStruct reread(QStringLiteral("KS_ecm.tmp"), Tables().ECMs->Capacity(), Tables().ECMs->RecordSize(),
                          Tables().ECMs->TableID(), Tables().ECMs->DataFile(), false, {0, 4});
        ECMStruct r{};
        if (const char* p = FindRecordById(&reread, id))
            std::memcpy(&r, p, sizeof r);
        return r;
    }
    static int Row(TfrmCommunications& f, quint32 id)
    {
        for (size_t i = 0; i < f.EthernetRows().size(); ++i)
            if (f.EthernetRows()[i]->ID == id)
                return int(i);
        return -1;
    }
    static void SetCell(TDevExQuantumGridDirector* d, int row, const char* column, const QVariant& value)
    {
        TQuantumGridDataSource* s = d->DataSource();
        int col = -1;
        for (size_t i = 0; i < d->Columns().size(); ++i)
            if (d->Columns()[i]->Name == QLatin1String(column))
                col = int(i);
        ASSERT_GE(col, 0) << column;
        const bool check = d->Columns()[size_t(col)]->Kind == TGridColumnKind::Boolean;
        s->setData(s->index(row, col), check ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : value,
                   check ? Qt::CheckStateRole : Qt::EditRole);
    }
    static QString Cell(TDevExQuantumGridDirector* d, int row, const char* column)
    {
        for (size_t i = 0; i < d->Columns().size(); ++i)
            if (d->Columns()[i]->Name == QLatin1String(column))
                return d->DataSource()->data(d->DataSource()->index(row, int(i)), Qt::DisplayRole).toString();
        return QStringLiteral("<no column>");
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TEcmServer* Server() const { return links_ && links_->EthernetLinks() ? links_->EthernetLinks()->WECMServer : nullptr; }
    static void Grab(QWidget& page, const char* name)
    {
        page.window()->grab().save(QStringLiteral("/tmp/comms_%1.png").arg(QLatin1String(name)));
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    TCommsEnumerators savedEnumerators_;
    test::TempHome home_;
    quint16 ecmPort_ = 0;
    TfrmMain* window_ = nullptr;
    IShellLinks* links_ = nullptr;
};

TEST_F(CommsProgram, EcmsPageShowsTheModuleOnLineAndProgramSendsItsSettings)
{
    AddModule(1001, 234, "SecretPassword17!");
    AddModule(1002, 233, "other");
    RunProgram([&] {
        EcmSimModule module(1001);
        module.Version = 234;
        ASSERT_TRUE(module.Connect(ecmPort_));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return Server() && Server()->IsModuleOnline(1001); }));
        Open([&](TfrmCommunications& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Communications"));
            EXPECT_EQ(f.Tag, 140);
            EXPECT_TRUE(f.PageBuilt(f.tabPorts));
            EXPECT_FALSE(f.PageBuilt(f.tabECMs));
            f.pgeComms->setCurrentWidget(f.tabECMs);
            ASSERT_TRUE(f.PageBuilt(f.tabECMs));
            const int row = Row(f, 1001);
            ASSERT_GE(row, 0);
            EXPECT_EQ(Cell(f.ECMDirector(), row, "ggECM_Online"), QStringLiteral("Online"));
            EXPECT_EQ(Cell(f.ECMDirector(), row, "ggECM_Version"), QStringLiteral("2.34"));
            EXPECT_EQ(Cell(f.ECMDirector(), row, "ggECM_Password"), QString(16, QLatin1Char('*'))) << "16 kept";
            EXPECT_EQ(Cell(f.ECMDirector(), Row(f, 1002), "ggECM_Online"), QStringLiteral("Offline"));
            Grab(*f.tabECMs, "ecms");

            // The offline module: Program stays disabled when it gets the focus; its web page needs 2.34.
            f.SelectRows(f.ECMDirector(), {Row(f, 1002)});
            EXPECT_FALSE(f.btnECMProgram->isEnabled());
            SetCell(f.ECMDirector(), Row(f, 1002), "ggECM_StaticIP", QStringLiteral("10.0.0.9"));
            f.ggECM_IDPropertiesButtonClick();
            ASSERT_FALSE(boxes_->Boxes().empty());
            EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Requires ECM version 2.34 or greater"));

            // The module identifies itself again: an unsaved Allow change stays, a name edit goes.
            SetCell(f.ECMDirector(), row, "ggECM_Name", QStringLiteral("Edited"));
            SetCell(f.ECMDirector(), row, "ggECM_Allow", false);
            module.Register();
            ASSERT_TRUE(test::WaitUntil([&] { return Cell(f.ECMDirector(), row, "ggECM_Name") == QLatin1String("SimECM"); }));
            EXPECT_FALSE(f.EthernetRows()[size_t(row)]->Allow);
            SetCell(f.ECMDirector(), row, "ggECM_Allow", true);

            f.SelectRows(f.ECMDirector(), {row});
            EXPECT_TRUE(f.btnECMProgram->isEnabled());
            boxes_->Answer(IDYES);
            QTest::mouseClick(f.btnECMProgram, Qt::LeftButton);
            EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Are you sure you wish to program the selected ECM's ?"));
            ASSERT_TRUE(test::WaitUntil([&] { return !module.Programs.isEmpty(); })) << "54 bytes sent";
            // Built by hand: the module registered "SimECM" with no fixed address (DHCP), mask
            // 255.255.255.0 and host 127.0.0.1.
            QByteArray want(54, '\0');
            want[0] = 12;
            want.replace(1, 6, QByteArray("SimECM"));
            want[21] = want[22] = want[23] = char(255);
            want[29] = 127;
            want[32] = 1;
            want[37] = 1;
            QByteArray password("secretpassword17");
            ScrambleBuffer(password.data(), 16, kTestKey, EcmSettings{}.ScrambleC1, EcmSettings{}.ScrambleC2);
            want.replace(38, 16, password);
            EXPECT_EQ(module.Programs.front().toHex(), want.toHex());
            EXPECT_TRUE(test::WaitUntil([&] { return !module.IsConnected(); })) << "the server closes the connection";
            EXPECT_TRUE(test::WaitUntil([&] { return !Server()->IsModuleOnline(1001); }));
            EXPECT_FALSE(f.btnECMProgram->isEnabled());
        });
    });
}

TEST_F(CommsProgram, OkWritesOnlyWhatChangedAndReopensTheLinksOnlyForALinkSetting)
{
    AddModule(1001, 234, "pw1");
    AddModule(1011, 234, "pw2", 5);
    AddModule(1012, 234, "pw3", 5);
    AddModule(1013, 234, "pw4", 5);
    AddModule(1021, 234, "pw5");
    AddModule(1022, 234, "pw6");
    const QByteArray ftpBefore = FileBytes(Tables().FTPs->DataFile());
    const bool ftpExisted = QFile::exists(Tables().FTPs->DataFile());
    RunProgram([&] {
        EcmSimModule module(1001);
        ASSERT_TRUE(module.Connect(ecmPort_));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return Server() && Server()->IsModuleOnline(1001); }));
        TEthernetLinks* opening = links_->EthernetLinks();

        // Cancel after deleting two rows keeps both records.
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            f.SelectRows(f.ECMDirector(), {Row(f, 1021), Row(f, 1022)});
            boxes_->Answer(IDYES);
            f.Button2Click();
            EXPECT_EQ(f.DeletedRows().size(), 2u);
            EXPECT_EQ(Row(f, 1021), -1);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
        EXPECT_EQ(StoredModule(1021).ID, 1021u);
        EXPECT_EQ(StoredModule(1022).ID, 1022u);

        // OK: Allow unticked, a name edit, offsets, a deleted row, "Maximum ECMs".
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            SetCell(f.ECMDirector(), Row(f, 1001), "ggECM_Allow", false);
            SetCell(f.ECMDirector(), Row(f, 1021), "ggECM_Name", QStringLiteral("Renamed"));
            SetCell(f.ECMDirector(), Row(f, 1011), "ggECM_TimeOffset", QStringLiteral("1:30"));
            SetCell(f.ECMDirector(), Row(f, 1012), "ggECM_TimeOffset", QStringLiteral("-1:30"));
            SetCell(f.ECMDirector(), Row(f, 1013), "ggECM_TimeOffset", QStringLiteral("-0:45"));
            f.SelectRows(f.ECMDirector(), {Row(f, 1022)});
            boxes_->Answer(IDYES);
            f.Button2Click();
            f.edtECM->setText(QStringLiteral("25"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_TRUE(test::WaitUntil([&] { return !module.IsConnected(); })) << "Allow unticked closes it";
        EXPECT_EQ(StoredModule(1001).Allow, 0);
        EXPECT_EQ(StoredModule(1001).Flags & 1, 1);
        EXPECT_EQ(ReadField(StoredModule(1021).Name), QStringLiteral("ECM")) << "a name is the module's own";
        EXPECT_EQ(StoredModule(1011).TimeOffset, 90);
        EXPECT_EQ(StoredModule(1012).TimeOffset, -90);
        EXPECT_EQ(StoredModule(1013).TimeOffset, -45);
        EXPECT_EQ(StoredModule(1022).ID, 0u) << "deleted";
        EXPECT_EQ(StoredModule(1021).ID, 1021u);
        EXPECT_EQ(QFile::permissions(Tables().ECMs->DataFile()) & (QFile::ReadGroup | QFile::ReadOther), 0)
            << "the module table holds passwords";
        EXPECT_EQ(links_->EthernetLinks(), opening) << "\"Maximum ECMs\" alone keeps the links open";
        EXPECT_EQ(Server()->Settings.MaxConnections, 25);
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKeyReadOnly(kSystem));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("SystemECMCount")), 25);
        EXPECT_EQ(QFile::exists(Tables().FTPs->DataFile()), ftpExisted);
        EXPECT_EQ(FileBytes(Tables().FTPs->DataFile()), ftpBefore) << "a page never shown leaves its file";

        // A new connect port reopens the links and a module connects on it.
        quint16 newPort = 0;
        do
            newPort = test::FreeTcpPort();
        while (newPort == ecmPort_);
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            f.edtECMConnectPort->setText(QString::number(newPort));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        EXPECT_NE(links_->EthernetLinks(), opening);
        EcmSimModule again(1011);
        ASSERT_TRUE(again.Connect(newPort));
        again.Register();
        EXPECT_TRUE(test::WaitUntil([&] { return Server()->IsModuleOnline(1011); }));
    });
}

TEST_F(CommsProgram, PortsListedByDeviceAndSettingWithTheirTimingSetsAndModemBindings)
{
    CommsEnumerators().SerialPorts = [] { return QList<int>{1, 3, 12}; };
    CommsEnumerators().ModemDevices = [] { return QStringList{QStringLiteral("Modem A"), QStringLiteral("Modem B")}; };
    SystemSettings().Ports[4].PortType = 1;
    ASSERT_TRUE(SaveSettingsFile());
    {
        Registry user(RegistryHive::User);
        ASSERT_TRUE(user.OpenKey(kCommSettings, true));
        user.WriteString(QStringLiteral("12"), QStringLiteral("Modem B"));
    }
    RunProgram([&] {
        TEthernetLinks* opening = links_->EthernetLinks();
        // Cells set to their own values leave the links alone.
        Open([&](TfrmCommunications& f) {
            EXPECT_EQ(f.PortRows(), (QList<int>{1, 3, 12, 5}));
            TDevExQuantumGridDirector* d = f.PortDirector();
            EXPECT_EQ(Cell(d, 2, "ggPorts_Tapi"), QStringLiteral("Modem B")) << "port 12 keeps its binding";
            EXPECT_EQ(Cell(d, 3, "ggPorts_Type"), QStringLiteral("Local"));
            SetCell(d, 3, "ggPorts_SPR", 1000);
            SetCell(d, 3, "ggPorts_Type", QStringLiteral("Local"));
            EXPECT_FALSE(f.LinksChanged());
            Grab(*f.tabPorts, "ports");
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        EXPECT_EQ(links_->EthernetLinks(), opening);
        Registry user(RegistryHive::User);
        ASSERT_TRUE(user.OpenKeyReadOnly(kCommSettings));
        EXPECT_EQ(user.ReadString(QStringLiteral("12")), QStringLiteral("Modem B")) << "value 12 survives OK";

        Open([&](TfrmCommunications& f) {
            TDevExQuantumGridDirector* d = f.PortDirector();
            const auto timing = [&] {
                const CommPortStruct& p = f.WorkingSettings().Ports[4];
                return std::vector<int>{p.StatusPollRate, p.AckTimeout, p.MessagePollRate, p.TimeoutFactor,
                                        p.MessageLength, p.Retries};
            };
            SetCell(d, 3, "ggPorts_Type", QStringLiteral("Remote"));
            EXPECT_EQ(timing(), (std::vector<int>{5000, 200, 300, 10, 100, 3}));
            EXPECT_TRUE(f.LinksChanged());
            SetCell(d, 3, "ggPorts_Type", QStringLiteral("Local"));
            EXPECT_EQ(timing(), (std::vector<int>{1000, 150, 100, 1, 256, 2}));
            SetCell(d, 0, "ggPorts_Tapi", QStringLiteral("Modem A"));
            SetCell(d, 1, "ggPorts_MsgLength", 300);
            EXPECT_EQ(f.WorkingSettings().Ports[2].MessageLength, 256) << "at most 256";
            // Meanwhile something else changes the settings record.
            SystemSettings().FTPSwitch = 1;
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        EXPECT_NE(links_->EthernetLinks(), opening) << "a port change reopens the links";
        EXPECT_EQ(SystemSettings().FTPSwitch, 1) << "a field the dialog did not change survives";
        EXPECT_EQ(SystemSettings().Ports[2].MessageLength, 256);
        ASSERT_TRUE(user.OpenKeyReadOnly(kCommSettings));
        EXPECT_EQ(user.ReadString(QStringLiteral("1")), QStringLiteral("Modem A"));
        EXPECT_EQ(user.ReadString(QStringLiteral("12")), QStringLiteral("Modem B"));
        const QByteArray sys = FileBytes(DataFilePath(QStringLiteral(".sys")));
        ASSERT_EQ(sys.size(), qsizetype(sizeof(SystemSettingsStruct)));
        EXPECT_EQ(std::memcmp(sys.constData(), &SystemSettings(), sizeof(SystemSettingsStruct)), 0);
    });
}

TEST_F(CommsProgram, ModemDialListDialsThroughTheLinksAndKeepsTheSchedulersFlags)
{
    sim::PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    sim::AtModemSim modem(pty, nullptr);
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(kSystem, true));
        reg.WriteString(QStringLiteral("SerialPort1"), pty.Path());
        Registry user(RegistryHive::User);
        ASSERT_TRUE(user.OpenKey(kCommSettings, true));
        user.WriteString(QStringLiteral("1"), QStringLiteral("Modem on ") + pty.Path());
    }
    SystemSettings().Ports[0].PortType = 2;
    ASSERT_TRUE(SaveSettingsFile());
    for (int i = 1; i <= 2; ++i) {
        ModemDialStruct r;
        InitNewModemDialRecord(r, Tables().ModemDials);
        WriteField(r.Phone, QStringLiteral("55510%1").arg(i));
        ASSERT_TRUE(Tables().ModemDials->AddRecord(&r));
    }
    ASSERT_TRUE(Tables().ModemDials->SaveToFile());
    RunProgram([&] {
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabModem);
            ASSERT_EQ(f.ModemRowCount(), 2);
            Grab(*f.tabModem, "modem");
            f.SelectRows(f.ModemDirector(), {0});
            QTest::mouseClick(f.btnModem, Qt::LeftButton);
            EXPECT_TRUE(test::WaitUntil([&] { return !modem.Dialled.isEmpty(); }));
            EXPECT_TRUE(!modem.Dialled.isEmpty() && modem.Dialled.front().endsWith(QLatin1String("555101")))
                << modem.Commands.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(f.btnModem->text(), QStringLiteral("&HangUp"));
            QTest::mouseClick(f.btnModem, Qt::LeftButton);
            EXPECT_EQ(f.btnModem->text(), QStringLiteral("&Dial")) << "Dial again hangs up";

            // A 25-character number is stored as 20; meanwhile the scheduler flags entry 2.
            SetCell(f.ModemDirector(), 0, "ggModemList_Phone", QString(25, QLatin1Char('7')));
            reinterpret_cast<ModemDialStruct*>(Tables().ModemDials->FindRecord(2))->Dialling = 1;
            reinterpret_cast<ModemDialStruct*>(Tables().ModemDials->FindRecord(2))->Errors = 2;
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        ListStruct reread(QStringLiteral("KS_mdm.tmp"), 500, sizeof(ModemDialStruct), Tables().ModemDials->TableID(),
                          Tables().ModemDials->DataFile(), true);
        const auto* first = reinterpret_cast<const ModemDialStruct*>(reread.FindRecord(1));
        const auto* second = reinterpret_cast<const ModemDialStruct*>(reread.FindRecord(2));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(ReadField(first->Phone), QString(20, QLatin1Char('7')));
        EXPECT_EQ(first->Dialling, 1) << "set by Dial at once";
        EXPECT_EQ(second->Dialling, 1) << "the scheduler's flag survives OK";
        EXPECT_EQ(second->Errors, 2);

        // A full table: Add does nothing; Redial all then Cancel changes nothing.
        for (quint32 id = FirstFreeId(Tables().ModemDials); id != 0; id = FirstFreeId(Tables().ModemDials)) {
            ModemDialStruct r;
            InitNewModemDialRecord(r, Tables().ModemDials);
            Tables().ModemDials->AddRecord(&r);
        }
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabModem);
            const int rows = f.ModemRowCount();
            EXPECT_EQ(FirstFreeId(Tables().ModemDials), 0u);
            f.JvXPButton3Click();
            EXPECT_EQ(f.ModemRowCount(), rows);
            f.btnRedialClick();
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        });
        EXPECT_EQ(reinterpret_cast<ModemDialStruct*>(Tables().ModemDials->FindRecord(3))->Errors, 0);
    });
}

TEST_F(CommsProgram, BadInputIsRefusedAndAViewOnlyClerkActsOnNothing)
{
    AddModule(1001, 234, "pw");
    const QString sys = DataFilePath(QStringLiteral(".sys"));
    RunProgram([&] {
        EcmSimModule module(1001);
        ASSERT_TRUE(module.Connect(ecmPort_));
        module.Register();
        ASSERT_TRUE(test::WaitUntil([&] { return Server() && Server()->IsModuleOnline(1001); }));

        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            const int row = Row(f, 1001);
            SetCell(f.ECMDirector(), row, "ggECM_HostIP", QStringLiteral("10.0.0.300"));
            EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("Invalid IP Address"));
            EXPECT_EQ(Cell(f.ECMDirector(), row, "ggECM_HostIP"), QStringLiteral("127.0.0.1"));
            SetCell(f.ECMDirector(), row, "ggECM_HostIP", QStringLiteral("10.0.0.30"));
            EXPECT_EQ(Cell(f.ECMDirector(), row, "ggECM_HostIP"), QStringLiteral("10.0.0.30"));

            // The firmware file: missing, then a folder; the module stays connected.
            f.SelectRows(f.ECMDirector(), {row});
            for (const QString& file : {home_.File(QStringLiteral("missing.bin")), home_.Path()}) {
                SetCell(f.ECMDirector(), row, "ggECM_RAMFile", file + QStringLiteral(" {ROM}"));
                boxes_->Answer(IDYES);
                const auto before = boxes_->Boxes().size();
                f.btnECMUpgradeClick();
                ASSERT_EQ(boxes_->Boxes().size(), before + 2);
                EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QLatin1String("The code file cannot be used")));
            }
            EXPECT_TRUE(module.IsConnected());

            // A settings file that cannot be written: a message, and nothing changes.
            const QByteArray before = FileBytes(sys);
            const auto registryBefore = FileBytes(Registry::HiveFile(RegistryHive::Machine));
            ASSERT_TRUE(QFile::setPermissions(sys, QFile::ReadOwner));
            f.edtECM->setText(QStringLiteral("40"));
            SetCell(f.ECMDirector(), row, "ggECM_TimeOffset", QStringLiteral("2:00"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(boxes_->Boxes().back().text.contains(sys)) << boxes_->Boxes().back().text.toStdString();
            EXPECT_EQ(FileBytes(sys), before);
            EXPECT_EQ(FileBytes(Registry::HiveFile(RegistryHive::Machine)), registryBefore);
            EXPECT_EQ(StoredModule(1001).TimeOffset, 0);
            EXPECT_EQ(Server()->Settings.MaxConnections, 10);
            QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
        });

        // A clerk who may only view the System area.
        TAccessRights rights{};
        rights[size_t(MapAccessArea(9))] = aaViewOnly;
        SetLogonRights(rights);
        auto* form = new TfrmCommunications(window_);
        form->pgeComms->setCurrentWidget(form->tabModem);
        form->pgeComms->setCurrentWidget(form->tabECMs);
        form->SelectRows(form->ECMDirector(), {Row(*form, 1001)});
        for (QPushButton* b : {form->cmbOK, form->btnECMProgram, form->btnECMDisconnect, form->Button2,
                               form->btnECMUpgrade, form->Button3, form->btnModem})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        form->btnECMDisconnectClick();
        EXPECT_TRUE(module.IsConnected());
        delete form;
        rights[size_t(MapAccessArea(9))] = aaNone;
        SetLogonRights(rights);
        TfrmCommunications closed(window_);
        EXPECT_EQ(closed.exec(), QDialog::Rejected) << "no access keeps it closed";
        SetLogonRights(std::nullopt);

        // A good file goes to the system's tftp (a test double on PATH here): the address and a
        // path with a blank and a quote each one argument; the module's connection is closed.
        const QString bin = home_.File(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString record = home_.File(QStringLiteral("tftp-args.txt"));
        {
            QFile script(bin + QStringLiteral("/tftp"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                             .arg(record)
                             .toLocal8Bit());
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString code = home_.File(QStringLiteral("new code 'v2.bin"));
        {
            QFile f(code);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("firmware");
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ":" + path);
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            f.SelectRows(f.ECMDirector(), {Row(f, 1001)});
            SetCell(f.ECMDirector(), Row(f, 1001), "ggECM_RAMFile", code + QStringLiteral(" {ROM}"));
            boxes_->Answer(IDYES);
            QTest::mouseClick(f.btnECMUpgrade, Qt::LeftButton);
        });
        qputenv("PATH", path);
        ASSERT_TRUE(test::WaitUntil([&] { return QFile(record).size() > 0; }));
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        const QStringList args = QString::fromLocal8Bit(FileBytes(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(args.contains(QStringLiteral("127.0.0.1"))) << args.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(args.contains(code)) << args.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(test::WaitUntil([&] { return !module.IsConnected(); }));
    });
}

TEST_F(CommsProgram, DisconnectSecondaryClosesModulesWhoseSecondHostIsThisMachine)
{
    AddModule(1001, 234, "pw");
    AddModule(1002, 234, "pw");
    RunProgram([&] {
        EcmSimModule first(1001, {}, QHostAddress(QStringLiteral("127.0.0.2")));
        EcmSimModule second(1002, {}, QHostAddress(QStringLiteral("127.0.0.3")));
        for (EcmSimModule* m : {&first, &second}) {
            ASSERT_TRUE(m->Connect(ecmPort_));
            m->Register();
        }
        ASSERT_TRUE(test::WaitUntil([&] { return Server()->IsModuleOnline(1001) && Server()->IsModuleOnline(1002); }));
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabECMs);
            // Module 1001 is on its primary host elsewhere with this machine second; 1002's second
            // host is another machine.
            SetCell(f.ECMDirector(), Row(f, 1001), "ggECM_HostIP", QStringLiteral("192.0.2.10"));
            SetCell(f.ECMDirector(), Row(f, 1001), "ggECM_HostIP2", QStringLiteral("127.0.0.1"));
            SetCell(f.ECMDirector(), Row(f, 1002), "ggECM_HostIP2", QStringLiteral("192.0.2.11"));
            boxes_->Answer(IDYES);
            QTest::mouseClick(f.Button3, Qt::LeftButton);
            EXPECT_TRUE(test::WaitUntil([&] { return !first.IsConnected(); }));
            test::WaitUntil([] { return false; }, std::chrono::milliseconds(200));
            EXPECT_TRUE(second.IsConnected());
        });
    });
}

TEST_F(CommsProgram, FtpScheduleEditedOnItsPage)
{
    SystemSettings().FTPSwitch = 1;
    ASSERT_TRUE(SaveSettingsFile());
    RunProgram([&] {
        Open([&](TfrmCommunications& f) {
            f.pgeComms->setCurrentWidget(f.tabFTP);
            ASSERT_TRUE(f.PageBuilt(f.tabFTP));
            f.ggFTPAdd();
            f.ggFTPAdd();
            ASSERT_EQ(f.FTPRowCount(), 2);
            SetCell(f.FTPDirector(), 0, "ggFTP_Day", QStringLiteral("Permanent"));
            EXPECT_EQ(Cell(f.FTPDirector(), 0, "ggFTP_EndDay"), QStringLiteral(" <None>"));
            SetCell(f.FTPDirector(), 0, "ggFTP_EndDay", QStringLiteral("Monday"));
            EXPECT_EQ(Cell(f.FTPDirector(), 0, "ggFTP_EndDay"), QStringLiteral(" <None>")) << "not editable";
            SetCell(f.FTPDirector(), 1, "ggFTP_Day", QStringLiteral("Monday"));
            EXPECT_EQ(Cell(f.FTPDirector(), 1, "ggFTP_EndDay"), QStringLiteral("Monday"));
            SetCell(f.FTPDirector(), 1, "ggFTP_Address", QStringLiteral("ftp.example.test"));
            f.Button6Click();
            Grab(*f.tabFTP, "ftp");
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        });
        const auto* second = reinterpret_cast<const FTPStruct*>(Tables().FTPs->FindRecord(2));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(ReadField(second->Address), QStringLiteral("ftp.example.test"));
        EXPECT_EQ(second->Errors, 1);
        EXPECT_EQ(reinterpret_cast<const FTPStruct*>(Tables().FTPs->FindRecord(1))->EndDay, 10);
        EXPECT_EQ(QFile::permissions(Tables().FTPs->DataFile()) & (QFile::ReadGroup | QFile::ReadOther), 0)
            << "the FTP table holds passwords";
        EXPECT_EQ(QFile::permissions(Tables().ECMs->DataFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    });
}

} // namespace
} // namespace bv
