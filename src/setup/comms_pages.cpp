// The ports, modem dial list and FTP schedule pages of the communications dialog.
#include "setup/frm_communications.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "links/port_slot.h"
#include "links/links_host.h"
#include "links/send_queue.h"
#include "links/serial_links.h"
#include "platform/text8.h"
#include "ui/grid_selection.h"
#include "shell/shell_seams.h"
#include "ui/grid_director.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QDateTime>
#include <QTime>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

const QString kCommSettings = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Comm Settings");

struct TItem {
    const char* Text;
    int ID;
};
const TItem kPortTypes[] = {{" <None>", 0}, {"Local", 1}, {"Remote", 2}, {"RF", 5}};
const TItem kDays[] = {{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4},
                       {"Friday", 5}, {"Saturday", 6}, {"Daily", 7}};

QStringList Texts(const TItem* items, int n, const TItem* extra = nullptr, int extraCount = 0)
{
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << Tr(items[i].Text);
    for (int i = 0; i < extraCount; ++i)
        texts << Tr(extra[i].Text);
    return texts;
}

QString ItemText(const TItem* items, int n, int id)
{
    for (int i = 0; i < n; ++i)
        if (items[i].ID == id)
            return Tr(items[i].Text);
    return {};
}

int ItemId(const TItem* items, int n, const QString& text, int fallback)
{
    for (int i = 0; i < n; ++i)
        if (Tr(items[i].Text) == text)
            return items[i].ID;
    return fallback;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A time of day as the grid's time columns show it (the date plays no part).
QDateTime TimeOfDay(qint32 seconds)
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0).addSecs(qBound(0, seconds, 86399)));
}

qint32 SecondsOf(const QVariant& value)
{
    QTime t = value.toTime();
    if (!t.isValid())
        t = value.toDateTime().time();
    if (!t.isValid())
        t = QTime::fromString(value.toString().trimmed(), QStringLiteral("h:mm"));
    if (!t.isValid())
        t = QTime::fromString(value.toString().trimmed(), QStringLiteral("h:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

// The fields of a modem or FTP record the user changed.
enum : unsigned {
    kName = 1u << 0, kDay = 1u << 1, kTime = 1u << 2, kPhone = 1u << 3, kErrors = 1u << 4, kTimeout = 1u << 5,
    kOffset = 1u << 6, kRetries = 1u << 7, kEndDay = 1u << 8, kEndTime = 1u << 9, kAddress = 1u << 10,
    kUser = 1u << 11, kPassword = 1u << 12, kPolling = 1u << 13, kWhole = 1u << 31,
};

} // namespace

// ---- Ports ----

QWidget* TfrmCommunications::BuildPortsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabPorts"));
    auto* v = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("&Communication ports"), page);
    label->setObjectName(QStringLiteral("lblPorts"));
    v->addWidget(label);
    ggPorts = new TcxGrid(page);
    ggPorts->setObjectName(QStringLiteral("ggPorts"));
    label->setBuddy(ggPorts->View());
    v->addWidget(ggPorts, 1);
    auto* row = new QHBoxLayout;
    Button1 = Button(page, "Button1", "Default");
    row->addWidget(Button1);
    row->addStretch(1);
    v->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return page;
}

