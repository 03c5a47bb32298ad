#include "links/serial_links.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/modem_line.h"
#include "links/vemra_net2.h"
#include "platform/registry.h"

#include <QPointer>
#include <QTimer>
#include <cstring>

namespace bv {

namespace {

const QString kCommSettings = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Comm Settings");

void JournalLine(const QString& text)
{
    LogActivity(text);
}

ModemDialStruct* CoreDialEntry(quint16 id)
{
    ListStruct* table = Tables().ModemDials;
    if (!table || id == 0)
        return nullptr;
    return reinterpret_cast<ModemDialStruct*>(table->FindRecord(id));
}

// The dial record keeps the port the next dial starts from in its second spare word.
qint32& PreferredPort(ModemDialStruct& entry)
{
    return entry.Word40;
}

} // namespace

TSerialLinks::TSerialLinks(TLinksHost& host, TEthernetLinks& opening, QObject* parent)
    : QObject(parent), FindDialEntry(CoreDialEntry), host_(host), opening_(&opening)
{
    opening.PreparePortSlot = [this](int slot, int port, const TLinkPortBlock& block) {
        PrepareSlot(slot, port, block);
    };
    opening.OpenSerialPort = [this](int slot, int, const TLinkPortBlock&) { return OpenSlot(slot); };
    opening.CloseSerialPort = [this](int slot) { CloseSlot(slot); };
    opening.DialRemoteTerminals = [this] { DialRemoteTerminal(nullptr, false); };
}

TSerialLinks::~TSerialLinks()
{
    if (opening_) {
        opening_->PreparePortSlot = nullptr;
        opening_->OpenSerialPort = nullptr;
        opening_->CloseSerialPort = nullptr;
        opening_->DialRemoteTerminals = nullptr;
    }
}

QString TSerialLinks::ModemNameOf(int portNumber, const QString& keep) const
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(kCommSettings))
        return keep;
    for (const QString& name : reg.GetValueNames()) {
        const QString modem = reg.ReadString(name);
        if (name.toInt() == portNumber)
            return modem;
    }
    return keep;
}

void TSerialLinks::PrepareSlot(int index, int portNumber, const TLinkPortBlock& block)
{
    TBVemraNet2* slot = host_.Sends().Slot(index);
    if (!slot)
        return;
    slot->SetComPort(quint8(portNumber));
    slot->ModemName = block.Type == 2 ? ModemNameOf(portNumber, slot->ModemName) : QString();
    slot->SetStatusPollRate(quint16(block.StatusPollRate));
    slot->SetAckResponseTimeOut(quint16(block.AckResponseTimeout));
    slot->SetMessagePollRate(quint16(block.MessagePollRate));
    slot->SetAttempts(quint16(block.Retries));
    slot->SetTimeoutFactor(quint8(block.TimeoutFactor));
    if (TVemraNet2* d = slot->Driver(); d && ConfigureDriver)
        ConfigureDriver(*d);

    TLinksHost& h = host_;
    slot->SetOnOnline([&h, slot](TVemraNet2*) { h.PortOnline(slot->Tag); });
    slot->SetOnOffline([&h, slot](TVemraNet2*) { h.PortOffline(slot->Tag); });
    slot->SetOnICMplus([&h, slot](TVemraNet2*) { h.PortICMplus(slot->Tag); });
    slot->SetOnDeviceUp([&h, slot](TVemraNet2*, quint16 id) { h.DeviceUp(slot->Tag, id, 0, QString(), 0); });
    slot->SetOnDeviceDown([&h](TVemraNet2*, quint16 id) { h.DeviceDown(id); });
    slot->SetOnSendFail([&h, slot](TVemraNet2*, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 id, int reason) {
        h.MessageSendFailed(slot->Tag, tag, dbTag, typeTag, id, reason, QString());
    });
    slot->OnMessage = [&h](TBVemraNet2* s, const QByteArray& body) { h.OnSlotMessage(s->Tag, body); };
    slot->OnSendOK = [&h](TBVemraNet2* s, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 id, quint32 low,
                          quint32 high) { h.MessageSent(s->Tag, tag, dbTag, typeTag, id, low, high); };
    slot->OnMsgCountRefresh = [&h](TBVemraNet2* s) { h.UpdatePortStatus(s->Tag); };
    slot->LineInUseCheck = [this](const TBVemraNet2* s) { return LineInUse(s); };
}

bool TSerialLinks::OpenSlot(int index)
{
    TBVemraNet2* slot = host_.Sends().Slot(index);
    if (!slot)
        return false;
    if (ISerialLine* line = slot->GetApdComPort())
        line->TapiMode = false;
    slot->SetOpen(true); // a failure reaches the opening, which reports the port and frees the slot
    return true;
}

