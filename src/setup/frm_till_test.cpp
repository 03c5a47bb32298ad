#include "setup/frm_till_test.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/bo_sql.h"
#include "links/ecm_server.h"
#include "links/ethernet_links.h"
#include "links/links_host.h"
#include "links/send_queue.h"
#include "links/site_link.h"
#include "links/site_link_server.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "setup/settings_file.h"
#include "setup/terminal_test.h"
#include "shell/shell_seams.h"
#include "ui/access_rights.h"
#include "ui/translate.h"
#include "ui/view_layout.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace bv {

namespace {

TfrmTillTest* g_frmTillTest = nullptr;
// The grid follows the results at most this often: a test of many terminals reports thousands
// of deliveries, and repainting for each would stall the event loop.
constexpr int kRefreshMs = 100;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

IShellLinks* ShellLinks()
{
    return Services().Get<IShellLinks>();
}

TLinksHost* Host()
{
    IShellLinks* links = ShellLinks();
    return links ? links->LinksHost() : nullptr;
}

TEcmServer* ModuleServer()
{
    IShellLinks* links = ShellLinks();
    TEthernetLinks* ethernet = links ? links->EthernetLinks() : nullptr;
    return ethernet ? ethernet->WECMServer : nullptr;
}

QList<TTcpSrvClient*> SiteLinkClients()
{
    TLinksHost* host = Host();
    return host ? host->SiteLink().Clients() : QList<TTcpSrvClient*>{};
}

QList<TTcpECMClient*> ModuleClients()
{
    TEcmServer* server = ModuleServer();
    return server ? server->Connections() : QList<TTcpECMClient*>{};
}

TBVemraNet2* PortSlot(int index)
{
    TLinksHost* host = Host();
    return host && index >= 0 && index < kPortSlots ? host->Sends().Slot(index) : nullptr;
}

int WholeValue(const QLineEdit* edit, int fallback)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

TfrmTillTest* TfrmTillTest::Instance()
{
    return g_frmTillTest;
}

namespace {

const QString kTestLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTillTest\\ggTillTest\\");

QStringList TestColumnNames()
{
    return {QStringLiteral("ggTill_ID"),     QStringLiteral("ggTill_Name"), QStringLiteral("ggTill_Location"),
            QStringLiteral("ggTill_PortID"), QStringLiteral("ggTill_Passed"), QStringLiteral("ggTill_ART"),
            QStringLiteral("ggTill_Messages")};
}

} // namespace

TfrmTillTest::TfrmTillTest(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("TfrmTillTest"));
    setWindowTitle(QStringLiteral("Terminal Test"));
    // The terminal manager's area: a clerk who may only view it cannot start a test.
    Tag = 579;
    database_ = IsDatabaseMode();
    data_ = TerminalTestData();

    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(4, 4, 4, 4);
    pbTest = new QProgressBar(tabGeneric);
    pbTest->setObjectName(QStringLiteral("pbTest"));
    layout->addWidget(pbTest);
    ggTill = new QTableWidget(0, kColumns, tabGeneric);
    ggTill->setObjectName(QStringLiteral("ggTill"));
    ggTill->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Location"),
                                       QStringLiteral("PortID"), QStringLiteral("Passed"),
                                       QStringLiteral("Average response time"), QStringLiteral("Successful messages")});
    ggTill->setSelectionBehavior(QAbstractItemView::SelectRows);
    ggTill->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ggTill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ggTill->verticalHeader()->hide();
    ggTill->setColumnHidden(colMessages, true);
    ggTill->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(ggTill, 1);
    LoadViewLayout(ggTill, TestColumnNames(), kTestLayout);

    pnlConfig = new QWidget(tabGeneric);
    pnlConfig->setObjectName(QStringLiteral("pnlConfig"));
    auto* config = new QHBoxLayout(pnlConfig);
    config->setContentsMargins(0, 0, 0, 0);
    clbPorts = new QListWidget(pnlConfig);
    clbPorts->setObjectName(QStringLiteral("clbPorts"));
    clbPorts->setMaximumHeight(110);
    config->addWidget(clbPorts, 1);
    auto* sizes = new QFormLayout;
    numSize = new QLineEdit(pnlConfig);
    numSize->setObjectName(QStringLiteral("numSize"));
    numIncrement = new QLineEdit(pnlConfig);
    numIncrement->setObjectName(QStringLiteral("numIncrement"));
    for (QLineEdit* e : {numSize, numIncrement}) {
        e->setValidator(new QIntValidator(e));
        e->setMaximumWidth(80);
    }
    sizes->addRow(QStringLiteral("Initial message size"), numSize);
    sizes->addRow(QStringLiteral("&Size increments"), numIncrement);
    config->addLayout(sizes);
    layout->addWidget(pnlConfig);

    cmbCancel->setText(QStringLiteral("&Test"));
    cmbApply->setText(QStringLiteral("Con&figuration"));
    cmbApply->setVisible(true);
    Panel2->setFixedWidth(350);
    cmbApply->setFixedWidth(90);
    cmbCancelTest = new QPushButton(QStringLiteral("&Cancel Test"), Panel2);
    cmbCancelTest->setObjectName(QStringLiteral("cmbCancelTest"));
    cmbCancelTest->setFixedSize(85, 25);
    static_cast<QHBoxLayout*>(Panel2->layout())->addWidget(cmbCancelTest);
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    disconnect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    connect(cmbCancel, &QPushButton::clicked, this, [this] { cmbCancelClick(); });
    connect(cmbApply, &QPushButton::clicked, this, [this] { cmbApplyClick(); });
    connect(cmbCancelTest, &QPushButton::clicked, this, [this] { cmbCancelTestClick(); });
    connect(clbPorts, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { clbPortsClickCheck(item); });
    resize(720, 480);

    const SystemSettingsStruct& s = SystemSettings();
    numSize->setText(QString::number(s.TestInitialSize));
    numIncrement->setText(QString::number(s.TestSizeIncrement));
    FillPorts();

    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, [this] { RefreshNow(); });
    if (data_)
        data_->Changed = [this](bool grid) { ResultsChanged(grid); };
    g_frmTillTest = this;
    RefreshNow();
    Loaded();
    if (IsControlTagRestricted(Tag))
        for (QWidget* w : std::initializer_list<QWidget*>{cmbCancel, cmbCancelTest, clbPorts, numSize, numIncrement})
            w->setEnabled(false);
    // OK closes the dialog for a viewer too; it writes nothing then.
    cmbOK->setEnabled(true);
}

