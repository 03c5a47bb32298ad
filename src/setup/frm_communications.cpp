#include "setup/frm_communications.h"

#include "core/activity_log.h"
#include "core/program_context.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/ecm_record.h"
#include "links/ecm_server.h"
#include "links/ethernet_links.h"
#include "links/modem_line.h"
#include "links/serial_line.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "setup/ecm_commands.h"
#include "setup/settings_file.h"
#include "ui/grid_selection.h"
#include "shell/frm_main.h"
#include "shell/shell_seams.h"
#include "ui/access_rights.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// The fields of a module row the user changed.
enum : unsigned {
    kEcmName = 1u << 0, kEcmAllow = 1u << 1, kEcmDHCP = 1u << 2, kEcmCurrent = 1u << 3, kEcmHost = 1u << 4,
    kEcmHost2 = 1u << 5, kEcmBroadcast = 1u << 6, kEcmSubnet = 1u << 7, kEcmGateway = 1u << 8,
    kEcmPassword = 1u << 9, kEcmRamFile = 1u << 10, kEcmTimeOffset = 1u << 11,
};

QString Dotted(const quint8 (&o)[4])
{
    return AddressText(o);
}

QString UpToBrace(const QString& text)
{
    const int at = text.indexOf(QLatin1String(" {"));
    return at < 0 ? text : text.left(at);
}

} // namespace

TCommsEnumerators& CommsEnumerators()
{
    static TCommsEnumerators e{[] { return PresentSerialPorts(); }, [] { return ModemDeviceNames(); }};
    return e;
}

QString TfrmCommunications::GridKey(const QString& grid)
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmCommunications\\%1\\").arg(grid);
}

QString TfrmCommunications::FormKey(const QString& grid)
{
    return QStringLiteral("\\Forms\\frmCommunications\\%1\\").arg(grid);
}

TfrmCommunications::TfrmCommunications(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmCommunications"));
    setWindowTitle(QStringLiteral("Communications"));
    // The System area: the dialog sets how the server reaches every till.
    Tag = 140;
    viewOnly_ = IsControlTagRestricted(Tag);
    links_ = Services().Get<IShellLinks>();
    if (links_ && links_->EthernetLinks())
        server_ = links_->EthernetLinks()->WECMServer;
    BuildForm();
    resize(900, 520);

    // FormCreate.
    settings_ = SystemSettings();
    if (settings_.FTPSwitch == 0)
        pgeComms->setTabVisible(pgeComms->indexOf(tabFTP), false);
    const EcmSettings inMemory = server_ ? server_->Settings : EcmSettings::Read();
    edtECM->setText(QString::number(inMemory.MaxConnections));
    chkAllowECMs->setChecked(inMemory.AllowNewModules);
    udpPortAtOpen_ = RegReadInteger(QStringLiteral("SystemECMUDPPort"), SystemSettingsKey(), RegistryHive::Machine, 8890);
    connectPortAtOpen_ =
        RegReadInteger(QStringLiteral("SystemECMConnectPort"), SystemSettingsKey(), RegistryHive::Machine, 8884);
    edtECMUDPPort->setText(QString::number(udpPortAtOpen_));
    edtECMConnectPort->setText(QString::number(connectPortAtOpen_));
    AddCxComboItem(cbxSupportECMs, Tr(" <None>"), 0, 0, 0);
    AddCxComboItem(cbxSupportECMs, Tr("Ethernet by IP"), 1, 0, 0);
    AddCxComboItem(cbxSupportECMs, Tr("Ethernet by ID"), 2, 0, 0);
    cbxSupportECMs->model()->sort(0);
    cbxSupportECMs->setCurrentIndex(FindCxComboItem(cbxSupportECMs, inMemory.Mode));
    pgeComms->setCurrentWidget(tabPorts);
    pgeCommsChange();
    connect(pgeComms, &QTabWidget::currentChanged, this, [this] { pgeCommsChange(); });
    ConnectHooks();

    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    Loaded();
    // View only: nothing that acts at once either.
    if (viewOnly_) {
        for (QPushButton* b : {btnECMProgram, btnECMDisconnect, Button2, btnECMUpgrade, Button3, btnModem})
            b->setEnabled(false);
    }
}

TfrmCommunications::~TfrmCommunications()
{
    DisconnectHooks();
    FormDestroy();
}

