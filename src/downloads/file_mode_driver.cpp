#include "downloads/file_mode_driver.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "intake/sale_copy.h"
#include "downloads/code_file.h"
#include "downloads/downloads.h"
#include "downloads/people_downloads.h"
#include "downloads/prompts.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/system_download.h"
#include "downloads/system_messages.h"
#include "downloads/tax_download.h"
#include "downloads/terminal_download.h"
#include "links/send_fail.h"
#include "links/send_queue.h"
#include "platform/text8.h"

#include <QElapsedTimer>
#include <cstring>

namespace bv {

namespace {

enum Group : quint16 { kKeypadGroup = 1u << 1, kProductGroup = 1u << 2, kMemberGroup = 1u << 3, kOtherGroup = 1u << 4 };

quint16 GroupOf(int kind)
{
    switch (kind) {
    case 6: return kKeypadGroup;
    case 9: case 10: return kProductGroup;
    case 11: return kMemberGroup;
    default: return kOtherGroup;
    }
}

qint16 MinuteWordOf(int kind, const SystemSettingsStruct& s)
{
    switch (GroupOf(kind)) {
    case kKeypadGroup: return s.KeypadUpdateMinute;
    case kProductGroup: return s.ProductUpdateMinute;
    case kMemberGroup: return s.MemberUpdateMinute;
    default: return s.OtherUpdateMinute;
    }
}

QString KindText(int kind)
{
    return kind == 13 ? QStringLiteral("Price level change to") : UpdateCompletionPhrase(kind, false);
}

QString RecordName(const TillStruct& t)
{
    return ReadField(t.Name);
}

void Store(TillStruct& t)
{
    if (Tables().Terminals)
        Tables().Terminals->PutRecord(t.Number, &t, 0, 0, true);
}

// Counters of the type rules: cleared except `keep`, and `set` to 1 first on a full update.
struct TTypeRule {
    std::initializer_list<int> Types;
    int Last;
    std::initializer_list<int> Keep;
    std::initializer_list<int> Set;
};

bool Contains(std::initializer_list<int> list, int v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

void AllIds(void* list)
{
    SetPendingAll(list);
}

} // namespace

bool IsUpdateMinute(qint16 minuteWord, const QTime& now)
{
    return minuteWord < 0 || minuteWord == now.hour() * 60 + now.minute();
}

TFileModeDriver::TFileModeDriver(TDownloads& owner, ISendPath& path) : owner_(owner), path_(path) {}

qint64 TFileModeDriver::ClockNow() const
{
    if (Clock)
        return Clock();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

bool TFileModeDriver::HasSelectedUpdates(const TillStruct& t, quint16 mask)
{
    if (mask & kOtherGroup)
        for (int k : {0, 18, 1, 2, 5, 7, 8, 12})
            if (t.Flags[k] != 0)
                return true;
    return ((mask & kKeypadGroup) && t.Flags[6] != 0) ||
           ((mask & kProductGroup) && (t.Flags[9] != 0 || t.Flags[10] != 0)) ||
           ((mask & kMemberGroup) && t.Flags[11] != 0);
}

bool TFileModeDriver::HasPendingSelectedUpdates(const TillStruct& t, quint16 mask)
{
    if ((mask & kOtherGroup) && t.Flags[18] != 0)
        return true;
    if (mask & kOtherGroup)
        for (int k : {0, 1, 2, 5, 7, 8, 12, 4})
            if (t.Flags[k] == 1)
                return true;
    return ((mask & kKeypadGroup) && t.Flags[6] == 1) ||
           ((mask & kProductGroup) && (t.Flags[9] == 1 || t.Flags[10] == 1)) ||
           ((mask & kMemberGroup) && t.Flags[11] == 1);
}

bool TFileModeDriver::AnyTerminalExclusive()
{
    const ListStruct* table = Tables().Terminals;
    if (!table)
        return false;
    for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
        const auto* t = reinterpret_cast<const TillStruct*>(r);
        if (t->Number == 0)
            break;
        if (t->Flags[kWordExclusiveUpdate] != 0)
            return true;
    }
    return false;
}

void TFileModeDriver::LogUnhandled(quint16 till, qint32 kind)
{
    if (unhandledLogged_.insert({till, kind}).second)
        LogActivity(QStringLiteral("No handler for the %1 download, Terminal %2")
                        .arg(kind == 9 ? QStringLiteral("product") : kind == 10 ? QStringLiteral("category")
                                                                                 : QStringLiteral("keypad"))
                        .arg(till));
}

bool TFileModeDriver::Normalise(TillStruct& t)
{
    bool changed = false;
    auto clear = [&](int last, std::initializer_list<int> keep) {
        for (int k = 0; k <= last; ++k)
            if (!Contains(keep, k) && t.Flags[k] != 0) {
                t.Flags[k] = 0;
                changed = true;
            }
    };
    auto set = [&](std::initializer_list<int> kinds) {
        for (int k : kinds) {
            t.Flags[k] = 1;
            changed = true;
        }
    };
    const int type = t.Type;
    if (type == 8) {
        if (t.Flags[kWordForceUpdate] != 0)
            t.Flags[8] = 1;
        clear(21, {8});
        return changed;
    }
    if (type == 12) {
        if (t.MemoryFree > t.MemoryTotal && t.Flags[14] == 0 && t.Flags[1] == 0)
            clear(21, {});
        return changed;
    }
    static const TTypeRule rules[] = {
        {{2}, 21, {1, 8, 14}, {8}},
        {{13}, 21, {1, 7, 8, 14}, {8, 7}},
        {{253}, 24, {8, 9, 10}, {8, 9, 10}},
        {{11}, 21, {1, 5, 8, 14}, {8, 5}},
        {{10}, 21, {0, 1, 5, 6, 8, 14}, {5, 8, 6, 0}},
        {{16, 18}, 21, {8, 12}, {8, 12, 22}},
    };
    for (const TTypeRule& rule : rules) {
        if (!Contains(rule.Types, type))
            continue;
        if (t.Flags[kWordForceUpdate] != 0) {
            set(rule.Set);
            if (type == 253)
                AllIds(t.PendingPLUs);
        }
        clear(rule.Last, rule.Keep);
        break;
    }
    return changed;
}

void TFileModeDriver::CheckDeliveries(TillStruct& t, bool& changed)
{
    const qint64 now = ClockNow();
    for (auto it = deliveryDue_.lower_bound({t.Number, 0}); it != deliveryDue_.end() && it->first.first == t.Number;) {
        const qint32 kind = it->first.second;
        if (t.Flags[kind] < 2) {
            it = deliveryDue_.erase(it);
            continue;
        }
        if (now < it->second) {
            ++it;
            continue;
        }
        t.Flags[kind] = 1;
        changed = true;
        LogActivity(QStringLiteral("No delivery report of %1 %2; it goes again")
                        .arg(KindText(kind), TillDisplayName(&t, t.Number)),
                    0, 0, 1, 1);
        it = deliveryDue_.erase(it);
    }
}

bool TFileModeDriver::SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started)
{
    started = false;
    TillStruct* stored = ExistingTerminalRecord(till);
    if (!stored || busy_.count(till))
        return false;
    TillStruct& t = *stored;
    // 1. Eligibility.
    if (!(entry.PortNum >= 0 && entry.PortNum < 12) && t.Type != 253)
        return false;
    const SystemSettingsStruct& settings = SystemSettings();
    const quint16 mask = settings.UpdateSwitch;
    const qint64 clock = ClockNow();
    if (!marksSet_) {
        marksSet_ = true;
        logMark_ = boxMark_ = locationMark_ = clock;
    }
    bool changed = false;
    CheckDeliveries(t, changed);
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    const QString display = TillDisplayName(&t, till);
    TRecordSender out(path_, till, entry, 0, t.Type);

    const AreaStruct* stored_area =
        t.LocationID > 0 && Tables().Areas ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(t.LocationID), Tables().Areas))
                                           : nullptr;
    AreaStruct location{};
    InitLocationRecord(location);
    if (stored_area && stored_area->ID != 0)
        std::memcpy(&location, stored_area, sizeof location);
    else
        location.ID = 0;
    const PriceLevelList levels = LocationPriceLevels(location.ID != 0 ? &location : nullptr);

    auto finish = [&](bool again) {
        if (changed)
            Store(t);
        return again;
    };

    // 2. Time synchronisation; a refused message keeps the stored date, so it goes again.
    const QDate today = now.date();
    if (t.Type != 253 && (t.TimeSyncDate[0] != today.day() || t.TimeSyncDate[1] != today.month() ||
                          t.TimeSyncDate[2] != today.year())) {
        if (SendTimeSync(out, now, location.TimeOffset)) {
            t.TimeSyncDate[0] = quint16(today.day());
            t.TimeSyncDate[1] = quint16(today.month());
            t.TimeSyncDate[2] = quint16(today.year());
            changed = true;
            LogActivity(QStringLiteral("Time synchronisation, %1").arg(display), 0, 0, 1, 1);
        }
    }
    // 3. Exclusive hold.
    const bool held = ExclusiveUpdatesOn()
                          ? AnyTerminalExclusive() && t.Flags[kWordExclusiveUpdate] == 0
                          : settings.ExclusiveUpdateTerminal != 0 && settings.ExclusiveUpdateTerminal != till;
    if (held) {
        if (HasPendingSelectedUpdates(t, mask)) {
            if (clock >= logMark_) {
                LogActivity(QStringLiteral("Active Terminal(s) pending updates!"), 0, 0, 1, 1);
                logMark_ = clock + 900000;
            }
            if (clock >= boxMark_) {
                boxMark_ = clock + 28800000;
                // Never a modal box from the timer.
                LogActivity(TranslateText(QStringLiteral("Active Terminal(s) pending updates")), 1, 0, 1, 0);
            }
        }
        return finish(false);
    }
    // 4. Type normalisation.
    changed |= Normalise(t);
    bool go = true;
    const QTime time = now.time();
    auto selected = [&](int kind) {
        const auto retry = retryAt_.find({till, kind});
        if (retry != retryAt_.end() && clock < retry->second)
            return false;
        return (mask & GroupOf(kind)) && go && t.Flags[kind] == 1 && IsUpdateMinute(MinuteWordOf(kind, settings), time);
    };
    // 5. Full update.
    if (t.Flags[kWordForceUpdate] != 0) {
        t.Flags[kWordForceUpdate] = 0;
        for (int k : {12, 10, 9, 8, 7, 6, 5, 21, 11, 4, 3, 2, 0})
            t.Flags[k] = 1;
        AllIds(t.PendingPLUs);
        AllIds(t.PendingMembers);
        AllIds(t.PendingClerks);
        changed = true;
    }
    // 6. The keypad of a terminal without a location.
    if (t.LocationID == 0 && selected(6))
        LogUnhandled(till, 6);
    // 7. Location hold.
    if (t.LocationID == 0 && t.Type != 2 && t.Type != 8 && t.Type != 253) {
        if (HasPendingSelectedUpdates(t, mask) && clock >= locationMark_) {
            if (int(cursor) == firstLogged_) {
                locationMark_ = clock + 60000;
                firstLogged_ = -1;
                return finish(false);
            }
            if (firstLogged_ < 0)
                firstLogged_ = cursor;
            LogActivity(QStringLiteral("%1 pending updates. Location not assigned!").arg(RecordName(t)), 0, 0, 1, 1);
        }
        return finish(false);
    }
    // 8. Code reset.
    if (t.Flags[14] == 1) {
        if (NoRAMUpdates && NoRAMUpdates()) {
            LogActivity(QStringLiteral("No RAM Reset Msg to terminal %1, No RAM Updates is active").arg(till), 0, 0, 1, 1);
            t.Flags[14] = 0;
            changed = true;
            return finish(true);
        }
        t.Version = 0;
        t.Revision = 0;
        changed = true;
        if (SendCodeReset(out)) {
            t.Flags[14] = 2;
            return finish(true);
        }
        return finish(false);
    }
    // 9. Code upgrade.
    if (selected(1)) {
        if (!HasKeypadType(t.Type)) {
            t.Flags[1] = 0;
            changed = true;
        } else if (NoRAMUpdates && NoRAMUpdates()) {
            LogActivity(QStringLiteral("ERROR: No Code upgrade to %1, allow RAM code upgrades is disabled").arg(till),
                        0, 0, 1, 1);
            t.Flags[1] = 0;
            changed = true;
            return finish(true);
        } else {
            if (TSendQueue* queue = SendQueue())
                queue->DeviceDeQueue(entry.PortNum, entry, 1);
            for (int k = 0; k <= 24; ++k)
                if (k != 1)
                    t.Flags[k] = 0;
            changed = true;
            go = false;
            if (SendCodeUpgradeStart(out, 1)) {
                t.CodeDownloadRequest = 1;
                t.Flags[1] = 2;
                t.ButtonCounter = 0;
                return finish(true);
            }
            t.Flags[1] = 0;
            LogActivity(QStringLiteral("ERROR: No Code upgrade to %1").arg(RecordName(t)), 0, 0, 1, 1);
        }
    }
    // 10. Sales.
    if (t.Flags[15] != 0) {
        SendResetTerminalData(out);
        t.Flags[15] = 0;
        changed = true;
        return finish(true);
    }
    // 11. Reset flags.
    const bool allWasSet = t.Flags[kWordAllProducts] == 1;
    bool reset = false;
    const bool noResets = NoResetTills && NoResetTills();
    auto resetFlags = [&] {
        if (noResets || !SendResetFlags(out, levels[0]))
            return false;
        if (IsPrinterTillType(t.Type)) {
            std::memset(t.GraphicList, 0, sizeof t.GraphicList);
            t.NextGraphicSlot = 1;
            t.Flags[6] = 1;
        }
        LogActivity(QStringLiteral("Reset PLU, PLV %1, Terminal %2").arg(levels[0]).arg(till));
        return true;
    };
    if (t.Flags[kWordProductReset] != 0) {
        LogActivity(QStringLiteral("p_reset_f flag set"));
        if (resetFlags()) {
            t.Flags[kWordProductReset] = 0;
            t.Flags[kWordAllProducts] = 1;
            reset = true;
        }
    } else if (allWasSet) {
        LogActivity(QStringLiteral("all_f flag set"));
        if (resetFlags()) {
            t.Flags[kWordProductReset] = 0;
            reset = true;
        }
    }
    if (reset) {
        for (int k : {5, 4, 3, 10, 6, 9, 12, 11})
            t.Flags[k] = 1;
        AllIds(t.PendingPLUs);
        AllIds(t.PendingClerks);
        AllIds(t.PendingMembers);
        changed = true;
    }
    // 12-25. The due downloads, in order, as one job.
    TDownloadJob job;
    job.Till = till;
    job.Route = entry;
    job.Flag = t.Type;
    const TPortLimit port = PortLimitOf(entry);
    const bool all = t.Flags[kWordAllProducts] == 1;
    auto dropTagged = [&](qint32 tag) {
        if (all)
            if (TSendQueue* queue = SendQueue())
                queue->DeviceTagDeQueue(entry.PortNum, tag, entry, 1);
    };
    auto step = [](qint32 kind, const char* name, std::function<bool(TRecordSender&, TJobResult&)> build) {
        TDownloadStep s;
        s.Kind = kind;
        s.Name = QLatin1String(name);
        s.Build = std::move(build);
        return s;
    };
    auto people = [](qint32 kind, TPeopleResult r, TJobResult& result) {
        if (r == TPeopleResult::NothingToSend)
            result.NothingSent.push_back(kind);
        return r != TPeopleResult::Failed;
    };
    // Terminal: the continue flag is not looked at.
    if ((mask & kOtherGroup) && t.Flags[8] == 1 && IsUpdateMinute(settings.OtherUpdateMinute, time)) {
        if (t.Type == 253 || t.Type == 13) {
            if (KMSendTills && KMSendTills(till))
                LogActivity(QStringLiteral("Terminal update to %1").arg(display), 0, 0, 1, 1);
            else if (!KMSendTills)
                LogActivity(QStringLiteral("No handler for the kitchen-monitor terminal list, Terminal %1").arg(till));
            t.Flags[8] = 0;
            changed = true;
        } else {
            TTerminalInput in;
            in.Record = t;
            if (location.ID != 0)
                in.Location = location;
            in.Targets = FileTargetPorts(t);
            job.Steps.push_back(step(8, "terminal", [in = std::move(in)](TRecordSender& o, TJobResult& r) {
                return SendTerminalUpdate(o, in, r.Log);
            }));
        }
    }
    if (selected(13)) {
        const qint32 level = t.ScheduledPriceLevel;
        if (!IsPriceLevelAllowed(location.ID != 0 ? &location : nullptr, level)) {
            t.Flags[13] = 0;
            changed = true;
        } else {
            job.Steps.push_back(step(13, "price level", [level, levels, till](TRecordSender& o, TJobResult& r) {
                if (!SendPriceLevelChange(o, level, levels))
                    return false;
                r.Apply.push_back([till, level] {
                    if (TillStruct* rec = ExistingTerminalRecord(till)) {
                        rec->PriceLevel = quint8(level);
                        Store(*rec);
                    }
                });
                return true;
            }));
        }
    }
    if (selected(5)) {
        TLocationSettingsInput in;
        if (!owner_.MakeFileLocationInput(till, quint16(t.LocationID), in)) {
            in.Terminal = till;
            in.Location = location;
            in.PriceLevels = levels;
            in.Options = TSiteOptions::FileMode(settings);
            in.Facts = FileTerminalFacts(till);
        }
        in.TerminalType = t.Type;
        in.TerminalName = QByteArray(t.Name, qsizetype(qstrnlen(t.Name, sizeof t.Name)));
        in.Version = t.Version;
        job.Steps.push_back(owner_.LocationSettingsStep(std::move(in)));
    }
    if (selected(0)) {
        TPromptInput in;
        in.TerminalType = t.Type;
        in.Location = location;
        in.Port = port;
        in.Table = ReadTerminalTextTable();
        in.HasLocation = location.ID != 0;
        job.Steps.push_back(TDownloads::PromptStep(std::move(in)));
    }
    if (selected(7)) {
        TSystemInput in;
        in.Options = TSiteOptions::FileMode(settings);
        in.Location = location;
        in.Version = t.Version;
        in.TerminalType = t.Type;
        in.PriceLevels = levels;
        in.Discounts = FileDiscounts();
        in.Fonts = FileTerminalFonts();
        in.ExtraMessages = FileExtraMessages();
        in.Now = now;
        job.Steps.push_back(step(7, "system", [in = std::move(in)](TRecordSender& o, TJobResult&) {
            return SendSystemUpdate(o, in);
        }));
    }
    for (int kind : {9, 10})
        if (selected(kind))
            LogUnhandled(till, kind);
    if (selected(4)) {
        customers_ = FileCustomers(customers_);
        TBlackListInput in{owner_.LocalStore, customers_, port};
        job.Steps.push_back(step(4, "wristband", [in = std::move(in), people](TRecordSender& o, TJobResult& r) {
            TBlackListInput copy = in;
            copy.LocalStore = ThreadStoreConnection(in.LocalStore);
            return people(4, SendTagBandBlackList(o, copy, r.Log), r);
        }));
    }
    if (t.Flags[3] != 0) {
        t.Flags[3] = 0;
        changed = true;
    }
    if (selected(2)) {
        TTaxInput in{FileTaxes(), t.Version, levels};
        job.Steps.push_back(step(2, "tax", [in](TRecordSender& o, TJobResult&) { return SendTaxUpdate(o, in); }));
    }
    if (selected(12)) {
        dropTagged(12);
        TClerkInput in;
        in.Record = t;
        in.Location = location;
        in.TypeValues = FileClerkTypeValues();
        in.NoResetTills = noResets;
        in.Port = port;
        in.LocalStore = owner_.LocalStore;
        job.Steps.push_back(step(12, "clerk", [in = std::move(in), people](TRecordSender& o, TJobResult& r) {
            TClerkInput copy = in;
            copy.LocalStore = ThreadStoreConnection(in.LocalStore);
            return people(12, SendClerkUpdate(o, std::move(copy), r.Log), r);
        }));
    }
    if (selected(11)) {
        dropTagged(11);
        TMemberInput in;
        in.Record = t;
        in.Location = location;
        in.PriceLevels = levels;
        in.SettingsMemberMode = settings.MemberDataMode;
        customers_ = FileCustomers(customers_);
        in.Customers = customers_;
        in.NoResetTills = noResets;
        in.Port = port;
        job.Steps.push_back(step(11, "member", [in = std::move(in), people](TRecordSender& o, TJobResult& r) {
            return people(11, SendMemberUpdate(o, in), r);
        }));
    }
    for (int kind : {16, 6})
        if (selected(kind) && !(kind == 6 && t.LocationID == 0))
            LogUnhandled(till, kind);
    // 26. The final block.
    if (t.Flags[kWordAllProducts] == 1) {
        LogActivity(QStringLiteral("Increment all_f flag, Terminal %1").arg(till));
        t.Flags[kWordAllProducts] = 2;
        changed = true;
    }
    if (!job.Steps.empty()) {
        std::vector<qint32> kinds;
        for (const TDownloadStep& s : job.Steps) {
            kinds.push_back(s.Kind);
            t.Flags[s.Kind] = 2;
        }
        changed = true;
        busy_.insert(till);
        jobKinds_[till] = kinds;
        started = true;
        job.Source = kDriverJob;
        owner_.Worker().Submit(std::move(job));
    }
    return finish(false);
}

