#include "requests/consolidated_report.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/numbers.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "intake/clock_records.h"
#include "intake/sale_copy.h"
#include "intake/sale_text.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "platform/threads.h"
#include "updatefiles/store_rows.h"

#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace bv {

int CompareClockTimes(const TClockTimeData& a, const TClockTimeData& b)
{
    if (a.DateTime != b.DateTime)
        return a.DateTime < b.DateTime ? -1 : 1;
    return int(a.Kind) - int(b.Kind);
}

TClerkObject::TClerkObject(bool periodComputed, qint32 clerk, bool dayStartToday, bool previousShift,
                           const QDateTime& boundary, const QDateTime& now)
    : DayStartToday(dayStartToday), PreviousShift(previousShift), ClerkID(clerk), PrevBoundary(boundary),
      LastBoundary(boundary)
{
    if (periodComputed)
        ComputePeriod(now);
}

void TClerkObject::AddRecord(const QDateTime& at)
{
    if (at >= LastBoundary) {
        PrevBoundary = LastBoundary;
        LastBoundary = at;
    } else if (at >= PrevBoundary) {
        PrevBoundary = at;
    }
}

void TClerkObject::ComputePeriod(const QDateTime& now)
{
    if (!PreviousShift) {
        PeriodStart = LastBoundary;
        PeriodEnd = now;
    } else if (PrevBoundary == LastBoundary) {
        PeriodStart = PrevBoundary;
        PeriodEnd = QDateTime(LastBoundary.date().addDays(DayStartToday ? 0 : 1), QTime(23, 59, 59));
    } else {
        PeriodStart = PrevBoundary;
        PeriodEnd = LastBoundary;
    }
    PeriodComputed = true;
}

void TClerkObject::AddMediaTotal(qint32 media, double amount)
{
    for (TMediaData& m : MediaList)
        if (m.MediaID == media) {
            m.Amount += amount;
            ++m.Count;
            return;
        }
    MediaList.push_back({media, 1, amount});
}

TReportData::TReportData(qint32 clerk, bool dayStartToday, bool previousShift, const QDateTime& boundary,
                         const QDateTime& now)
    : ClerkID(clerk), DayStartToday(dayStartToday), PreviousShift(previousShift), boundary_(boundary), now_(now)
{
}

TClerkObject* TReportData::FindClerk(qint32 clerk)
{
    for (const auto& c : clerks_)
        if (c->ClerkID == clerk)
            return c.get();
    return nullptr;
}

TClerkObject& TReportData::FindOrAddClerk(qint32 clerk)
{
    if (TClerkObject* c = FindClerk(clerk))
        return *c;
    clerks_.push_back(
        std::make_unique<TClerkObject>(PeriodsComputed, clerk, DayStartToday, PreviousShift, boundary_, now_));
    return *clerks_.back();
}

void TReportData::AddToAllClerks(QDateTime& latestEnd, QDateTime& earliestStart)
{
    PeriodsComputed = true;
    for (const auto& c : clerks_) {
        c->ComputePeriod(now_);
        latestEnd = std::max(latestEnd, c->PeriodEnd);
        // Every clerk's own period is read: an earlier-starting shift is not cut off.
        earliestStart = std::min(earliestStart, c->PeriodStart);
    }
}

void TReportData::GetClerkPeriod(qint32 clerk, QDateTime& start, QDateTime& end)
{
    TClerkObject& c = FindOrAddClerk(clerk);
    start = c.PeriodStart;
    end = c.PeriodEnd;
}

void TReportData::SortClockTimes()
{
    for (const auto& c : clerks_)
        std::stable_sort(c->ClockList.begin(), c->ClockList.end(),
                         [](const TClockTimeData& a, const TClockTimeData& b) { return CompareClockTimes(a, b) < 0; });
}

TConsolidatedRequest ConsolidatedRequest(quint16 requestedBy, const QDateTime& requested, qint32 clerk,
                                         const TillStruct* terminal, bool dayStartToday, bool previousShift, quint8 kind)
{
    TConsolidatedRequest r;
    if (terminal)
        r.Terminal = *terminal;
    r.RequestedBy = requestedBy;
    r.Requested = requested;
    r.DayStartToday = dayStartToday;
    r.PreviousShift = previousShift;
    r.ReportType = kind;
    if (kind == 0 || kind == 1 || kind == 6 || kind == 7)
        r.ClerkID = clerk;
    if ((kind == 2 || kind == 3) && terminal)
        r.LocationID = terminal->LocationID;
    return r;
}

