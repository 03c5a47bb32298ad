// Terminal check and update counters of the links host.

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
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
                                                         quint16& locationID, QString& locationName,
                                                         const TCheckOptions& options)
{
    name.clear();
    locationName.clear();
    ITerminalTable* table = terminals_;
    const bool db = IsDatabaseMode();
    TTerminalFields rec;
    if (tillNum != 0 && table->Load(tillNum, rec) && rec.TillNum != 0) {
        name = rec.Name;
        locationID = rec.LocationID;
        if (rec.LocationID != 0)
            locationName = table->LocationName(rec.LocationID);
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
            table->SetTillType(rec, msg[8]);
        if (db) {
            // Only what differs from the till's object is written.
            const quint32 version = static_cast<quint32>(high) * 65536u + low;
            quint32 heldVersion = 0;
            int heldType = 0;
            table->TillFacts(tillNum, heldVersion, heldType);
            CallTillInformationSet(tillNum, {version != heldVersion ? QString::number(version) : QString(),
                                             int(type) != heldType ? QString::number(type) : QString(),
                                             QString::number(rec.TotalMemory), QString::number(rec.AvailMemory), {},
                                             {}, {}, {}});
        }
        if (options.ClearCounter23)
            rec.Counters[23] = 0;
        if (options.ResetFlags) {
            if (rec.Type == 12 && rec.AvailMemory > rec.TotalMemory) {
                LogShown(QStringLiteral("Corlund requires code upgrade!, %1").arg(rec.Name));
            } else {
                ResetTillFlags(rec);
                if (db) {
                    CallSetTillUpdate2(tillNum, 29, QString(), options.Priority);
                    RequestPendingTillUpdates();
                }
            }
        }
        table->Store(rec);
        return rec;
    }

    if (tillNum == 0 || !msg)
        return std::nullopt;
    if (msg[8] == 0)
        msg[8] = 1;
    const quint8 type = tillNum >= 2000 && tillNum <= 2019 && msg[8] == 5 ? 6 : msg[8];
    rec = table->Defaults(tillNum);
    table->SetTillType(rec, type);
    name = rec.Name;
    locationID = rec.LocationID;
    rec.FirmwareLow = Word(msg, 1);
    rec.FirmwareHigh = Word(msg, 9);
    rec.TotalMemory = Word(msg, 3);
    rec.AvailMemory = Word(msg, 5);
    if (db)
        CallTillInformationSet(
            tillNum, {QString::number(static_cast<quint32>(rec.FirmwareHigh) * 65536u + rec.FirmwareLow),
                      QString::number(type), QString::number(rec.TotalMemory), QString::number(rec.AvailMemory), {},
                      {}, {}, {}});
    table->Store(rec);
    LogActivity(QStringLiteral(">Terminal #%1 \"%2\" added").arg(tillNum).arg(rec.Name));
    TTerminalFields stored;
    if (!table->Load(tillNum, stored))
        return std::nullopt;
    return stored;
}

void TLinksHost::ResetTillFlags(TTerminalFields& rec)
{
    rec.ListWord = 0;
    rec.Snoop = 0;
    if (IsPrinterTillType(rec.Type)) {
        if (!IsDatabaseMode())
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
    if (terminals_->Load(tillNum, rec) && SyncUpdateFlags(&rec))
        terminals_->Store(rec);
}

bool TLinksHost::StartPendingCodeDownload(TTerminalFields& rec)
{
    if (rec.PendingCodeID == 0)
        return false;
    KDMStruct entry;
    if (!tillsOnline_.Find(rec.TillNum, entry))
        return false;
    IRequestServices* requests = services_.Requests;
    if (!requests || !requests->ServesCodeDownloads()) {
        LogNoHandler("code download", rec.TillNum);
        return false;
    }
    const qint32 codeID = rec.PendingCodeID;
    if (IsDatabaseMode()) {
        rec.PendingCodeID = 0;
        requests->StartCodeDownload(codeID, rec.TillNum, entry);
    } else {
        sends_.DeviceDeQueue(entry.PortNum, entry, 1);
        for (int k = 0; k < kUpdateCounters; ++k)
            if (k != 1)
                rec.Counters[k] = 0;
        rec.PendingCodeID = 0;
        requests->StartCodeDownload(0, rec.TillNum, entry);
    }
    terminals_->Store(rec);
    return true;
}

} // namespace bv