void TfrmCommunications::ConnectHooks()
{
    if (!server_)
        return;
    server_->Hooks.UpdateEthernetModule = [this](const ECMStruct& record) { UpdateEthernetModule(record); };
    server_->Hooks.RefreshEthernetGrid = [this] { RefreshEthernetGrid(); };
}

void TfrmCommunications::DisconnectHooks()
{
    if (!server_)
        return;
    server_->Hooks.UpdateEthernetModule = nullptr;
    server_->Hooks.RefreshEthernetGrid = nullptr;
}

bool TfrmCommunications::IsModuleOnline(quint32 id) const
{
    return server_ && server_->IsModuleOnline(id);
}

// ---- The form ----

void TfrmCommunications::BuildForm()
{
    pgeComms = new TcxPageControl(tabGeneric);
    pgeComms->setObjectName(QStringLiteral("pgeComms"));
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgeComms);
    tabPorts = BuildPortsPage();
    tabECMs = BuildECMPage();
    tabModem = BuildModemPage();
    tabFTP = BuildFTPPage();
    pgeComms->addTab(tabPorts, QStringLiteral("Ports"));
    pgeComms->addTab(tabECMs, QStringLiteral("ECMs"));
    pgeComms->addTab(tabModem, QStringLiteral("Modem dialup times"));
    pgeComms->addTab(tabFTP, QStringLiteral("FTP dialup times"));
}

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

TcxGrid* Grid(QWidget* parent, const char* name)
{
    auto* g = new TcxGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

} // namespace

QWidget* TfrmCommunications::BuildECMPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabECMs"));
    auto* v = new QVBoxLayout(page);
    auto* top = new QGridLayout;
    lblECM = new QLabel(QStringLiteral("Maximum ECMs"), page);
    lblECM->setObjectName(QStringLiteral("lblECM"));
    edtECM = new QLineEdit(page);
    edtECM->setObjectName(QStringLiteral("edtECM"));
    lblECM->hide();
    edtECM->hide();
    chkAllowECMs = new QCheckBox(QStringLiteral("Allow new ECMs"), page);
    chkAllowECMs->setObjectName(QStringLiteral("chkAllowECMs"));
    cbxSupportECMs = new QComboBox(page);
    cbxSupportECMs->setObjectName(QStringLiteral("cbxSupportECMs"));
    edtECMUDPPort = new QLineEdit(page);
    edtECMUDPPort->setObjectName(QStringLiteral("edtECMUDPPort"));
    edtECMConnectPort = new QLineEdit(page);
    edtECMConnectPort->setObjectName(QStringLiteral("edtECMConnectPort"));
    pmuViews = new QMenu(page);
    pmuViews->setObjectName(QStringLiteral("pmuViews"));
    ShowMain2 = pmuViews->addAction(QStringLiteral("Default"));
    ShowMain2->setObjectName(QStringLiteral("ShowMain2"));
    for (QLineEdit* port : {edtECMUDPPort, edtECMConnectPort}) {
        port->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(port, &QWidget::customContextMenuRequested, this, [this, port](const QPoint& at) {
            pmuViews->setProperty("bvOpener", port->objectName());
            pmuViews->popup(port->mapToGlobal(at));
        });
    }
    connect(ShowMain2, &QAction::triggered, this, [this] {
        if (pmuViews->property("bvOpener").toString() == edtECMUDPPort->objectName())
            edtECMUDPPort->setText(QStringLiteral("8890"));
        else
            edtECMConnectPort->setText(QStringLiteral("8884"));
    });
    auto* lblDevices = new QLabel(QStringLiteral("Ethernet devices"), page);
    auto* lblRequest = new QLabel(QStringLiteral("Request port"), page);
    auto* lblConnect = new QLabel(QStringLiteral("Connect port"), page);
    top->addWidget(lblDevices, 0, 0);
    top->addWidget(cbxSupportECMs, 0, 1);
    top->addWidget(chkAllowECMs, 0, 2);
    top->addWidget(lblECM, 0, 3);
    top->addWidget(edtECM, 0, 4);
    top->addWidget(lblRequest, 1, 0);
    top->addWidget(edtECMUDPPort, 1, 1);
    top->addWidget(lblConnect, 1, 2);
    top->addWidget(edtECMConnectPort, 1, 3);
    v->addLayout(top);
    ggECM = Grid(page, "ggECM");
    v->addWidget(ggECM, 1);
    auto* commands = new QHBoxLayout;
    btnECMProgram = Button(page, "btnECMProgram", "Program");
    btnECMDisconnect = Button(page, "btnECMDisconnect", "Disconnect");
    Button2 = Button(page, "Button2", "Delete");
    btnECMUpgrade = Button(page, "btnECMUpgrade", "Code upgrade");
    Button3 = Button(page, "Button3", "Disconnect secondary connections");
    for (QPushButton* b : {btnECMProgram, btnECMDisconnect, Button2, btnECMUpgrade, Button3})
        commands->addWidget(b);
    v->addLayout(commands);
    auto* ram = new QHBoxLayout;
    lblCodeName = new QLabel(QStringLiteral("RAM file"), page);
    lblCodeName->setObjectName(QStringLiteral("lblCodeName"));
    txtVCodeVers = new QComboBox(page);
    txtVCodeVers->setObjectName(QStringLiteral("txtVCodeVers"));
    txtVCodeVers->setEditable(true);
    txtVCodeVersButton = new QToolButton(page);
    txtVCodeVersButton->setObjectName(QStringLiteral("txtVCodeVersButton"));
    txtVCodeVersButton->setText(QStringLiteral("..."));
    ram->addWidget(lblCodeName);
    ram->addWidget(txtVCodeVers, 1);
    ram->addWidget(txtVCodeVersButton);
    v->addLayout(ram);

    connect(btnECMProgram, &QPushButton::clicked, this, [this] { btnECMProgramClick(); });
    connect(btnECMDisconnect, &QPushButton::clicked, this, [this] { btnECMDisconnectClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnECMUpgrade, &QPushButton::clicked, this, [this] { btnECMUpgradeClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(txtVCodeVers, &QComboBox::editTextChanged, this, [this](const QString& t) { txtVCodeVersChange(t); });
    connect(txtVCodeVersButton, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, Tr("Select"), QFileInfo(currentRamFile_).path(),
                                                          QStringLiteral("Corlund RAM Code Files (*.bin)"));
        if (file.isEmpty())
            return;
        const QString text = file + QStringLiteral(" {") + FormatFirmwareVersion(0, 0) + QStringLiteral("}");
        if (txtVCodeVers->findText(text) < 0)
            txtVCodeVers->addItem(text);
        txtVCodeVers->setEditText(text);
    });
    return page;
}