TfrmTillTest::~TfrmTillTest()
{
    SaveViewLayout(ggTill, TestColumnNames(), kTestLayout);
    if (data_)
        data_->Changed = nullptr;
    if (g_frmTillTest == this)
        g_frmTillTest = nullptr;
}

void TfrmTillTest::closeEvent(QCloseEvent* event)
{
    if (data_)
        data_->Changed = nullptr;
    TfrmDialog::closeEvent(event);
}

void TfrmTillTest::FillPorts()
{
    const QSignalBlocker block(clbPorts);
    clbPorts->clear();
    auto add = [this](const QString& text, quint32 id, bool ticked) {
        auto* item = new QListWidgetItem(text, clbPorts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, id);
    };
    for (int n = 0; n < kPortSlots; ++n) {
        TBVemraNet2* slot = PortSlot(n);
        if (!slot)
            continue;
        if (!slot->IsEthernet()) {
            add(QStringLiteral("Com %1").arg(slot->GetComPort()), quint32(n), slot->TestSelected);
            continue;
        }
        const QList<TTcpSrvClient*> relays = SiteLinkClients();
        for (int i = 0; i < relays.size(); ++i)
            add(relays[i]->Peer(), kSiteLinkId + quint32(i), relays[i]->TestSelected);
        const QList<TTcpECMClient*> modules = ModuleClients();
        for (int i = 0; i < modules.size(); ++i)
            add(modules[i]->Peer(), kModuleId + quint32(i), modules[i]->TestSelected);
    }
}

