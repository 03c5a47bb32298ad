#include "objects/venue/event_takings.h"

#include "objects/venue/location_links.h"

namespace bv {

const TDeclaration<TEventTillClerkMedia>& TEventTillClerkMedia::Declaration()
{
    static const auto d = [] {
        using M = TEventTillClerkMedia;
        TDeclaration<M> d("tblEventTillClerkMedia");
        d.KeyMode = itIncrementMax;
        d.Integer("EventID", &M::EventID)
            .Integer("TillID", &M::TillID)
            .Integer("LocationID", &M::LocationID)
            .Integer("ClerkID", &M::ClerkID)
            .Integer("MediaID", &M::MediaID)
            .Integer("Qty", &M::Qty)
            .Column({QStringLiteral("Amount"), 0, 'r', [](const M& m) { return QVariant(m.Amount); },
                     [](const M& m) { return QVariant(QString::number(m.Amount, 'f', 2).toDouble()); },
                     [](M& m, const TBASEField& f) { m.Amount = f.AsFloat(); }, [](M& m) { m.Amount = 0; },
                     [](M& m, const M& s) { m.Amount = s.Amount; }})
            .DateTime("FirstSale", &M::FirstSale)
            .DateTime("LastSale", &M::LastSale);
        return d;
    }();
    return d;
}

bool TEventTillClerkMedia::Save()
{
    if (Qty == 0)
        SetRemoved();
    return TDeclaredObject::Save();
}

int TEventTillClerkMedia::MediaLogicalID() const
{
    if (MediaID == 0 || !VenueTableExists(QStringLiteral("tblMedia")))
        return 0;
    return BoScalar(QStringLiteral("TEventTillClerkMedia.Media"),
                    BoSql{QStringLiteral("select LogicalID from tblMedia where ID = ?")}.Bind(MediaID), QStringLiteral("LogicalID"))
        .toInt();
}

const TFilterDeclaration<TfltEventTillClerkMedia, TEventTillClerkMedia>& TfltEventTillClerkMedia::Criteria()
{
    static const auto d = [] {
        using F = TfltEventTillClerkMedia;
        using M = TEventTillClerkMedia;
        TFilterDeclaration<F, M> d;
        d.IDList("ID", &F::IDList, [](const M& m) { return m.ID; })
            .Equal("EventID", &F::EventID, [](const M& m) { return m.EventID; })
            .Equal("TillID", &F::TillID, [](const M& m) { return m.TillID; })
            .Equal("LocationID", &F::LocationID, [](const M& m) { return m.LocationID; })
            .Equal("ClerkID", &F::ClerkID, [](const M& m) { return m.ClerkID; })
            .Equal("MediaID", &F::MediaID, [](const M& m) { return m.MediaID; })
            .Bound("MediaID", ">=", &F::MediaIDFrom, [](const M& m) { return m.MediaID; })
            .Bound("MediaID", "<=", &F::MediaIDTo, [](const M& m) { return m.MediaID; })
            .IDList("MediaID", &F::MediaIDInList, [](const M& m) { return m.MediaID; })
            .Add({[](const F& f) { return !f.MediaIDNotInList.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("MediaID"), f.MediaIDNotInList); },
                  [](const F& f, const M& m) { return !IDInIDList(m.MediaID, f.MediaIDNotInList); }});
        return d;
    }();
    return d;
}

TEventTillClerkMedia* TmgrEventTillClerkMedia::ObjectByMedia(int mediaID) const
{
    return Find([&](const TEventTillClerkMedia& m) { return m.MediaID == mediaID; });
}

double TmgrEventTillClerkMedia::CalculatedTotal() const
{
    double total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TEventTillClerkMedia* m = GetItem(i);
        const int number = m->MediaLogicalID();
        if ((number >= 65496 && number <= 65503) || number == 65523)
            continue;
        total += m->Amount;
    }
    return total;
}

bool TmgrEventTillClerkMedia::CalculationsByMedia(int mediaID, int& count, double& amount) const
{
    count = 0;
    amount = 0;
    bool found = false;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->MediaID == mediaID) {
            found = true;
            count += GetItem(i)->Qty;
            amount += GetItem(i)->Amount;
        }
    return found;
}

void TmgrEventTillClerkMedia::SortByClerk()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TEventTillClerkMedia*>(a)->ClerkID - static_cast<const TEventTillClerkMedia*>(b)->ClerkID;
    });
}

} // namespace bv
