#include "objects/sales/clerk_clock.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/query.h"
#include "objects/sales/tag.h"
#include "objects/venue/event.h"
#include "objects/venue/organization.h"
#include "objects/venue/till_update.h"

#include <atomic>

namespace bv {

namespace {

int MinutesBetween(const QDateTime& a, const QDateTime& b) { return int(qAbs(a.secsTo(b)) / 60); }

QString Word(const char* text) { return GetLanguageStringDLL(QString::fromLatin1(text)); }

// A half line of the till's display: exactly 16 characters.
QString Half(const QString& text) { return text.leftJustified(16, QLatin1Char(' '), true); }

QString Hm(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm")); }
QString Day(const QDateTime& t) { return t.toString(QStringLiteral("dd MMM yyyy")); }

std::optional<TLocationRef> LocationWhere(const QString& column, int value)
{
    auto q = BoRun(QStringLiteral("Location"),
                   BoSql{QStringLiteral("select ID, LogicalID, DepartmentID, LongDescription from tblLocation where ")
                         + column + QStringLiteral(" = ?")}
                       .Bind(value));
    if (!q || !q->IsSuccessful()) {
        LogActivity(QStringLiteral("Locations cannot be read: ") + (q ? q->ErrorText() : QString()), {.Show = true});
        return std::nullopt;
    }
    if (q->IsEmpty())
        return std::nullopt;
    return TLocationRef{q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsInteger(), q->Field(3).AsString()};
}

// The department's print flag and organisation; none when the department cannot be read.
struct TDepartmentRef {
    int OrganizationID = 0;
    bool Print = false;
};
TDepartmentRef DepartmentFlag(int departmentID, const char* flag)
{
    TDepartmentRef d;
    if (departmentID == 0)
        return d;
    auto q = BoRun(QStringLiteral("Department"),
                   BoSql{QStringLiteral("select OrganizationID, ") + QString::fromLatin1(flag)
                         + QStringLiteral(" from tblDepartment where ID = ?")}
                       .Bind(departmentID));
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return d;
    d.OrganizationID = q->Field(0).AsInteger();
    d.Print = q->Field(1).AsString() == QLatin1String("Y");
    return d;
}

QString OrganizationOption(int organizationID, int number)
{
    if (organizationID == 0)
        return {};
    TOrganization organization;
    organization.ID = organizationID;
    return organization.GetSystemOptionByID_Query(number);
}

// Minimum break minutes of a shift: option 221 of the clerk type's organisation.
int MinimumBreak(TClerk& clerk) { return IntegerOrZero(OrganizationOption(clerk.GetClerkType()->OrganizationID, 221)); }

// Prints a receipt at the till when the department of the clock's location asks for it.
void PrintReceipt(const TClerkClock& clock, int tillNumber, const char* flag,
                  const std::function<QString(const QString& trailer)>& receipt)
{
    const auto location = LocationByID(clock.LocationID);
    const TDepartmentRef department = DepartmentFlag(location ? location->DepartmentID : 0, flag);
    if (!department.Print)
        return;
    TTill till;
    till.LogicalID = tillNumber;
    till.LoadByKey = true;
    till.Load();
    if (!till.DB()->IsLoaded())
        return;
    const auto tillLocation = LocationByID(till.LocationID);
    const int org = tillLocation ? DepartmentFlag(tillLocation->DepartmentID, "PrintClockOn").OrganizationID : 0;
    const QString trailer = GetPrinterExcapeCharacterText(OrganizationOption(org, 504), tillNumber);
    TillUpdateSendReceipt(&till, receipt(trailer), true, true, 1);
}

const QString kRule(32, QLatin1Char('-'));
QString Name24(const TClerk& c) { return c.FullName.leftJustified(24, QLatin1Char(' '), true); }

QDateTime WithoutSeconds(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), 0, t.time().msec()));
}

// The common first steps: the clerk by number and its active clock.
struct TClockingStart {
    TClerk clerk;
    TmgrClerkClock clocks;
    TClerkClock* active = nullptr;
};

bool StartClocking(TClockingStart& s, int clerkNumber, const char* separator, QString& text)
{
    s.clerk.LogicalID = clerkNumber;
    s.clerk.LoadByKey = true;
    if (clerkNumber != 0)
        s.clerk.Load();
    if (clerkNumber == 0 || !s.clerk.DB()->IsLoaded()) {
        text = Word("Invalid Clerk ID") + QString::fromLatin1(separator) + QString::number(clerkNumber);
        return false;
    }
    s.active = s.clocks.ObjectByClerkClockedOn(s.clerk.ID);
    return true;
}

} // namespace