QString TReportNames::Clerk(quint16 clerk) const
{
    return ClerkNameLookup(clerk);
}

QString TReportNames::Area(qint32 location) const
{
    return AreaNameText(quint32(location));
}

QString TReportNames::Media(qint32 media) const
{
    return MediaNameText(quint32(media));
}

QString TReportNames::Trailer(qint32 location) const
{
    const AreaStruct* area = FindArea(quint32(location));
    return area ? FromWin1252(QByteArray(area->ReceiptTrailer, qstrnlen(area->ReceiptTrailer, sizeof area->ReceiptTrailer)))
                : QString();
}

namespace {

constexpr quint16 kMedia = 0xFFF0, kClock = 0xFFF1, kSaleStart = 0xFFF3, kSaleTime = 0xFFF5, kSaleClerk = 0xFFF6,
                  kSkipBytes = 0xFFF9;

QDateTime PointOf(const TimeRecord& t, const DateRecord& d)
{
    return QDateTime(QDate(d.Year, d.Month, d.Day), QTime(t.Hour % 24, t.Minute % 60, t.Second % 60));
}

// Calls `entry` for each whole record of a data file, read to its present end in blocks;
// a missing file reads nothing and a torn tail ends it.
template <size_t Size, typename Fn>
void ReadRecords(const QString& name, Fn&& entry)
{
    int handle = OpenDataFile(name, O_RDONLY);
    if (handle < 0)
        return;
    std::vector<char> buffer(Size * 8192);
    size_t held = 0;
    for (ssize_t n; (n = ::read(handle, buffer.data() + held, buffer.size() - held)) > 0;) {
        held += size_t(n);
        const size_t whole = held - held % Size;
        for (size_t at = 0; at < whole; at += Size)
            entry(buffer.data() + at);
        std::memmove(buffer.data(), buffer.data() + whole, held - whole);
        held -= whole;
    }
    CloseFile(handle);
}

QString Money(double cents)
{
    const qint64 c = std::llround(cents);
    const QString text = (c < 0 ? QStringLiteral("-") : QString()) + CurrencySymbol() + Hundredths(c < 0 ? -c : c);
    return text.rightJustified(11, QLatin1Char(' '));
}

QString Day(const QDate& d)
{
    return QLocale::c().toString(d, QStringLiteral("ddMMM"));
}

QString Hm(const QDateTime& t)
{
    return QString::asprintf("%.2u:%.2u", unsigned(t.time().hour()), unsigned(t.time().minute()));
}

const char* Heading(quint8 kind)
{
    switch (kind) {
    case 0: return "******** Hours Worked by Clerk *********\r\n";
    case 1: return "*********** Media by Clerk *************\r\n";
    case 2: return "********** Media by Location ***********\r\n";
    case 3: return "****** Hours Worked by Location ********\r\n";
    case 4: return "**************** Media *****************\r\n";
    case 5: return "************ Hours Worked **************\r\n";
    case 6:
    case 7: return "*************** Clock Out***************\r\n";
    default: return "********** Consolidated Report *********\r\n";
    }
}

// The sum of one column of the clerk's rows after `start` up to `end`, whole hundredths; a
// failure is logged once and answers what was added before it.
qint64 SumColumn(const QString& connection, const QString& sql, qint32 clerk, const QDateTime& start,
                 const QDateTime& end, bool& failureLogged)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    qint64 sum = 0;
    if (db.isOpen() && q.prepare(sql)) {
        // The shift record of a clock-out is whole seconds and follows the takings entry within
        // its second: the end's second counts whole.
        q.addBindValue(clerk);
        q.addBindValue(StoreDateTime(start));
        q.addBindValue(StoreDateTime(end.addSecs(1)));
        if (q.exec()) {
            while (q.next())
                sum += std::llround(q.value(0).toDouble());
            if (!q.lastError().isValid())
                return sum;
        }
    }
    if (!failureLogged) {
        failureLogged = true;
        LogActivity(QStringLiteral("Consolidated report: sum failed, ") +
                    (db.isOpen() ? q.lastError().text() : QStringLiteral("local store not open")));
    }
    return sum;
}

} // namespace