void TfrmCommunications::LoadPortsPage()
{
    lblECM->show();
    edtECM->show();
    tapiDevices_ = CommsEnumerators().ModemDevices ? CommsEnumerators().ModemDevices() : QStringList();
    for (CommPortStruct& p : settings_.Ports)
        p.TapiDevice = 0;
    // Every port 1-12 by its own number; a name that is no port number is passed over.
    Registry reg(RegistryHive::User);
    if (reg.OpenKeyReadOnly(kCommSettings)) {
        for (const QString& name : reg.GetValueNames()) {
            bool ok = false;
            const int n = name.toInt(&ok);
            if (ok && n >= 1 && n <= 12)
                settings_.Ports[n - 1].TapiDevice = qint32(tapiDevices_.indexOf(reg.ReadString(name)) + 1);
        }
    }
    std::memcpy(static_cast<void*>(portsAtBuild_), settings_.Ports, sizeof portsAtBuild_);
    const auto add = [this](int n) {
        if (n >= 1 && n <= 12 && std::find(portRows_.begin(), portRows_.end(), n - 1) == portRows_.end())
            portRows_.push_back(n - 1);
    };
    if (CommsEnumerators().SerialPorts)
        for (int n : CommsEnumerators().SerialPorts())
            add(n);
    for (int n = 1; n <= 12; ++n)
        if (settings_.Ports[n - 1].PortType != 0)
            add(n);

    auto& d = *(portDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggPorts, false));
    d.AddField(QStringLiteral("ggPorts_Description"), Tr("Description"), 90, {}, 19);
    d.AddFieldCombo(QStringLiteral("ggPorts_Type"), Tr("Type"), 70, {}, Texts(kPortTypes, 4), true);
    d.AddFieldInteger(QStringLiteral("ggPorts_SPR"), Tr("Status poll rate"), 105);
    d.AddFieldInteger(QStringLiteral("ggPorts_ART"), Tr("Ack response timeout"), 135);
    d.AddFieldInteger(QStringLiteral("ggPorts_MPR"), Tr("Message poll rate"), 115);
    d.AddFieldInteger(QStringLiteral("ggPorts_Timeout"), Tr("Timeout factor(x100ms)"), 150);
    d.AddFieldCombo(QStringLiteral("ggPorts_Tapi"), Tr("Tapi"), 140, {}, QStringList{Tr(" <None>")} + tapiDevices_, true);
    d.AddFieldInteger(QStringLiteral("ggPorts_MsgLength"), Tr("Msg length"), 80);
    d.AddFieldInteger(QStringLiteral("ggPorts_Retries"), Tr("Message retries"), 105);
    d.AddFieldBoolean(QStringLiteral("ggPorts_AutoAnswer"), Tr("Auto answer"), 85);
    for (const auto& c : d.Columns())
        if (c->Name != QLatin1String("ggPorts_Description"))
            d.SetFieldEditable(c->Name, true, false);
    d.AssignDataSource([this](int row, int col) { return GetPortCellValue(row, portDirector_->FieldNameByIndex(col)); },
                       [this] { return PortRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        SetPortCellValue(row, portDirector_->FieldNameByIndex(col), value);
    });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.LoadFromRegistry(GridKey(QStringLiteral("ggPortsList")));
    d.RefreshGrid();
    LoadGridListSelection(d, PortRowCount(), FormKey(QStringLiteral("ggPortsList")), RegistryHive::User);
}

QList<int> TfrmCommunications::PortRows() const
{
    QList<int> ports;
    for (int i : portRows_)
        ports << i + 1;
    return ports;
}

QVariant TfrmCommunications::GetPortCellValue(int row, const QString& column) const
{
    if (row < 0 || row >= PortRowCount())
        return 0;
    const CommPortStruct& p = settings_.Ports[portRows_[size_t(row)]];
    if (column == QLatin1String("ggPorts_Description"))
        return ReadField(p.Description);
    if (column == QLatin1String("ggPorts_Type"))
        return ItemText(kPortTypes, 4, p.PortType);
    if (column == QLatin1String("ggPorts_SPR"))
        return p.StatusPollRate;
    if (column == QLatin1String("ggPorts_ART"))
        return p.AckTimeout;
    if (column == QLatin1String("ggPorts_MPR"))
        return p.MessagePollRate;
    if (column == QLatin1String("ggPorts_Timeout"))
        return p.TimeoutFactor;
    if (column == QLatin1String("ggPorts_Tapi"))
        return p.TapiDevice >= 1 && p.TapiDevice <= tapiDevices_.size() ? tapiDevices_[p.TapiDevice - 1] : Tr(" <None>");
    if (column == QLatin1String("ggPorts_MsgLength"))
        return p.MessageLength;
    if (column == QLatin1String("ggPorts_Retries"))
        return p.Retries;
    if (column == QLatin1String("ggPorts_AutoAnswer"))
        return p.AutoAnswer != 0;
    return 0;
}

