// Boot and version reports of the dispatcher: 'R', 'T', 'U', 192, and the cold-boot
// answer 161 of the hand-off.

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/till_dispatcher.h"

#include <cstring>

namespace bv {

namespace {

QString BootLine(const QString& who, const QString& firmware)
{
    return QStringLiteral("cold boot %1 (v%2)").arg(who, firmware);
}

} // namespace

void TTillDispatcher::ColdBootAnswer(Process_Struct& r)
{
    if (r.Length < 11)
        r.Msg[9] = r.Msg[10] = 0;
    ITerminalTable& table = *host_.Terminals();
    const quint16 terminal = r.Terminal();
    TTerminalFields rec;
    const bool found = table.Load(terminal, rec) && rec.TillNum != 0;
    if (!found)
        rec = TTerminalFields{};
    rec.FirmwareLow = r.Word(1);
    rec.FirmwareHigh = r.Word(9);
    if (found) {
        rec.Counters[14] = 0;
        rec.LastSale = 0;
        table.Store(rec);
    }
    LogShown(BootLine(QString::number(static_cast<quint32>(r.TillID)),
                      table.FirmwareText(rec.FirmwareLow, rec.FirmwareHigh)));
    if (IsDatabaseMode()) {
        QStringList texts(8);
        texts[0] = QString::number(static_cast<quint32>(rec.FirmwareHigh) * 65536u + rec.FirmwareLow);
        CallTillInformationSet(terminal, texts);
    }
}

// Version 'R', power up 'T', cold boot 'U' and 192.
bool TTillDispatcher::BootReport(Process_Struct& r)
{
    if (r.Length < 11)
        r.Msg[9] = r.Msg[10] = 0;
    if (r.Length < 12)
        std::memset(r.Msg + 11, 0, 8);
    ITerminalTable& table = *host_.Terminals();
    const quint16 terminal = r.Terminal();
    QString name, locationName;
    quint16 locationID = 0;
    auto check = [&](const TCheckOptions& options) {
        return host_.CheckTerminal(terminal, r.Msg, name, locationID, locationName, options);
    };

    switch (r.Msg[0]) {
    case TillMsg::VersionReport:
        check({.Priority = true});
        return true;
    case TillMsg::PowerUp: {
        if (!check({.ClearCounter23 = true, .Priority = true}))
            return true;
        host_.SyncTerminalUpdateFlags(terminal);
        LogShown(QStringLiteral("power up %1 (v%2)").arg(name, table.FirmwareText(r.Word(1), r.Word(9))));
        TTerminalFields current;
        if (table.Load(terminal, current))
            host_.StartPendingCodeDownload(current);
        return true;
    }
    case TillMsg::ColdBoot: {
        TTerminalFields rec;
        std::optional<TTerminalFields> checked;
        if (table.Load(terminal, rec) && rec.TillNum != 0) {
            rec.LastSale = 0;
            rec.FirmwareLow = r.Word(1);
            rec.FirmwareHigh = r.Word(9);
            table.Store(rec);
            const bool started = host_.StartPendingCodeDownload(rec);
            checked = check({.ResetFlags = !started, .ClearCounter23 = true, .Priority = true});
        } else {
            checked = check({.ResetFlags = true, .ClearCounter23 = true, .Priority = true});
        }
        if (checked)
            CallService(host_.Services().BootLog, "boot log", r, [&](IBootLog& b) { b.InsertBootLog(terminal, 0); });
        host_.SyncTerminalUpdateFlags(terminal);
        if (checked)
            LogShown(BootLine(name, table.FirmwareText(checked->FirmwareLow, checked->FirmwareHigh)));
        else
            LogShown(QStringLiteral("cold boot %1").arg(name));
        return true;
    }
    default:
        ColdBootNotify(r);
        return true;
    }
}

// 192: a cold boot that also tells the kitchen-monitor and banquet libraries.
void TTillDispatcher::ColdBootNotify(Process_Struct& r)
{
    ITerminalTable& table = *host_.Terminals();
    const quint16 terminal = r.Terminal();
    QString name, locationName;
    quint16 locationID = 0;
    TTerminalFields rec;
    const bool found = table.Load(terminal, rec) && rec.TillNum != 0;
    const bool db = IsDatabaseMode();
    if (found) {
        if (db)
            table.ReloadFromDatabase(terminal, rec);
        rec.Counters[14] = 0;
        rec.LastSale = 0;
        CallService(host_.Services().BootLog, "boot log", r, [&](IBootLog& b) { b.InsertBootLog(terminal, 1); });
    } else if (!db || !table.ReloadFromDatabase(terminal, rec)) {
        rec = TTerminalFields{}; // nothing known but the reported words
        rec.TillNum = terminal;
        rec.Name.clear();
    }
    rec.FirmwareLow = r.Word(1);
    rec.FirmwareHigh = r.Word(9);
    if (found)
        table.Store(rec);
    const QString text =
        BootLine(QString::number(static_cast<quint32>(r.TillID)), table.FirmwareText(rec.FirmwareLow, rec.FirmwareHigh));
    if (rec.PendingCodeID == 0) {
        CallService(host_.Services().KitchenMonitor, "kitchen-monitor boot notice", r,
                    [&](IKitchenMonitor& k) { k.TillNotify(terminal, rec.LocationID, rec.Type, rec.Name); });
        if (rec.Type == 14)
            BanquetTillNotify(terminal, true);
    }
    LogShown(text);
    const bool upgrade = found && table.NeedsCodeUpgrade(rec);
    if (upgrade)
        LogShown(QStringLiteral("ERROR: No Code upgrade to ") + TillDisplayName(&rec, terminal));
    host_.CheckTerminal(terminal, r.Msg, name, locationID, locationName,
                        {.ResetFlags = true, .ClearCounter23 = true, .Priority = !upgrade});
    host_.SyncTerminalUpdateFlags(terminal);
}

} // namespace bv