void TfrmCommunications::pgeCommsChange()
{
    QWidget* page = pgeComms->currentWidget();
    if (!page || built_.contains(page))
        return;
    built_.insert(page);
    if (page == tabPorts)
        LoadPortsPage();
    else if (page == tabECMs)
        LoadECMPage();
    else if (page == tabModem)
        LoadModemPage();
    else if (page == tabFTP)
        LoadFTPPage();
}

// ---- The module grid ----

void TfrmCommunications::LoadECMData(ECMStruct* r, ECMData& row) const
{
    row.ID = r->ID;
    row.Version = QString::number(double(r->Version) / 100.0, 'f', 2);
    row.Name = ReadField(r->Name);
    row.Current = Dotted(r->Current);
    row.Host = Dotted(r->Host);
    row.Host2 = Dotted(r->SecondaryHost);
    row.Subnet = Dotted(r->Subnet);
    row.Gateway = Dotted(r->Gateway);
    row.RamFile = ReadField(r->RamFile);
    row.Password = ReadField(r->Password);
    row.Allow = r->Allow;
    row.DHCP = r->DHCP;
    row.Broadcast = r->Broadcast;
    row.Online = IsModuleOnline(r->ID) ? 1 : 0;
    row.Reserved = 0;
    row.TimeOffset = r->TimeOffset;
    row.Port = int(r->Port);
    row.Record = r;
}