void TfrmCommunications::SetPortCellValue(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= PortRowCount())
        return;
    CommPortStruct& p = settings_.Ports[portRows_[size_t(row)]];
    const auto number = [&](qint32& field, qint32 most) {
        const qint32 v = qMin(qint32(value.toDouble()), most);
        if (v != field) {
            field = v;
            linksChanged_ = true;
        }
    };
    if (column == QLatin1String("ggPorts_Type")) {
        const int type = ItemId(kPortTypes, 4, value.toString(), p.PortType);
        if (type != p.PortType) {
            p.PortType = qint8(type);
            SetPortTimingDefaults(p, type == 2 || type == 5);
            linksChanged_ = true;
            portDirector_->RefreshGrid();
        }
    } else if (column == QLatin1String("ggPorts_Tapi")) {
        const qint32 tapi = qint32(tapiDevices_.indexOf(value.toString()) + 1);
        if (tapi != p.TapiDevice) {
            p.TapiDevice = tapi;
            linksChanged_ = true;
        }
    } else if (column == QLatin1String("ggPorts_SPR"))
        number(p.StatusPollRate, INT32_MAX);
    else if (column == QLatin1String("ggPorts_ART"))
        number(p.AckTimeout, INT32_MAX);
    else if (column == QLatin1String("ggPorts_MPR"))
        number(p.MessagePollRate, INT32_MAX);
    else if (column == QLatin1String("ggPorts_Timeout"))
        number(p.TimeoutFactor, INT32_MAX);
    else if (column == QLatin1String("ggPorts_MsgLength"))
        number(p.MessageLength, 256);
    else if (column == QLatin1String("ggPorts_Retries"))
        number(p.Retries, INT32_MAX);
    else if (column == QLatin1String("ggPorts_AutoAnswer")) {
        const quint8 v = value.toBool() ? 1 : 0;
        if (v != p.AutoAnswer) {
            p.AutoAnswer = v;
            linksChanged_ = true;
        }
    }
}

void TfrmCommunications::Button1Click()
{
    const int row = FocusedRow(portDirector_.get());
    if (row < 0 || row >= PortRowCount())
        return;
    CommPortStruct& p = settings_.Ports[portRows_[size_t(row)]];
    SetPortTimingDefaults(p, p.PortType == 2 || p.PortType == 5);
    portDirector_->RefreshGrid();
}

void TfrmCommunications::MergePorts(SystemSettingsStruct& target) const
{
    if (!built_.contains(tabPorts))
        return;
    for (int i = 0; i < 12; ++i) {
        const CommPortStruct& now = settings_.Ports[i];
        const CommPortStruct& was = portsAtBuild_[i];
        CommPortStruct& to = target.Ports[i];
#define BV_MERGE(field) if (now.field != was.field) to.field = now.field
        BV_MERGE(AutoAnswer);
        BV_MERGE(PortType);
        BV_MERGE(MessageLength);
        BV_MERGE(TimeoutFactor);
        BV_MERGE(Retries);
        BV_MERGE(StatusPollRate);
        BV_MERGE(AckTimeout);
        BV_MERGE(MessagePollRate);
        BV_MERGE(TapiDevice);
#undef BV_MERGE
    }
}

void TfrmCommunications::WriteTapiBindings() const
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(kCommSettings, true))
        return;
    for (int n = 1; n <= 12; ++n) {
        const qint32 tapi = settings_.Ports[n - 1].TapiDevice;
        if (tapi == portsAtBuild_[n - 1].TapiDevice)
            continue; // a binding this dialog did not change stays as it is
        if (tapi <= 0 || tapi > tapiDevices_.size())
            reg.DeleteValue(QString::number(n));
        else
            reg.WriteString(QString::number(n), tapiDevices_[tapi - 1]);
    }
}

// ---- Modem dial list ----

