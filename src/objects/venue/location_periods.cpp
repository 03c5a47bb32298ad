#include "objects/venue/location_periods.h"

#include "objects/venue/location.h"
#include "objects/week_days.h"

namespace bv {

int WeekDayNumber(const QDate& date) { return date.dayOfWeek() % 7; }

namespace {

// Times of day are stored on the zero date.
const QDate ZeroDate(1899, 12, 30);

template <class P>
TColumn<P> TimeColumn(const QString& name, QTime P::*m)
{
    return {name, 0, 'd', [m](const P& o) { return QVariant(QDateTime(ZeroDate, o.*m)); }, nullptr,
            [m](P& o, const TBASEField& f) {
                const QTime t = f.AsDateTime().time();
                o.*m = t.isValid() ? t : QTime(0, 0);
            },
            [m](P& o) { o.*m = QTime(0, 0); }, [m](P& o, const P& s) { o.*m = s.*m; }};
}

} // namespace

template <class K>
const TDeclaration<TLocationPeriod<K>>& TLocationPeriod<K>::Declaration()
{
    static const auto d = [] {
        using P = TLocationPeriod<K>;
        TDeclaration<P> d(QString::fromLatin1(K::Table));
        // Written from the owning location, read back into LocationID.
        d.Column({QStringLiteral("LocationID"), 0, 'i',
                  [](const P& o) { return QVariant(o.Location && o.Location->ID ? o.Location->ID : o.LocationID); }, nullptr,
                  [](P& o, const TBASEField& f) { o.LocationID = f.AsInteger(); },
                  [](P& o) {
                      o.Location = nullptr;
                      o.LocationID = 0;
                  },
                  [](P& o, const P& s) {
                      if (!o.Location)
                          o.Location = s.Location;
                      o.LocationID = s.LocationID;
                  }});
        d.Integer(QString::fromLatin1(K::Column), &P::LinkedID)
            .Integer("StartDayOfWeek", &P::StartDayOfWeek)
            .Integer("EndDayOfWeek", &P::EndDayOfWeek)
            .Column(TimeColumn<P>(QStringLiteral("StartTime"), &P::StartTime))
            .Column(TimeColumn<P>(QStringLiteral("EndTime"), &P::EndTime))
            .Boolean("IsPermanent", &P::IsPermanent)
            .Boolean("IsActive", &P::IsActive)
            .Column({QStringLiteral("ActiveDays"), cfWriteOnly, 't', [](const P& o) { return QVariant(o.GetActiveDays()); },
                     nullptr, nullptr, [](P&) {}, [](P&, const P&) {}});
        if constexpr (K::HasProfile)
            d.Integer("PriceLevelProfileID", &P::PriceLevelProfileID);
        d.Boolean("Enabled", &P::Enabled);
        return d;
    }();
    return d;
}

template <class K>
void TLocationPeriod<K>::Clear()
{
    TDeclaredObject<TLocationPeriod<K>>::Clear();
    Enabled = true;
    CreateState = RemoveState = 0;
}

template <class K>
bool TLocationPeriod<K>::Save()
{
    for (int day : {StartDayOfWeek, EndDayOfWeek})
        if (day < 0 || day > 6) {
            BoShowMessage(QStringLiteral("A period's day must be from 0 (Sunday) to 6 (Saturday); ") + QString::number(day)
                          + QStringLiteral(" is not saved."));
            return false;
        }
    return TDeclaredObject<TLocationPeriod<K>>::Save();
}

template <class K>
QString TLocationPeriod<K>::GetActiveDays() const
{
    return bv::GetActiveDays(StartDayOfWeek, EndDayOfWeek);
}

template <class K>
bool TLocationPeriod<K>::InForceAt(const QDateTime& at) const
{
    const int today = WeekDayNumber(at.date());
    if (!GetActiveDays().split(QLatin1Char(',')).contains(QString::number(today)))
        return false;
    const QTime now = at.time();
    if (today == StartDayOfWeek && now < StartTime)
        return false;
    if (today == EndDayOfWeek && now > EndTime)
        return false;
    return true;
}

template <class K>
QDateTime TLocationPeriod<K>::StartedAt(const QDateTime& at) const
{
    if (!InForceAt(at))
        return {};
    const int back = (WeekDayNumber(at.date()) - StartDayOfWeek + 7) % 7;
    QDateTime start(at.date().addDays(-back), StartTime);
    if (start > at) // the whole week: the run began a week ago
        start = start.addDays(-7);
    return start;
}

template <class K>
void TmgrLocationPeriod<K>::FilterSQL(BoSql& sql) const
{
    if (Location)
        sql.Add(QStringLiteral("  ( LocationID = ? )"), Location->ID);
    const TfltLocationPeriod* f = this->Flt();
    if (f->DueToday) {
        const QDate today = (f->Now.isValid() ? f->Now : QDateTime::currentDateTime()).date();
        sql.Add(QStringLiteral("( ActiveDays LIKE ? and COALESCE(IsActive , 'N') = 'N')"),
                QLatin1Char('%') + QString::number(WeekDayNumber(today)) + QLatin1Char('%'));
    }
    if (f->ActiveOnly)
        sql.Add(QStringLiteral(" COALESCE(IsActive , 'N') = 'Y'"));
}

template <class K>
typename TmgrLocationPeriod<K>::Period* TmgrLocationPeriod<K>::Add()
{
    Period* p = TDeclaredManager<Period, TfltLocationPeriod>::Add();
    if (!p->Location)
        p->Location = Location;
    return p;
}

template <class K>
bool TmgrLocationPeriod<K>::StartValid(const Period& p, const QDateTime& now)
{
    return WeekDayNumber(now.date()) != p.StartDayOfWeek || p.StartTime < now.time();
}

template <class K>
bool TmgrLocationPeriod<K>::EndValid(const Period& p, const QDateTime& now)
{
    return WeekDayNumber(now.date()) != p.EndDayOfWeek || p.EndTime > now.time();
}

template <class K>
void TmgrLocationPeriod<K>::SetValidCreatePeriods(const QDateTime& now)
{
    for (int i = 0; i < this->GetCount(); ++i) {
        Period* p = this->GetItem(i);
        p->CreateState = StartValid(*p, now) && EndValid(*p, now) ? 0 : 2;
    }
}

template <class K>
void TmgrLocationPeriod<K>::SetValidRemovePeriods(const QDateTime& now)
{
    const int today = WeekDayNumber(now.date());
    for (int i = 0; i < this->GetCount(); ++i) {
        Period* p = this->GetItem(i);
        if (!p->GetActiveDays().split(QLatin1Char(',')).contains(QString::number(today))) {
            p->RemoveState = 2;
            continue;
        }
        p->RemoveState = 0;
        if (today == p->StartDayOfWeek && now.time() < p->StartTime)
            p->RemoveState = 2;
        if (today == p->EndDayOfWeek && now.time() > p->EndTime)
            p->RemoveState = 2;
    }
}

template <class K>
typename TmgrLocationPeriod<K>::Period* TmgrLocationPeriod<K>::ActivePeriodAt(const QDateTime& at) const
{
    Period* best = nullptr;
    QDateTime bestStart;
    for (int i = 0; i < this->GetCount(); ++i) {
        Period* p = this->GetItem(i);
        if (p->IsRemoved() || !p->Enabled)
            continue;
        const QDateTime start = p->StartedAt(at);
        if (start.isValid() && (!best || start > bestStart)) {
            best = p;
            bestStart = start;
        }
    }
    return best;
}

template class TLocationPeriod<TPriceLevelPeriodKind>;
template class TLocationPeriod<TKeypadPeriodKind>;
template class TmgrLocationPeriod<TPriceLevelPeriodKind>;
template class TmgrLocationPeriod<TKeypadPeriodKind>;

} // namespace bv