QString BuildConsolidatedReport(const TConsolidatedRequest& r, const QDateTime& now, const QString& connection,
                                const TReportNames& names)
{
    // Staleness on date and time together: 23:59 is served at 00:01.
    if (!r.Requested.isValid() || std::llabs(r.Requested.secsTo(now)) > 180)
        return {};
    const QDate today = now.date();
    QDate dayStartDate = today.addDays(r.DayStartToday ? 0 : -1);
    if (r.PreviousShift)
        dayStartDate = dayStartDate.addDays(-1);
    const QDateTime dayStart(dayStartDate, QTime(r.DayStartTime.hour(), r.DayStartTime.minute()));
    TReportData report(r.ClerkID, r.DayStartToday, r.PreviousShift, dayStart, now);

    // Shift files, newest first, down to the day start.
    for (QDate d = today; d >= dayStartDate; d = d.addDays(-1)) {
        const DateRecord day{quint16(d.day()), quint16(d.month()), quint16(d.year())};
        ReadRecords<sizeof(ClockRecord)>(MakeDateFileName(day, QStringLiteral("crs")), [&](const char* bytes) {
            ClockRecord c;
            std::memcpy(&c, bytes, sizeof c);
            const bool clerkKind = c.Kind == 0 || c.Kind == 1 || c.Kind == 6 || c.Kind == 7;
            if (clerkKind && qint64(c.Clerk) != qint64(r.ClerkID))
                return;
            const QDateTime at = PointOf(c.Time, c.Date);
            if (at.isValid())
                report.AddClerkRecord(qint32(c.Clerk), at);
        });
    }
    QDateTime latestEnd(today, QTime(0, 0)), earliestStart = dayStart;
    report.AddToAllClerks(latestEnd, earliestStart);

    // Day sale files, newest first; the sale state runs on across files.
    // Points as seconds of a plain day count: the sale loop makes no date-time objects.
    auto key = [](const QDateTime& t) {
        return t.isValid() ? t.date().toJulianDay() * 86400 + t.time().msecsSinceStartOfDay() / 1000 : qint64(-1);
    };
    QHash<qint32, std::pair<qint64, qint64>> periods;
    TimeRecord saleT{};
    DateRecord saleD{};
    qint64 saleKey = -1;
    qint32 saleClerk = 0, marker = 0, skipBytes = 0, skipped = 0;
    double balance = 0;
    bool ignoreMedia = false, skipSale = false;
    auto resetSale = [&] {
        saleClerk = 0;
        balance = 0;
        marker = 0;
        ignoreMedia = false;
    };
    auto closeSale = [&] {
        if (balance < 0 && (r.ClerkID == 0 || r.ClerkID == saleClerk))
            report.AddMediaTotal(marker != 0 ? -1 : 1, marker != 0 ? -balance : balance, saleClerk);
        resetSale();
    };
    auto withinPeriod = [&](qint32 clerk) {
        auto p = periods.find(clerk);
        if (p == periods.end()) {
            QDateTime start, end;
            report.GetClerkPeriod(clerk, start, end);
            p = periods.insert(clerk, {key(start), key(end)});
        }
        return saleKey >= 0 && saleKey >= p->first && saleKey < p->second;
    };
    for (QDate d = latestEnd.date(); d >= earliestStart.date(); d = d.addDays(-1)) {
        const DateRecord day{quint16(d.day()), quint16(d.month()), quint16(d.year())};
        ReadRecords<8>(DaySaleFileName(day), [&](const char* e) {
            quint16 code, word;
            qint32 value;
            std::memcpy(&code, e, 2);
            std::memcpy(&word, e + 2, 2);
            std::memcpy(&value, e + 4, 4);
            if (code == kSaleStart) {
                closeSale();
                skipSale = r.LocationID != 0 && r.LocationID != qint32(qint16(quint32(value) >> 16));
                return;
            }
            if (skipSale)
                return;
            switch (code) {
            case kSaleTime: {
                TimeRecord t;
                DateRecord dt;
                quint32 w1, w2;
                std::memcpy(&w1, e, 4);
                std::memcpy(&w2, e + 4, 4);
                UnpackTerminalDateTime(t, dt, w1, w2);
                saleT = t;
                saleD = dt;
                const QDate day(dt.Year, dt.Month, dt.Day);
                saleKey = day.isValid() ? day.toJulianDay() * 86400 + (t.Hour % 24) * 3600 + (t.Minute % 60) * 60 + t.Second % 60
                                        : -1;
                break;
            }
            case kSaleClerk:
                if (saleClerk != 0)
                    break;
                saleClerk = word;
                if ((r.ClerkID != 0 && r.ClerkID != saleClerk) || !withinPeriod(saleClerk)) {
                    resetSale();
                    skipSale = true;
                }
                break;
            case kMedia:
                if (word == 0xFFFA || word == 0xFFFE)
                    break;
                if (word == 0xFFFF) {
                    marker = value;
                    ignoreMedia = true;
                    break;
                }
                if (ignoreMedia || (word >= 0xFFD8 && word <= 0xFFDF))
                    break;
                if (word != 100)
                    balance -= value;
                if ((r.ClerkID == 0 || r.ClerkID == saleClerk) && !(word >= 0xFFD0 && word <= 0xFFD7))
                    report.AddMediaTotal(word, value, saleClerk);
                break;
            case kClock: {
                if (word != 0xFFF9 && word != 0xFFCF && word != 0xFFFA)
                    break;
                const qint32 clerk = qint32(quint32(value) % 60001);
                if ((r.ClerkID == 0 || r.ClerkID == clerk) && withinPeriod(clerk)) {
                    if (word == 0xFFF9)
                        report.AddClockOn(PointOf(saleT, saleD), clerk);
                    else
                        report.AddClockOff(PointOf(saleT, saleD), clerk);
                }
                break;
            }
            case kSkipBytes:
                skipBytes = value;
                skipped = 0;
                break;
            default:
                if (code >= 0xFFF0)
                    break;
                if (skipped < skipBytes)
                    skipped += 8;
                else
                    balance += ScaledQuantityTimes(word, value);
            }
        });
    }
    closeSale();

    // Header.
    QString text = QLatin1String(Heading(r.ReportType));
    text += QStringLiteral("Type: ") + (r.PreviousShift ? QStringLiteral(" Previous shift") : QStringLiteral(" Current shift")) +
            (r.DayStartToday ? QStringLiteral("\r\n      (Default day start = Today)")
                             : QStringLiteral("\r\n      (Default day start = Yesterday)")) +
            QStringLiteral("\r\n");
    text += QStringLiteral("Generated: ") + Hm(now) + QLatin1Char(' ') + Day(today) + QStringLiteral("\r\n");
    QDateTime periodStart, periodEnd;
    report.GetClerkPeriod(r.ClerkID, periodStart, periodEnd);
    if (periodStart.date() != periodEnd.date())
        text += QStringLiteral("Period: ") + Hm(periodStart) + QLatin1Char(' ') + Day(periodStart.date()) +
                QLatin1Char('-') + Hm(periodEnd) + QLatin1Char(' ') + Day(periodEnd.date()) + QStringLiteral("\r\n");
    else
        text += QStringLiteral("Period: ") + Hm(periodStart) + QLatin1Char('-') + Hm(periodEnd) + QLatin1Char(' ') +
                Day(periodEnd.date()) + QStringLiteral("\r\n");
    if (r.Terminal)
        text += QStringLiteral("Requested from terminal: %1(%2)\n\r")
                    .arg(FromWin1252(QByteArray(r.Terminal->Name, qstrnlen(r.Terminal->Name, sizeof r.Terminal->Name))))
                    .arg(r.Terminal->Number);
    text += QStringLiteral("Requested by: ") + names.Clerk(r.RequestedBy) + QStringLiteral("\r\n\r\n");
    if (r.LocationID != 0)
        text += QStringLiteral("Location: %1(#%2)\r\n").arg(names.Area(r.LocationID)).arg(r.LocationID);
    if (r.ClerkID != 0)
        text += QStringLiteral("Clerk: ") + names.Clerk(quint16(r.ClerkID)) + QStringLiteral("\r\n");
    if (r.ClerkID != 0 || r.LocationID != 0)
        text += QStringLiteral("\r\n");

    const quint8 k = r.ReportType;
    if (k == 0 || k == 3 || k == 5 || k == 6 || k == 7) {
        text += QStringLiteral("Hours worked:\r\n");
        report.SortClockTimes();
        double grand = 0;
        for (const auto& c : report.Clerks()) {
            if (c->ClockList.empty())
                continue;
            if (c->ClerkID != r.ClerkID)
                text += names.Clerk(quint16(c->ClerkID)) + QStringLiteral("\r\n");
            double total = 0;
            std::optional<QDateTime> on;
            auto dm = [](const QDateTime& t) {
                return QString::asprintf("%.2u/%.2u", unsigned(t.date().day()), unsigned(t.date().month()));
            };
            for (const TClockTimeData& t : c->ClockList) {
                const bool isToday = t.DateTime.date() == today;
                if (t.Kind == 0) {
                    if (on)
                        text += QStringLiteral("Unknown\r\n");
                    text += isToday ? QStringLiteral("         ") + Hm(t.DateTime) + QStringLiteral(" - ")
                                    : QStringLiteral("  (") + dm(t.DateTime) + QLatin1Char(')') + Hm(t.DateTime) +
                                          QStringLiteral(" - ");
                    on = t.DateTime;
                } else {
                    if (!on)
                        text += QStringLiteral("       Unknown - ");
                    else
                        total += on->msecsTo(t.DateTime) / 86400000.0;
                    text += isToday ? Hm(t.DateTime) + QStringLiteral("\r\n")
                                    : Hm(t.DateTime) + QLatin1Char('(') + dm(t.DateTime) + QStringLiteral(")\r\n");
                    on.reset();
                }
            }
            if (on) {
                text += Hm(now) + QStringLiteral("*\r\n");
                total += on->msecsTo(now) / 86400000.0;
            }
            grand += total;
            text += QString::asprintf("Total: %.2f hrs\r\n", total * 24);
        }
        if (r.ClerkID == 0)
            text += QString::asprintf("Grand Total: %.2f hrs\r\n", grand * 24);
        text += QStringLiteral("\r\n");
    }
    double salesTotal = 0;
    qint32 cash = 0;
    if (k == 1 || k == 2 || k == 4 || k == 6 || k == 7) {
        text += QStringLiteral("Sales:\r\n");
        for (const auto& c : report.Clerks()) {
            if (c->MediaList.empty())
                continue;
            if (c->ClerkID != r.ClerkID)
                text += names.Clerk(quint16(c->ClerkID)) + QStringLiteral("\r\n");
            for (const TMediaData& m : c->MediaList) {
                if (m.MediaID == 1)
                    cash = qint32(m.Amount + cash);
                text += QString::asprintf("%4ux ", unsigned(m.Count)) + names.Media(m.MediaID).leftJustified(16) +
                        Money(m.Amount) + QStringLiteral("\r\n");
                salesTotal += m.Amount * 0.01;
            }
        }
        text += QStringLiteral("Total                 ") + Money(salesTotal * 100) + QStringLiteral("\r\n\r\n");
    }
    if (k == 6 || k == 7) {
        bool failureLogged = false;
        // Rows written with a 'T' between date and time compare as the store's own form.
        const QString when = QStringLiteral(" and replace(DateTime, 'T', ' ') > ? and replace(DateTime, 'T', ' ') < ?");
        const QString tips = QStringLiteral("select TipAmount from tblTips where TipAmount > -100000100 and ClerkID = ? "
                                            "and TipType = %1") + when;
        const qint64 other = SumColumn(connection, tips.arg(0), r.ClerkID, periodStart, periodEnd, failureLogged);
        if (k == 6) {
            const qint64 takings =
                SumColumn(connection,
                          QStringLiteral("select Takings from tblTakings where ClerkID = ?") + when,
                          r.ClerkID, periodStart, periodEnd, failureLogged);
            const qint64 declared = SumColumn(connection, tips.arg(1), r.ClerkID, periodStart, periodEnd, failureLogged);
            const double variance = double(takings - cash);
            const double percent =
                cash != 0 ? std::abs(variance * 0.01) / std::abs(cash * 0.01) * 100 : std::abs(variance * 0.01) * 100;
            text += QStringLiteral("      Cash sales:     ") + Money(cash) + QStringLiteral("\r\n");
            text += QStringLiteral("      Cash declared:  ") + Money(double(takings)) + QStringLiteral("\r\n");
            text += QStringLiteral("             VARIANCE ") + Money(variance) + QStringLiteral("\r\n");
            text += QStringLiteral("           PERCENTAGE ") + QString::asprintf("%11.2f", percent) +
                    QStringLiteral("%\r\n\r\n");
            text += QStringLiteral("      Tips declared:  ") + Money(double(declared)) + QStringLiteral("\r\n");
            text += QStringLiteral("      Other tips:     ") + Money(double(other)) + QStringLiteral("\r\n");
            text += QStringLiteral("           TIPS TOTAL ") + Money(double(declared + other)) + QStringLiteral("\r\n");
            const double share = salesTotal != 0 ? double(declared + other) / salesTotal : double(declared + other);
            text += QString::asprintf("           PERCENTAGE  %10.2f%%\r\n", share);
        } else {
            text += QStringLiteral("      CC tips:        ") + Money(double(other)) + QStringLiteral("\r\n\r\n");
            text += QStringLiteral("      Cash Remit:     ") + Money(double(cash - other)) + QStringLiteral("\r\n\r\n");
        }
    }
    text += QString(40, QLatin1Char('*')) + QStringLiteral("\r\n");
    if (r.Terminal)
        text += names.Trailer(r.Terminal->LocationID);
    return text;
}