std::optional<TLocationRef> LocationByNumber(int locationNumber) { return LocationWhere(QStringLiteral("LogicalID"), locationNumber); }
std::optional<TLocationRef> LocationByID(int locationID) { return LocationWhere(QStringLiteral("ID"), locationID); }

// ---- Breaks

const TDeclaration<TClerkClockBreak>& TClerkClockBreak::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkClockBreak> d("tblClerkClockBreak");
        d.Owner("ClerkClockID", &TClerkClockBreak::Owner)
            .DateTime("BreakOn", &TClerkClockBreak::BreakOn)
            .DateTime("BreakOff", &TClerkClockBreak::BreakOff)
            .Boolean("IsOpen", &TClerkClockBreak::IsOpen);
        return d;
    }();
    return d;
}

// ---- Clock records

const TDeclaration<TClerkClock>& TClerkClock::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkClock> d("tblClerkClock");
        d.Object("ClerkID", &TClerkClock::Clerk, cfEager)
            .Integer("LocationID", &TClerkClock::LocationID)
            .DateTime("ClockOn", &TClerkClock::ClockOn)
            .DateTime("ClockOff", &TClerkClock::ClockOff)
            .Integer("State", &TClerkClock::State)
            .Object("JobCodeID", &TClerkClock::JobCode, cfEager)
            .Integer("PayRateID", &TClerkClock::PayRateID)
            .Boolean("IsForced", &TClerkClock::IsForced);
        d.List(&TClerkClock::Breaks, {.Assign = KeepOwnLines, .New = TListNew::List});
        return d;
    }();
    return d;
}

QString TClerkClock::DisplayString() const
{
    const auto location = LocationByID(LocationID);
    return Clerk->FullName + QStringLiteral(" (") + (location ? location->Name : QString()) + QLatin1Char(')');
}

bool TClerkClock::Save()
{
    const bool saved = TDeclaredObject::Save();
    if (DB()->IsLoaded() || ID != 0)
        SaveTag();
    return saved;
}

void TClerkClock::SaveTag()
{
    TEvent event;
    if (LocationID == 0 || !event.LoadFirstActiveEventAtLocation(LocationID))
        return;
    if (Clerk->ID != 0 && !Clerk->DB()->IsLoaded())
        Clerk->Load();
    TClerkType* type = Clerk->GetClerkType();
    const TTagHolder holder{Clerk->ID, Clerk->LogicalID, type->Allowance, type->CreditLimit};
    if (IsActive())
        TagClerkOn(holder, event.ID);
    else
        TagClerkOff(holder, event.ID);
}

int TClerkClock::TotalBreakMinutes()
{
    ActivateSubjects(true, false);
    int minutes = 0;
    for (int i = 0; i < Breaks->GetCount(); ++i) {
        const TClerkClockBreak* b = Breaks->GetItem(i);
        if (b->IsRemoved())
            continue;
        minutes += MinutesBetween(b->BreakOn, b->IsOpen || !b->BreakOff.isValid() ? Now() : b->BreakOff);
    }
    return minutes;
}

int TClerkClock::TotalHoursMinutes()
{
    return MinutesBetween(ClockOn, ClockOff.isValid() ? ClockOff : Now()) - TotalBreakMinutes();
}

QString TClerkClock::MinutesAsText(int minutes)
{
    const int h = minutes / 60;
    return QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes - 60 * h, 2, 10, QLatin1Char('0'));
}

void TClerkClock::LoadLocationFromClerkTypePay()
{
    TmgrClerkTypePay pays;
    pays.Flt()->ClerkTypeID = Clerk->GetClerkType()->ID;
    if (pays.Flt()->ClerkTypeID == 0)
        return;
    pays.Load();
    if (pays.GetCount() > 0)
        LocationID = pays.GetItem(0)->LocationID;
}