void TFileModeDriver::JobFinished(const TJobResult& result)
{
    const quint16 till = result.Till;
    busy_.erase(till);
    const std::vector<qint32> kinds = jobKinds_[till];
    jobKinds_.erase(till);
    TillStruct* t = ExistingTerminalRecord(till);
    if (!t)
        return;
    const qint64 due = ClockNow() + DeliveryTimeoutMs;
    for (qint32 kind : result.Done) {
        failLogged_.erase({till, kind});
        retryAt_.erase({till, kind});
        if (std::find(result.NothingSent.begin(), result.NothingSent.end(), kind) != result.NothingSent.end()) {
            if (t->Flags[kind] >= 2)
                t->Flags[kind] = 0;
            if (kind == 11)
                std::memset(t->PendingMembers, 0, sizeof t->PendingMembers);
        } else if (t->Flags[kind] >= 2) {
            deliveryDue_[{till, kind}] = due;
        }
    }
    bool after = false;
    for (qint32 kind : kinds) {
        if (kind == result.FailedKind) {
            after = true;
            retryAt_[{till, kind}] = ClockNow() + RetryDelayMs;
            if (failLogged_.insert({till, kind}).second)
                LogActivity(QString::fromLatin1(kind == 0 || kind == 7 ? "Fail: %1 %2" : "Fail:%1 %2")
                                .arg(KindText(kind), RecordName(*t)),
                            0, 0, 1, 1);
        }
        if (after && t->Flags[kind] >= 2)
            t->Flags[kind] = 1;
    }
    Store(*t);
}

} // namespace bv