QWidget* TfrmCommunications::BuildModemPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabModem"));
    auto* v = new QVBoxLayout(page);
    ggModemList = new TcxGrid(page);
    ggModemList->setObjectName(QStringLiteral("ggModemList"));
    v->addWidget(ggModemList, 1);
    auto* row = new QHBoxLayout;
    JvXPButton3 = Button(page, "JvXPButton3", "Add");
    JvXPButton2 = Button(page, "JvXPButton2", "Delete");
    btnModem = Button(page, "btnModem", "&Dial");
    btnRedial = Button(page, "btnRedial", "Redial all");
    btnCancelRedial = Button(page, "btnCancelRedial", "Cancel redial");
    for (QPushButton* b : {JvXPButton3, JvXPButton2, btnModem, btnRedial, btnCancelRedial})
        row->addWidget(b);
    row->addStretch(1);
    v->addLayout(row);
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
    connect(btnModem, &QPushButton::clicked, this, [this] { btnModemClick(); });
    connect(btnRedial, &QPushButton::clicked, this, [this] { btnRedialClick(); });
    connect(btnCancelRedial, &QPushButton::clicked, this, [this] { btnCancelRedialClick(); });
    return page;
}

void TfrmCommunications::LoadModemPage()
{
    ListStruct* live = Tables().ModemDials;
    modemCopy_ = live ? std::make_unique<ListStruct>(*live)
                      : std::make_unique<ListStruct>(500, quint32(sizeof(ModemDialStruct)), 0, true);
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, modemCopy_.get());)
        modemRows_.push_back(reinterpret_cast<ModemDialStruct*>(r));
    auto& d = *(modemDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggModemList, false));
    d.AddField(QStringLiteral("ggModemList_Name"), Tr("Name"), 120, {}, 20);
    d.AddFieldCombo(QStringLiteral("ggModemList_Day"), Tr("Day"), 80, {}, Texts(kDays, 8), true);
    d.AddFieldTime(QStringLiteral("ggModemList_Time"), Tr("Time"), 70);
    d.AddField(QStringLiteral("ggModemList_Phone"), Tr("Phone#"), 120, {}, 20);
    d.AddFieldInteger(QStringLiteral("ggModemList_Error"), Tr("Error count"), 85);
    d.AddFieldInteger(QStringLiteral("ggModemList_Timeout"), Tr("Timeout (sec)"), 95);
    d.AddFieldInteger(QStringLiteral("ggModemList_Offset"), Tr("Offset (mins)"), 95);
    for (const auto& c : d.Columns())
        d.SetFieldEditable(c->Name, true, false);
    d.AssignDataSource([this](int row, int col) { return GetModemCellValue(row, modemDirector_->FieldNameByIndex(col)); },
                       [this] { return ModemRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        SetModemCellValue(row, modemDirector_->FieldNameByIndex(col), value);
    });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.LoadFromRegistry(GridKey(QStringLiteral("ggModemListList")));
    d.RefreshGrid();
    LoadGridListSelection(d, ModemRowCount(), FormKey(QStringLiteral("ggModemListList")), RegistryHive::User);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowModemCaption(); });
    ShowModemCaption();
}

ModemDialStruct* TfrmCommunications::ModemRow(int row) const
{
    return row >= 0 && row < ModemRowCount() ? modemRows_[size_t(row)] : nullptr;
}

QVariant TfrmCommunications::GetModemCellValue(int row, const QString& column) const
{
    const ModemDialStruct* r = ModemRow(row);
    if (!r)
        return 0;
    if (column == QLatin1String("ggModemList_Name"))
        return ReadField(r->Name);
    if (column == QLatin1String("ggModemList_Day"))
        return ItemText(kDays, 8, r->Day);
    if (column == QLatin1String("ggModemList_Time"))
        return TimeOfDay(r->Time);
    if (column == QLatin1String("ggModemList_Phone"))
        return ReadField(r->Phone);
    if (column == QLatin1String("ggModemList_Error"))
        return r->Errors;
    if (column == QLatin1String("ggModemList_Timeout"))
        return r->Timeout;
    if (column == QLatin1String("ggModemList_Offset"))
        return r->Offset;
    return 0;
}