const TFilterDeclaration<TfltClerkClock, TClerkClock>& TfltClerkClock::Criteria()
{
    using F = TfltClerkClock;
    static const auto d = [] {
        TFilterDeclaration<F, TClerkClock> d;
        d.Equal("ClerkID", &F::ClerkID, [](const TClerkClock& c) { return c.Clerk->ID; })
            .Equal("LocationID", &F::LocationID, [](const TClerkClock& c) { return c.LocationID; });
        d.Add({[](const F& f) { return f.ActiveOnly; },
               [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( ClockOn is not null and ClockOff is null )")); },
               [](const F&, const TClerkClock& c) { return c.IsActive(); }});
        d.Add({[](const F& f) { return f.Since.isValid(); },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ClockOn >= ? )"), QDateTime(f.Since.date(), QTime(0, 0))); },
               [](const F& f, const TClerkClock& c) { return c.ClockOn.isValid() && c.ClockOn.date() >= f.Since.date(); }});
        d.Add({[](const F& f) { return f.OrganizationID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral("  ( ClerkID in (select ID from tblClerk where ClerkTypeID in (select ID from tblClerkType where "
                                        "OrganizationID = ? or COALESCE(OrganizationID,0) = 0 ) ) )"),
                         f.OrganizationID);
               },
               [](const F& f, const TClerkClock& c) {
                   const int org = c.Clerk->GetClerkType()->OrganizationID;
                   return org == 0 || org == f.OrganizationID;
               }});
        return d;
    }();
    return d;
}

TClerkClock* TmgrClerkClock::ObjectByClerkClockedOn(int clerkID)
{
    Flt()->ClerkID = clerkID; // only this clerk's shifts are read
    Flt()->ActiveOnly = true;
    Reload();
    return Find([&](const TClerkClock& c) { return c.Clerk->ID == clerkID && c.State == ccsActive; });
}

TClerkClock* TmgrClerkClock::ObjectByClerkLocationClockedOn(int clerkID, int locationID)
{
    Flt()->ClerkID = clerkID;
    Flt()->ActiveOnly = true;
    Reload();
    return Find([&](const TClerkClock& c) { return c.Clerk->ID == clerkID && c.LocationID == locationID && c.State == ccsActive; });
}

// ---- Receipts

QString ClockOnReceipt(const TClerkClock& clock, const QString& trailer)
{
    return QStringList{kRule, Word("Clerk Clock On"), kRule, Word("Clerk") + QStringLiteral(" : ") + Name24(*clock.Clerk),
                       Word("Time") + QStringLiteral(" : ") + Hm(clock.ClockOn) + QLatin1Char(' ') + Day(clock.ClockOn), kRule,
                       trailer}
        .join(QLatin1Char('\n'));
}

QString ClockOffReceipt(TClerkClock& clock, const QString& trailer)
{
    QStringList lines{kRule,
                      Word("Clerk Clock Off"),
                      kRule,
                      Word("Clerk") + QStringLiteral(" : ") + Name24(*clock.Clerk),
                      Word("Start") + QStringLiteral(" : ") + Hm(clock.ClockOn) + QLatin1Char(' ') + Day(clock.ClockOn),
                      Word("End") + QStringLiteral("   : ") + Hm(clock.ClockOff) + QLatin1Char(' ') + Day(clock.ClockOff),
                      kRule};
    clock.ActivateSubjects(true, false);
    const bool breaks = clock.Breaks->GetCount() > 0;
    if (breaks) {
        lines << Word("Breaks");
        for (int i = 0; i < clock.Breaks->GetCount(); ++i) {
            const TClerkClockBreak* b = clock.Breaks->GetItem(i);
            lines << Hm(b->BreakOn) + QStringLiteral(" - ") + Hm(b->BreakOff) + QStringLiteral("  ")
                         + QString::number(MinutesBetween(b->BreakOn, b->BreakOff)) + QStringLiteral(" minutes");
        }
        lines << kRule;
    }
    const int total = MinutesBetween(clock.ClockOn, clock.ClockOff);
    lines << Word("Total") + QStringLiteral(" : ") + QString::number(total / 60) + QLatin1Char(' ') + Word("hours") + QLatin1Char(' ')
                 + QString::number(total % 60) + QLatin1Char(' ') + Word("minutes");
    if (breaks) {
        const int breakMinutes = clock.TotalBreakMinutes();
        const int worked = MinutesBetween(clock.ClockOn.addSecs(60 * breakMinutes), clock.ClockOff);
        lines << Word("Breaks") + QStringLiteral(": ") + QString::number(breakMinutes) + QLatin1Char(' ') + Word("minutes")
              << Word("Worked") + QStringLiteral(": ") + QString::number(worked / 60) + QLatin1Char(' ') + Word("hours")
                     + QLatin1Char(' ') + QString::number(worked % 60) + QLatin1Char(' ') + Word("minutes");
    }
    lines << kRule << trailer;
    return lines.join(QLatin1Char('\n'));
}

