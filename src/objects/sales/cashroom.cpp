#include "objects/sales/cashroom.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"

namespace bv {

// ---- Cash media

const TDeclaration<TCashMedia>& TCashMedia::Declaration()
{
    static const auto d = [] {
        using T = TCashMedia;
        TDeclaration<T> d(QStringLiteral("tblCashMedia"));
        d.Reference = true;
        d.Integer("LogicalID", &T::LogicalID)
            .Text("Description", &T::Description, cfUnique)
            .Boolean("Denomination", &T::Denomination)
            .Real("DenominationAmount", &T::DenominationAmount)
            .Boolean("Rolled", &T::Rolled)
            .Real("InRollQuantity", &T::InRollQuantity)
            .Object("MediaID", &T::Media, cfEager)
            .Boolean("Bankable", &T::Bankable)
            .Integer("Ordering", &T::Ordering)
            .Boolean("IsCoupon", &T::IsCoupon);
        return d;
    }();
    return d;
}

bool TCashMedia::GenerateLogicalID()
{
    const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 19000, 20000, QStringLiteral(" "));
    if (n < 19000 || n > 20000)
        return false;
    LogicalID = n;
    return true;
}

const TFilterDeclaration<TfltCashMedia, TCashMedia>& TfltCashMedia::Criteria()
{
    static const auto d = [] {
        using F = TfltCashMedia;
        TFilterDeclaration<F, TCashMedia> d;
        d.IDList("ID", &F::IDList, [](const TCashMedia& m) { return m.ID; })
            .IDList("LogicalID", &F::LogicalIDList, [](const TCashMedia& m) { return m.LogicalID; })
            .Tri(&F::IsDenomination, QStringLiteral("  ( Denomination = 'Y' ) "), QStringLiteral("  ( Denomination = 'N' ) "),
                 [](const TCashMedia& m) { return m.Denomination; });
        return d;
    }();
    return d;
}

void TfltCashMedia::Clear()
{
    IDList.clear();
    LogicalIDList.clear();
    IsDenomination = bfUnfiltered;
}

void TmgrCashMedia::SortByOrdering()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TCashMedia*>(a)->Ordering - static_cast<const TCashMedia*>(b)->Ordering;
    });
}

bool CashMediaNameExists(int id, const QString& name)
{
    return Exists<TCashMedia>(id, QStringLiteral("Description"), name);
}

// ---- Counts of a drop

const TDeclaration<TCashroomMedia>& TCashroomMedia::Declaration()
{
    static const auto d = [] {
        using T = TCashroomMedia;
        TDeclaration<T> d(QStringLiteral("tblCashroomMedia"));
        d.Owner("CashroomID", &T::Owner)
            .Object("CashMediaID", &T::CashMedia, cfEager)
            .Real("LooseQuantity", &T::LooseQuantity)
            .Real("RollQuantity", &T::RollQuantity);
        return d;
    }();
    return d;
}

const TDeclaration<TCashroomTillMedia>& TCashroomTillMedia::Declaration()
{
    static const auto d = [] {
        using T = TCashroomTillMedia;
        TDeclaration<T> d(QStringLiteral("tblCashroomTillMedia"));
        d.Owner("CashroomID", &T::Owner).Object("CashMediaID", &T::CashMedia, cfEager).Real("Quantity", &T::Quantity);
        return d;
    }();
    return d;
}

void TmgrCashroomMedia::CompleteCashMedia()
{
    TmgrCashMedia denominations;
    denominations.Flt()->IsDenomination = bfFilterYes;
    denominations.Load();
    for (int i = 0; i < denominations.GetCount(); ++i) {
        const TCashMedia* m = denominations.GetItem(i);
        if (ObjectByCashMedia(m->ID))
            continue;
        TCashroomMedia* entry = Add();
        entry->CashMedia->Assign(m);
        SetChanged();
    }
}

void TmgrCashroomMedia::SortBySortOrder()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TCashroomMedia*>(a)->CashMedia->Ordering - static_cast<const TCashroomMedia*>(b)->CashMedia->Ordering;
    });
}

void TmgrCashroomTillMedia::AssignOverriding(const TmgrCashroomTillMedia& other)
{
    for (int i = 0; i < other.GetCount(); ++i) {
        const TCashroomTillMedia* o = other.GetItem(i);
        if (TCashroomTillMedia* mine = ObjectByCashMedia(o->CashMedia->ID)) {
            mine->Quantity = o->Quantity;
            mine->SetChanged();
        } else {
            TCashroomTillMedia* entry = Add();
            entry->CashMedia->Assign(o->CashMedia.get());
            entry->Quantity = o->Quantity;
        }
    }
    SetChanged();
}

// ---- The drop

