// The priority-message page of the system settings dialog: the action of a message, the
// printer ports of a terminal, and the printer and pager tests.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "intake/priority_routing.h"
#include "links/message_kinds.h"
#include "links/send_queue.h"
#include "links/serial_line.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "ui/attached_data.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>
#include <optional>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// A terminal or port box: the id of the chosen item, else the number typed into it.
int ComboValue(const QComboBox* combo)
{
    const int index = combo->findText(combo->currentText());
    if (const TAttachedData* item = index >= 0 ? ItemObject(combo, index) : nullptr)
        return item->ID;
    return combo->currentText().trimmed().toInt();
}

QComboBox* Combo(QWidget* parent, const char* name, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    return combo;
}

} // namespace

QWidget* TfrmSystem::BuildMessagesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    memUDMMsg = new QPlainTextEdit(page);
    memUDMMsg->setObjectName(QStringLiteral("memUDMMsg"));
    memUDMMsg->setMaximumHeight(60);
    auto* top = new QFormLayout;
    top->addRow(Tr("&Message"), memUDMMsg);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* actions = new QGroupBox(Tr("&Action"), page);
    actions->setObjectName(QStringLiteral("rdgUDMAction"));
    auto* actionLayout = new QVBoxLayout(actions);
    rdgUDMAction = new QButtonGroup(actions);
    struct Action {
        const char* Caption;
        int Id;
        bool Pager;
    };
    static const Action list[] = {{"No Action", 0, false},
                                  {"&Send to the activity window", 5, false},
                                  {"&Launch application", 1, false},
                                  {"S&end to printer", 2, false},
                                  {"&PLU notes", 4, false},
                                  {"Open door", 6, false},
                                  {"Display Loyalty Points(Loyalty Node only)", 7, false},
                                  {"Loyalty list", 9, false},
                                  {"Send to &pager", 3, true},
                                  {"Send key data to pa&ger", 8, true}};
    // The pager actions only where the site uses pagers.
    for (const Action& a : list)
        if (!a.Pager || SystemSettings().PagerActions != 0) {
            auto* b = new QRadioButton(Tr(a.Caption), actions);
            rdgUDMAction->addButton(b, a.Id);
            actionLayout->addWidget(b);
        }
    body->addWidget(actions);
    pgeUDMAction = new QStackedWidget(page);
    pgeUDMAction->setObjectName(QStringLiteral("pgeUDMAction"));
    body->addWidget(pgeUDMAction, 1);

    auto* atw = new QWidget;
    atw->setObjectName(QStringLiteral("tabUDMATW"));
    pgeUDMAction->addWidget(atw);

    auto* launch = new QWidget;
    launch->setObjectName(QStringLiteral("tabUDMLaunch"));
    auto* launchForm = new QFormLayout(launch);
    txtApplication = new QLineEdit(launch);
    txtApplication->setObjectName(QStringLiteral("txtApplication"));
    launchForm->addRow(Tr("Application"), txtApplication);
    pgeUDMAction->addWidget(launch);
    connect(txtApplication, &QLineEdit::editingFinished, this, [this] { CheckLaunchApplication(); });

    auto* printer = new QWidget;
    printer->setObjectName(QStringLiteral("tabUDMPrinter"));
    auto* printerForm = new QFormLayout(printer);
    cbxUDMPrinterTill = Combo(printer, "cbxUDMPrinterTill", true);
    cbxUDMPrinterPort = Combo(printer, "cbxUDMPrinterPort", true);
    Button3 = new QPushButton(Tr("Test"), printer);
    Button3->setObjectName(QStringLiteral("Button3"));
    printerForm->addRow(Tr("Terminal"), cbxUDMPrinterTill);
    printerForm->addRow(Tr("Port"), cbxUDMPrinterPort);
    printerForm->addRow(Button3);
    pgeUDMAction->addWidget(printer);

    auto* pager = new QWidget;
    pager->setObjectName(QStringLiteral("tabUDMPager"));
    auto* pagerForm = new QFormLayout(pager);
    cbxUDMPager = Combo(pager, "cbxUDMPager", false);
    for (int port = 1; port <= 12; ++port)
        AddCxComboItem(cbxUDMPager, QStringLiteral("COM%1").arg(port), port, 0, 0);
    txtUDMPager = new QLineEdit(pager);
    txtUDMPager->setObjectName(QStringLiteral("txtUDMPager"));
    cbxUDMBaud = Combo(pager, "cbxUDMBaud", false);
    for (int baud : {1200, 2400, 4800, 9600, 19200, 38400})
        AddCxComboItem(cbxUDMBaud, QString::number(baud), baud, 0, 0);
    cbxUDMBaud->setCurrentIndex(3);
    cbxUDMHS = Combo(pager, "cbxUDMHS", false);
    AddCxComboItem(cbxUDMHS, Tr("Off"), 0, 0, 0);
    AddCxComboItem(cbxUDMHS, Tr("RTS/CTS"), 1, 0, 0);
    Button2 = new QPushButton(Tr("Test"), pager);
    Button2->setObjectName(QStringLiteral("Button2"));
    pagerForm->addRow(Tr("Port"), cbxUDMPager);
    pagerForm->addRow(Tr("Pager Initialisation"), txtUDMPager);
    pagerForm->addRow(Tr("Baud"), cbxUDMBaud);
    pagerForm->addRow(Tr("Handshaking"), cbxUDMHS);
    pagerForm->addRow(Button2);
    pgeUDMAction->addWidget(pager);

    auto* door = new QWidget;
    door->setObjectName(QStringLiteral("tabUDMDoor"));
    auto* doorForm = new QFormLayout(door);
    cbxUDMDoorTill = Combo(door, "cbxUDMDoorTill", true);
    Button4 = new QPushButton(Tr("Test"), door);
    Button4->setObjectName(QStringLiteral("Button4"));
    doorForm->addRow(Tr("Door controller"), cbxUDMDoorTill);
    doorForm->addRow(Button4);
    pgeUDMAction->addWidget(door);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    connect(rdgUDMAction, &QButtonGroup::idClicked, this, [this] { rdgUDMActionClick(); });
    connect(cbxUDMPrinterTill, &QComboBox::currentTextChanged, this, [this] { cbxUDMPrinterTillChange(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    return BuildMessageList(page);
}

void TfrmSystem::LoadMessagesPage()
{
    if (cbxUDMPrinterTill->count() > 0 || !terminals_)
        return;
    for (quint32 cursor = 0; const char* r = terminals_->GetNextPtr(cursor);) {
        const auto* t = reinterpret_cast<const TillStruct*>(r);
        if (t->Number == 0)
            continue;
        const QString name = QStringLiteral("%1 %2").arg(t->Number).arg(ReadField(t->Name));
        AddCxComboItem(cbxUDMPrinterTill, name, t->Number, 0, 0);
        AddCxComboItem(cbxUDMDoorTill, name, t->Number, 0, 0);
    }
    cbxUDMPrinterTill->setCurrentIndex(-1);
    cbxUDMDoorTill->setCurrentIndex(-1);
    if (QAbstractButton* none = rdgUDMAction->button(0))
        none->setChecked(true);
    rdgUDMActionClick();
}

void TfrmSystem::rdgUDMActionClick()
{
    const int id = rdgUDMAction->checkedId();
    const char* page = id == 1 ? "tabUDMLaunch"
                       : id == 2 || id == 4 ? "tabUDMPrinter"
                       : id == 3 || id == 8 ? "tabUDMPager"
                       : id == 6           ? "tabUDMDoor"
                                           : "tabUDMATW";
    if (auto* sheet = pgeUDMAction->findChild<QWidget*>(QLatin1String(page)))
        pgeUDMAction->setCurrentWidget(sheet);
}

void TfrmSystem::FillPrinterPorts()
{
    cbxUDMPrinterPort->clear();
    TillStruct defaults{};
    ResetTillRecord(defaults);
    const TillStruct* till = &defaults;
    const int number = ComboValue(cbxUDMPrinterTill);
    if (terminals_ && number > 0)
        for (quint32 cursor = 0; const char* r = terminals_->GetNextPtr(cursor);)
            if (reinterpret_cast<const TillStruct*>(r)->Number == number)
                till = reinterpret_cast<const TillStruct*>(r);
    for (const TillPortEntry& entry : till->Ports) {
        if (entry.Slot == 0 || entry.PortNumber < 1 || entry.PortNumber > 3)
            continue;
        if (entry.Kind == 9)
            AddCxComboItem(cbxUDMPrinterPort, Tr("Journal") + QStringLiteral("(%1)").arg(entry.PortNumber), entry.PortNumber, 0, 0);
        else if (entry.Kind == 1)
            AddCxComboItem(cbxUDMPrinterPort, Tr("Receipt") + QStringLiteral("(%1)").arg(entry.PortNumber), entry.PortNumber, 0, 0);
    }
}

void TfrmSystem::cbxUDMPrinterTillChange()
{
    const int port = ComboValue(cbxUDMPrinterPort);
    FillPrinterPorts();
    const int index = FindCxComboItemExact(cbxUDMPrinterPort, port);
    if (index >= 0)
        cbxUDMPrinterPort->setCurrentIndex(index);
    else
        cbxUDMPrinterPort->setEditText(port ? QString::number(port) : QString());
}

void TfrmSystem::Button3Click()
{
    const auto box = [](const char* text, const char* title) {
        ShowMessageBox(Tr(text), Tr(title), MB_OK | MB_ICONWARNING);
    };
    if (viewOnly_)
        return;
    const int till = ComboValue(cbxUDMPrinterTill);
    const int port = ComboValue(cbxUDMPrinterPort);
    if (till <= 0 || till > 0xFFFF)
        return box("Invalid Terminal ID", "Error");
    if (port <= 0 || port > 254)
        return box("Invalid Printer Port", "Error");
    ITillsOnline* online = Services().Need<ITillsOnline>(QStringLiteral("the tills on line"));
    KDMStruct entry{};
    if (!online || !online->FindOnline(quint16(till), entry))
        return box("Terminal is currently offline", "Error");
    SendTextMessage(quint16(till), entry, 1, GetSendFlag(quint16(till)), quint8(port + 1),
                    ToWin1252(memUDMMsg->toPlainText()));
    box("Printer Message Sent", "Confirmation");
}

void TfrmSystem::Button2Click()
{
    if (viewOnly_ || pagerTest_)
        return;
    const QString device = SerialDevicePath(ComboValue(cbxUDMPager));
    const int baud = ComboValue(cbxUDMBaud);
    const bool handshake = ComboValue(cbxUDMHS) != 0;
    const QByteArray text = "\r" + ToWin1252(txtUDMPager->text()) + " " + ToWin1252(memUDMMsg->toPlainText()) + " ";
    // Paced bytes take their time: written off the main thread, the port closed in every case.
    pagerTest_ = QThread::create([device, baud, handshake, text] {
        QSerialPort port;
        port.setPortName(device);
        port.setBaudRate(baud > 0 ? baud : 9600);
        port.setFlowControl(handshake ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        bool written = false;
        if (port.open(QIODevice::ReadWrite)) {
            PutStringPaced(port, text);
            written = port.error() == QSerialPort::NoError;
            port.close();
        }
        if (!written)
            LogActivity(QStringLiteral("Pager test failed on ") + device + QStringLiteral(": ") + port.errorString());
    });
    connect(pagerTest_, &QThread::finished, this, [this] {
        pagerTest_->deleteLater();
        pagerTest_ = nullptr;
    });
    pagerTest_->start();
}

bool TfrmSystem::CheckLaunchApplication()
{
    const QString path = txtApplication->text().trimmed();
    const QFileInfo info(path);
    // The program a message starts: the whole text is one absolute path to an executable.
    if (path.isEmpty() || (info.isAbsolute() && info.isFile() && info.isExecutable()))
        return true;
    ShowMessageBox(Tr("The application must be the full path of a program file that can be run."), Tr("Error"),
                   MB_OK | MB_ICONWARNING);
    return false;
}

// ---- The message list's editors and the door test ----

namespace {

// The id of the chosen item, or none.
std::optional<int> ChosenId(const QComboBox* combo)
{
    const int index = combo->findText(combo->currentText());
    if (const TAttachedData* item = index >= 0 ? ItemObject(combo, index) : nullptr)
        return item->ID;
    return std::nullopt;
}

void SelectOrType(QComboBox* combo, int id)
{
    const int index = FindCxComboItem(combo, id);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(QString::number(id));
}

} // namespace

void TfrmSystem::ShowMessageRecord(const TPriorityMessage* r)
{
    if (!r)
        return;
    if (QAbstractButton* b = rdgUDMAction->button(r->Action))
        b->setChecked(true);
    rdgUDMActionClick();
    memUDMMsg->setPlainText(r->Message);
    txtApplication->setText(r->Application);
    txtUDMPager->setText(r->PagerInit);
    cbxUDMPager->setCurrentIndex(FindCxComboItem(cbxUDMPager, r->PagerPort));
    cbxUDMBaud->setCurrentIndex(FindCxComboItem(cbxUDMBaud, r->Terminal));
    cbxUDMHS->setCurrentIndex(FindCxComboItem(cbxUDMHS, r->Port));
    SelectOrType(cbxUDMPrinterTill, r->Terminal);
    FillPrinterPorts();
    SelectOrType(cbxUDMPrinterPort, r->Port);
    SelectOrType(cbxUDMDoorTill, r->Terminal);
}

void TfrmSystem::StoreMessageEditors(TPriorityMessage* r)
{
    if (!r)
        return;
    const auto text = [r](QString& field, const QString& value, int most) {
        const QString cut = value.left(most);
        if (cut != field) {
            field = cut;
            r->Changed = true;
        }
    };
    const auto number = [r](qint32& field, qint32 value) {
        if (value != field) {
            field = value;
            r->Changed = true;
        }
    };
    text(r->Message, memUDMMsg->toPlainText(), 254);
    text(r->Application, txtApplication->text(), 255);
    text(r->PagerInit, txtUDMPager->text(), 255);
    // The pager port goes in without marking the record by itself.
    if (const auto port = ChosenId(cbxUDMPager))
        r->PagerPort = *port;
    if (r->Action == 3 || r->Action == 8) {
        if (const auto hs = ChosenId(cbxUDMHS))
            number(r->Port, *hs);
    } else {
        number(r->Port, ComboValue(cbxUDMPrinterPort));
    }
    if (rdgUDMAction->checkedId() >= 0)
        number(r->Action, rdgUDMAction->checkedId());
    if (r->Action == 3 || r->Action == 8) {
        if (const auto baud = ChosenId(cbxUDMBaud))
            number(r->Terminal, *baud);
    } else if (r->Action == 6) {
        number(r->Terminal, ComboValue(cbxUDMDoorTill));
    } else {
        number(r->Terminal, ComboValue(cbxUDMPrinterTill));
    }
}

void TfrmSystem::Button4Click()
{
    const auto box = [](const char* text, const char* title) {
        ShowMessageBox(Tr(text), Tr(title), MB_OK | MB_ICONWARNING);
    };
    if (viewOnly_)
        return;
    const int till = ComboValue(cbxUDMDoorTill);
    if (till <= 0 || till > 0xFFFF)
        return box("Invalid Terminal ID", "Error");
    ITillsOnline* online = Services().Need<ITillsOnline>(QStringLiteral("the tills on line"));
    KDMStruct entry{};
    if (!online || !online->FindOnline(quint16(till), entry))
        return box("Door opener is currently offline", "Error");
    static const quint8 open[] = {'O'};
    PushMsgToQueue(SendType::Reply, 0, 0, quint16(till), 1, open, &entry, 1, GetSendFlag(quint16(till)));
    box("Door open message sent", "Confirmation");
}

} // namespace bv
