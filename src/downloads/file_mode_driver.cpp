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
#include "downloads/keypad_download.h"
#include "downloads/keypad_loading.h"
#include "downloads/downloads.h"
#include "downloads/people_downloads.h"
#include "downloads/category_download.h"
#include "downloads/product_download.h"
#include "downloads/table_snapshot.h"
#include "downloads/prompts.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "downloads/system_download.h"
#include "downloads/system_messages.h"
#include "downloads/tax_download.h"
#include "downloads/terminal_download.h"
#include "links/send_fail.h"
#include "links/send_queue.h"
#include "platform/service_registry.h"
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

bool TFileModeDriver::NoRAMUpdates()
{
    const IUpdateSwitches* switches = Services().Get<IUpdateSwitches>();
    return switches && switches->NoRAMUpdates();
}

bool TFileModeDriver::NoResetTills()
{
    const IUpdateSwitches* switches = Services().Get<IUpdateSwitches>();
    return switches && switches->NoTerminalResets();
}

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

void TFileModeDriver::LogUnhandled(quint16 till, qint32 kind, const char* what)
{
    if (unhandledLogged_.insert({till, kind}).second)
        LogActivity(QStringLiteral("No handler for the %1 download, Terminal %2").arg(QLatin1String(what)).arg(till));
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

// What the steps of one visit to a till share.
struct TFileModeDriver::TVisit {
    TVisit(TillStruct& record, const KDMStruct& route, quint16 number, quint16 at, ISendPath& path)
        : t(record), entry(route), till(number), cursor(at), settings(SystemSettings()), mask(settings.UpdateSwitch),
          out(path, number, route, 0, record.Type)
    {
    }
    TillStruct& t;
    const KDMStruct& entry;
    const quint16 till;
    const quint16 cursor;
    const SystemSettingsStruct& settings;
    const quint16 mask;
    TRecordSender out;
    qint64 clock = 0;
    QDateTime now;
    QString display;
    AreaStruct location{};
    PriceLevelList levels;
    bool changed = false; // the terminal record is written back at the end
    bool go = true;       // cleared by a code upgrade: nothing else this visit
    bool noResets = false;
};

namespace {

TDownloadStep Step(qint32 kind, const char* name, std::function<bool(TRecordSender&, TJobResult&)> build)
{
    TDownloadStep s;
    s.Kind = kind;
    s.Name = QLatin1String(name);
    s.Build = std::move(build);
    return s;
}

// A people download that had nothing to send clears its kind; only a failure fails the step.
bool PeopleSent(qint32 kind, TPeopleResult r, TJobResult& result)
{
    if (r == TPeopleResult::NothingToSend)
        result.NothingSent.push_back(kind);
    return r != TPeopleResult::Failed;
}

} // namespace

bool TFileModeDriver::SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started)
{
    started = false;
    TillStruct* stored = ExistingTerminalRecord(till);
    if (!stored || busy_.count(till))
        return false;
    // 1. Eligibility.
    if (!(entry.PortNum >= 0 && entry.PortNum < 12) && stored->Type != 253)
        return false;
    TVisit v(*stored, entry, till, cursor, path_);
    v.clock = ClockNow();
    if (!marksSet_) {
        marksSet_ = true;
        logMark_ = boxMark_ = locationMark_ = v.clock;
    }
    CheckDeliveries(v.t, v.changed);
    v.now = Now ? Now() : QDateTime::currentDateTime();
    v.display = TillDisplayName(&v.t, till);
    ReadLocation(v);
    const bool again = Visit(v, started);
    if (v.changed)
        Store(v.t);
    return again;
}

void TFileModeDriver::ReadLocation(TVisit& v)
{
    const TillStruct& t = v.t;
    const AreaStruct* stored =
        t.LocationID > 0 && Tables().Areas ? reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(t.LocationID), Tables().Areas))
                                           : nullptr;
    InitLocationRecord(v.location);
    if (stored && stored->ID != 0)
        std::memcpy(&v.location, stored, sizeof v.location);
    else
        v.location.ID = 0;
    v.levels = LocationPriceLevels(v.location.ID != 0 ? &v.location : nullptr);
}