const TDeclaration<TCashroom>& TCashroom::Declaration()
{
    static const auto d = [] {
        using T = TCashroom;
        TDeclaration<T> d(QStringLiteral("tblCashroom"));
        d.Integer("EventID", &T::EventID)
            .Integer("TillID", &T::TillID)
            .Integer("LocationID", &T::LocationID)
            .Integer("ClerkID", &T::ClerkID)
            .Integer("CashierID", &T::CashierID)
            .Real("CashDrop", &T::CashDrop)
            .Real("CashFloat", &T::CashFloat)
            .DateTime("Created", &T::Created)
            .Integer("DropNumber", &T::DropNumber)
            .Text("DropIssue", &T::DropIssue)
            .DateTime("DropStart", &T::DropStart)
            .DateTime("DropEnd", &T::DropEnd)
            .Real("TempFloat", &T::TempFloat)
            .Boolean("Committed", &T::Committed)
            .Boolean("Temporary", &T::Temporary);
        d.List(&TCashroom::Media, {.Assign = CopyItems<TCashroom, TmgrCashroomMedia>, .New = TListNew::List})
            .List(&TCashroom::TillMedia, {.Assign = [](TmgrCashroomTillMedia& mine, TCashroom&, const TmgrCashroomTillMedia& theirs) {
                                              mine.Clear();
                                              mine.AssignOverriding(theirs);
                                          },
                                          .New = TListNew::List});
        return d;
    }();
    return d;
}

namespace {

QString DescriptionOf(const QString& table, const QString& column, int id)
{
    if (id == 0)
        return {};
    return BoScalar(QStringLiteral("Cashroom names"),
                    BoSql{QStringLiteral("select ") + column + QStringLiteral(" as Name from ") + table + QStringLiteral(" where ID = ?")}
                        .Bind(id),
                    QStringLiteral("Name"))
        .toString();
}

} // namespace

QString TCashroom::DisplayString() const
{
    return DescriptionOf(QStringLiteral("tblEvent"), QStringLiteral("Description"), EventID) + QStringLiteral(": ")
        + DescriptionOf(QStringLiteral("tblTill"), QStringLiteral("Description"), TillID);
}

QString TCashroom::InformationString() const
{
    const QString clerk = QStringLiteral("FullName");
    return QStringLiteral("Event:") + DescriptionOf(QStringLiteral("tblEvent"), QStringLiteral("Description"), EventID)
        + QStringLiteral(" Till:") + DescriptionOf(QStringLiteral("tblTill"), QStringLiteral("Description"), TillID)
        + QStringLiteral(" Locn:") + DescriptionOf(QStringLiteral("tblLocation"), QStringLiteral("Description"), LocationID)
        + QStringLiteral(" Clerk:") + DescriptionOf(QStringLiteral("tblClerk"), clerk, ClerkID) + QStringLiteral(" Cashier:")
        + DescriptionOf(QStringLiteral("tblClerk"), clerk, CashierID);
}

TmgrCashroomMedia& TCashroom::GetMedia()
{
    ActivateSubjects(true, false);
    return *Media;
}

TmgrCashroomTillMedia& TCashroom::GetTillMedia()
{
    ActivateSubjects(true, false);
    return *TillMedia;
}

int TCashroom::GenerateDropNumber()
{
    TDatabaseDirector* director = BoDirector();
    if (EventID == 0 || LocationID == 0 || !director || !director->BeginTransaction())
        return 0;
    // The counter row of the event, location and till is locked by the update until the commit.
    int number = 0;
    try {
        const QString stored = QStringLiteral("(select coalesce(max(DropNumber), 0) from tblCashroom where EventID = ? and "
                                              "LocationID = ? and TillID = ?)");
        BoExecuteOn(*director, QStringLiteral("Drop number"),
                    BoSql{QStringLiteral("insert into tblCashroomNumber (EventID, LocationID, TillID, LastNumber)"),
                          QStringLiteral("values (?, ?, ?, 0) on conflict (EventID, LocationID, TillID) do nothing")}
                        .Bind(EventID)
                        .Bind(LocationID)
                        .Bind(TillID));
        BoSql update{QStringLiteral("update tblCashroomNumber set LastNumber = 1 + case when LastNumber >= ") + stored
                         + QStringLiteral(" then LastNumber else ") + stored + QStringLiteral(" end"),
                     QStringLiteral("where EventID = ? and LocationID = ? and TillID = ?")};
        for (int i = 0; i < 3; ++i)
            update.Bind(EventID).Bind(LocationID).Bind(TillID);
        BoExecuteOn(*director, QStringLiteral("Drop number"), update);
        auto q = BoExecuteOn(*director, QStringLiteral("Drop number"),
                             BoSql{QStringLiteral("select LastNumber from tblCashroomNumber"),
                                   QStringLiteral("where EventID = ? and LocationID = ? and TillID = ?")}
                                 .Bind(EventID)
                                 .Bind(LocationID)
                                 .Bind(TillID));
        number = q->FieldByName(QStringLiteral("LastNumber")).AsInteger();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Drop number not taken: %1").arg(QString::fromUtf8(e.what())),
                    {.ReplaceLast = true, .Show = true});
        director->Rollback();
        return 0;
    }
    if (!director->Commit()) {
        director->Rollback();
        return 0;
    }
    DropNumber = number;
    SetChanged();
    return number;
}

