// Port and terminal events of the links host: ports on and off line, devices up and
// down, and the delivery reports that close the update bookkeeping.

#include "core/activity_log.h"
#include "core/message_box.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "links/message_kinds.h"
#include "links/send_fail.h"

#include <algorithm>

namespace bv {

namespace {

// The type tag of the terminal-test dialog's messages.
constexpr quint32 kTerminalTestTag = SendType::TerminalTest;

void FinishUpdateRequest(quint32 dbTag, bool done)
{
    CallUpdateClose2(static_cast<int32_t>(dbTag), done ? 1 : 0);
}

// A modem line: its port block says remote and the opening gave it this slot.
bool IsRemotePort(int slot)
{
    for (const CommPortStruct& port : SystemSettings().Ports)
        if (port.PortType == 2 && port.SlotIndex == slot)
            return true;
    return false;
}

} // namespace

bool TLinksHost::HasSelectedUpdates(quint16 till)
{
    if (services_.Downloads)
        return services_.Downloads->HasSelectedUpdates(till);
    LogNoHandler("selective update check", till);
    return false;
}

void TLinksHost::PortOnline(int slot)
{
    LogActivity(QStringLiteral("Port Online %1").arg(slot));
}

void TLinksHost::PortOffline(int slot)
{
    LogActivity(QStringLiteral("Port Offline %1").arg(slot));
    if (TBVemraNet2* s = sends_.Slot(slot)) {
        s->ICMplus = false;
        sends_.DeQueueAll(slot);
        UpdatePortStatus(slot);
    }
    tillsOnline_.RemovePort(static_cast<qint16>(slot));
    emit TerminalListChanged();
}

void TLinksHost::PortICMplus(int slot)
{
    if (TBVemraNet2* s = sends_.Slot(slot)) {
        s->ICMplus = true;
        UpdatePortStatus(slot);
    }
}

void TLinksHost::DeviceUp(int Port, quint16 DeviceID, quint8 SocketSlot, const QString& Peer, qint32 SiteID)
{
    if (DeviceID == 0)
        return;
    LogActivity(QStringLiteral("%1 Device Up, Port %2, %3, Device %4")
                    .arg(TickCount())
                    .arg(Peer)
                    .arg(SocketSlot)
                    .arg(DeviceID));
    KDMStruct entry;
    tillsOnline_.SetOnline(entry, DeviceID, static_cast<qint16>(Port), false, SocketSlot, Peer, SiteID);
    TTerminalFields rec;
    const bool found = terminals_->Load(DeviceID, rec) && rec.TillNum != 0;
    if (!found) {
        // An unknown till is asked for its version; its record comes with the answer.
        const quint8 version = TillMsg::VersionReport;
        PushMsgToQueue(SendType::Version, 0, 0, DeviceID, 1, &version, &entry, 0, 1);
    } else if (!IsDatabaseMode() && SyncUpdateFlags(&rec)) {
        terminals_->Store(rec);
    }
}

void TLinksHost::DeviceDown(quint16 DeviceID)
{
    LogActivity(QStringLiteral("Device Down %1").arg(DeviceID));
    KDMStruct entry;
    if (tillsOnline_.Find(DeviceID, entry) && sends_.Slot(entry.PortNum)) {
        sends_.DeviceDeQueue(entry.PortNum, entry, 1);
        UpdatePortStatus(entry.PortNum);
    }
    tillsOnline_.SetOnlineFromRecord(DeviceID);
}

void TLinksHost::MessageSendFailed(int Port, quint32 Tag, quint32 DBTag, quint32 TypeTag, quint16 DeviceID,
                                   qint32 Reason, const QString& Text)
{
    Q_UNUSED(Port);
    if (services_.Downloads)
        services_.Downloads->MessageSendFailed(DeviceID, qint32(TypeTag));
    if (TypeTag == kTerminalTestTag) {
        if (services_.TerminalTests)
            services_.TerminalTests->NoReply(DeviceID);
        else
            LogNoHandler("terminal test result", DeviceID);
    }
    if (TypeTag >= 19)
        return;
    const bool db = IsDatabaseMode();
    TTerminalFields rec;
    const bool found = terminals_->Load(DeviceID, rec) && rec.TillNum != 0;
    const QString display = TillDisplayName(found ? &rec : nullptr, DeviceID);
    LogShown(QStringLiteral("Error ") + TillErrorText(Reason, TypeTag, Tag, Text) + QStringLiteral(", Terminal:") +
             display + QStringLiteral(" Type:") + UpdateTypeName(static_cast<qint32>(TypeTag), db) +
             QStringLiteral(" Count:%1").arg(Tag));
    if (!found)
        return;
    emit Beep();

    KDMStruct entry;
    const bool online = tillsOnline_.Find(DeviceID, entry) && sends_.Slot(entry.PortNum);
    if (TypeTag == 1 && Reason != sfStrange) {
        if (online)
            sends_.DeviceDeQueue(entry.PortNum, entry, 1);
        LogShown(QStringLiteral("ERROR: No Code upgrade to ") + display);
        if (db) {
            FinishUpdateRequest(DBTag, true);
            SendInfoRequest(DeviceID, &entry, 1);
            if (SystemSettings().UpdateSwitch != 0)
                RequestPendingTillUpdates();
        }
        if (Reason != sfBadHighAck)
            rec.Counters[14] = 1;
        rec.Counters[1] = 0;
        rec.PendingCodeID = 0;
    }
    if (TypeTag == 6 && rec.Type == 12) {
        rec.Pages.fill(0);
        rec.PageFlag = 1;
    }
    switch (Reason) {
    case sfUnknownID:
        if (db && TypeTag != 1)
            FinishUpdateRequest(DBTag, false);
        break;
    case sfTimeout:
    case sfNoHighAck:
        if (IsRemotePort(Port))
            break;
        if (db)
            FinishUpdateRequest(DBTag, false);
        if (online)
            sends_.DeviceTagDeQueue(entry.PortNum, static_cast<qint32>(TypeTag), entry, 1);
        if (rec.Counters[TypeTag] > 1)
            rec.Counters[TypeTag] = 1;
        break;
    default:
        if (db) {
            FinishUpdateRequest(DBTag, true);
            if (TypeTag != 1)
                LogShown(QStringLiteral("ERROR: No Update type: ") + UpdateTypeName(static_cast<qint32>(TypeTag), db) +
                         QStringLiteral(", to ") + display);
        }
        break;
    }
    terminals_->Store(rec);
}

void TLinksHost::PendingListReset(TTerminalFields& rec, int kind, bool& changed)
{
    const int list = kind == 9 ? plProducts : kind == 11 ? plMembers : plClerks;
    const char* name = kind == 9 ? "PLU" : kind == 11 ? "Member" : "Clerk";
    if (rec.Counters[kind] != 1) {
        rec.PendingLists[list].fill(0);
        changed = true;
    }
    if (rec.Counters[21] != 1) {
        LogActivity(QStringLiteral("Reset all_f flag in %1, Terminal %2").arg(QLatin1String(name)).arg(rec.TillNum));
        rec.Counters[21] = 0;
        changed = true;
    }
}

void TLinksHost::MessageSent(int Port, quint32 Tag, quint32 DBTag, quint32 TypeTag, quint16 DeviceID, quint32 LowLag,
                             quint32 HighLag, quint8 SocketSlot, const QString& Peer, qint32 SiteID)
{
    Q_UNUSED(Port);
    Q_UNUSED(LowLag);
    Q_UNUSED(SocketSlot);
    Q_UNUSED(Peer);
    Q_UNUSED(SiteID);
    if (TypeTag == kTerminalTestTag) {
        if (services_.TerminalTests)
            services_.TerminalTests->Result(DeviceID, HighLag);
        else
            LogNoHandler("terminal test result", DeviceID);
    }
    TTerminalFields rec;
    if (!terminals_->Load(DeviceID, rec) || rec.TillNum == 0 || TypeTag >= 19)
        return;
    const bool db = IsDatabaseMode();
    const QString display = TillDisplayName(&rec, DeviceID);
    KDMStruct entry;
    const bool online = tillsOnline_.Find(DeviceID, entry);

    if (TypeTag == 1 && Tag == 10000) {
        if (online) {
            if (services_.Requests)
                services_.Requests->StartCodeDownload(static_cast<qint32>(DBTag), DeviceID, entry);
            else
                LogNoHandler("code download", DeviceID);
        }
        return;
    }
    if (Tag != 0 && TypeTag != 13) {
        LogActivity(QStringLiteral("Sent.. ") + display + QStringLiteral(", Type:") +
                        UpdateTypeName(static_cast<qint32>(TypeTag), db) + QStringLiteral(" Count:%1").arg(Tag),
                    {.Transient = true, .ReplaceLast = true, .Show = true});
        return;
    }
    if (db)
        FinishUpdateRequest(DBTag, true);
    if (TypeTag == 14 || TypeTag == 15)
        return;
    bool changed = false;
    if (TypeTag == 13) {
        if (Tag != 0)
            LogShown(QStringLiteral("PLC(plv %1) to %2").arg(PriceLevelText(Tag), display));
    } else {
        LogShown(UpdateCompletionPhrase(static_cast<qint32>(TypeTag), db) + QLatin1Char(' ') + display);
        if (TypeTag == 1 && db)
            CallSetTillUpdate2(DeviceID, 29, QString(), true);
        if (TypeTag == 9 || TypeTag == 11 || TypeTag == 12)
            PendingListReset(rec, static_cast<int>(TypeTag), changed);
    }
    qint32& counter = rec.Counters[TypeTag];
    if (counter != 1) {
        changed |= counter != 0;
        counter = 0;
    }
    if (!db && TypeTag != 1 && online && !HasSelectedUpdates(DeviceID))
        SendInfoRequest(DeviceID, &entry, 1);
    if (changed)
        terminals_->Store(rec);
    emit PortGridChanged();
}

void TLinksHost::OnSlotMessage(int slot, const QByteArray& body)
{
    if (body.size() < 5) {
        LogActivity(QStringLiteral("Short frame on port slot %1 dropped").arg(slot));
        return;
    }
    const int announced = quint8(body[0]) == 0 ? 256 : quint8(body[0]);
    const int length = std::min<int>(announced, int(body.size()) - 4);
    const quint16 till = static_cast<quint16>(quint8(body[1]) | (quint8(body[2]) << 8));
    ReceiveTerminalMessage(slot, till, reinterpret_cast<const quint8*>(body.constData()) + 3, length, 0, QString(), 0);
    UpdatePortStatus(slot);
}

QString TLinksHost::PortStatusText(int index) const
{
    TBVemraNet2* slot = sends_.Slot(index);
    if (!slot)
        return {};
    if (slot->IsEthernet())
        return TranslateText(QStringLiteral("Ethernet")) +
               QStringLiteral(" - %1:%2").arg(sends_.TcpConnectionCount()).arg(sends_.TcpQueuedCount());
    return (slot->ICMplus ? QStringLiteral("+") : QString()) + TranslateText(QStringLiteral("Com")) +
           QStringLiteral("%1-%2").arg(slot->ComPort).arg(slot->GetMessageCount());
}

void TLinksHost::UpdatePortStatus(int index)
{
    const QString text = PortStatusText(index);
    if (!text.isEmpty())
        emit PortStatusChanged(index, text);
}

void TLinksHost::ShowTerminalsOnline()
{
    emit TerminalsOnlineChanged(TranslateText(QStringLiteral("Terminal(s) online")) +
                                QStringLiteral("-%1").arg(tillsOnline_.Count()));
}

} // namespace bv