QString BreakStartReceipt(const TClerkClock& clock, const TClerkClockBreak& brk, const QString& trailer)
{
    return QStringList{kRule, Word("Clerk Break Start"), kRule, Word("Clerk") + QStringLiteral(" : ") + Name24(*clock.Clerk),
                       Word("Time") + QStringLiteral("  : ") + Hm(brk.BreakOn) + QLatin1Char(' ') + Day(brk.BreakOn), kRule, trailer}
        .join(QLatin1Char('\n'));
}

QString BreakEndReceipt(TClerkClock& clock, const TClerkClockBreak& brk, int minimumBreak, const QString& trailer)
{
    QStringList lines{kRule,
                      Word("Clerk Break End"),
                      kRule,
                      Word("Clerk") + QStringLiteral(" : ") + Name24(*clock.Clerk),
                      Word("Start") + QStringLiteral(" : ") + Hm(brk.BreakOn) + QLatin1Char(' ') + Day(brk.BreakOn),
                      Word("End") + QStringLiteral("   : ") + Hm(brk.BreakOff) + QLatin1Char(' ') + Day(brk.BreakOff),
                      kRule,
                      Word("Total") + QStringLiteral(" : ") + QString::number(MinutesBetween(brk.BreakOn, brk.BreakOff))
                          + QStringLiteral(" minutes")};
    const int taken = clock.TotalBreakMinutes();
    if (minimumBreak != 0 && taken < minimumBreak)
        lines << Word("Req") + QStringLiteral("   : ") + QString::number(minimumBreak - taken) + QLatin1Char(' ') + Word("minutes");
    lines << kRule << trailer;
    return lines.join(QLatin1Char('\n'));
}

// ---- Clocking

int AddClerkClockOff(int clerkNumber, int locationNumber, int tillNumber, QDateTime time, QString& text, bool forced,
                     const TClockingClock& clock)
{
    Q_UNUSED(locationNumber);
    time = WithoutSeconds(time);
    TClockingStart s;
    if (!StartClocking(s, clerkNumber, " : ", text))
        return ccmInvalidClerk;
    if (!s.active) {
        text = Word("Must clock on   first");
        return ccmNoClockOn;
    }
    TClerkClock& c = *s.active;
    c.Clock = clock.Now ? clock.Now : [time] { return time; };
    c.ActivateSubjects(true, false);
    // A forced clock-off passes the break rules: an open break ends with the shift.
    if (TClerkClockBreak* open = c.Breaks->FirstOpen()) {
        if (!forced) {
            text = Word("Must end break") + QStringLiteral("  ") + Hm(open->BreakOn);
            return ccmOnBreak;
        }
        open->IsOpen = false;
        open->BreakOff = time;
        open->SetChanged();
        c.Breaks->SetChanged();
    }
    const int minimum = MinimumBreak(s.clerk);
    if (!forced && minimum != 0) {
        const int taken = c.TotalBreakMinutes();
        if (taken < minimum) {
            text = Half(QString::number(minimum - taken) + QLatin1Char(' ') + Word(" mins of")) + Word("break remaining");
            return ccmBreakLengthError;
        }
    }
    c.ClockOff = time;
    c.State = ccsClosed;
    c.IsForced = forced;
    c.SetChanged();
    c.Save();
    text = Half(Word("Clocked Off")) + Half(s.clerk.FullName);
    PrintReceipt(c, tillNumber, "PrintClockoff", [&](const QString& trailer) { return ClockOffReceipt(c, trailer); });
    return ccmSuccess;
}

