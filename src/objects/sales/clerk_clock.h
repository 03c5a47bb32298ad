#pragma once
// Time and attendance: clock records (tblClerkClock, one shift of one clerk at one location)
// with their breaks (tblClerkClockBreak), and the four clocking functions the tills' clock
// events run. Locations and departments are read from their tables by number until their
// objects exist; pay rates are held by their IDs.

#include "objects/sales/clerk.h"

namespace bv {

enum TClerkClockState { ccsActive = 0, ccsClosed = 1, ccsException = 2, ccsHandled = 3 };

enum TClerkClockMessage {
    ccmSuccess = 0,
    ccmInCorrectLocation = 1,
    ccmNoClockOn = 2,
    ccmOnBreak = 3,
    ccmNoBreakOn = 4,
    ccmBreakLengthError = 5,
    ccmInvalidClerk = 6,
    ccmChangeJobCode = 7
};

class TClerkClock;

class TClerkClockBreak : public TDeclaredObject<TClerkClockBreak> {
public:
    static const TDeclaration<TClerkClockBreak>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkClockID"); }
    QString DisplayString() const override { return BooleanText(IsOpen); }
    TClerkClock* Owner = nullptr;
    QDateTime BreakOn;
    QDateTime BreakOff; // invalid while open
    bool IsOpen = false;
};

class TmgrClerkClockBreak : public TOwnedManager<TClerkClockBreak, TClerkClock> {
public:
    void OrderSQL(BoSql& sql) const override { sql.Add(QStringLiteral("order by ID")); }
    TClerkClockBreak* FirstOpen() const
    {
        return Find([](const TClerkClockBreak& b) { return b.IsOpen && b.IsNotRemoved(); });
    }
};

class TClerkClock : public TDeclaredObject<TClerkClock> {
public:
    static const TDeclaration<TClerkClock>& Declaration();
    QString DisplayString() const override;
    // The base save; then the clerk is tagged on or off at the event open at the location.
    bool Save() override;
    void SaveTag();


    bool IsActive() const { return ClockOn.isValid() && !ClockOff.isValid(); }
    // Whole minutes of every break; an open break runs to now.
    int TotalBreakMinutes();
    // Whole minutes from clock-on to clock-off (to now while active), less the breaks.
    int TotalHoursMinutes();
    QString TotalBreakMinutes_AsString() { return MinutesAsText(TotalBreakMinutes()); }
    QString TotalHoursMinutes_AsString() { return MinutesAsText(TotalHoursMinutes()); }
    static QString MinutesAsText(int minutes); // 125 -> "2:05"
    // The location of the first pay row of the clerk's clerk type, when it has one.
    void LoadLocationFromClerkTypePay();

    std::unique_ptr<TClerk> Clerk = std::make_unique<TClerk>();
    int LocationID = 0;
    QDateTime ClockOn;
    QDateTime ClockOff; // invalid while clocked on
    int State = ccsActive;
    std::unique_ptr<TJobCode> JobCode = std::make_unique<TJobCode>();
    int PayRateID = 0;
    bool IsForced = false;

    std::unique_ptr<TmgrClerkClockBreak> Breaks;
    std::function<QDateTime()> Clock; // the time now; the system clock when empty

private:
    QDateTime Now() const { return Clock ? Clock() : QDateTime::currentDateTime(); }
};

class TfltClerkClock : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltClerkClock, TClerkClock>& Criteria();
    void Clear() override { *this = TfltClerkClock(); }
    int ClerkID = 0;
    int LocationID = 0;
    bool ActiveOnly = false;
    QDateTime Since; // invalid: none
    int OrganizationID = 0;
};

class TmgrClerkClock : public TDeclaredManager<TClerkClock, TfltClerkClock> {
public:
    // The first active clock (state 0) of the clerk; nullptr when none. Loads the list.
    TClerkClock* ObjectByClerkClockedOn(int clerkID);
    TClerkClock* ObjectByClerkLocationClockedOn(int clerkID, int locationID);
};

// A location by its number: its row ID and department; nothing when there is no such location.
struct TLocationRef {
    int ID = 0;
    int LogicalID = 0;
    int DepartmentID = 0;
    QString Name;
};
std::optional<TLocationRef> LocationByNumber(int locationNumber);
std::optional<TLocationRef> LocationByID(int locationID);

// The clocking functions: numbers are the logical IDs; `text` is the till's display text.
// `now` stands for the time the clock records of an open break run to (the system clock when empty).
struct TClockingClock {
    std::function<QDateTime()> Now;
};
int AddClerkClockOn(int clerkNumber, int locationNumber, int tillNumber, int jobCodeNumber, QDateTime time, QString& text,
                    const TClockingClock& clock = {});
int AddClerkClockOff(int clerkNumber, int locationNumber, int tillNumber, QDateTime time, QString& text, bool forced,
                     const TClockingClock& clock = {});
int AddClerkBreakOn(int clerkNumber, int locationNumber, int tillNumber, QDateTime time, QString& text,
                    const TClockingClock& clock = {});
int AddClerkBreakOff(int clerkNumber, int locationNumber, int tillNumber, QDateTime time, QString& text,
                     const TClockingClock& clock = {});

// The receipts the department's print flags ask for (exposed for tests).
QString ClockOnReceipt(const TClerkClock& clock, const QString& trailer);
QString ClockOffReceipt(TClerkClock& clock, const QString& trailer);
QString BreakStartReceipt(const TClerkClock& clock, const TClerkClockBreak& brk, const QString& trailer);
QString BreakEndReceipt(TClerkClock& clock, const TClerkClockBreak& brk, int minimumBreak, const QString& trailer);

} // namespace bv
