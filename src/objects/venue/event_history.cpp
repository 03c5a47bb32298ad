#include "objects/venue/event_history.h"

#include "objects/venue/event.h"

#include <QLocale>

namespace bv {

const TDeclaration<TEventHistory>& TEventHistory::Declaration()
{
    static const auto d = [] {
        using H = TEventHistory;
        TDeclaration<H> d("tblEventHistory");
        d.Owner("EventID", &H::Event, &H::EventID)
            .Integer("EventID", &H::EventID, cfSelectOnly)
            .DateTime("StartTime", &H::StartTime)
            .DateTime("EndTime", &H::EndTime);
        return d;
    }();
    return d;
}

QString TEventHistory::DisplayString() const { return QLocale::c().toString(StartTime.date(), QStringLiteral("dd MMM yyyy")); }

void TmgrEventHistory::FilterSQL(BoSql& sql) const
{
    const int id = Event ? Event->ID : Flt()->EventID;
    if (Event || id != 0)
        sql.Add(QStringLiteral("  EventID = ?"), id);
}

TEventHistory* TmgrEventHistory::Add()
{
    TEventHistory* h = TDeclaredManager::Add();
    h->Event = Event;
    return h;
}

TEventHistory* TmgrEventHistory::ObjectByStart()
{
    Load();
    return Find([](const TEventHistory& h) { return h.IsOpen(); });
}

TEventHistory* TmgrEventHistory::ObjectByStop()
{
    Load();
    return Find([](const TEventHistory& h) { return h.EndTime.isValid(); });
}

TEventHistory* TmgrEventHistory::ObjectByTime(const QDateTime& time)
{
    Load();
    return Find([&](const TEventHistory& h) {
        return h.StartTime.isValid() && h.StartTime < time && (!h.EndTime.isValid() || h.EndTime > time);
    });
}

TmgrEventHistory& EventHistoryRef()
{
    static TmgrEventHistory list;
    return list;
}

} // namespace bv
