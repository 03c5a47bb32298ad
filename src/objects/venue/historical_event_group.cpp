#include "objects/venue/historical_event_group.h"

namespace bv {

QString ReturnHistoricalEventGroupTypeAsChar(THistoricalEventGroupType type)
{
    return type == gtAverage ? QStringLiteral("A") : QStringLiteral("P");
}

THistoricalEventGroupType ReturnCharAsHistoricalEventGroupType(const QString& text)
{
    return text == QLatin1String("A") ? gtAverage : gtPercentage;
}

namespace {

// A slot's event: its ID in the column, loaded with the row.
using G = THistoricalEventGroup;
TColumn<G> EventSlot(const QString& name, std::function<TEvent&(G&)> slot, std::function<const TEvent&(const G&)> cslot)
{
    return {name, 0, 'o', [cslot](const G& g) { return QVariant(cslot(g).ID); }, nullptr,
            [slot](G& g, const TBASEField& f) {
                TEvent& e = slot(g);
                e.Clear();
                e.ID = f.AsInteger();
                if (e.ID != 0)
                    e.Load();
            },
            [slot](G& g) { slot(g).Clear(); }, [slot, cslot](G& g, const G& s) { slot(g).Assign(&cslot(s)); }};
}

TColumn<G> Percent(const QString& name, int i)
{
    return {name, 0, 'r', [i](const G& g) { return QVariant(g.PercEventPercent[i]); },
            [i](const G& g) { return QVariant(QString::number(g.PercEventPercent[i], 'f', 2).toDouble()); },
            [i](G& g, const TBASEField& f) { g.PercEventPercent[i] = f.AsFloat(); },
            [i](G& g) { g.PercEventPercent[i] = 100; }, [i](G& g, const G& s) { g.PercEventPercent[i] = s.PercEventPercent[i]; }};
}

} // namespace

const TDeclaration<THistoricalEventGroup>& THistoricalEventGroup::Declaration()
{
    static const auto d = [] {
        TDeclaration<G> d("tblHistoricalEventGroup");
        d.Reference = true;
        d.Text("Description", &G::Description, cfUnique)
            .Enum<THistoricalEventGroupType, QString>(
                "GroupType", &G::GroupType, ReturnHistoricalEventGroupTypeAsChar,
                [](const TBASEField& f) { return ReturnCharAsHistoricalEventGroupType(f.AsString()); }, gtPercentage)
            .Integer("PercEventDefault", &G::PercEventDefault);
        for (int i = 0; i < 3; ++i)
            d.Column(EventSlot(QStringLiteral("PercEvent%1ID").arg(i + 1), [i](G& g) -> TEvent& { return *g.PercEvents[i]; },
                               [i](const G& g) -> const TEvent& { return *g.PercEvents[i]; }))
                .Column(Percent(QStringLiteral("PercEvent%1Percent").arg(i + 1), i));
        for (int i = 0; i < 10; ++i)
            d.Column(EventSlot(QStringLiteral("AvgEvent%1ID").arg(i + 1), [i](G& g) -> TEvent& { return *g.AvgEvents[i]; },
                               [i](const G& g) -> const TEvent& { return *g.AvgEvents[i]; }));
        d.Boolean("IsDefault", &G::IsDefault);
        return d;
    }();
    return d;
}

THistoricalEventGroup::THistoricalEventGroup()
{
    for (auto& e : PercEvents)
        e = std::make_unique<TEvent>();
    for (auto& e : AvgEvents)
        e = std::make_unique<TEvent>();
    Clear();
}

void THistoricalEventGroup::Clear()
{
    TDeclaredObject::Clear();
    PercEventDefault = 1;
}

TEvent* THistoricalEventGroup::AvgEventValid(int n) const
{
    int seen = 0;
    for (const auto& e : AvgEvents)
        if (e->DB()->IsLoaded() && ++seen == n)
            return e.get();
    return nullptr;
}

TEvent* THistoricalEventGroup::PercEventDefaultEvent() const
{
    TEvent* e = PercEvent(PercEventDefault);
    return e && e->DB()->IsLoaded() ? e : nullptr;
}

double THistoricalEventGroup::PercEventDefaultPercentage() const
{
    return PercEventDefaultEvent() ? PercEventPercent[PercEventDefault - 1] : 0;
}

const TFilterDeclaration<TfltHistoricalEventGroup, THistoricalEventGroup>& TfltHistoricalEventGroup::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltHistoricalEventGroup, G> d;
        d.IDList("ID", &TfltHistoricalEventGroup::IDList, [](const G& g) { return g.ID; });
        return d;
    }();
    return d;
}

THistoricalEventGroup* TmgrHistoricalEventGroup::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const G& g) { return g.Description == text; });
}

THistoricalEventGroup* TmgrHistoricalEventGroup::DefaultObject()
{
    Load();
    return Find([](const G& g) { return g.IsDefault; });
}

void TmgrHistoricalEventGroup::SetDefaultById(int id)
{
    for (int i = 0; i < GetCount(); ++i) {
        G* g = GetItem(i);
        g->IsDefault = id >= 0 && g->ID == id;
        g->SetChanged();
    }
    SetChanged();
    Save();
}

bool HistoricalEventGroupNameExists(int id, const QString& name)
{
    return Exists<THistoricalEventGroup>(id, QStringLiteral("Description"), name);
}

} // namespace bv
