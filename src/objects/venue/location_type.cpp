#include "objects/venue/location_type.h"

#include "framework/application_manager.h"

namespace bv {

// ---- Links from the type's side

const TDeclaration<TLocationTypeLocation>& TLocationTypeLocation::Declaration()
{
    static const auto d = [] {
        using L = TLocationTypeLocation;
        TDeclaration<L> d("tblLocationLocationType");
        d.Owner("LocationTypeID", &L::LocationType)
            .Object("LocationID", &L::Location, cfEager)
            .Boolean("DefaultAdded", &L::DefaultAdded);
        return d;
    }();
    return d;
}

void TmgrLocationTypeLocation::FilterSQL(BoSql& sql) const
{
    if (Flt()->LocationTypeID != 0)
        sql.Add(QStringLiteral("  LocationTypeID = ?"), Flt()->LocationTypeID);
}

TLocationTypeLocation* TmgrLocationTypeLocation::ObjectByLocationID(int id)
{
    if (id < 0)
        return nullptr;
    Load();
    return Find([&](const TLocationTypeLocation& l) { return l.Location->ID == id; });
}

QString TmgrLocationTypeLocation::GetLocationLogicalIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->Location->LogicalID);
    return ids.join(QLatin1Char(','));
}

// ---- Types

const TDeclaration<TLocationType>& TLocationType::Declaration()
{
    static const auto d = [] {
        using T = TLocationType;
        TDeclaration<T> d("tblLocationType");
        d.Reference = true;
        d.Integer("LogicalID", &T::LogicalID, cfKey | cfUnique)
            .Text("Description", &T::Description, cfUnique)
            .Integer("StockFamilyID", &T::StockFamilyID)
            .Integer("TransferFromLocationID", &T::TransferFromLocationID)
            .Text("ItemDescriptions", &T::ItemDescriptions)
            .Integer("OrganizationID", &T::OrganizationID);
        d.List(&TLocationType::Locations, {.Link = [](TmgrLocationTypeLocation& l, TLocationType& t) { l.Flt()->LocationTypeID = t.ID; },
                                           .LinkItem = [](TLocationTypeLocation& l, TLocationType& t) { l.LocationType = &t; },
                                           .New = TListNew::List});
        return d;
    }();
    return d;
}

QString TLocationType::DisplayString() const { return CombinedDisplay ? QStringLiteral("* ") + Description : Description; }

void TLocationType::Clear()
{
    TDeclaredObject::Clear();
    if (Locations)
        Locations->Clear();
}

bool TLocationType::Save()
{
    if (Locations)
        ItemDescriptions = LocationNames(5);
    return TDeclaredObject::Save();
}

TLocationTypeLocation* TLocationType::LocationItem(int n)
{
    ActivateSubjects(true, false);
    return n >= 1 && n <= Locations->GetCount() ? Locations->GetItem(n - 1) : nullptr;
}

QString TLocationType::LocationNames(int max)
{
    const bool corporate = AppMgr && AppMgr->GetApplicationType() == atFennaroCorporate;
    QString result;
    int n = 1;
    for (int i = 0; i < max; ++i) {
        TLocationTypeLocation* link = LocationItem(n);
        while (link && link->IsRemoved())
            link = LocationItem(++n);
        if (link && !link->Location->DisplayString().trimmed().isEmpty()) {
            QString name = link->Location->DisplayString();
            if (corporate && link->Location->LogicalID < 1000)
                name += QStringLiteral(" (template)");
            if (!result.isEmpty())
                result += QStringLiteral(" , ");
            result += name;
        }
        ++n;
    }
    if (TLocationTypeLocation* more = LocationItem(n); more && more->IsNotRemoved())
        result += QStringLiteral(" ...");
    return result;
}

void TLocationType::GetLocations(TmgrLocation* locations)
{
    if (!locations)
        return;
    locations->Clear();
    ActivateSubjects(true, false);
    for (int i = 0; i < Locations->GetCount(); ++i) {
        const TLocation* l = Locations->GetItem(i)->Location.get();
        if (!locations->ObjectByID(l->ID))
            locations->AddObject(l);
    }
}

bool TLocationType::GenerateLogicalID(bool above, bool below)
{
    try {
        const bool high = above && !below;
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), high ? 1001 : 1, high ? 20000 : 1000, QStringLiteral(" "));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const TFilterDeclaration<TfltLocationType, TLocationType>& TfltLocationType::Criteria()
{
    static const auto d = [] {
        using F = TfltLocationType;
        using T = TLocationType;
        TFilterDeclaration<F, T> d;
        d.IDList("LogicalID", &F::LogicalIDList, [](const T& t) { return t.LogicalID; })
            .Like("Description", &F::DescriptionPattern, [](const T& t) { return t.Description; })
            .Equal("StockFamilyID", &F::StockFamilyID, [](const T& t) { return t.StockFamilyID; })
            .Equal("OrganizationID", &F::OrganizationID, [](const T& t) { return t.OrganizationID; })
            .Add({[](const F& f) { return !f.ExcludedLogicalIDList.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("LogicalID"), f.ExcludedLogicalIDList); },
                  [](const F& f, const T& t) { return !IDInIDList(t.LogicalID, f.ExcludedLogicalIDList); }})
            .Add({[](const F& f) { return f.LocationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ID in ( select LocationTypeID from tblLocationLocationType where LocationID = ? ) "),
                            f.LocationID);
                  },
                  [](const F& f, const T& t) {
                      TLocationType copy;
                      copy.ID = t.ID;
                      copy.ActivateSubjects(true, true);
                      return copy.Locations->Find([&](const TLocationTypeLocation& l) { return l.Location->ID == f.LocationID; })
                          != nullptr;
                  }});
        return d;
    }();
    return d;
}

void TmgrLocationType::FilterSQL(BoSql& sql) const
{
    TDeclaredManager::FilterSQL(sql);
    sql.Add(QStringLiteral(" OrganizationID <> 0 "));
}

TLocationType* TmgrLocationType::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TLocationType& t) { return t.Description == description; });
}

void TmgrLocationType::StripEmptyTypes()
{
    for (int i = 0; i < GetCount(); ++i) {
        TLocationType* t = GetItem(i);
        t->ActivateSubjects(true, false);
        if (t->Locations->CountActual() == 0)
            t->SetRemoved();
    }
    StripRemoved();
}

bool LocationTypeNameExists(int id, const QString& description)
{
    return Exists<TLocationType>(id, QStringLiteral("Description"), description);
}

bool LocationTypeLogicalIDExists(int id, int logicalID)
{
    return Exists<TLocationType>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
