// Commands to the terminals (update switch, forced and cleared updates, port texts, key
// presses, the information switch) and the button file's entries.

#include "core/activity_log.h"
#include "core/ajl_journal.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "core/tills_online.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "updatefiles/rpl_common.h"

#include <QFile>
#include <cstring>

namespace bv {

namespace {

bool FindOnline(quint16 till, KDMStruct& entry)
{
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (!online) {
        LogRPLText(QStringLiteral("No handler for the tills on line"));
        return false;
    }
    return online->FindOnline(till, entry);
}

bool FirstTerminal(ListStruct* terminals, quint32 number, bool onlyNotExclusive, TillStruct*& found)
{
    found = nullptr;
    if (!terminals)
        return false;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (till->Number == number && (!onlyNotExclusive || till->Flags[kWordExclusiveUpdate] == 0)) {
            found = till;
            return true;
        }
    }
    return false;
}

void StoreTill(ListStruct* terminals, TillStruct& till)
{
    terminals->PutRecord(till.Number, &till, 0, 0, !terminals->MemoryOnly && !terminals->DataFile().isEmpty());
}

} // namespace

bool ApplyRPLUpdateFlag(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    int code = 1;
    if (!ParseKeywordField(code, c, "on", "off"))
        return true;
    state.SavedSelectiveMask = code == 1 ? 255 : 0;
    if (state.WriteSettings && !state.InRun) {
        SystemSettings().UpdateSwitch = state.SavedSelectiveMask;
        SaveSettingsFile();
    }
    return true;
}

bool ApplyRPLForceUpdate(TRPLMode, FieldCursor, quint16, TRPLFileState& state)
{
    FlagTillsOfType(state.T().Terminals, 0);
    return true;
}

bool ApplyRPLExclusiveUpdate(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    quint32 till = 0;
    if (!ParseUInt32Field(till, c, 99999))
        return false;
    SetExclusiveUpdatesOn(true);
    int code = 1;
    const int value = ParseKeywordField(code, c, "on", "off") && code == 1 ? 1 : 0;
    TillStruct* record = nullptr;
    if (FirstTerminal(state.T().Terminals, till, false, record)) {
        record->Flags[kWordExclusiveUpdate] = value;
        StoreTill(state.T().Terminals, *record);
    }
    return true;
}

bool ApplyRPLClearPending(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    quint32 till = 0;
    quint16 clear = 0;
    if (!ParseUInt32Field(till, c, 99999) || !ParseUInt16Field(clear, c, 2))
        return false;
    TillStruct* record = nullptr;
    if (FirstTerminal(state.T().Terminals, till, clear != 1, record)) {
        ClearTillCounters(*record);
        StoreTill(state.T().Terminals, *record);
    }
    return true;
}

bool ApplyRPLKeyPress(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState&)
{
    if (mode == TRPLMode::Delete) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    quint32 till = 0;
    quint16 key = 0, priority = 1;
    if (!ParseUInt32Field(till, c, 0xFFFF) || !ParseUInt16Field(key, c, 300))
        return false;
    ParseUInt16Field(priority, c, 300);
    KDMStruct entry{};
    if (!FindOnline(quint16(till), entry))
        return false;
    const quint8 payload[3] = {'i', quint8(key & 0xFF), quint8(key >> 8)};
    return PushMsgToQueue(19, 0, 0, quint16(till), 3, payload, &entry, priority, GetSendFlag(quint16(till)));
}

bool ApplyRPLInfoSwitch(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState&)
{
    if (mode == TRPLMode::Delete) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    quint32 till = 0;
    quint16 on = 0;
    if (!ParseUInt32Field(till, c, 0xFFFF) || !ParseUInt16Field(on, c, 1))
        return false;
    KDMStruct entry{};
    if (!FindOnline(quint16(till), entry))
        return false;
    const quint8 payload[4] = {'I', quint8(on), quint8(on), 0};
    return PushMsgToQueue(19, 0, 0, quint16(till), 4, payload, &entry, 1, GetSendFlag(quint16(till)));
}

namespace {

// The text's bytes to one terminal: its port, or each enabled printer port (kind 1-3).
void SendPortText(const TillStruct* record, const KDMStruct& entry, quint16 port, const QByteArray& bytes)
{
    if (port != 0) {
        SendDataInChunks(entry, quint8(port), bytes, 1);
        return;
    }
    if (!record)
        return;
    for (const TillPortEntry& p : record->Ports)
        if (p.Slot != 0 && p.Kind >= 1 && p.Kind <= 3)
            SendDataInChunks(entry, quint8(p.Kind + 1), bytes, 1);
}

} // namespace

bool ApplyRPLPortMessage(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    quint32 till = 0;
    quint16 port = 0;
    QByteArray text;
    if (!ParseUInt32Field(till, c, 99999) || !ParseUInt16Field(port, c, 7) || port == 5 || !ParseTextField(text, c, 800))
        return false;
    ExpandEscapes(text);
    // The escape of a zero byte is a zero byte on the wire.
    const QByteArray bytes = QByteArray(text).replace("\\00", QByteArray(1, '\0'));
    ListStruct* terminals = state.T().Terminals;
    if (till != 0) {
        KDMStruct entry{};
        if (!FindOnline(quint16(till), entry)) {
            WriteAJLRequestLine(quint16(till), 'V', port, QByteArray());
            return false;
        }
        SendPortText(ExistingTerminalRecord(quint16(till)), entry, port, bytes);
        WriteAJLRequestLine(quint16(till), 'V', port, bytes.left(254));
        return true;
    }
    if (!terminals)
        return true;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        const auto* record = reinterpret_cast<const TillStruct*>(r);
        if (record->Number == 0)
            break;
        KDMStruct entry{};
        if (FindOnline(record->Number, entry))
            SendPortText(record, entry, port, bytes);
    }
    return true;
}

bool ApplyRPLButton(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    ButtonStruct entry{};
    quint32 number = 0;
    if (!ParseUInt32Field(number, c, 999999999)) {
        LogRPLLine("Invalid Line Format: #", line);
        return false;
    }
    entry.Number = number;
    if (mode == TRPLMode::Delete) {
        entry.Kind = 999;
    } else {
        QByteArray name;
        quint16 kind = 0xFFFF;
        FieldCursor k = c;
        if (!ParseTextField(name, c, 16)) {
            LogRPLLine("Invalid Line Format: #", line);
            return false;
        }
        StoreText(entry.Name, name);
        k = c;
        if (ParseUInt16Field(kind, k, 4) && kind <= 4) {
            c = k;
            entry.Kind = kind;
            qint32 amount = 0, value = 0;
            quint16 count = 0;
            const bool ok = ParseMoneyField(amount, c, state.CurrencySymbol)
                            && (kind != 0 ? ParseSignedField(value, c, 999999999)
                                          : ParseMoneyField(value, c, state.CurrencySymbol))
                            && ParseUInt16Field(count, c, 0xFFFF);
            if (!ok) {
                LogRPLLine("Invalid Line Format: #", line);
                return false;
            }
            entry.Amount = amount;
            entry.Value = quint32(value);
            entry.Count = count;
        } else {
            entry.Kind = 997;
        }
    }
    if (entry.Kind == 999 || entry.Kind == 997)
        RemoveFileRecord(entry.Number, entry.Kind, 0, state.T().Terminals, nullptr, false);
    // Appended and flushed.
    QFile file(state.File(".cnb"));
    if (!file.open(QIODevice::Append) || file.write(reinterpret_cast<const char*>(&entry), sizeof entry) != sizeof entry
        || !file.flush())
        return false;
    return true;
}

} // namespace bv