bool TFileModeDriver::Visit(TVisit& v, bool& started)
{
    SyncTime(v);
    if (HeldExclusive(v))
        return false;
    // 4. Type normalisation.
    v.changed |= Normalise(v.t);
    ForceFullUpdate(v);
    // 6. The keypad of a terminal without a location.
    if (v.t.LocationID == 0 && Selected(v, 6) && !KeypadWaits(v)) {
        TDownloadJob job;
        job.Till = v.till;
        job.Route = v.entry;
        job.Flag = v.t.Type;
        if (std::optional<TDownloadStep> step = KeypadStep(v.t, v.location, v.entry, 6))
            job.Steps.push_back(std::move(*step));
        StartJob(v, std::move(job), started);
    }
    if (HeldForLocation(v))
        return false;
    if (const std::optional<bool> end = CodeAndSales(v))
        return *end;
    ResetFlags(v);
    // 12-25. The due downloads, in order, as one job.
    TDownloadJob job;
    job.Till = v.till;
    job.Route = v.entry;
    job.Flag = v.t.Type;
    AddSettingsSteps(v, job);
    AddPeopleSteps(v, job);
    StartJob(v, std::move(job), started);
    return false;
}

bool TFileModeDriver::Selected(const TVisit& v, int kind) const
{
    const auto retry = retryAt_.find({v.till, kind});
    if (retry != retryAt_.end() && v.clock < retry->second)
        return false;
    return (v.mask & GroupOf(kind)) && v.go && v.t.Flags[kind] == 1 &&
           IsUpdateMinute(MinuteWordOf(kind, v.settings), v.now.time());
}

// 2. Time synchronisation; a refused message keeps the stored date, so it goes again.
void TFileModeDriver::SyncTime(TVisit& v)
{
    TillStruct& t = v.t;
    const QDate today = v.now.date();
    if (t.Type == 253 ||
        (t.TimeSyncDate[0] == today.day() && t.TimeSyncDate[1] == today.month() && t.TimeSyncDate[2] == today.year()))
        return;
    if (!SendTimeSync(v.out, v.now, v.location.TimeOffset))
        return;
    t.TimeSyncDate[0] = quint16(today.day());
    t.TimeSyncDate[1] = quint16(today.month());
    t.TimeSyncDate[2] = quint16(today.year());
    v.changed = true;
    LogActivity(QStringLiteral("Time synchronisation, %1").arg(v.display), 0, 0, 1, 1);
}

// 3. Exclusive hold: another terminal has the updates to itself.
bool TFileModeDriver::HeldExclusive(TVisit& v)
{
    const bool held = ExclusiveUpdatesOn()
                          ? AnyTerminalExclusive() && v.t.Flags[kWordExclusiveUpdate] == 0
                          : v.settings.ExclusiveUpdateTerminal != 0 && v.settings.ExclusiveUpdateTerminal != v.till;
    if (!held)
        return false;
    if (HasPendingSelectedUpdates(v.t, v.mask)) {
        if (v.clock >= logMark_) {
            LogActivity(QStringLiteral("Active Terminal(s) pending updates!"), 0, 0, 1, 1);
            logMark_ = v.clock + 900000;
        }
        if (v.clock >= boxMark_) {
            boxMark_ = v.clock + 28800000;
            // Never a modal box from the timer.
            LogActivity(TranslateText(QStringLiteral("Active Terminal(s) pending updates")), 1, 0, 1, 0);
        }
    }
    return true;
}

// 5. Full update.
void TFileModeDriver::ForceFullUpdate(TVisit& v)
{
    TillStruct& t = v.t;
    if (t.Flags[kWordForceUpdate] == 0)
        return;
    t.Flags[kWordForceUpdate] = 0;
    for (int k : {12, 10, 9, 8, 7, 6, 5, 21, 11, 4, 3, 2, 0})
        t.Flags[k] = 1;
    AllIds(t.PendingPLUs);
    AllIds(t.PendingMembers);
    AllIds(t.PendingClerks);
    v.changed = true;
}