int AddClerkClockOn(int clerkNumber, int locationNumber, int tillNumber, int jobCodeNumber, QDateTime time, QString& text,
                    const TClockingClock& clock)
{
    time = WithoutSeconds(time);
    TClockingStart s;
    if (!StartClocking(s, clerkNumber, " : ", text))
        return ccmInvalidClerk;
    const std::optional<TLocationRef> location = LocationByNumber(locationNumber);
    if (!location) {
        // A clock at a location nobody knows could never be told apart from another.
        text = Word("Invalid Location") + QStringLiteral(" : ") + QString::number(locationNumber);
        LogActivity(QStringLiteral("Clock on of clerk %1 refused: there is no location %2").arg(clerkNumber).arg(locationNumber), {.Show = true});
        return ccmInCorrectLocation;
    }
    if (s.active && s.active->LocationID == location->ID) {
        if (jobCodeNumber != 0 && jobCodeNumber != s.active->JobCode->LogicalID) {
            s.active->JobCode->Clear();
            s.active->JobCode->LogicalID = jobCodeNumber;
            s.active->JobCode->LoadByKey = true;
            s.active->JobCode->Load();
            s.active->JobCode->LoadByKey = false;
            s.active->SetChanged();
            s.active->Save();
            text = Half(Word("Clk On") + QLatin1Char(':') + s.active->JobCode->DisplayString()) + Half(s.clerk.FullName);
            return ccmChangeJobCode;
        }
        text = Word("Already Clocked in at") + QStringLiteral("  ") + location->Name;
        return ccmInCorrectLocation;
    }
    if (s.active) {
        // Clocked on elsewhere: that shift ends first. When it cannot end, nothing changes, so
        // the clerk never has two open clocks.
        QString offText;
        const int off = AddClerkClockOff(clerkNumber, 0, tillNumber, time, offText, false, clock);
        if (off != ccmSuccess) {
            text = offText;
            return off;
        }
    }
    TClerkClock c;
    c.Clock = clock.Now;
    c.Clerk->Assign(&s.clerk);
    c.LocationID = location->ID;
    TClerkType* type = s.clerk.GetClerkType();
    TJobCode typeJob;
    if (type->JobCodeID != 0) {
        typeJob.ID = type->JobCodeID;
        typeJob.Load();
    }
    c.PayRateID = typeJob.PayRateID;
    if (jobCodeNumber != 0) {
        c.JobCode->LogicalID = jobCodeNumber;
        c.JobCode->LoadByKey = true;
        c.JobCode->Load();
        c.JobCode->LoadByKey = false;
        if (!c.JobCode->DB()->IsLoaded())
            c.JobCode->Clear();
    } else {
        c.JobCode->Assign(&typeJob);
    }
    if (s.clerk.PayRateID != 0)
        c.PayRateID = s.clerk.PayRateID;
    if (s.clerk.GetJobCode()->ID != 0)
        c.JobCode->Assign(s.clerk.JobCode.get());
    c.ClockOn = time;
    c.ClockOff = QDateTime();
    c.State = ccsActive;
    c.IsForced = false;
    c.Save();
    text = Half(Word("Clocked On")) + Half(s.clerk.FullName);
    PrintReceipt(c, tillNumber, "PrintClockOn", [&](const QString& trailer) { return ClockOnReceipt(c, trailer); });
    return ccmSuccess;
}

int AddClerkBreakOn(int clerkNumber, int, int tillNumber, QDateTime time, QString& text, const TClockingClock& clock)
{
    time = WithoutSeconds(time);
    TClockingStart s;
    if (!StartClocking(s, clerkNumber, ": ", text))
        return ccmInvalidClerk;
    if (!s.active) {
        text = Word("Must clock on   first");
        return ccmNoClockOn;
    }
    TClerkClock& c = *s.active;
    c.Clock = clock.Now;
    c.ActivateSubjects(true, false);
    if (TClerkClockBreak* open = c.Breaks->FirstOpen()) {
        text = Word("Break already") + QStringLiteral("   ") + Word("started at") + QLatin1Char(' ') + Hm(open->BreakOn);
        return ccmOnBreak;
    }
    TClerkClockBreak* b = c.Breaks->Add();
    b->IsOpen = true;
    b->BreakOn = time;
    c.Breaks->SetChanged();
    c.SetChanged();
    c.Save();
    text = Half(Word("Break Started")) + Half(s.clerk.FullName);
    PrintReceipt(c, tillNumber, "PrintBreakOn", [&](const QString& trailer) { return BreakStartReceipt(c, *b, trailer); });
    return ccmSuccess;
}

int AddClerkBreakOff(int clerkNumber, int, int tillNumber, QDateTime time, QString& text, const TClockingClock& clock)
{
    time = WithoutSeconds(time);
    TClockingStart s;
    if (!StartClocking(s, clerkNumber, ": ", text))
        return ccmInvalidClerk;
    if (!s.active) {
        text = Word("Must clock on   first");
        return ccmNoClockOn;
    }
    TClerkClock& c = *s.active;
    c.Clock = clock.Now;
    c.ActivateSubjects(true, false);
    TClerkClockBreak* open = c.Breaks->FirstOpen();
    if (!open) {
        text = Word("Must start break first");
        return ccmNoBreakOn;
    }
    open->IsOpen = false;
    open->BreakOff = time;
    open->SetChanged();
    c.Breaks->SetChanged();
    c.SetChanged();
    c.Save();
    text = Half(Word("Break Completed")) + Half(s.clerk.FullName);
    const int minimum = MinimumBreak(s.clerk);
    PrintReceipt(c, tillNumber, "PrintBreakOff", [&](const QString& trailer) { return BreakEndReceipt(c, *open, minimum, trailer); });
    return ccmSuccess;
}

} // namespace bv