void TfrmCommunications::SetModemCellValue(int row, const QString& column, const QVariant& value)
{
    ModemDialStruct* r = ModemRow(row);
    if (!r)
        return;
    unsigned& edited = modemEdited_[r->ID];
    const auto text = [&](char* field, std::size_t size, unsigned bit) {
        const QString v = value.toString().left(20);
        if (v != ReadField(field, size)) {
            WriteField(field, size, v);
            edited |= bit;
        }
    };
    const auto number = [&](qint32& field, unsigned bit) {
        const qint32 v = qint32(value.toDouble());
        if (v != field) {
            field = v;
            edited |= bit;
        }
    };
    if (column == QLatin1String("ggModemList_Name"))
        text(r->Name, sizeof r->Name, kName);
    else if (column == QLatin1String("ggModemList_Phone"))
        text(r->Phone, sizeof r->Phone, kPhone);
    else if (column == QLatin1String("ggModemList_Day")) {
        const int day = ItemId(kDays, 8, value.toString(), r->Day);
        if (day != r->Day) {
            r->Day = day;
            edited |= kDay;
        }
    } else if (column == QLatin1String("ggModemList_Time")) {
        const qint32 s = SecondsOf(value);
        if (s >= 0 && s != r->Time) {
            r->Time = s;
            edited |= kTime;
        }
    } else if (column == QLatin1String("ggModemList_Error"))
        number(r->Errors, kErrors);
    else if (column == QLatin1String("ggModemList_Timeout"))
        number(r->Timeout, kTimeout);
    else if (column == QLatin1String("ggModemList_Offset"))
        number(r->Offset, kOffset);
}

void TfrmCommunications::JvXPButton3Click()
{
    ModemDialStruct fresh;
    InitNewModemDialRecord(fresh, modemCopy_.get());
    if (fresh.ID == 0)
        return; // the table is full
    modemCopy_->AddRecord(&fresh);
    modemRows_.push_back(reinterpret_cast<ModemDialStruct*>(modemCopy_->FindRecord(fresh.ID)));
    modemEdited_[fresh.ID] = kWhole;
    modemDeleted_.remove(fresh.ID);
    modemDirector_->RefreshGrid();
    FocusGridCell(*modemDirector_, ModemRowCount() - 1, true);
}

void TfrmCommunications::JvXPButton2Click()
{
    const int row = FocusedRow(modemDirector_.get());
    ModemDialStruct* r = ModemRow(row);
    if (!r)
        return;
    const quint16 id = r->ID;
    modemRows_.erase(modemRows_.begin() + row);
    modemEdited_.erase(id);
    modemDeleted_.insert(id);
    modemCopy_->DeleteRecord(id);
    modemDirector_->RefreshGrid();
}

TBVemraNet2* TfrmCommunications::DialledSlot(quint16 id) const
{
    TSerialLinks* serial = links_ ? links_->SerialLinks() : nullptr;
    return serial ? serial->FindDialledPortSlot(id) : nullptr;
}

void TfrmCommunications::ShowModemCaption()
{
    const ModemDialStruct* r = ModemRow(FocusedRow(modemDirector_.get()));
    btnModem->setText(Tr(r && DialledSlot(r->ID) ? "&HangUp" : "&Dial"));
}

void TfrmCommunications::btnModemClick()
{
    if (viewOnly_)
        return;
    const ModemDialStruct* row = ModemRow(FocusedRow(modemDirector_.get()));
    if (!row)
        return;
    auto* entry = reinterpret_cast<ModemDialStruct*>(GetListRecord(row->ID, Tables().ModemDials));
    if (!entry)
        return; // added since the dialog opened
    if (TBVemraNet2* slot = DialledSlot(entry->ID)) {
        slot->ResetDial();
        btnModem->setText(Tr("&Dial"));
        return;
    }
    entry->Dialling = 1;
    entry->Errors = 0;
    entry->Retries = 0;
    TSerialLinks* serial = links_ ? links_->SerialLinks() : nullptr;
    bool started = false;
    if (serial)
        started = serial->DialRemoteTerminal(entry, true);
    else
        LogActivity(QStringLiteral("No handler for dialling a remote terminal"));
    btnModem->setText(Tr(started ? "&HangUp" : "&Dial"));
}