void TfrmCommunications::LoadECMPage()
{
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, Tables().ECMs);) {
        auto* record = reinterpret_cast<ECMStruct*>(r);
        if (record->ID == 0)
            continue;
        auto row = std::make_unique<ECMData>();
        LoadECMData(record, *row);
        ecmRows_.push_back(std::move(row));
    }
    auto& d = *(ecmDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggECM, false));
    d.AddField(QStringLiteral("ggECM_Online"), Tr("Online"), 55);
    d.AddFieldButtonEdit(QStringLiteral("ggECM_ID"), Tr("ID"), 60, {},
                         [this](QObject*, int) { ggECM_IDPropertiesButtonClick(); });
    d.AddField(QStringLiteral("ggECM_Name"), Tr("Name"), 100, {}, 16);
    d.AddFieldBoolean(QStringLiteral("ggECM_Allow"), Tr("Allow"), 40);
    d.AddField(QStringLiteral("ggECM_Version"), Tr("Version"), 60);
    d.AddFieldBoolean(QStringLiteral("ggECM_DHCP"), Tr("DHCP"), 50);
    d.AddField(QStringLiteral("ggECM_StaticIP"), Tr("Static IP"), 90, {}, 15);
    d.AddField(QStringLiteral("ggECM_HostIP"), Tr("Host IP"), 90, {}, 15);
    d.AddField(QStringLiteral("ggECM_HostIP2"), Tr("Secondary host IP"), 125, {}, 15);
    d.AddFieldBoolean(QStringLiteral("ggECM_Broadcast"), Tr("Broadcast"), 75);
    d.AddField(QStringLiteral("ggECM_Subnet"), Tr("Subnet"), 90, {}, 15);
    d.AddField(QStringLiteral("ggECM_Gateway"), Tr("Gateway"), 90, {}, 15);
    d.AddField(QStringLiteral("ggECM_Password"), Tr("Password"), 80, {}, 16);
    d.AddField(QStringLiteral("ggECM_RAMFile"), Tr("RAM File"), 150);
    d.AddField(QStringLiteral("ggECM_TimeOffset"), Tr("Time Offset"), 60);
    for (const char* editable : {"ggECM_Name", "ggECM_Allow", "ggECM_DHCP", "ggECM_StaticIP", "ggECM_HostIP",
                                 "ggECM_HostIP2", "ggECM_Broadcast", "ggECM_Subnet", "ggECM_Gateway",
                                 "ggECM_Password", "ggECM_TimeOffset"})
        d.SetFieldEditable(QLatin1String(editable), true, false);
    d.SetFieldVisible(QStringLiteral("ggECM_TimeOffset"), false);
    d.AssignDataSource([this](int row, int col) { return GetEthernetCellValue(row, ecmDirector_->FieldNameByIndex(col)); },
                       [this] { return EthernetRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        SetEthernetCellValue(row, ecmDirector_->FieldNameByIndex(col), value);
    });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(true);
    d.LoadFromRegistry(GridKey(QStringLiteral("ggECMList")));
    d.RefreshGrid();
    RestoreSelectedRows(d, EthernetRowCount(), [this](int n) { return qint32(ecmRows_[size_t(n)]->ID); },
                        FormKey(QStringLiteral("ggECMList")), RegistryHive::User);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int row = FocusedRow(ecmDirector_.get());
        if (row >= 0)
            ShowEthernetRowState(row);
    });
    const std::vector<int> selected = d.SelectedRows();
    ShowEthernetRowState(selected.empty() ? -1 : selected.front());
}

QVariant TfrmCommunications::GetEthernetCellValue(int row, const QString& column) const
{
    if (row < 0 || row >= EthernetRowCount())
        return 0;
    const ECMData& r = *ecmRows_[size_t(row)];
    if (column == QLatin1String("ggECM_Online"))
        return r.Online ? QStringLiteral("Online") : QStringLiteral("Offline");
    if (column == QLatin1String("ggECM_ID"))
        return r.ID;
    if (column == QLatin1String("ggECM_Name"))
        return r.Name;
    if (column == QLatin1String("ggECM_Allow"))
        return r.Allow != 0;
    if (column == QLatin1String("ggECM_Version"))
        return r.Version;
    if (column == QLatin1String("ggECM_DHCP"))
        return r.DHCP != 0;
    if (column == QLatin1String("ggECM_StaticIP"))
        return r.Current;
    if (column == QLatin1String("ggECM_HostIP"))
        return r.Host;
    if (column == QLatin1String("ggECM_HostIP2"))
        return r.Host2;
    if (column == QLatin1String("ggECM_Broadcast"))
        return r.Broadcast != 0;
    if (column == QLatin1String("ggECM_Subnet"))
        return r.Subnet;
    if (column == QLatin1String("ggECM_Gateway"))
        return r.Gateway;
    if (column == QLatin1String("ggECM_Password"))
        return QString(r.Password.size(), QLatin1Char('*'));
    if (column == QLatin1String("ggECM_RAMFile"))
        return r.RamFile;
    if (column == QLatin1String("ggECM_TimeOffset"))
        return FormatTimeOffset(r.TimeOffset);
    return 0;
}