int ReportPrinterOf(const TillStruct& t, quint16& targetTill)
{
    for (const TillPortEntry& p : t.Ports)
        if (p.PortNumber >= 1 && p.PortNumber <= 3 && p.Kind == 1) {
            targetTill = t.Number;
            return p.PortNumber;
        }
    for (const TillPortEntry& p : t.Ports) {
        const quint32 word = quint32(p.Kind);
        if (p.PortNumber > 3 && ((word >> 16) & 0xFF) == 1) {
            targetTill = quint16(word & 0xFFFF);
            return int(word >> 24);
        }
    }
    return 0;
}

namespace {

struct TRunning {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
TRunning& Running()
{
    static TRunning r;
    return r;
}

// Main thread: the pieces of 250 characters to the receiving terminal's printer, when on line.
void DeliverReport(const TillStruct& terminal, const QString& report)
{
    quint16 targetTill = 0;
    const int printer = ReportPrinterOf(terminal, targetTill);
    KDMStruct target{};
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (printer == 0 || targetTill == 0 || !online || !online->FindOnline(targetTill, target))
        return;
    const QByteArray text = ToWin1252(report);
    for (qsizetype at = 0; at < text.size(); at += 250)
        SendTextMessage(targetTill, target, 1, GetSendFlag(targetTill), quint8(printer + 1), text.mid(at, 250));
}

} // namespace

void StartConsolidatedReport(quint16 requestedBy, const QDateTime& requested, qint32 clerk, quint16 terminal,
                             bool dayStartToday, bool previousShift, quint8 kind)
{
    TillStruct* record = nullptr;
    const bool found = terminal != 0 && FindTerminalRecord(record, terminal, Tables().Terminals) && record &&
                       record->Number != 0;
    TConsolidatedRequest r = ConsolidatedRequest(requestedBy, requested, clerk, found ? record : nullptr,
                                                 dayStartToday, previousShift, kind);
    r.DayStartTime = QTime(TradingTimes().DayStartHour % 24, TradingTimes().DayStartMinute % 60);
    {
        std::lock_guard guard(Running().lock);
        // Reports come from sales and takings entries; a burst beyond this is dropped.
        if (Running().count >= 16) {
            LogActivity(QStringLiteral("Consolidated report: 16 reports already running, report dropped"));
            return;
        }
        ++Running().count;
    }
    std::thread([r = std::move(r)] {
        try {
            const QString connection = ThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            const QString text = BuildConsolidatedReport(r, CoreNow(), connection);
            CloseThreadStoreConnection(QStringLiteral("Kestrum32DB"));
            if (!text.isEmpty() && r.Terminal && r.Terminal->Number != 0)
                RunInMainThread([&] { DeliverReport(*r.Terminal, text); });
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Consolidated report failed: ") + QString::fromLocal8Bit(e.what()));
        }
        std::lock_guard guard(Running().lock);
        --Running().count;
        Running().ended.notify_all();
    }).detach();
}

bool WaitForConsolidatedReports(int ms)
{
    std::unique_lock guard(Running().lock);
    return Running().ended.wait_for(guard, std::chrono::milliseconds(ms), [] { return Running().count == 0; });
}

} // namespace bv