// 7. Location hold: a till without a location gets nothing more.
bool TFileModeDriver::HeldForLocation(TVisit& v)
{
    const TillStruct& t = v.t;
    if (t.LocationID != 0 || t.Type == 2 || t.Type == 8 || t.Type == 253)
        return false;
    if (HasPendingSelectedUpdates(t, v.mask) && v.clock >= locationMark_) {
        if (int(v.cursor) == firstLogged_) {
            locationMark_ = v.clock + 60000;
            firstLogged_ = -1;
            return true;
        }
        if (firstLogged_ < 0)
            firstLogged_ = v.cursor;
        LogActivity(QStringLiteral("%1 pending updates. Location not assigned!").arg(RecordName(t)), 0, 0, 1, 1);
    }
    return true;
}

// 8-10. Code reset, code upgrade and sales: one message each. A value ends the visit
// (true: visit the terminal again at once).
std::optional<bool> TFileModeDriver::CodeAndSales(TVisit& v)
{
    TillStruct& t = v.t;
    const quint16 till = v.till;
    // 8. Code reset.
    if (t.Flags[14] == 1) {
        if (NoRAMUpdates()) {
            LogActivity(QStringLiteral("No RAM Reset Msg to terminal %1, No RAM Updates is active").arg(till), 0, 0, 1, 1);
            t.Flags[14] = 0;
            v.changed = true;
            return true;
        }
        t.Version = 0;
        t.Revision = 0;
        v.changed = true;
        if (SendCodeReset(v.out)) {
            t.Flags[14] = 2;
            return true;
        }
        return false;
    }
    // 9. Code upgrade.
    if (Selected(v, 1)) {
        if (!HasKeypadType(t.Type)) {
            t.Flags[1] = 0;
            v.changed = true;
        } else if (NoRAMUpdates()) {
            LogActivity(QStringLiteral("ERROR: No Code upgrade to %1, allow RAM code upgrades is disabled").arg(till),
                        0, 0, 1, 1);
            t.Flags[1] = 0;
            v.changed = true;
            return true;
        } else {
            if (TSendQueue* queue = SendQueue())
                queue->DeviceDeQueue(v.entry.PortNum, v.entry, 1);
            for (int k = 0; k <= 24; ++k)
                if (k != 1)
                    t.Flags[k] = 0;
            v.changed = true;
            v.go = false;
            if (SendCodeUpgradeStart(v.out, 1)) {
                t.CodeDownloadRequest = 1;
                t.Flags[1] = 2;
                t.ButtonCounter = 0;
                return true;
            }
            t.Flags[1] = 0;
            LogActivity(QStringLiteral("ERROR: No Code upgrade to %1").arg(RecordName(t)), 0, 0, 1, 1);
        }
    }
    // 10. Sales.
    if (t.Flags[15] != 0) {
        SendResetTerminalData(v.out);
        t.Flags[15] = 0;
        v.changed = true;
        return true;
    }
    return std::nullopt;
}

