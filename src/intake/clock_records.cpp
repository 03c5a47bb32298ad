#include "intake/clock_records.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "core/numbers.h"
#include "core/sale_files.h"
#include "core/tills_online.h"
#include "intake/sale_entries.h"
#include "intake/sale_intake.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace bv {

namespace {

std::mutex g_clerkTableLock; // the local clerk table is changed by one event at a time

QDateTime Combine(const TimeRecord& time, const DateRecord& date)
{
    return QDateTime(QDate(date.Year, date.Month, date.Day), QTime(time.Hour % 24, time.Minute, time.Second));
}

// An invalid date-time stands for "never", before every event.
bool NotAfter(const QDateTime& a, const QDateTime& b)
{
    return !a.isValid() || (b.isValid() && a <= b);
}

} // namespace

bool AppendClockRecord(quint8 kind, const TimeRecord& time, const DateRecord& date, quint16 clerk)
{
    int handle = OpenDataFile(MakeDateFileName(date, QStringLiteral("crs")), O_WRONLY | O_APPEND | O_CREAT,
                              ShareMode::DenyWrite, 0644);
    if (handle < 0)
        return false;
    ClockRecord record{};
    record.Clerk = clerk;
    record.Kind = kind;
    record.Time = time;
    record.Date = date;
    const bool written = WriteExact(handle, &record, sizeof record);
    CloseFile(handle);
    return written;
}

IClerkClockStore* ClerkClockStore()
{
    return Services().Get<IClerkClockStore>();
}

bool ClerkExists(quint16 clerk)
{
    IClerkClockStore* store = ClerkClockStore();
    if (clerk == 0 || !store)
        return false;
    std::lock_guard lock(g_clerkTableLock);
    return store->ClerkName(clerk).has_value();
}

std::optional<QString> FindClerkName(quint16 clerk)
{
    IClerkClockStore* store = ClerkClockStore();
    if (clerk == 0 || !store)
        return std::nullopt;
    std::lock_guard lock(g_clerkTableLock);
    return store->ClerkName(clerk);
}

QString ClerkNameLookup(quint16 clerk)
{
    return FindClerkName(clerk).value_or(QStringLiteral("Unknown"));
}

void LoadIdNameList(qint32 jobCode, QString& name)
{
    IClerkClockStore* store = ClerkClockStore();
    if (!store)
        return;
    std::lock_guard lock(g_clerkTableLock);
    if (const std::optional<QString> found = store->JobCodeName(jobCode))
        name = found->left(31);
}

qint32 InsertClerkClockData(quint8 type, qint32 jobType, const TimeRecord& time, const DateRecord& date,
                            quint16 clerk, qint32 location, qint32 till)
{
    IClerkClockStore* store = ClerkClockStore();
    if (!store) {
        LogActivity(QStringLiteral("Clerk clock data not handled: no clerk store, clerk %1").arg(clerk));
        return ClockNotHandled;
    }
    std::lock_guard lock(g_clerkTableLock);
    std::optional<TClerkTAState> state = store->LoadClerk(clerk);
    if (!state)
        return ClockUnknownClerk;
    const QDateTime at = Combine(time, date);
    ClerkClockDataRecord row;
    row.ClerkID = clerk;
    row.TillID = till;
    row.LocationID = location;
    row.Type = type == 0 ? 0 : 1;
    row.DateTime = at;
    if (type == 0) {
        if (jobType == 0) {
            jobType = state->DefaultJobType;
            if (const qint32 scheduled = store->ScheduledJobCode(clerk, CoreNow().date()); scheduled != 0)
                jobType = scheduled;
        }
        const double rate = jobType != 0 ? store->JobCodeRate(jobType, clerk).value_or(0) : 0;
        const bool clockedOff = NotAfter(state->LastClockOn, at) && NotAfter(state->LastClockOff, at) &&
                                NotAfter(state->LastClockOn, state->LastClockOff);
        if (!clockedOff)
            return ClockRefused;
        state->ClockOnLocation = location;
        state->LastClockOnLocation = location;
        state->LastClockOn = at;
        state->LastJobCode = jobType;
        state->LastRate = rate;
        row.JobTypeID = jobType;
        row.Rate = rate;
    } else {
        const bool clockedOn = NotAfter(state->LastClockOn, at) && NotAfter(state->LastClockOff, state->LastClockOn);
        if (!clockedOn)
            return ClockRefused;
        state->ClockOnLocation = 0;
        if (NotAfter(state->LastClockOff, at))
            state->LastClockOff = at;
    }
    if (!store->InsertClockRow(row)) {
        LogActivity(QStringLiteral("Clerk clock data not stored, clerk %1").arg(clerk));
        return ClockUnknownClerk;
    }
    if (!store->SaveClerk(clerk, *state)) {
        LogActivity(QStringLiteral("Clerk clock state not stored, clerk %1").arg(clerk));
        return ClockUnknownClerk;
    }
    return ClockAccepted;
}

namespace {

// The scan of one clerk's sales in the day sale files.
struct TakingsScan {
    quint16 Clerk;
    QDateTime ShiftStart, ShiftEnd;
    quint16 SaleClerk = 0;
    qint64 Total = 0;
    bool MediaClosed = false;
    QDateTime SaleTime;
    quint32 TextPending = 0, TextTaken = 0;