void TSerialLinks::CloseSlot(int index)
{
    TBVemraNet2* slot = host_.Sends().Slot(index);
    if (!slot)
        return;
    if (slot->TapiDevice) {
        slot->TapiDevice->OnTapiPortClose = nullptr;
        slot->TapiDevice->OnTapiFail = nullptr;
        slot->TapiDevice->CancelCall();
        slot->TapiDevice.reset();
    }
    try {
        slot->SetOpen(false);
    } catch (const std::exception&) {
    }
}

bool TSerialLinks::LineInUse(const TBVemraNet2* self) const
{
    int index = 0;
    KDMStruct entry;
    while (host_.TillsOnline().GetNext(index, entry)) {
        const TBVemraNet2* slot = host_.Sends().Slot(entry.PortNum);
        if (!slot || slot->IsEthernet() || slot->TapiDevice.get() != self->TapiDevice.get())
            continue;
        TTerminalFields rec;
        if (host_.Terminals()->Load(entry.TillNum, rec) && rec.TillNum != 0 && rec.Counters[19] != 0)
            return true;
    }
    return false;
}

int TSerialLinks::SlotOf(const TModemLine* device) const
{
    for (int i = 0; i < kPortSlots; ++i) {
        const TBVemraNet2* slot = host_.Sends().Slot(i);
        if (device && slot && slot->TapiDevice.get() == device)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// The dial-up routine

TBVemraNet2* TSerialLinks::FindDialledPortSlot(quint16 id) const
{
    if (id == 0)
        return nullptr;
    for (int i = 0; i < 12; ++i) {
        TBVemraNet2* slot = host_.Sends().Slot(i);
        if (!slot || slot->IsEthernet() || slot->DialEntryID != id)
            continue;
        const TModemLine* modem = slot->TapiDevice.get();
        const bool calling = modem && modem->TapiState() != TTapiState::Idle && modem->TapiState() != TTapiState::Answering;
        if (slot->GetOpen() || calling)
            return slot;
    }
    return nullptr;
}

bool TSerialLinks::DialRemoteTerminal(ModemDialStruct* entry, bool dial)
{
    try {
        const auto& ports = SystemSettings().Ports;
        int start = entry ? PreferredPort(*entry) : 0;
        if (start < 0 || start >= 12)
            start = 0; // one past the last port starts again at the first
        bool anyRemote = false;
        for (int k = 0; k < 12; ++k) {
            const int i = (start + k) % 12;
            if (ports[i].PortType != 2)
                continue;
            anyRemote = true;
            TBVemraNet2* slot = host_.Sends().Slot(ports[i].SlotIndex);
            if (!slot || slot->IsEthernet() || slot->ComPort != i + 1 || slot->GetOpen() ||
                (slot->TapiDevice && slot->TapiDevice->TapiState() != TTapiState::Idle &&
                 slot->TapiDevice->TapiState() != TTapiState::Answering))
                continue;
            const int portNumber = i + 1;
            slot->CreateNet();
            JournalLine(QStringLiteral("Found available remote port %1").arg(portNumber));
            if (!slot->TapiDevice) {
                JournalLine(QStringLiteral("Defining new tapi object"));
                ISerialLine* line = slot->GetApdComPort();
                if (!line) {
                    LogShown(QStringLiteral("Exception creating a tapi device"));
                    if (entry) {
                        entry->Errors = 1;
                        PreferredPort(*entry) = 0;
                    }
                    return false;
                }
                line->TapiMode = true;
                slot->TapiDevice = std::make_unique<TModemLine>(line);
                JournalLine(QStringLiteral("tapi object created"));
                JournalLine(QStringLiteral("Assigned async port to tapi device"));
                slot->TapiDevice->MaxAttempts = 1;
                slot->TapiDevice->RetryWait = 5;
                slot->TapiDevice->AnswerOnRing = 1;
                if (ConfigureModem)
                    ConfigureModem(*slot->TapiDevice);
                JournalLine(QStringLiteral("tapi retry wait set"));
            }
            TModemLine* modem = slot->TapiDevice.get();
            modem->SelectedDevice = slot->ModemName;
            if (modem->SelectedDevice.isEmpty() || modem->ComNumber() != portNumber) {
                JournalLine(QStringLiteral("Tapi device does not match the com port"));
                continue;
            }
            JournalLine(QStringLiteral("Selected tapi device - ") + modem->SelectedDevice + QStringLiteral(" on port") +
                        QString::number(portNumber));
            modem->OnTapiConnect = [this](TModemLine* m) { ModemConnected(m); };
            modem->OnTapiPortOpen = [this](TModemLine* m) { TapiPortOpen(m); };
            modem->OnTapiFail = [this](TModemLine* m) { TapiPortClose(m); };
            modem->OnTapiPortClose = nullptr;
            JournalLine(QStringLiteral("assigned tapi events"));
            if (entry && dial) {
                modem->CancelCall();
                slot->DialEntryID = entry->ID;
                slot->DialEntryOffset = entry->Offset;
                slot->IdleInterval = quint32(std::max(entry->Timeout, 0)) * 1000;
                slot->Dial(QString::fromLatin1(entry->Phone, int(strnlen(entry->Phone, sizeof entry->Phone))));
            } else if (!entry && slot->AutoAnswer) {
                modem->CancelCall();
                modem->AutoAnswer();
            }
            if (slot->TapiDevice.get() == modem)
                modem->OnTapiPortClose = [this](TModemLine* m) { TapiPortClose(m); };
            if (dial)
                return true;
        }
        if (entry) {
            if (anyRemote) {
                entry->Errors = 1;
                LogShown(QStringLiteral("Tapi devices busy"));
            } else {
                LogShown(QStringLiteral("No tapi devices found"));
            }
        }
        return false;
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Exception during dialup routine"));
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Modem handlers

void TSerialLinks::ModemConnected(TModemLine* sender)
{
    LogShown(QStringLiteral("Connected at %1").arg(sender->BPSRate()));
    const int index = SlotOf(sender);
    if (index < 0)
        return;
    TBVemraNet2* slot = host_.Sends().Slot(index);
    try {
        slot->SetOpen(true);
    } catch (const std::exception& e) {
        LogShown(QStringLiteral("Error: Unable to open port#%1 ").arg(slot->ComPort) + QString::fromUtf8(e.what()));
        return;
    }
    slot->StartIdleTimer(30000);
}

void TSerialLinks::TapiPortClose(TModemLine* sender)
{
    const int index = SlotOf(sender);
    if (index < 0)
        return;
    TBVemraNet2* slot = host_.Sends().Slot(index);
    if (slot->IdleTimer) {
        slot->IdleTimer->stop();
        slot->IdleTimer->deleteLater();
        slot->IdleTimer = nullptr;
    }
    const qint32 code = sender->FailureCode();
    const bool quietEnd = (code == ModemFail::Busy || code == ModemFail::Normal) &&
                          sender->TapiState() == TTapiState::Idle && !sender->OnTapiPortClose;
    if (!quietEnd && slot->DialEntryID != 0) {
        ModemDialStruct* entry = FindDialEntry ? FindDialEntry(quint16(slot->DialEntryID)) : nullptr;
        if (!entry) {
            LogShown(QStringLiteral("Unexpected modem hangup, redial not set"));
        } else if (code != 0 && code != ModemFail::NoAnswer && code != ModemFail::Normal &&
                   code != ModemFail::Forwarded) {
            entry->Errors = 1;
            PreferredPort(*entry) = sender->ComNumber();
            LogShown(QStringLiteral("Unexpected modem hangup, redial set for another port"));
        } else if (entry->Errors == 0 && slot->MessageSeen) {
            entry->Errors = 1;
            PreferredPort(*entry) = 0;
            LogShown(QStringLiteral("Unexpected modem hangup, redial set"));
        } else {
            LogShown(QStringLiteral("Unexpected modem hangup, redial not set"));
        }
        sender->OnTapiFail = nullptr;
    }
    try {
        slot->SetOpen(false);
    } catch (const std::exception&) {
    }
    if (slot->TapiDevice.get() == sender && sender->Cancelled()) {
        if (slot->AutoAnswer)
            QMetaObject::invokeMethod(
                this, [self = QPointer<TSerialLinks>(this), index] {
                    if (self)
                        self->RearmAnswering(index);
                },
                Qt::QueuedConnection);
        LogShown(QStringLiteral("Connection terminated"));
        sender->OnTapiFail = nullptr;
    }
}

void TSerialLinks::RearmAnswering(int index)
{
    TBVemraNet2* slot = host_.Sends().Slot(index);
    if (!slot || !slot->TapiDevice || !slot->AutoAnswer)
        return;
    TModemLine* modem = slot->TapiDevice.get();
    modem->CancelCall();
    modem->AutoAnswer();
    modem->OnTapiFail = [this](TModemLine* m) { TapiPortClose(m); };
}

} // namespace bv