void TfrmCommunications::SetEthernetCellValue(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= EthernetRowCount())
        return;
    ECMData& r = *ecmRows_[size_t(row)];
    const auto text = [&](QString& field, unsigned bit) {
        const QString v = value.toString();
        if (v != field) {
            field = v;
            r.Edited |= bit;
            r.State |= 1;
        }
    };
    const auto address = [&](QString& field, unsigned bit) {
        const QString v = value.toString().trimmed();
        if (v == field)
            return;
        if (!IsValidAddressText(v)) {
            LogActivity(QStringLiteral("Ethernet module %1: address \"%2\" refused").arg(r.ID).arg(v.left(40)));
            ShowMessageBox(Tr("Invalid IP Address"), Tr("Warning"), MB_OK | MB_ICONWARNING);
            return; // the old value stays
        }
        field = v;
        r.Edited |= bit;
        r.State |= 1;
    };
    const auto flag = [&](int& field, unsigned bit) {
        const int v = value.toBool() ? 1 : 0;
        if (v != field) {
            field = v;
            r.Edited |= bit;
            r.State |= 1;
        }
    };
    if (column == QLatin1String("ggECM_Name"))
        text(r.Name, kEcmName);
    else if (column == QLatin1String("ggECM_Password"))
        text(r.Password, kEcmPassword);
    else if (column == QLatin1String("ggECM_RAMFile"))
        text(r.RamFile, kEcmRamFile);
    else if (column == QLatin1String("ggECM_StaticIP"))
        address(r.Current, kEcmCurrent);
    else if (column == QLatin1String("ggECM_HostIP"))
        address(r.Host, kEcmHost);
    else if (column == QLatin1String("ggECM_HostIP2"))
        address(r.Host2, kEcmHost2);
    else if (column == QLatin1String("ggECM_Subnet"))
        address(r.Subnet, kEcmSubnet);
    else if (column == QLatin1String("ggECM_Gateway"))
        address(r.Gateway, kEcmGateway);
    else if (column == QLatin1String("ggECM_Allow"))
        flag(r.Allow, kEcmAllow);
    else if (column == QLatin1String("ggECM_DHCP"))
        flag(r.DHCP, kEcmDHCP);
    else if (column == QLatin1String("ggECM_Broadcast"))
        flag(r.Broadcast, kEcmBroadcast);
    else if (column == QLatin1String("ggECM_TimeOffset")) {
        const qint32 minutes = ParseTimeOffset(value.toString());
        if (minutes != r.TimeOffset) {
            r.TimeOffset = minutes;
            r.Edited |= kEcmTimeOffset;
            r.State |= 1;
        }
    }
}

void TfrmCommunications::RefreshEthernetGrid()
{
    if (!ecmDirector_)
        return;
    const std::vector<int> selected = ecmDirector_->SelectedRows();
    ecmDirector_->RefreshGrid();
    if (!selected.empty())
        ShowEthernetRowState(selected.front());
}

void TfrmCommunications::UpdateEthernetModule(const ECMStruct& record)
{
    if (!ecmDirector_)
        return;
    for (auto& row : ecmRows_) {
        if (row->ID != record.ID || !row->Record)
            continue;
        const int allow = row->Allow, state = row->State;
        const unsigned allowEdited = row->Edited & kEcmAllow;
        if (row->Record != &record)
            std::memcpy(static_cast<void*>(row->Record), &record, sizeof record);
        LoadECMData(row->Record, *row);
        row->Allow = allow ? 1 : 0;
        row->State = state ? 1 : 0;
        row->Edited = allowEdited; // the module's own values replace the other edits
        break;
    }
    ecmDirector_->RefreshGrid();
}

void TfrmCommunications::ShowEthernetRowState(int row)
{
    const bool online = row >= 0 && row < EthernetRowCount() && IsModuleOnline(ecmRows_[size_t(row)]->ID);
    for (QPushButton* b : {btnECMProgram, btnECMDisconnect, btnECMUpgrade})
        b->setEnabled(online && !viewOnly_);
    ++settingRamField_;
    QString shown;
    if (row >= 0 && row < EthernetRowCount()) {
        const QString file = UpToBrace(ecmRows_[size_t(row)]->RamFile);
        quint16 low = 0, high = 0, rom = 0;
        if (!file.isEmpty() && QFileInfo(file).isFile() && LoadFileToMemory(file, low, high, 0, rom)) {
            shown = file + QStringLiteral(" {") + FormatFirmwareVersion(low, high) + QStringLiteral("}");
            if (txtVCodeVers->findText(shown) < 0)
                txtVCodeVers->addItem(shown);
            currentRamFile_ = file;
        } else {
            currentRamFile_.clear();
        }
    }
    txtVCodeVers->setEditText(shown);
    --settingRamField_;
}