    bool Judge() const { return Total < 0 && SaleClerk == Clerk; }
    void Reset()
    {
        SaleClerk = 0;
        Total = 0;
        MediaClosed = false;
        TextPending = TextTaken = 0;
    }
    // 1 takings found, 0 go on, -1 skip to the next sale.
    int Entry(const SaleEntry& e)
    {
        if (TextTaken < TextPending && e.Code < SaleCode::Media) {
            TextTaken += 8;
            return 0;
        }
        switch (e.Code) {
        case SaleCode::Table:
            if (Judge())
                return 1;
            Reset();
            return 0;
        case SaleCode::DateTime: {
            TimeRecord t;
            DateRecord d;
            UnpackTerminalDateTime(t, d, e.Code | (quint32(e.Word) << 16), e.Value);
            SaleTime = Combine(t, d);
            return 0;
        }
        case SaleCode::ClerkMember:
            if (SaleClerk != 0)
                return 0;
            SaleClerk = e.Word;
            if (SaleClerk != Clerk || !SaleTime.isValid() || SaleTime < ShiftStart || SaleTime >= ShiftEnd) {
                Reset();
                return -1;
            }
            return 0;
        case SaleCode::TextStart:
            TextPending = e.Value;
            TextTaken = 0;
            return 0;
        case SaleCode::Media: {
            const quint16 m = e.Word;
            if (m == 0xFFFA || m == 0xFFFE || MediaClosed || (m >= 0xFFD8 && m <= 0xFFDF))
                return 0;
            if (m == 0xFFFF) {
                MediaClosed = true;
                return 0;
            }
            if (m != 100)
                Total -= qint32(e.Value);
            return SaleClerk == Clerk && !(m >= 0xFFD0 && m <= 0xFFD7) ? 1 : 0;
        }
        default:
            if (e.Code < SaleCode::Media)
                Total += qint64(ScaledQuantityTimes(e.Word, qint32(e.Value)));
            return 0;
        }
    }
};

} // namespace

bool ClerkHasShiftTakings(quint16 clerk)
{
    TakingsScan scan{clerk, {}, CoreNow().addSecs(1)};
    if (IClerkClockStore* store = ClerkClockStore()) {
        std::lock_guard lock(g_clerkTableLock);
        if (std::optional<TClerkTAState> state = store->LoadClerk(clerk))
            scan.ShiftStart = state->LastClockOn;
    }
    DateRecord today;
    GetDateNow(today);
    DateRecord yesterday = today;
    PrevDay(yesterday);
    for (const DateRecord& day : {yesterday, today}) {
        int handle = OpenDataFile(DaySaleFileName(day), O_RDONLY);
        if (handle < 0)
            continue;
        SaleEntry e;
        bool skipping = false;
        while (::read(handle, &e, sizeof e) == qint64(sizeof e)) {
            if (skipping && e.Code != SaleCode::Table)
                continue;
            skipping = false;
            const int r = scan.Entry(e);
            if (r > 0) {
                CloseFile(handle);
                return true;
            }
            skipping = r < 0;
        }
        CloseFile(handle);
    }
    return scan.Judge();
}

namespace {

void SplitDateTime(const QDateTime& when, TimeRecord& time, DateRecord& date)
{
    const QDate d = when.date();
    const QTime t = when.time();
    date = {quint16(d.day()), quint16(d.month()), quint16(d.year())};
    time = {quint16(t.second()), quint16(t.minute()), quint16(t.hour())};
}

} // namespace

bool TSaleIntake::AppendClockRecord(quint8 kind, const QDateTime& when, quint16 clerk)
{
    TimeRecord time;
    DateRecord date;
    SplitDateTime(when, time, date);
    return bv::AppendClockRecord(kind, time, date, clerk);
}

int TSaleIntake::InsertClerkClockData(quint8 kind, qint32 jobCode, const QDateTime& when, quint16 clerk,
                                      quint16 locationID, qint32 till)
{
    TimeRecord time;
    DateRecord date;
    SplitDateTime(when, time, date);
    return bv::InsertClerkClockData(kind, jobCode, time, date, clerk, locationID, till);
}

bool TSaleIntake::AddToMemberBalance(qint32 member, double amount)
{
    // The customer table is the main thread's, as the dispatcher is.
    char* stored = member > 0 ? CustomerRecordByNumber(quint32(member)) : nullptr;
    ListStruct* customers = Tables().Customers;
    if (!stored || !customers)
        return false;
    CustomerStruct c;
    std::memcpy(&c, stored, sizeof c);
    c.Balance += qint32(std::lround(amount));
    c.Changed = 1;
    if (!customers->PutRecord(c.ID, &c, 0, 0, true)) {
        LogActivity(QStringLiteral("Balance of member %1 not written").arg(member));
        return false;
    }
    FlagTillsForMemberUpdate(Tables().Terminals, member, false);
    return true;
}

bool FindOnline(quint16 till, KDMStruct& entry)
{
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(till, entry);
}

bool SendTerminalTextLine(quint16 till, quint16 kind, quint32 reference, const QString& text)
{
    KDMStruct entry{};
    if (!FindOnline(till, entry))
        return false;
    quint8 payload[41] = {'I', 2};
    std::memcpy(payload + 2, &kind, 2);
    std::memcpy(payload + 4, &reference, 4);
    const QByteArray bytes = ToWin1252(text).left(32).leftJustified(32, ' ');
    std::memcpy(payload + 9, bytes.constData(), 32);
    return PushMsgToQueue(SendType::Reply, 0, 0, till, sizeof payload, payload, &entry, 1, GetSendFlag(till));
}

bool SendPagerMessage(quint16 till, const QString& text)
{
    KDMStruct entry{};
    if (!FindOnline(till, entry))
        return false;
    // The pager text as the links send theirs: 'D', the pager kind, the text.
    return SendTextMessage(till, entry, 1, GetSendFlag(till), kTextPager, ToWin1252(text));
}

} // namespace bv
