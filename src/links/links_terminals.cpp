// Terminal check, update counters and boot reports of the links host.

#include "core/activity_log.h"
#include "links/link_log.h"
#include "links/links_host.h"

namespace bv {

namespace {

quint16 Word(const quint8* msg, int at)
{
    return static_cast<quint16>(msg[at] | (msg[at + 1] << 8));
}

} // namespace

std::optional<TTerminalFields> TLinksHost::CheckTerminal(quint16 tillNum, quint8* msg, QString& name,
                                                         quint16& locationID, QString& locationName, bool resetFlags,
                                                         bool clearCounter23, bool priority)
{
    name.clear();
    locationName.clear();
    if (!Terminals)
        return std::nullopt;
    const bool db = DatabaseMode();
    TTerminalFields rec;
    if (tillNum != 0 && Terminals->Load(tillNum, rec) && rec.TillNum != 0) {
        name = rec.Name;
        locationID = rec.LocationID;
        if (rec.LocationID != 0)
            locationName = Terminals->LocationName(rec.LocationID);
        if (!msg)
            return rec;

        const quint16 low = Word(msg, 1);
        const quint16 high = Word(msg, 9);
        if (((rec.FirmwareLow != 0 && rec.FirmwareLow != low) || (rec.FirmwareHigh != 0 && rec.FirmwareHigh != high)) &&
            !db && HasKeypadType(rec.Type))
            LogShown(QStringLiteral("%1: %2 %3!").arg(QStringLiteral("Warning"), rec.Name,
                                                      QStringLiteral("Firmware mismatch")));
        rec.FirmwareLow = low;
        rec.FirmwareHigh = high;
        rec.TotalMemory = Word(msg, 3);
        rec.AvailMemory = Word(msg, 5);
        quint8 type = msg[8];
        if (tillNum >= 2000 && tillNum <= 2019 && msg[8] == 5)
            type = 6; // counts as 6; the record keeps its type
        else if (msg[8] != rec.Type)
            Terminals->SetTillType(rec, msg[8]);
        if (db && Services.TillInformationSet)
            Services.TillInformationSet(tillNum, {QString::number(static_cast<quint32>(high) * 65536u + low),
                                                  QString::number(type), QString::number(rec.TotalMemory),
                                                  QString::number(rec.AvailMemory), {}, {}, {}, {}});
        if (clearCounter23)
            rec.Counters[23] = 0;
        if (resetFlags) {
            if (rec.Type == 12 && rec.AvailMemory > rec.TotalMemory) {
                LogShown(QStringLiteral("Corlund requires code upgrade!, %1").arg(rec.Name));
            } else {
                ResetTillFlags(rec);
                if (db) {
                    if (Services.SetTillUpdate2)
                        Services.SetTillUpdate2(tillNum, 29, QString(), priority);
                    if (Services.RequestPendingTillUpdates)
                        Services.RequestPendingTillUpdates();
                }
            }
        }
        Terminals->Store(rec);
        return rec;
    }

    if (tillNum == 0 || !msg)
        return std::nullopt;
    if (msg[8] == 0)
        msg[8] = 1;
    const quint8 type = tillNum >= 2000 && tillNum <= 2019 && msg[8] == 5 ? 6 : msg[8];
    rec = Terminals->Defaults(tillNum);
    Terminals->SetTillType(rec, type);
    name = rec.Name;
    locationID = rec.LocationID;
    rec.FirmwareLow = Word(msg, 1);
    rec.FirmwareHigh = Word(msg, 9);
    rec.TotalMemory = Word(msg, 3);
    rec.AvailMemory = Word(msg, 5);
    if (db && Services.TillInformationSet)
        Services.TillInformationSet(
            tillNum, {QString::number(static_cast<quint32>(rec.FirmwareHigh) * 65536u + rec.FirmwareLow),
                      QString::number(type), QString::number(rec.TotalMemory), QString::number(rec.AvailMemory), {},
                      {}, {}, {}});
    Terminals->Store(rec);
    LogActivity(QStringLiteral(">Terminal #%1 \"%2\" added").arg(tillNum).arg(rec.Name));
    TTerminalFields stored;
    if (!Terminals->Load(tillNum, stored))
        return std::nullopt;
    return stored;
}

void TLinksHost::ResetTillFlags(TTerminalFields& rec)
{
    rec.ListWord = 0;
    rec.Snoop = 0;
    if (IsPrinterTillType(rec.Type)) {
        if (!DatabaseMode())
            rec.Pages.fill(0);
        rec.PageFlag = 1;
    }
    for (int k = 0; k <= 15; ++k)
        if (k != 1 && k != 14)
            rec.Counters[k] = 1;
    LogActivity(QStringLiteral("ResetTillFlags - all_f, Terminal %1").arg(rec.TillNum));
    rec.Counters[21] = 1;
    for (auto& list : rec.PendingLists) {
        list.fill(0);
        list[0] = -1;
    }
    rec.Counters[23] = 0;
}

bool TLinksHost::SyncUpdateFlags(TTerminalFields* rec)
{
    if (!rec)
        return false;
    bool changed = false;
    if (rec->Type == 10) {
        ResetTillFlags(*rec);
        changed = true;
    }
    for (int k = 0; k <= 16; ++k) {
        qint32& c = rec->Counters[k];
        if (k == 14) {
            changed |= c != 0;
            c = 0;
        } else if (k != 1 && c > 1) {
            LogActivity(QStringLiteral("Synch Update Flag %1 - Count %2, Terminal %3").arg(k).arg(c).arg(rec->TillNum));
            c = 1;
            changed = true;
        }
    }
    if (rec->Counters[9] > 0 && rec->Counters[21] > 1) {
        LogActivity(QStringLiteral("Synch Update Flag %1 - Count %2, Terminal %3")
                        .arg(21)
                        .arg(rec->Counters[21])
                        .arg(rec->TillNum));
        rec->Counters[21] = 1;
        changed = true;
    }
    return changed;
}

void TLinksHost::SyncTerminalUpdateFlags(quint16 tillNum)
{
    TTerminalFields rec;
    if (Terminals && Terminals->Load(tillNum, rec) && SyncUpdateFlags(&rec))
        Terminals->Store(rec);
}

bool TLinksHost::StartPendingCodeDownload(TTerminalFields& rec)
{
    if (rec.PendingCodeID == 0)
        return false;
    KDMStruct entry;
    if (!TillsOnline.Find(rec.TillNum, entry))
        return false;
    if (!Services.StartCodeDownload) {
        LogActivity(QStringLiteral("No handler for code download, Terminal %1").arg(rec.TillNum));
        return false;
    }
    const qint32 codeID = rec.PendingCodeID;
    if (DatabaseMode()) {
        rec.PendingCodeID = 0;
        Services.StartCodeDownload(codeID, rec.TillNum, entry);
    } else {
        Sends.DeviceDeQueue(entry.PortNum, entry, 1);
        for (int k = 0; k < kUpdateCounters; ++k)
            if (k != 1)
                rec.Counters[k] = 0;
        rec.PendingCodeID = 0;
        Services.StartCodeDownload(0, rec.TillNum, entry);
    }
    Terminals->Store(rec);
    return true;
}

// Version 'R', power up 'T', cold boot 'U' and 192.
bool TLinksHost::BootReport(Process_Struct& r)
{
    if (r.Length < 11)
        r.Msg[9] = r.Msg[10] = 0;
    if (r.Length < 12)
        std::memset(r.Msg + 11, 0, 8);
    const quint16 terminal = r.Terminal();
    QString name, locationName;
    quint16 locationID = 0;
    auto firmware = [&](quint16 low, quint16 high) {
        return Terminals ? Terminals->FirmwareText(low, high) : QString();
    };

    switch (r.Msg[0]) {
    case 'R':
        CheckTerminal(terminal, r.Msg, name, locationID, locationName, false, false, true);
        return true;
    case 'T': {
        auto rec = CheckTerminal(terminal, r.Msg, name, locationID, locationName, false, true, true);
        if (!rec)
            return true;
        SyncTerminalUpdateFlags(terminal);
        LogShown(QStringLiteral("%1 %2 (v%3)").arg(QStringLiteral("power up"), name, firmware(r.Word(1), r.Word(9))));
        TTerminalFields current;
        if (Terminals->Load(terminal, current))
            StartPendingCodeDownload(current);
        return true;
    }
    case 'U': {
        TTerminalFields rec;
        std::optional<TTerminalFields> checked;
        if (Terminals && Terminals->Load(terminal, rec) && rec.TillNum != 0) {
            rec.LastSale = 0;
            rec.FirmwareLow = r.Word(1);
            rec.FirmwareHigh = r.Word(9);
            Terminals->Store(rec);
            const bool started = StartPendingCodeDownload(rec);
            checked = CheckTerminal(terminal, r.Msg, name, locationID, locationName, !started, true, true);
        } else {
            checked = CheckTerminal(terminal, r.Msg, name, locationID, locationName, true, true, true);
        }
        if (checked && Services.InsertBootLog)
            Services.InsertBootLog(terminal, 0);
        SyncTerminalUpdateFlags(terminal);
        if (checked)
            LogShown(QStringLiteral("%1 %2 (v%3)")
                         .arg(QStringLiteral("cold boot"), name,
                              firmware(checked->FirmwareLow, checked->FirmwareHigh)));
        else
            LogShown(QStringLiteral("%1 %2").arg(QStringLiteral("cold boot"), name));
        return true;
    }
    default: { // 192
        TTerminalFields rec;
        const bool found = Terminals && Terminals->Load(terminal, rec) && rec.TillNum != 0;
        if (found) {
            rec.Counters[14] = 0;
            rec.LastSale = 0;
            if (Services.InsertBootLog)
                Services.InsertBootLog(terminal, 1);
        } else {
            rec = TTerminalFields{}; // nothing known but the reported words
            rec.TillNum = terminal;
            rec.Name.clear();
        }
        rec.FirmwareLow = r.Word(1);
        rec.FirmwareHigh = r.Word(9);
        if (found)
            Terminals->Store(rec);
        const QString text = QStringLiteral("%1 %2 (v%3)")
                                 .arg(QStringLiteral("cold boot"))
                                 .arg(static_cast<quint32>(r.TillID))
                                 .arg(firmware(rec.FirmwareLow, rec.FirmwareHigh));
        if (rec.PendingCodeID == 0) {
            if (Services.KMTillNotify)
                Services.KMTillNotify(terminal, rec.LocationID, rec.Type, rec.Name);
            if (rec.Type == 14 && Services.BanquetTillNotify)
                Services.BanquetTillNotify(terminal);
        }
        LogShown(text);
        if (found && Terminals->NeedsCodeUpgrade(rec)) {
            LogShown(QStringLiteral("ERROR: No Code upgrade to ") + TillDisplayName(&rec, terminal));
            CheckTerminal(terminal, r.Msg, name, locationID, locationName, true, true, false);
        } else {
            CheckTerminal(terminal, r.Msg, name, locationID, locationName, true, true, true);
        }
        SyncTerminalUpdateFlags(terminal);
        return true;
    }
    }
}

} // namespace bv