void TfrmCommunications::btnRedialClick()
{
    for (ModemDialStruct* r : modemRows_) {
        r->Errors = 1;
        r->Retries = 0;
        modemEdited_[r->ID] |= kErrors | kRetries;
    }
    modemDirector_->RefreshGrid();
}

void TfrmCommunications::btnCancelRedialClick()
{
    for (ModemDialStruct* r : modemRows_) {
        r->Errors = 0;
        r->Retries = 0;
        modemEdited_[r->ID] |= kErrors | kRetries;
    }
    modemDirector_->RefreshGrid();
}

void TfrmCommunications::MergeModemTable(ListStruct& target) const
{
    for (quint16 id : modemDeleted_)
        target.DeleteRecord(id);
    for (const auto& [id, edited] : modemEdited_) {
        const auto* from = reinterpret_cast<const ModemDialStruct*>(modemCopy_->FindRecord(id));
        if (!from || !edited)
            continue;
        auto* to = reinterpret_cast<ModemDialStruct*>(target.FindRecord(id));
        if (!to || (edited & kWhole)) {
            target.AddRecord(from);
            continue;
        }
        if (edited & kName)
            std::memcpy(to->Name, from->Name, sizeof to->Name);
        if (edited & kPhone)
            std::memcpy(to->Phone, from->Phone, sizeof to->Phone);
        if (edited & kDay)
            to->Day = from->Day;
        if (edited & kTime)
            to->Time = from->Time;
        if (edited & kErrors)
            to->Errors = from->Errors;
        if (edited & kRetries)
            to->Retries = from->Retries;
        if (edited & kTimeout)
            to->Timeout = from->Timeout;
        if (edited & kOffset)
            to->Offset = from->Offset;
    }
}

// ---- FTP schedule ----

namespace {

const TItem kFtpDays[] = {{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4},
                          {"Friday", 5}, {"Saturday", 6}, {"Daily", 7}, {"Permanent", 9}};
const TItem kFtpEndDays[] = {{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4},
                             {"Friday", 5}, {"Saturday", 6}, {"Daily", 7}, {" <None>", 10}};

} // namespace

QWidget* TfrmCommunications::BuildFTPPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabFTP"));
    auto* v = new QVBoxLayout(page);
    ggFTP = new TcxGrid(page);
    ggFTP->setObjectName(QStringLiteral("ggFTP"));
    v->addWidget(ggFTP, 1);
    auto* row = new QHBoxLayout;
    btnFTPAdd = Button(page, "btnFTPAdd", "Add");
    btnFTPDelete = Button(page, "btnFTPDelete", "Delete");
    btnFTPConnect = Button(page, "btnFTPConnect", "Connect");
    Button6 = Button(page, "Button6", "Connect All");
    Button7 = Button(page, "Button7", "Cancel Connections");
    btnFTPUpdates = Button(page, "btnFTPUpdates", "Updates");
    btnFTPSales = Button(page, "btnFTPSales", "Sales");
    btnFTPUpdates->hide();
    btnFTPSales->hide();
    for (QPushButton* b : {btnFTPAdd, btnFTPDelete, btnFTPConnect, Button6, Button7, btnFTPUpdates, btnFTPSales})
        row->addWidget(b);
    row->addStretch(1);
    v->addLayout(row);
    connect(btnFTPAdd, &QPushButton::clicked, this, [this] { ggFTPAdd(); });
    connect(btnFTPDelete, &QPushButton::clicked, this, [this] { ggFTPDelete(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    // "Connect", "Updates" and "Sales" start nothing: this system makes no FTP connections.
    return page;
}

void TfrmCommunications::LoadFTPPage()
{
    ListStruct* live = Tables().FTPs;
    ftpCopy_ = live ? std::make_unique<ListStruct>(*live)
                    : std::make_unique<ListStruct>(100, quint32(sizeof(FTPStruct)), 0, true);
    for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, ftpCopy_.get());)
        ftpRows_.push_back(reinterpret_cast<FTPStruct*>(r));
    auto& d = *(ftpDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggFTP, false));
    d.AddField(QStringLiteral("ggFTP_Name"), Tr("Name"), 80, {}, 23);
    d.AddFieldCombo(QStringLiteral("ggFTP_Day"), Tr("Day"), 75, {}, Texts(kFtpDays, 9), true);
    d.AddFieldTime(QStringLiteral("ggFTP_Time"), Tr("Time"), 50);
    d.AddFieldCombo(QStringLiteral("ggFTP_EndDay"), Tr("End Date"), 75, {}, Texts(kFtpEndDays, 9), true);
    d.AddFieldTime(QStringLiteral("ggFTP_EndTime"), Tr("Time"), 50);
    d.AddField(QStringLiteral("ggFTP_Address"), Tr("Address"), 100, {}, 260);
    d.AddField(QStringLiteral("ggFTP_User"), Tr("Username"), 75, {}, 50);
    d.AddField(QStringLiteral("ggFTP_Password"), Tr("Password"), 75, {}, 50);
    d.AddFieldInteger(QStringLiteral("ggFTP_Error"), Tr("Error count"), 70);
    d.AddFieldInteger(QStringLiteral("ggFTP_Polling"), Tr("polling rate"), 75);
    for (const auto& c : d.Columns())
        d.SetFieldEditable(c->Name, true, false);
    d.AssignDataSource([this](int row, int col) { return GetFTPCellValue(row, ftpDirector_->FieldNameByIndex(col)); },
                       [this] { return FTPRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        SetFTPCellValue(row, ftpDirector_->FieldNameByIndex(col), value);
    });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.LoadFromRegistry(GridKey(QStringLiteral("ggFTPList")));
    d.RefreshGrid();
}

