#pragma once
// Weekly periods of a location: a price level (with its profile) or a keypad applies from a
// start day and time to an end day and time, days 0 (Sunday) to 6 (Saturday), wrapping over
// the week's end. The lists find the periods that fall due or run out, and the one in force
// at a given time.
//
// Price levels, their profiles and keypads belong to later folders and are held by their IDs.

#include "objects/declared.h"

#include <QTime>

namespace bv {

class TLocation;

struct TPriceLevelPeriodKind {
    static constexpr const char* Table = "tblLocationPriceLevelPeriod";
    static constexpr const char* Column = "PriceLevelID";
    static constexpr bool HasProfile = true;
};
struct TKeypadPeriodKind {
    static constexpr const char* Table = "tblLocationKeypadPeriod";
    static constexpr const char* Column = "KeypadID";
    static constexpr bool HasProfile = false;
};

template <class K>
class TLocationPeriod : public TDeclaredObject<TLocationPeriod<K>> {
public:
    static const TDeclaration<TLocationPeriod>& Declaration();
    void Clear() override;
    // A day outside 0 to 6 is refused with a message; nothing is written.
    bool Save() override;
    QString GetActiveDays() const;
    // The period holds at `at`: its day list has the day, and on its start (end) day the time
    // is not before its start (after its end).
    bool InForceAt(const QDateTime& at) const;
    // The start of the run of the period that holds at `at` (invalid when it does not hold).
    QDateTime StartedAt(const QDateTime& at) const;

    TLocation* Location = nullptr;
    int LinkedID = 0; // the price level or keypad
    int StartDayOfWeek = 0;
    int EndDayOfWeek = 0;
    QTime StartTime{0, 0};
    QTime EndTime{0, 0};
    bool IsPermanent = false;
    bool IsActive = false;
    int LocationID = 0;  // as read from the row
    int PriceLevelProfileID = 0; // price-level periods only
    bool Enabled = true;
    // Set by the list's checks: 2 when not due to start (CreateState) or due to end (RemoveState).
    int CreateState = 0;
    int RemoveState = 0;
};

class TfltLocationPeriod : public TObjectFilter {
public:
    void Clear() override
    {
        DueToday = ActiveOnly = false;
        Now = {};
    }
    bool DueToday = false;   // today's periods not yet in force
    bool ActiveOnly = false; // periods in force
    QDateTime Now;           // "today" for DueToday; invalid: the clock's
};

template <class K>
class TmgrLocationPeriod : public TDeclaredManager<TLocationPeriod<K>, TfltLocationPeriod> {
public:
    using Period = TLocationPeriod<K>;
    void FilterSQL(BoSql& sql) const override;
    Period* Add();
    Period* ObjectByLinkedID(int id) const
    {
        return this->Find([&](const Period& p) { return p.LinkedID == id; });
    }
    // Not the start day, or on it the start time is strictly before `now`.
    static bool StartValid(const Period& p, const QDateTime& now);
    // Not the end day, or on it the end time is strictly after `now`.
    static bool EndValid(const Period& p, const QDateTime& now);
    // CreateState 2 for every period not due to start at `now` (the IDs of stored periods stay).
    void SetValidCreatePeriods(const QDateTime& now = QDateTime::currentDateTime());
    // RemoveState 2 for every period whose span no longer holds at `now`.
    void SetValidRemovePeriods(const QDateTime& now = QDateTime::currentDateTime());
    // The enabled period in force at `at`; of several, the one started last (ties: the earlier
    // in the list). nullptr when none: the location's own setting applies.
    Period* ActivePeriodAt(const QDateTime& at) const;

    TLocation* Location = nullptr;
};

using TLocationPriceLevelPeriod = TLocationPeriod<TPriceLevelPeriodKind>;
using TmgrLocationPriceLevelPeriod = TmgrLocationPeriod<TPriceLevelPeriodKind>;
using TLocationKeypadPeriod = TLocationPeriod<TKeypadPeriodKind>;
using TmgrLocationKeypadPeriod = TmgrLocationPeriod<TKeypadPeriodKind>;

// Day number of a date: 0 Sunday to 6 Saturday.
int WeekDayNumber(const QDate& date);

} // namespace bv
