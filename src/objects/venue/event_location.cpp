#include "objects/venue/event_location.h"

#include "objects/venue/child_list.h"
#include "objects/venue/event.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

namespace bv {

QString EventLocationStatusToChar(TEventLocationStatus status)
{
    return status == elPosted ? QStringLiteral("P") : status == elValidated ? QStringLiteral("V") : QStringLiteral("O");
}

TEventLocationStatus CharToEventLocationStatus(const QString& text)
{
    return text == QLatin1String("V") ? elValidated : text == QLatin1String("P") ? elPosted : elOpen;
}

namespace {
QString CalculationTypeChar(TEventLocationCalculationType t)
{
    return t == elcManager ? QStringLiteral("Y") : t == elcManagerExt ? QStringLiteral("E") : QStringLiteral("N");
}
TEventLocationCalculationType CharCalculationType(const QString& s)
{
    const QString u = s.toUpper();
    return u == QLatin1String("Y") ? elcManager : u == QLatin1String("E") ? elcManagerExt : elcNormal;
}
} // namespace

const TDeclaration<TEventLocation>& TEventLocation::Declaration()
{
    static const auto d = [] {
        using L = TEventLocation;
        TDeclaration<L> d("tblEventLocation");
        d.Owner("EventID", &L::Event, &L::EventID)
            .Integer("EventID", &L::EventID, cfSelectOnly)
            .Object("LocationID", &L::Location, cfEager)
            .Real("CashCount", &L::CashCount)
            .Real("CreditCount", &L::CreditCount)
            .Integer("ClerkCount", &L::ClerkCount)
            .Enum<TEventLocationCalculationType, QString>("ManagerCountBased", &L::ManagerCountBased, CalculationTypeChar,
                                                          [](const TBASEField& f) { return CharCalculationType(f.AsString()); },
                                                          elcNormal)
            .Enum<TEventLocationStatus, QString>("Status", &L::Status, EventLocationStatusToChar,
                                                 [](const TBASEField& f) { return CharToEventLocationStatus(f.AsString()); },
                                                 elOpen)
            .Text("UnitType", &L::UnitType);
        // Whatever is read is what is stored: the posting compares against it.
        for (auto& c : d.Columns)
            if (c.Name == QLatin1String("Status"))
                c.Read = [](L& l, const TBASEField& f) { l.Status = l.LoadedStatus = CharToEventLocationStatus(f.AsString()); };
        for (int i = 0; i < 4; ++i)
            d.Column({QStringLiteral("TaxLevel0%1").arg(i + 1), 0, 'i', [i](const L& l) { return QVariant(l.TaxLevels[i]); },
                      nullptr, [i](L& l, const TBASEField& f) { l.TaxLevels[i] = f.AsInteger(); },
                      [i](L& l) { l.TaxLevels[i] = 0; }, [i](L& l, const L& s) { l.TaxLevels[i] = s.TaxLevels[i]; }});
        return d;
    }();
    return d;
}

void TEventLocation::Clear()
{
    TDeclaredObject::Clear();
    CashCount = -1;
    UnitType = QStringLiteral("U");
    LoadedStatus = elOpen;
}

void TEventLocation::CreateSubjects()
{
    Stocks = std::make_unique<TmgrEventLocationStock>();
    TBASEObject::CreateSubjects();
}

void TEventLocation::DestroySubjects()
{
    Stocks.reset();
    TBASEObject::DestroySubjects();
}

void TEventLocation::LoadSubjects()
{
    if (Stocks) {
        Stocks->EventLocation = this;
        Stocks->EventID = Event ? Event->ID : EventID;
        Stocks->LocationID = Location->ID;
        if (Stocks->EventID && Stocks->LocationID)
            Stocks->Reload();
    }
    TBASEObject::LoadSubjects();
}

void TEventLocation::SaveSubjects()
{
    if (!Stocks)
        return;
    for (int i = 0; i < Stocks->GetCount(); ++i) {
        TEventLocationStock* s = Stocks->GetItem(i);
        s->EventLocation = this;
        s->EventID = Event ? Event->ID : EventID;
        s->LocationID = Location->ID;
    }
    Stocks->Save();
}

void TEventLocation::SetSubjectsNew()
{
    if (Stocks)
        Stocks->SetAllNew();
    TBASEObject::SetSubjectsNew();
}

void TEventLocation::SetSubjectsRemoved()
{
    if (Stocks)
        Stocks->SetAllRemoved();
}

bool TEventLocation::Save()
{
    return SaveTogether([this] {
        if (!TDeclaredObject::Save())
            return false;
        const int event = Event ? Event->ID : EventID;
        const bool post = Status == elPosted && LoadedStatus != elPosted;
        const bool unpost = Status != elPosted && LoadedStatus == elPosted;
        if (event && (post || unpost)) {
            TDatabaseDirector* director = BoDirector();
            if (!director)
                throw Exception(QStringLiteral("TEventLocation.Save: no database"));
            RegisterStandSheetProcedures();
            Procedures().Call(*director, post ? QStringLiteral("sp_tblEventLocation_StockQtyAdj")
                                              : QStringLiteral("sp_tblEventLocation_StockQtyUnadj"),
                              {event, Location->ID});
            BoMarkTableChanged(QStringLiteral("tblEventLocationStock"));
        }
        LoadedStatus = Status;
        return true;
    });
}

bool TEventLocation::ValidateStocks()
{
    if (Status == elPosted)
        return true;
    ActivateSubjects(true, false);
    const bool valid = Stocks->ValidateAllEndQuantity() && ValidateCashCountEntered() && CashCount >= 0;
    Status = valid ? elValidated : elOpen;
    return valid;
}

bool TEventLocation::UpdateStatusOpen()
{
    if (Status == elValidated) {
        Status = elOpen;
        SetChanged();
    }
    return Status == elOpen;
}

bool TEventLocation::UpdateStatusValidated()
{
    if (Status == elOpen) {
        Status = elValidated;
        SetChanged();
    }
    return Status == elValidated || Status == elPosted;
}

bool TEventLocation::UpdateStatusPosted()
{
    if (Status == elValidated) {
        Status = elPosted;
        SetChanged();
    }
    return Status == elPosted;
}

bool TEventLocation::UpdateStatusUnposted()
{
    if (Status != elPosted)
        return false;
    Status = elValidated;
    SetChanged();
    return true;
}

void TmgrEventLocation::FilterSQL(BoSql& sql) const
{
    if (Event)
        sql.Add(QStringLiteral("  EventID = ?"), Event->ID);
}

bool TmgrEventLocation::FilterMatches(const TBASEObject* object) const
{
    auto* l = static_cast<const TEventLocation*>(object);
    return !Event || (l->Event ? l->Event->ID : l->EventID) == Event->ID;
}

TEventLocation* TmgrEventLocation::Add()
{
    TEventLocation* l = TDeclaredManager::Add();
    l->Event = Event;
    return l;
}

TEventLocation* TmgrEventLocation::ObjectByLocation(const TLocation* location) const
{
    if (!location || location->ID == 0)
        return nullptr;
    return ObjectByLocationID(location->ID);
}

TEventLocation* TmgrEventLocation::ObjectByLocationID(int id) const
{
    if (id < 0)
        return nullptr;
    return Find([&](const TEventLocation& l) { return l.Location->ID == id; });
}

bool TmgrEventLocation::LocationIDExistsInIDList(const QString& list) const
{
    const QList<int> ids = ParseIDList(list);
    return Find([&](const TEventLocation& l) { return ids.contains(l.Location->ID); }) != nullptr;
}

QString TmgrEventLocation::GetLocationLogicalIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->Location->LogicalID);
    return ids.join(QLatin1Char(','));
}

void TmgrEventLocation::SaveOwned()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Event = Event;
    Save();
}

} // namespace bv