FTPStruct* TfrmCommunications::FTPRow(int row) const
{
    return row >= 0 && row < FTPRowCount() ? ftpRows_[size_t(row)] : nullptr;
}

QVariant TfrmCommunications::GetFTPCellValue(int row, const QString& column) const
{
    const FTPStruct* r = FTPRow(row);
    if (!r)
        return 0;
    if (column == QLatin1String("ggFTP_Name"))
        return ReadField(r->Name);
    if (column == QLatin1String("ggFTP_Day"))
        return ItemText(kFtpDays, 9, r->StartDay);
    if (column == QLatin1String("ggFTP_Time"))
        return TimeOfDay(r->StartTime);
    if (column == QLatin1String("ggFTP_EndDay"))
        return ItemText(kFtpEndDays, 9, r->EndDay);
    if (column == QLatin1String("ggFTP_EndTime"))
        return TimeOfDay(r->EndTime);
    if (column == QLatin1String("ggFTP_Address"))
        return ReadField(r->Address);
    if (column == QLatin1String("ggFTP_User"))
        return ReadField(r->User);
    if (column == QLatin1String("ggFTP_Password"))
        return QString(int(ReadField(r->Password).size()), QLatin1Char('*'));
    if (column == QLatin1String("ggFTP_Error"))
        return r->Errors;
    if (column == QLatin1String("ggFTP_Polling"))
        return r->PollingRate;
    return 0;
}