bool TCashroom::CheckDropNumberExists(int number, int locationID, int tillID) const
{
    TmgrCashroom drops;
    drops.Flt()->EventID = EventID;
    drops.Flt()->LocationID = locationID != 0 ? locationID : LocationID;
    drops.Flt()->TillID = tillID != 0 ? tillID : TillID;
    drops.Load();
    return drops.Find([&](const TCashroom& d) { return d.DropNumber == number && d.ID != ID; }) != nullptr;
}

// ---- The filter and the list

const TFilterDeclaration<TfltCashroom, TCashroom>& TfltCashroom::Criteria()
{
    static const auto d = [] {
        using F = TfltCashroom;
        using T = TCashroom;
        TFilterDeclaration<F, T> d;
        d.IDList("ID", &F::IDList, [](const T& c) { return c.ID; })
            .Equal("TillID", &F::TillID, [](const T& c) { return c.TillID; })
            .Equal("EventID", &F::EventID, [](const T& c) { return c.EventID; })
            .Equal("LocationID", &F::LocationID, [](const T& c) { return c.LocationID; })
            .Equal("ClerkID", &F::ClerkID, [](const T& c) { return c.ClerkID; })
            .Equal("CashierID", &F::CashierID, [](const T& c) { return c.CashierID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( LocationID in ( select ID from tblLocation where DepartmentID in ( select ID from "
                                           "tblDepartment where OrganizationID = ? ) ) )"),
                            f.OrganizationID);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.DateFrom.isValid() || f.DateTo.isValid(); },
                  [](const F& f, BoSql& s) {
                      if (f.DateFrom.isValid() && f.DateTo.isValid())
                          s.Add(QStringLiteral("  ( ( DropStart between ? and ? ) or ( DropEnd between ? and ? ) )"))
                              .Bind(f.DateFrom)
                              .Bind(f.DateTo)
                              .Bind(f.DateFrom)
                              .Bind(f.DateTo);
                      else if (f.DateFrom.isValid())
                          s.Add(QStringLiteral("  ( DropStart >= ? )"), f.DateFrom);
                      else
                          s.Add(QStringLiteral("  ( DropStart <= ? )"), f.DateTo);
                  },
                  // The same ranges as the SQL, so both forms select alike.
                  [](const F& f, const T& c) {
                      const auto within = [&](const QDateTime& t) { return t.isValid() && t >= f.DateFrom && t <= f.DateTo; };
                      if (f.DateFrom.isValid() && f.DateTo.isValid())
                          return within(c.DropStart) || within(c.DropEnd);
                      if (f.DateFrom.isValid())
                          return c.DropStart.isValid() && c.DropStart >= f.DateFrom;
                      return c.DropStart.isValid() && c.DropStart <= f.DateTo;
                  }})
            .Tri(&F::Committed, QStringLiteral("  ( Committed = 'Y' ) "), QStringLiteral("  ( Committed = 'N' ) "),
                 [](const T& c) { return c.Committed; });
        return d;
    }();
    return d;
}

void TfltCashroom::Clear()
{
    IDList.clear();
    TillID = EventID = LocationID = ClerkID = CashierID = OrganizationID = 0;
    DateFrom = DateTo = QDateTime();
    Committed = bfUnfiltered;
}

namespace {

TCashroom* FindDrop(TmgrCashroom& list, int eventID, int locationID, int tillID, const std::function<bool(const TCashroom&)>& test)
{
    list.Flt()->EventID = eventID;
    list.Flt()->LocationID = locationID;
    list.Flt()->TillID = tillID;
    if (!list.IsLoaded())
        list.Load();
    return list.Find([&](const TCashroom& d) {
        return (eventID == 0 || d.EventID == eventID) && (locationID == 0 || d.LocationID == locationID) && d.TillID == tillID
            && test(d);
    });
}

} // namespace

TCashroom* TmgrCashroom::ObjectByEventLocationTill(int eventID, int locationID, int tillID, int number)
{
    return FindDrop(*this, eventID, locationID, tillID, [&](const TCashroom& d) { return d.DropNumber == number; });
}

TCashroom* TmgrCashroom::ObjectByOpenDrop(int eventID, int locationID, int tillID)
{
    return FindDrop(*this, eventID, locationID, tillID, [](const TCashroom& d) { return !d.DropEnd.isValid(); });
}

void TmgrCashroom::CompleteCashroom(int eventID, const QList<int>& locationIDs, int mode,
                                    const std::function<QList<int>(int locationID)>& tillsOf)
{
    // One load of every drop of the event: the searches below see it and the drops added since.
    Flt()->Clear();
    Flt()->EventID = eventID;
    if (!IsLoaded())
        Load();
    for (int location : locationIDs) {
        const QList<int> tills = mode == 1 && tillsOf ? tillsOf(location) : QList<int>{0};
        for (int till : tills)
            for (int number = 1; number <= 6; ++number) {
                if (Find([&](const TCashroom& d) {
                        return d.EventID == eventID && d.LocationID == location && d.TillID == till && d.DropNumber == number;
                    }))
                    continue;
                TCashroom* drop = Add();
                drop->EventID = eventID;
                drop->LocationID = location;
                drop->TillID = till;
                drop->DropNumber = number;
                SetChanged();
            }
    }
}

} // namespace bv