void TfrmTillTest::clbPortsClickCheck(QListWidgetItem* item)
{
    if (!item)
        return;
    const quint32 id = item->data(Qt::UserRole).toUInt();
    const bool on = item->checkState() == Qt::Checked;
    if (id >= kSiteLinkId) {
        const QList<TTcpSrvClient*> relays = SiteLinkClients();
        if (int(id & 0xFF) < relays.size())
            relays[int(id & 0xFF)]->TestSelected = on;
    } else if (id >= kModuleId) {
        const QList<TTcpECMClient*> modules = ModuleClients();
        if (int(id & 0xFF) < modules.size())
            modules[int(id & 0xFF)]->TestSelected = on;
    } else if (id < quint32(kPortSlots)) {
        if (TBVemraNet2* slot = PortSlot(int(id)))
            slot->TestSelected = on;
    }
}

bool TfrmTillTest::ApplyTestConfig()
{
    SystemSettingsStruct& s = SystemSettings();
    const int size = WholeValue(numSize, s.TestInitialSize);
    const int increment = WholeValue(numIncrement, s.TestSizeIncrement);
    // An increment below 1 would never end a run.
    if (increment < 1) {
        ShowMessageBox(Tr("The size increment must be 1 or more."), Tr("Warning"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (size != s.TestInitialSize)
        s.TestInitialSize = size;
    if (increment != s.TestSizeIncrement)
        s.TestSizeIncrement = increment;
    return true;
}

std::vector<KDMStruct> TfrmTillTest::CoveredTerminals() const
{
    std::vector<KDMStruct> covered;
    TLinksHost* host = Host();
    if (!host)
        return covered;
    const bool bySite =
        RegReadInteger(QStringLiteral("CC_GLOBAL_TILLPORT"), SystemSettingsKey(), RegistryHive::Machine, 2) == 2;
    const QList<TTcpSrvClient*> relays = SiteLinkClients();
    const QList<TTcpECMClient*> modules = ModuleClients();
    int index = 0;
    KDMStruct entry;
    while (host->TillsOnline().GetNext(index, entry)) {
        TBVemraNet2* slot = PortSlot(entry.PortNum);
        bool included = false;
        if (slot && slot->IsEthernet()) {
            included = true;
            const bool socketOk = entry.Ethernet.Port <= 9;
            for (TTcpSrvClient* c : relays)
                if (socketOk && c->Peer() == entry.Ethernet.Host) {
                    included = included && c->TestSelected;
                    break;
                }
            for (TTcpECMClient* c : modules)
                if (socketOk && c->Peer() == entry.Ethernet.Host && (!bySite || c->SiteID() == entry.Ethernet.SiteID)) {
                    included = included && c->TestSelected;
                    break;
                }
        } else if (slot) {
            included = slot->TestSelected;
        }
        if (!included)
            continue;
        const TillStruct* record = ExistingTerminalRecord(entry.TillNum);
        if (!record || record->Version < 580)
            continue;
        covered.push_back(entry);
    }
    return covered;
}

void TfrmTillTest::cmbCancelTestClick()
{
    if (!data_)
        return;
    data_->ResetCounters();
    TLinksHost* host = Host();
    if (host)
        for (const KDMStruct& entry : CoveredTerminals())
            host->Sends().DeviceTagDeQueue(entry.PortNum, 21, entry, 1);
    data_->ResetCounters();
}

void TfrmTillTest::cmbCancelClick()
{
    if (!data_) {
        LogNoHandler("the terminal test results", QStringLiteral("the test was not started"));
        return;
    }
    if (!ApplyTestConfig())
        return;
    cmbCancelTestClick();
    data_->ResetCounters();
    const SystemSettingsStruct& s = SystemSettings();
    const std::vector<int> lengths = TestMessageLengths(s.TestInitialSize, s.TestSizeIncrement);
    for (const KDMStruct& entry : CoveredTerminals()) {
        const TillStruct* record = ExistingTerminalRecord(entry.TillNum);
        const quint16 type = record ? record->Type : 0;
        qint32 counter = 0;
        std::array<quint8, 256> payload{};
        for (int length : lengths) {
            payload[0] = 10;
            const quint32 tick = quint32(LinkTick());
            for (int b = 0; b < 4; ++b)
                payload[size_t(1 + b)] = quint8(tick >> (8 * b));
            data_->CountMessageSent();
            SendToTill(21, &counter, 0, entry.TillNum, &entry, length, payload.data(), type, 0);
        }
    }
    RefreshNow();
}

void TfrmTillTest::cmbApplyClick()
{
    pnlConfig->setVisible(!pnlConfig->isVisible());
}

void TfrmTillTest::cmbOKClick()
{
    if (!IsControlTagRestricted(Tag)) {
        if (!ApplyTestConfig())
            return;
        QString error;
        WriteSettingsFile(SystemSettings(), error);
    }
    accept();
}

void TfrmTillTest::reject()
{
    // Escape presses OK; a close that OK refused still closes.
    cmbOKClick();
    if (isVisible())
        QDialog::reject();
}

void TfrmTillTest::ResultsChanged(bool grid)
{
    gridDue_ = gridDue_ || grid;
    if (!refresh_->isActive())
        refresh_->start();
}

QString TfrmTillTest::PortText(quint16 till) const
{
    TLinksHost* host = Host();
    KDMStruct entry;
    if (!host || !host->TillsOnline().Find(till, entry))
        return QString();
    TBVemraNet2* slot = PortSlot(entry.PortNum);
    if (slot && !slot->IsEthernet())
        return QString::number(slot->GetComPort());
    return entry.Ethernet.Host + QLatin1Char(':') + QString::number(entry.Ethernet.Port);
}

void TfrmTillTest::RefreshNow()
{
    refresh_->stop();
    gridDue_ = false;
    if (!data_)
        return;
    pbTest->setMaximum(qMax(0, data_->Sent));
    pbTest->setValue(qMin(data_->Received, data_->Sent));
    const SystemSettingsStruct& s = SystemSettings();
    std::vector<TestData> entries = data_->Entries();
    ggTill->setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        TestData& e = entries[size_t(row)];
        if (e.Name.isEmpty() || e.Location.isEmpty()) {
            QString name, location;
            if (database_) {
                BoQueryPtr q = BoRun(QStringLiteral("TfrmTillTest.Name"),
                                     BoSql{QStringLiteral("select T.Description, L.Description as LocationName from tblTill T"),
                                           QStringLiteral("left join tblLocation L on L.ID = T.LocationID"),
                                           QStringLiteral("where T.LogicalID = ?")}
                                         .Bind(e.TillID));
                if (q && q->IsSuccessful() && !q->Eof()) {
                    name = q->Field(0).AsString();
                    location = q->Field(1).AsString();
                }
            } else if (const TillStruct* t = ExistingTerminalRecord(e.TillID)) {
                name = ReadField(t->Name);
                if (const char* area = GetListRecord(quint32(t->LocationID), Tables().Areas))
                    location = ReadField(reinterpret_cast<const AreaStruct*>(area)->Name);
            }
            e.Name = name.isEmpty() ? QStringLiteral("Till %1").arg(e.TillID) : name;
            e.Location = location.isEmpty() ? QStringLiteral("<None>") : location;
            data_->SetTexts(e.TillID, e.Name, e.Location);
        }
        const bool passed = TestPassed(e.Successful, s.TestInitialSize, s.TestSizeIncrement);
        const quint32 art = e.Successful > 0 ? e.TotalLag / quint32(e.Successful) : 0;
        const QStringList cells = {QString::number(e.TillID), e.Name,          e.Location,
                                   PortText(e.TillID),        QString(),       QString::number(art),
                                   QString::number(e.Successful)};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == colPassed) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(passed ? Qt::Checked : Qt::Unchecked);
            }
            ggTill->setItem(row, c, item);
        }
    }
}

} // namespace bv