void TfrmCommunications::SetFTPCellValue(int row, const QString& column, const QVariant& value)
{
    FTPStruct* r = FTPRow(row);
    if (!r)
        return;
    unsigned& edited = ftpEdited_[r->ID];
    const auto text = [&](char* field, std::size_t size, unsigned bit) {
        const QString v = value.toString();
        if (v != ReadField(field, size)) {
            WriteField(field, size, v);
            edited |= bit;
        }
    };
    const bool permanent = r->StartDay == 9;
    if (column == QLatin1String("ggFTP_Name"))
        text(r->Name, sizeof r->Name, kName);
    else if (column == QLatin1String("ggFTP_Address"))
        text(r->Address, sizeof r->Address, kAddress);
    else if (column == QLatin1String("ggFTP_User"))
        text(r->User, sizeof r->User, kUser);
    else if (column == QLatin1String("ggFTP_Password"))
        text(r->Password, sizeof r->Password, kPassword);
    else if (column == QLatin1String("ggFTP_Day")) {
        const int day = ItemId(kFtpDays, 9, value.toString(), r->StartDay);
        if (day != r->StartDay) {
            r->StartDay = day;
            r->EndDay = day == 9 ? 10 : day;
            edited |= kDay | kEndDay;
            ftpDirector_->RefreshGrid();
        }
    } else if (permanent) {
        return; // the times and the end day of a permanent entry are not edited
    } else if (column == QLatin1String("ggFTP_EndDay")) {
        const int day = ItemId(kFtpEndDays, 8, value.toString(), r->EndDay);
        if (day != r->EndDay) {
            r->EndDay = day;
            edited |= kEndDay;
        }
    } else if (column == QLatin1String("ggFTP_Time") || column == QLatin1String("ggFTP_EndTime")) {
        const bool start = column == QLatin1String("ggFTP_Time");
        qint32& field = start ? r->StartTime : r->EndTime;
        const qint32 s = SecondsOf(value);
        if (s >= 0 && s != field) {
            field = s;
            edited |= start ? kTime : kEndTime;
        }
    }
    if (column == QLatin1String("ggFTP_Error") || column == QLatin1String("ggFTP_Polling")) {
        const bool errors = column == QLatin1String("ggFTP_Error");
        qint32& field = errors ? r->Errors : r->PollingRate;
        const qint32 v = qint32(value.toDouble());
        if (v != field) {
            field = v;
            edited |= errors ? kErrors : kPolling;
        }
    }
}

void TfrmCommunications::ggFTPAdd()
{
    FTPStruct fresh;
    InitNewFTPRecord(fresh, ftpCopy_.get());
    if (fresh.ID == 0)
        return;
    ftpCopy_->AddRecord(&fresh);
    ftpRows_.push_back(reinterpret_cast<FTPStruct*>(ftpCopy_->FindRecord(fresh.ID)));
    ftpEdited_[fresh.ID] = kWhole;
    ftpDeleted_.remove(fresh.ID);
    ftpDirector_->RefreshGrid();
    FocusGridCell(*ftpDirector_, FTPRowCount() - 1, true);
}

void TfrmCommunications::ggFTPDelete()
{
    const int row = FocusedRow(ftpDirector_.get());
    FTPStruct* r = FTPRow(row);
    if (!r)
        return;
    const quint16 id = r->ID;
    ftpRows_.erase(ftpRows_.begin() + row);
    ftpEdited_.erase(id);
    ftpDeleted_.insert(id);
    ftpCopy_->DeleteRecord(id);
    ftpDirector_->RefreshGrid();
}

void TfrmCommunications::Button6Click()
{
    for (FTPStruct* r : ftpRows_) {
        r->Errors = 1;
        ftpEdited_[r->ID] |= kErrors;
    }
    ftpDirector_->RefreshGrid();
}

void TfrmCommunications::Button7Click()
{
    for (FTPStruct* r : ftpRows_) {
        r->Errors = 0;
        ftpEdited_[r->ID] |= kErrors;
    }
    ftpDirector_->RefreshGrid();
}

void TfrmCommunications::MergeFTPTable(ListStruct& target) const
{
    for (quint16 id : ftpDeleted_)
        target.DeleteRecord(id);
    for (const auto& [id, edited] : ftpEdited_) {
        const auto* from = reinterpret_cast<const FTPStruct*>(ftpCopy_->FindRecord(id));
        if (!from || !edited)
            continue;
        auto* to = reinterpret_cast<FTPStruct*>(target.FindRecord(id));
        if (!to || (edited & kWhole)) {
            target.AddRecord(from);
            continue;
        }
#define BV_COPY(bit, field) if (edited & bit) std::memcpy(&to->field, &from->field, sizeof to->field)
        BV_COPY(kName, Name);
        BV_COPY(kDay, StartDay);
        BV_COPY(kTime, StartTime);
        BV_COPY(kEndDay, EndDay);
        BV_COPY(kEndTime, EndTime);
        BV_COPY(kAddress, Address);
        BV_COPY(kUser, User);
        BV_COPY(kPassword, Password);
        BV_COPY(kErrors, Errors);
        BV_COPY(kPolling, PollingRate);
#undef BV_COPY
    }
}

} // namespace bv