void TfrmCommunications::txtVCodeVersChange(const QString& text)
{
    if (settingRamField_ || !ecmDirector_)
        return;
    currentRamFile_ = UpToBrace(text);
    for (ECMData* row : SelectedEthernetRows()) {
        if (row->RamFile != text) {
            row->RamFile = text;
            row->Edited |= kEcmRamFile;
            row->State |= 1;
        }
    }
    ecmDirector_->RefreshGrid();
}

std::vector<ECMData*> TfrmCommunications::SelectedEthernetRows() const
{
    std::vector<ECMData*> rows;
    if (!ecmDirector_)
        return rows;
    for (int n : ecmDirector_->SelectedRows())
        if (n >= 0 && n < EthernetRowCount())
            rows.push_back(ecmRows_[size_t(n)].get());
    return rows;
}

void TfrmCommunications::SelectRows(TDevExQuantumGridDirector* director, const std::vector<int>& rows)
{
    if (!director)
        return;
    director->GridView()->clearSelection();
    for (int n : rows)
        FocusGridCell(*director, n, true);
}

int TfrmCommunications::FocusedRow(TDevExQuantumGridDirector* director) const
{
    if (!director || !director->GridView()->selectionModel())
        return -1;
    const QModelIndex current = director->GridView()->selectionModel()->currentIndex();
    if (!current.isValid())
        return -1;
    return director->Proxy()->mapToSource(current).row();
}