// 11. Reset flags: the till drops its products and gets them all again.
void TFileModeDriver::ResetFlags(TVisit& v)
{
    TillStruct& t = v.t;
    const bool allWasSet = t.Flags[kWordAllProducts] == 1;
    bool reset = false;
    v.noResets = NoResetTills();
    auto resetFlags = [&] {
        if (v.noResets || !SendResetFlags(v.out, v.levels[0]))
            return false;
        if (IsPrinterTillType(t.Type)) {
            std::memset(t.GraphicList, 0, sizeof t.GraphicList);
            t.NextGraphicSlot = 1;
            t.Flags[6] = 1;
        }
        LogActivity(QStringLiteral("Reset PLU, PLV %1, Terminal %2").arg(v.levels[0]).arg(v.till));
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
    if (!reset)
        return;
    for (int k : {5, 4, 3, 10, 6, 9, 12, 11})
        t.Flags[k] = 1;
    AllIds(t.PendingPLUs);
    AllIds(t.PendingClerks);
    AllIds(t.PendingMembers);
    v.changed = true;
}

// Terminal, price level, location, prompts and system.
void TFileModeDriver::AddSettingsSteps(TVisit& v, TDownloadJob& job)
{
    TillStruct& t = v.t;
    const quint16 till = v.till;
    const AreaStruct& location = v.location;
    // Terminal: the continue flag is not looked at.
    if ((v.mask & kOtherGroup) && t.Flags[8] == 1 && IsUpdateMinute(v.settings.OtherUpdateMinute, v.now.time())) {
        if (t.Type == 253 || t.Type == 13) {
            if (KMSendTills && KMSendTills(till))
                LogActivity(QStringLiteral("Terminal update to %1").arg(v.display), 0, 0, 1, 1);
            else if (!KMSendTills)
                LogActivity(QStringLiteral("No handler for the kitchen-monitor terminal list, Terminal %1").arg(till));
            t.Flags[8] = 0;
            v.changed = true;
        } else {
            TTerminalInput in;
            in.Record = t;
            if (location.ID != 0)
                in.Location = location;
            in.Targets = FileTargetPorts(t);
            job.Steps.push_back(Step(8, "terminal", [in = std::move(in)](TRecordSender& o, TJobResult& r) {
                return SendTerminalUpdate(o, in, r.Log);
            }));
        }
    }
    if (Selected(v, 13)) {
        const qint32 level = t.ScheduledPriceLevel;
        if (!IsPriceLevelAllowed(location.ID != 0 ? &location : nullptr, level)) {
            t.Flags[13] = 0;
            v.changed = true;
        } else {
            job.Steps.push_back(Step(13, "price level", [level, levels = v.levels, till](TRecordSender& o, TJobResult& r) {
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
    if (Selected(v, 5)) {
        TLocationSettingsInput in;
        if (!owner_.MakeFileLocationInput(till, quint16(t.LocationID), in)) {
            in.Terminal = till;
            in.Location = location;
            in.PriceLevels = v.levels;
            in.Options = TSiteOptions::FileMode(v.settings);
            in.Facts = FileTerminalFacts(till);
        }
        in.TerminalType = t.Type;
        in.TerminalName = QByteArray(t.Name, qsizetype(qstrnlen(t.Name, sizeof t.Name)));
        in.Version = t.Version;
        job.Steps.push_back(owner_.LocationSettingsStep(std::move(in)));
    }
    if (Selected(v, 0)) {
        TPromptInput in;
        in.TerminalType = t.Type;
        in.Location = location;
        in.Port = PortLimitOf(v.entry);
        in.Table = ReadTerminalTextTable();
        in.HasLocation = location.ID != 0;
        job.Steps.push_back(TDownloads::PromptStep(std::move(in)));
    }
    if (Selected(v, 7)) {
        TSystemInput in;
        in.Options = TSiteOptions::FileMode(v.settings);
        in.Location = location;
        in.Version = t.Version;
        in.TerminalType = t.Type;
        in.PriceLevels = v.levels;
        in.Discounts = FileDiscounts();
        in.Fonts = FileTerminalFonts();
        in.ExtraMessages = FileExtraMessages();
        in.Now = v.now;
        job.Steps.push_back(Step(7, "system", [in = std::move(in)](TRecordSender& o, TJobResult&) {
            return SendSystemUpdate(o, in);
        }));
    }
    AddProductSteps(v, job);
}

// Products and categories; kitchen monitors get theirs from the kitchen-monitor library.
void TFileModeDriver::AddProductSteps(TVisit& v, TDownloadJob& job)
{
    TillStruct& t = v.t;
    const quint16 till = v.till;
    auto dropTagged = [&](qint32 tag) {
        if (t.Flags[kWordAllProducts] == 1)
            if (TSendQueue* queue = SendQueue())
                queue->DeviceTagDeQueue(v.entry.PortNum, tag, v.entry, 1);
    };
    if (Selected(v, 9)) {
        if (t.Type == 253) {
            if (KMSendPLUs && KMSendPLUs(t, v.location)) {
                std::memset(t.PendingPLUs, 0, sizeof t.PendingPLUs);
                LogActivity(QStringLiteral("PLU update to %1").arg(v.display), 0, 0, 1, 1);
            } else if (!KMSendPLUs) {
                LogActivity(QStringLiteral("No handler for the kitchen-monitor product download, Terminal %1").arg(till));
            }
            t.Flags[9] = 0;
            v.changed = true;
        } else {
            dropTagged(9);
            products_ = FileProductTables(products_);
            TProductInput in;
            in.Record = t;
            in.Location = v.location;
            in.Levels = v.location.ID != 0 ? ParsePriceLevelList(v.location.PriceLevels) : PriceLevelList{4, 1, 2, 3, 4};
            in.Port = PortLimitOf(v.entry);
            in.Separator = v.settings.FineDining != 0;
            in.Tables = products_;
            job.Steps.push_back(owner_.ProductStep(std::move(in)));
        }
    }
    if (Selected(v, 10)) {
        if (t.Type == 253) {
            if (KMSendGroups && KMSendGroups(till))
                LogActivity(QStringLiteral("Category update to %1").arg(v.display), 0, 0, 1, 1);
            else if (!KMSendGroups)
                LogActivity(QStringLiteral("No handler for the kitchen-monitor category download, Terminal %1").arg(till));
            t.Flags[10] = 0;
            v.changed = true;
        } else {
            dropTagged(10);
            products_ = FileProductTables(products_);
            groups_ = TableSnapshot<GroupStruct>(Tables().Groups, groups_);
            rules_ = TableSnapshot<RuleStruct>(Tables().Rules, rules_);
            TCategoryInput in;
            in.Terminal = till;
            in.TerminalType = t.Type;
            in.Version = t.Version;
            in.Location = v.location;
            in.Levels = v.location.ID != 0 ? ParsePriceLevelList(v.location.PriceLevels) : PriceLevelList{4, 1, 2, 3, 4};
            in.Port = PortLimitOf(v.entry);
            in.AgeVerification = v.settings.DrinkingAge != 0;
            in.Separator = v.settings.FineDining != 0;
            in.Tables = products_;
            in.Groups = groups_;
            in.Rules = rules_;
            job.Steps.push_back(owner_.CategoryStep(std::move(in)));
        }
    }
}

// Wristbands, tax, clerks and members.
void TFileModeDriver::AddPeopleSteps(TVisit& v, TDownloadJob& job)
{
    TillStruct& t = v.t;
    const TPortLimit port = PortLimitOf(v.entry);
    const bool all = t.Flags[kWordAllProducts] == 1;
    auto dropTagged = [&](qint32 tag) {
        if (all)
            if (TSendQueue* queue = SendQueue())
                queue->DeviceTagDeQueue(v.entry.PortNum, tag, v.entry, 1);
    };
    if (Selected(v, 4)) {
        customers_ = FileCustomers(customers_);
        TBlackListInput in{owner_.LocalStore, customers_, port};
        job.Steps.push_back(Step(4, "wristband", [in = std::move(in)](TRecordSender& o, TJobResult& r) {
            TBlackListInput copy = in;
            copy.LocalStore = ThreadStoreConnection(in.LocalStore);
            return PeopleSent(4, SendTagBandBlackList(o, copy, r.Log), r);
        }));
    }
    if (t.Flags[3] != 0) {
        t.Flags[3] = 0;
        v.changed = true;
    }
    if (Selected(v, 2)) {
        TTaxInput in{FileTaxes(), t.Version, v.levels};
        job.Steps.push_back(Step(2, "tax", [in](TRecordSender& o, TJobResult&) { return SendTaxUpdate(o, in); }));
    }
    if (Selected(v, 12)) {
        dropTagged(12);
        TClerkInput in;
        in.Record = t;
        in.Location = v.location;
        in.TypeValues = FileClerkTypeValues();
        in.NoResetTills = v.noResets;
        in.Port = port;
        in.LocalStore = owner_.LocalStore;
        job.Steps.push_back(Step(12, "clerk", [in = std::move(in)](TRecordSender& o, TJobResult& r) {
            TClerkInput copy = in;
            copy.LocalStore = ThreadStoreConnection(in.LocalStore);
            return PeopleSent(12, SendClerkUpdate(o, std::move(copy), r.Log), r);
        }));
    }
    if (Selected(v, 11)) {
        dropTagged(11);
        TMemberInput in;
        in.Record = t;
        in.Location = v.location;
        in.PriceLevels = v.levels;
        in.SettingsMemberMode = v.settings.MemberDataMode;
        customers_ = FileCustomers(customers_);
        in.Customers = customers_;
        in.NoResetTills = v.noResets;
        in.Port = port;
        job.Steps.push_back(Step(11, "member", [in = std::move(in)](TRecordSender& o, TJobResult& r) {
            return PeopleSent(11, SendMemberUpdate(o, in), r);
        }));
    }
    AddKeypadSteps(v, job);
}

// Keypads wait while the sale-data mark is set, unless the settings say otherwise.
bool TFileModeDriver::KeypadWaits(const TVisit& v) const
{
    return v.settings.KeypadWait == 0 && v.t.Flags[kWordSalesPending] != 0;
}

// 24-25. The keypad change, then the keypad; both wait while the till's sales come in.
void TFileModeDriver::AddKeypadSteps(TVisit& v, TDownloadJob& job)
{
    for (int kind : {16, 6}) {
        if (!Selected(v, kind) || (kind == 6 && v.t.LocationID == 0))
            continue;
        if (KeypadWaits(v))
            return;
        if (std::optional<TDownloadStep> step = KeypadStep(v.t, v.location, v.entry, kind))
            job.Steps.push_back(std::move(*step));
    }
}

std::optional<TDownloadStep> TFileModeDriver::KeypadStep(const TillStruct& record, const AreaStruct& location,
                                                         const KDMStruct& entry, qint32 kind)
{
    TKeypadInput in;
    in.Record = record;
    in.Location = location;
    in.Levels = location.ID != 0 ? ParsePriceLevelList(location.PriceLevels) : PriceLevelList{4, 1, 2, 3, 4};
    in.Kind = kind;
    in.Announce = kind == 16;
    in.Port = PortLimitOf(entry);
    auto pad = std::make_shared<KeypadStruct>();
    if (LoadTerminalKeypad(record, *pad, Tables().Keypads) && pad->ID != 0)
        in.Keypad = std::move(pad);
    in.Shared = FileSharedTerminals(record, location);
    std::vector<const KeypadStruct*> pads{in.Keypad.get()};
    for (const TSharedTerminal& s : in.Shared)
        pads.push_back(s.Keypad.get());
    in.Lookups = FileKeypadLookups(pads);
    products_ = FileProductTables(products_);
    in.Tables = products_;
    in.CreditItemText = TranslateText(QStringLiteral("Credit item")).left(16);
    in.NoSaleText = TranslateText(QStringLiteral("No sale")).left(16);
    in.DefaultName = TranslateText(QStringLiteral("Keypad"));
    if (IsPrinterTillType(record.Type) || record.Type == 28) {
        in.Graphics = FileGraphicTable();
        in.Files = GraphicFiles();
    }
    return Step(kind, kind == 16 ? "keypad change" : "keypad", [in = std::move(in), kind](TRecordSender& o, TJobResult& r) {
        std::optional<TillStruct> graphics;
        switch (SendKeypadUpdate(o, in, r.Log, nullptr, &graphics)) {
        case TKeypadResult::Sent:
            if (graphics)
                r.Apply.push_back([till = in.Record.Number, list = *graphics] {
                    if (TillStruct* rec = ExistingTerminalRecord(till)) {
                        CopyTerminalGraphicList(list, *rec);
                        Store(*rec);
                    }
                });
            return true;
        case TKeypadResult::Cleared: r.NothingSent.push_back(kind); return true;
        case TKeypadResult::Failed: break;
        }
        return false;
    });
}

// 26. The final block: the job goes to the worker with its kinds at 2.
void TFileModeDriver::StartJob(TVisit& v, TDownloadJob job, bool& started)
{
    TillStruct& t = v.t;
    if (t.Flags[kWordAllProducts] == 1) {
        LogActivity(QStringLiteral("Increment all_f flag, Terminal %1").arg(v.till));
        t.Flags[kWordAllProducts] = 2;
        v.changed = true;
    }
    if (job.Steps.empty())
        return;
    std::vector<qint32> kinds;
    for (const TDownloadStep& s : job.Steps) {
        kinds.push_back(s.Kind);
        t.Flags[s.Kind] = 2;
    }
    v.changed = true;
    busy_.insert(v.till);
    jobKinds_[v.till] = kinds;
    started = true;
    job.Source = kDriverJob;
    owner_.Worker().Submit(std::move(job));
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