bool TfrmCommunications::Ask(const char* question)
{
    return ShowMessageBox(Tr(question), Tr("Warning"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---- Module commands ----

void TfrmCommunications::btnECMProgramClick()
{
    if (viewOnly_ || SelectedEthernetRows().empty() || !Ask("Are you sure you wish to program the selected ECM's ?"))
        return;
    for (ECMData* row : SelectedEthernetRows()) {
        TEcmProgramValues v;
        v.Name = row->Name;
        v.DHCP = row->DHCP != 0;
        v.Current = row->Current;
        v.Subnet = row->Subnet;
        v.Gateway = row->Gateway;
        v.Host = row->Host;
        v.SecondaryHost = row->Host2;
        v.Broadcast = row->Broadcast != 0;
        v.Password = row->Password;
        if (!server_)
            continue;
        // The module comes back with its new settings.
        if (server_->SendToModule(row->ID, BuildEcmProgramMessage(v, server_->Settings)))
            LogActivity(QStringLiteral("Programmed Ethernet module %1").arg(row->ID));
        server_->CloseConnectionByModule(row->ID);
    }
    RefreshEthernetGrid();
}

void TfrmCommunications::btnECMDisconnectClick()
{
    if (viewOnly_ || SelectedEthernetRows().empty() || !Ask("Are you sure you wish to disconnect the selected ECM's ?"))
        return;
    for (ECMData* row : SelectedEthernetRows()) {
        if (server_)
            server_->CloseConnectionByModule(row->ID);
        RefreshEthernetGrid();
    }
}

void TfrmCommunications::Button2Click()
{
    if (viewOnly_ || SelectedEthernetRows().empty() || !Ask("Are you sure you wish to delete the selected ECM's ?"))
        return;
    // Every selected row moves to the deleted rows; its record leaves the table on OK.
    std::vector<int> selected = ecmDirector_->SelectedRows();
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    ecmDirector_->GridView()->clearSelection();
    for (int n : selected) {
        if (n < 0 || n >= EthernetRowCount())
            continue;
        std::unique_ptr<ECMData> row = std::move(ecmRows_[size_t(n)]);
        ecmRows_.erase(ecmRows_.begin() + n);
        row->State |= 2;
        if (server_)
            server_->CloseConnectionByModule(row->ID);
        ecmDeleted_.push_back(std::move(row));
    }
    RefreshEthernetGrid();
}

void TfrmCommunications::btnECMUpgradeClick()
{
    if (viewOnly_ || SelectedEthernetRows().empty() || !Ask("Are you sure you wish to load code to the selected ECM's ?"))
        return;
    for (ECMData* row : SelectedEthernetRows()) {
        const QString file = UpToBrace(row->RamFile);
        QString why;
        if (!CheckUpgradeFile(file, &why)) {
            LogActivity(QStringLiteral("ECM Code upgrade of module %1 refused: %2").arg(row->ID).arg(why));
            ShowMessageBox(Tr("The code file cannot be used: ") + file + QStringLiteral("\n") + why, Tr("Warning"),
                           MB_OK | MB_ICONWARNING);
            continue;
        }
        StartModuleCodeUpgrade(row->Current, file);
        if (server_)
            server_->CloseConnectionByModule(row->ID);
        RefreshEthernetGrid();
    }
}

void TfrmCommunications::Button3Click()
{
    if (viewOnly_ || !Ask("Are you sure you wish to disconnect secondary assigned ECM's ?"))
        return;
    for (auto& row : ecmRows_) {
        if (IsOwnAddress(row->Host2) && !IsOwnAddress(row->Host)) {
            if (server_)
                server_->CloseConnectionByModule(row->ID);
            RefreshEthernetGrid();
        }
    }
}

void TfrmCommunications::ggECM_IDPropertiesButtonClick()
{
    for (ECMData* row : SelectedEthernetRows()) {
        if (row->Current == QLatin1String("0.0.0.0"))
            ShowMessageBox(Tr("Invalid IP Address"), Tr("Warning"), MB_OK);
        else if (qRound(row->Version.toDouble() * 100) >= 234)
            QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + row->Current));
        else
            ShowMessageBox(Tr("Requires ECM version 2.34 or greater"), Tr("Warning"), MB_OK);
    }
}

// ---- Destruction ----

void TfrmCommunications::FormDestroy()
{
    if (ecmDirector_) {
        ecmDirector_->SaveToRegistry(GridKey(QStringLiteral("ggECMList")));
        SaveSelectedRows(*ecmDirector_, [this](int n) { return n < EthernetRowCount() ? qint32(ecmRows_[size_t(n)]->ID) : 0; },
                         FormKey(QStringLiteral("ggECMList")), RegistryHive::User);
    }
    if (portDirector_) {
        portDirector_->SaveToRegistry(GridKey(QStringLiteral("ggPortsList")));
        SaveGridListSelection(*portDirector_, FormKey(QStringLiteral("ggPortsList")), RegistryHive::User);
    }
    if (modemDirector_) {
        modemDirector_->SaveToRegistry(GridKey(QStringLiteral("ggModemListList")));
        SaveGridListSelection(*modemDirector_, FormKey(QStringLiteral("ggModemListList")), RegistryHive::User);
    }
    if (ftpDirector_)
        ftpDirector_->SaveToRegistry(GridKey(QStringLiteral("ggFTPList")));
}

// ---- OK ----

bool TfrmCommunications::CheckWritable(QString& file) const
{
    QStringList files{DataFilePath(QStringLiteral(".sys"))};
    if (built_.contains(tabModem) && Tables().ModemDials)
        files << Tables().ModemDials->DataFile();
    if (built_.contains(tabECMs) && Tables().ECMs)
        files << Tables().ECMs->DataFile();
    if (built_.contains(tabFTP) && Tables().FTPs)
        files << Tables().FTPs->DataFile();
    file = FirstUnwritableFile(files);
    return file.isEmpty();
}

void TfrmCommunications::MergeEthernetTable(ListStruct& target) const
{
    for (const auto& row : ecmRows_) {
        if (!(row->State & 1))
            continue;
        auto* r = reinterpret_cast<ECMStruct*>(FindRecordById(&target, row->ID));
        if (!r)
            continue;
        r->Flags |= 1;
        // Name, addresses, DHCP and broadcast reach the module only by programming it.
        if (row->Edited & kEcmAllow)
            r->Allow = quint16(row->Allow);
        if (row->Edited & kEcmRamFile)
            WriteField(r->RamFile, row->RamFile.left(255));
        if (row->Edited & kEcmPassword)
            WriteField(r->Password, row->Password.left(16));
        if (row->Edited & kEcmTimeOffset)
            r->TimeOffset = row->TimeOffset;
    }
    for (const auto& row : ecmDeleted_)
        if (row->State & 2)
            target.DeleteRecord(row->ID);
}

bool TfrmCommunications::cmbOKClick()
{
    if (viewOnly_)
        return false;
    QString file;
    if (!CheckWritable(file)) {
        LogActivity(QStringLiteral("Communications: %1 cannot be written; nothing was saved").arg(file), TLogFlags{.Show = true});
        ShowMessageBox(Tr("The communications settings were not saved: this file cannot be written:") +
                           QStringLiteral("\n") + file,
                       Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    const int allow = chkAllowECMs->isChecked() ? 1 : 0;
    const TAttachedData* mode = ItemObject(cbxSupportECMs, cbxSupportECMs->currentIndex());
    const int modeId = mode ? mode->ID : 0;
    const int udpPort = int(edtECMUDPPort->text().toDouble());
    const int connectPort = int(edtECMConnectPort->text().toDouble());
    const int count = int(edtECM->text().toDouble());
    const EcmSettings inMemory = server_ ? server_->Settings : EcmSettings::Read();
    bool linksChanged = linksChanged_;
    if (modeId != inMemory.Mode || udpPort != udpPortAtOpen_ || connectPort != connectPortAtOpen_)
        linksChanged = true;

    // The tables first, each through its own temporary file; a failure leaves that table as it was.
    MasterTables& live = Tables();
    const auto saveTable = [&](ListStruct*& table, const std::function<void(ListStruct&)>& merge) {
        if (!table)
            return true;
        auto* edited = new ListStruct(*table); // as it is now, with what others changed meanwhile
        merge(*edited);
        SwapListStructs(edited, table);
        if (table->SaveToFile()) {
            delete edited;
            return true;
        }
        SwapListStructs(edited, table);
        delete edited;
        return false;
    };
    QString failed;
    if (built_.contains(tabModem) && !saveTable(live.ModemDials, [this](ListStruct& t) { MergeModemTable(t); }))
        failed = live.ModemDials->DataFile();
    if (failed.isEmpty() && built_.contains(tabECMs)) {
        // The rows point at the records they showed, which the saved table replaces.
        DisconnectHooks();
        if (!saveTable(live.ECMs, [this](ListStruct& t) { MergeEthernetTable(t); })) {
            failed = live.ECMs->DataFile();
            ConnectHooks();
        } else {
            for (auto& row : ecmRows_)
                row->Record = nullptr;
            for (const auto& row : ecmRows_)
                if ((row->Edited & kEcmAllow) && row->Allow == 0 && server_)
                    server_->CloseConnectionByModule(row->ID);
            for (const auto& row : ecmDeleted_)
                if (server_)
                    server_->CloseConnectionByModule(row->ID);
        }
    }
    if (failed.isEmpty() && built_.contains(tabFTP) && !saveTable(live.FTPs, [this](ListStruct& t) { MergeFTPTable(t); }))
        failed = live.FTPs->DataFile();
    SystemSettingsStruct record = SystemSettings();
    MergePorts(record);
    QString error;
    if (failed.isEmpty() && !WriteSettingsFile(record, error))
        failed = DataFilePath(QStringLiteral(".sys")) + QStringLiteral(": ") + error;
    if (!failed.isEmpty()) {
        LogActivity(QStringLiteral("Communications: unable to write %1").arg(failed), TLogFlags{.Show = true});
        ShowMessageBox(Tr("The communications settings were not saved: this file cannot be written:") +
                           QStringLiteral("\n") + failed,
                       Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    SystemSettings() = record;

    // The registry and the values the links hold.
    const auto writeInt = [](const char* name, int value) {
        RegWriteInteger(QLatin1String(name), value, SystemSettingsKey(), RegistryHive::Machine);
    };
    if (allow != (inMemory.AllowNewModules ? 1 : 0)) {
        writeInt("SystemAllowNewECMs", allow);
        if (server_)
            server_->Settings.AllowNewModules = allow != 0;
    }
    if (modeId != inMemory.Mode)
        writeInt("SystemSupportECMs", modeId);
    if (udpPort != udpPortAtOpen_)
        writeInt("SystemECMUDPPort", udpPort);
    if (connectPort != connectPortAtOpen_)
        writeInt("SystemECMConnectPort", connectPort);
    if (count != inMemory.MaxConnections) {
        writeInt("SystemECMCount", count);
        if (server_)
            server_->Settings.MaxConnections = count;
    }
    if (built_.contains(tabPorts))
        WriteTapiBindings();
    LogActivity(QStringLiteral("Communications settings saved"));

    if (linksChanged) {
        auto* window = qobject_cast<TfrmMain*>(parentWidget());
        if (links_ && window) {
            DisconnectHooks();
            server_ = nullptr;
            try {
                links_->OpenCommunications(*window);
            } catch (const std::exception& e) {
                LogActivity(QStringLiteral("Unable to reopen the links: ") + QString::fromLocal8Bit(e.what()),
                            TLogFlags{.Show = true});
            }
        } else {
            LogActivity(QStringLiteral("No handler for reopening the links"));
        }
    }
    return true;
}

} // namespace bv
