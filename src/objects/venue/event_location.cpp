#include "objects/venue/event_location.h"
#include "objects/venue/stand_work_sheet.h"

#include "objects/venue/child_list.h"
#include "objects/venue/event.h"
#include "framework/procedure_registry.h"
#include "core/activity_log.h"
#include "objects/venue/location_links.h"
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
            if (c.Name == QLatin1String("Status")) {
                c.Read = [](L& l, const TBASEField& f) { l.Status = l.LoadedStatus = CharToEventLocationStatus(f.AsString()); };
                c.Copy = [](L& l, const L& s) {
                    l.Status = s.Status;
                    l.LoadedStatus = s.LoadedStatus;
                };
            }
        for (int i = 0; i < 4; ++i)
            d.Column({QStringLiteral("TaxLevel0%1").arg(i + 1), 0, 'i', [i](const L& l) { return QVariant(l.TaxLevels[i]); },
                      nullptr, [i](L& l, const TBASEField& f) { l.TaxLevels[i] = f.AsInteger(); },
                      [i](L& l) { l.TaxLevels[i] = 0; }, [i](L& l, const L& s) { l.TaxLevels[i] = s.TaxLevels[i]; }});
        // The sheets of this event at this location; read once both are known.
        auto eventID = [](const L& o) { return o.Event ? o.Event->ID : o.EventID; };
        d.List(&L::Stocks, {.Link = [eventID](TmgrEventLocationStock& l, L& o) {
                                l.EventLocation = &o;
                                l.SetEventAndLocation(eventID(o), o.Location->ID);
                            },
                            .LinkItem = [eventID](TEventLocationStock& s, L& o) {
                                s.EventLocation = &o;
                                s.EventID = eventID(o);
                                s.LocationID = o.Location->ID;
                            },
                            .LoadWhen = [eventID](const L& o) { return eventID(o) != 0 && o.Location->ID != 0; },
                            // A copy keeps its own sheets.
                            .Assign = [](auto&, L&, const auto&) {}});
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

bool TEventLocation::Save()
{
    if (!(Status == elPosted && LoadedStatus == elPosted))
        CreditCount = CalculateCreditCount();
    Calc.Invalidate();
    const bool inserting = DB()->PersistentState() == psNew || ID == 0;
    return SaveTogether([this, inserting] {
        if (!TDeclaredObject::Save())
            return false;
        const int event = Event ? Event->ID : EventID;
        // A location added to a running event gets its prices at once.
        if (inserting && event && Location->ID
            && BoScalar(QStringLiteral("TEventLocation.AfterInsert"),
                        BoSql{QStringLiteral("select ProgressStateID from tblEvent where ID = ?")}.Bind(event),
                        QStringLiteral("ProgressStateID"))
                       .toInt() == 1) {
            TDatabaseDirector* director = BoDirector();
            if (!director)
                throw Exception(QStringLiteral("TEventLocation.Save: no database"));
            RegisterStandSheetRefreshProcedures();
            Procedures().Call(*director, QStringLiteral("sp_tblEventLocationStock_UnitPriceSet"), {event, Location->ID});
        }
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

namespace {

int EventOf(const TEventLocation& l) { return l.Event ? l.Event->ID : l.EventID; }

// The named column of the statement's row; no row or NULL gives 0. Failures raise.
double Sum(const QString& label, const BoSql& sql, const QString& column)
{
    auto q = BoExecute(QStringLiteral("TEventLocation.") + label, sql);
    q->First();
    return q->Eof() ? 0 : q->FieldByName(column).AsFloat();
}

bool Exists(const QString& label, const QStringList& tables)
{
    for (const QString& t : tables)
        if (!VenueTableExists(t)) {
            LogActivity(QStringLiteral("TEventLocation.") + label + QStringLiteral(": ") + t
                        + QStringLiteral(" does not exist, not handled"));
            return false;
        }
    return true;
}

// The takings of the event at the location through media, with `where` added.
BoSql Takings(const QString& select, const TEventLocation& l, const QString& where)
{
    BoSql sql;
    sql.Add(select)
        .Add(QStringLiteral(" from tblEventTillClerkMedia ETCM "))
        .Add(QStringLiteral("   left outer join tblMedia M on (M.ID = ETCM.MediaID) "))
        .Add(QStringLiteral(" where ( ETCM.EventID = ? ) and ( ETCM.LocationID = ? )"), EventOf(l))
        .Bind(l.Location->ID)
        .Add(where);
    return sql;
}

BoSql Cashroom(const TEventLocation& l, const QString& bankable)
{
    BoSql sql;
    sql.Add(QStringLiteral(" select SUM( CRM.LooseQuantity * CM.DenominationAmount ) - MAX( C.CashFloat ) as CashCount "))
        .Add(QStringLiteral(" from tblCashroom C, tblCashroomMedia CRM, tblCashMedia CM "))
        .Add(QStringLiteral(" where ( C.ID = CRM.CashroomID ) and ( CRM.CashMediaID = CM.ID ) "))
        .Add(QStringLiteral(" and ( C.EventID = ? ) and ( C.LocationID = ? )"), EventOf(l))
        .Bind(l.Location->ID)
        .Add(bankable);
    return sql;
}

const QStringList kCashroomTables{QStringLiteral("tblCashroom"), QStringLiteral("tblCashroomMedia"), QStringLiteral("tblCashMedia")};

} // namespace

double TEventLocation::CalculateCashroomCashCount() const
{
    if (!EventOf(*this) || !Exists(QStringLiteral("CalculateCashroomCashCount"), kCashroomTables))
        return 0;
    return Sum(QStringLiteral("CalculateCashroomCashCount"),
               Cashroom(*this, QStringLiteral(" and ( COALESCE( CM.Denomination, 'N' ) = 'Y' ) and ( COALESCE( CM.Bankable, 'N' ) = 'Y' ) ")),
               QStringLiteral("CashCount"));
}

double TEventLocation::CalculateCashroomOtherCount() const
{
    if (!EventOf(*this))
        return 0;
    double sum = 0;
    if (Exists(QStringLiteral("CalculateCashroomOtherCount"), kCashroomTables))
        sum += Sum(QStringLiteral("CalculateCashroomOtherCount"), Cashroom(*this, QStringLiteral(" and ( COALESCE( CM.Bankable, 'N' ) = 'N' ) ")),
                   QStringLiteral("CashCount"));
    // Other media: neither counted as cash nor card, and none of the system, tax or tip media.
    sum += Sum(QStringLiteral("CalculateCashroomOtherCount"),
               Takings(QStringLiteral(" select SUM( COALESCE(Amount,0) ) as OtherCount "), *this,
                       QStringLiteral(" and ( COALESCE(M.IsIncludedInCashCount,'N') = 'N' ) and ( COALESCE(M.IsCreditCard,'N') = 'N' )"
                                      " and not ( ( M.LogicalID between 99 and 100 ) or ( M.LogicalID between 65025 and 65279 )"
                                      " or ( M.LogicalID between 65529 and 65534 ) or ( M.LogicalID between 65488 and 65503 )"
                                      " or ( M.LogicalID = 65523 ) )")),
               QStringLiteral("OtherCount"));
    return sum;
}

double TEventLocation::CalculateCreditCount() const
{
    if (!EventOf(*this))
        return 0;
    return Sum(QStringLiteral("CalculateCreditCount"),
               Takings(QStringLiteral(" select SUM( COALESCE(Amount,0) ) as CreditCount "), *this,
                       QStringLiteral(" and ( COALESCE(M.IsCreditCard,'N') = 'Y' )")),
               QStringLiteral("CreditCount"));
}

double TEventLocation::CalculateTipMediaCount() const
{
    if (!EventOf(*this))
        return 0;
    return Sum(QStringLiteral("CalculateTipMediaCount"),
               Takings(QStringLiteral(" select SUM( -COALESCE(Amount,0) ) as MediaCount "), *this,
                       QStringLiteral(" and ( M.LogicalID = 65523 )")),
               QStringLiteral("MediaCount"));
}

double TEventLocation::CalculateCashroomBankCount() const
{
    if (!EventOf(*this) || !Exists(QStringLiteral("CalculateCashroomBankCount"), {QStringLiteral("tblEventLocationTillFloat")}))
        return 0;
    return Sum(QStringLiteral("CalculateCashroomBankCount"),
               BoSql{QStringLiteral(" select SUM(CashFloat) as BankCount from tblEventLocationTillFloat ELTF ")}.Add(
                   QStringLiteral(" where ( EventID = ? ) and ( LocationID = ? )"), EventOf(*this)).Bind(Location->ID),
               QStringLiteral("BankCount"));
}

bool TEventLocation::ValidateCashroomsEntered(QString& list) const
{
    list.clear();
    BoSql sql;
    sql.Add(QStringLiteral(" select ID, LogicalID from tblTill T where T.LocationID = ? and COALESCE(T.IsDeleted, 'N') <> 'Y'"), Location->ID);
    // Without the cashroom's table no till has its entry yet.
    if (VenueTableExists(QStringLiteral("tblCashroom")))
        sql.Add(QStringLiteral(" and ID not in ( select TillID from tblCashroom where EventID = ?"), EventOf(*this))
            .Add(QStringLiteral(" and LocationID = T.LocationID and CashierID <> 0 ) "));
    sql.Add(QStringLiteral(" order by LogicalID"));
    auto q = BoExecute(QStringLiteral("TEventLocation.ValidateCashroomsEntered"), sql);
    QStringList tills;
    for (q->First(); !q->Eof(); q->Next())
        tills << QString::number(q->FieldByName(QStringLiteral("LogicalID")).AsInteger());
    list = tills.join(QLatin1Char(','));
    return list.isEmpty();
}

bool TEventLocation::ValidateCashroomEntered() const
{
    if (!Exists(QStringLiteral("ValidateCashroomEntered"), {QStringLiteral("tblCashroom")}))
        return false;
    return Sum(QStringLiteral("ValidateCashroomEntered"),
               BoSql{QStringLiteral(" select count( ID ) as ResultCount from tblCashroom ")}
                   .Add(QStringLiteral(" where EventID = ? and LocationID = ?"), EventOf(*this))
                   .Bind(Location->ID),
               QStringLiteral("ResultCount"))
           > 0;
}

const TEventLocationCalc::Counts& TEventLocationCalc::Read() const
{
    if (!stale_)
        return counts_;
    counts_.CashroomCash = sheet_.CalculateCashroomCashCount();
    counts_.Bank = sheet_.CalculateCashroomBankCount();
    counts_.CashroomOther = sheet_.CalculateCashroomOtherCount();
    counts_.Credit = sheet_.CalculateCreditCount();
    counts_.TipMedia = sheet_.CalculateTipMediaCount();
    const QVariant tip = BoScalar(QStringLiteral("TEventLocationCalc.TipProduct"),
                                  BoSql{QStringLiteral("select ID from tblStock where PLU = ?")}.Bind(19503), QStringLiteral("ID"));
    counts_.TipStockID = tip.isValid() && !tip.isNull() ? tip.toInt() : -1;
    stale_ = false;
    ++runs_;
    return counts_;
}

double TEventLocationCalc::GetTipPLUValue() const
{
    const int tip = Read().TipStockID;
    sheet_.ActivateSubjects(true, false);
    double sum = 0;
    for (int i = 0; i < sheet_.Stocks->GetCount(); ++i) {
        const TEventLocationStock* s = sheet_.Stocks->GetItem(i);
        if (!s->IsRemoved() && s->StockID == tip)
            sum += s->GetTillSoldValueTotal();
    }
    return sum;
}

double TEventLocationCalc::GetTipMediaValue() const { return Read().TipMedia; }

double TEventLocationCalc::GetPhysicalSalesValue() const
{
    sheet_.ActivateSubjects(true, false);
    return sheet_.Stocks->CalculatedPhysicalSalesValue() - GetTipPLUValue();
}

double TEventLocationCalc::GetTillSalesValue() const
{
    sheet_.ActivateSubjects(true, false);
    return sheet_.Stocks->CalculatedTillSalesValue() - GetTipPLUValue();
}

double TEventLocationCalc::GetCashCountValue() const
{
    return sheet_.CashCount != -1 ? sheet_.CashCount : Read().CashroomCash - Read().Bank;
}

double TEventLocationCalc::GetCreditCountValue() const { return Read().Credit; }

double TEventLocationCalc::GetOtherCountValue() const { return Read().CashroomOther; }

double TEventLocationCalc::GetCashTotal() const
{
    return GetCashCountValue() + GetCreditCountValue() + GetOtherCountValue() - GetTipPLUValue() - GetTipMediaValue();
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
    if (DepartmentID)
        sql.Add(QStringLiteral(" LocationID in ( select ID from tblLocation where DepartmentID = ? ) "), DepartmentID);
    if (OrganizationID)
        sql.Add(QStringLiteral(" LocationID in ( select ID from tblLocation where DepartmentID in"
                               " ( select ID from tblDepartment where OrganizationID = ? ) ) "),
                OrganizationID);
}

bool TmgrEventLocation::FilterMatches(const TBASEObject* object) const
{
    auto* l = static_cast<const TEventLocation*>(object);
    if (Event && (l->Event ? l->Event->ID : l->EventID) != Event->ID)
        return false;
    if (DepartmentID && l->Location->DepartmentID != DepartmentID)
        return false;
    if (OrganizationID) {
        const QVariant org = BoScalar(QStringLiteral("TmgrEventLocation.FilterMatches"),
                                      BoSql{QStringLiteral("select OrganizationID from tblDepartment where ID = ?")}.Bind(
                                          l->Location->DepartmentID),
                                      QStringLiteral("OrganizationID"));
        if (org.toInt() != OrganizationID)
            return false;
    }
    return true;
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

void TmgrEventLocation::SortByLocationCode()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TEventLocation*>(a)->Location->Description.compare(
            static_cast<const TEventLocation*>(b)->Location->Description, Qt::CaseInsensitive);
    });
}

bool TmgrEventLocation::ExportLocations(TmgrLocation* locations) const
{
    if (!locations)
        return false;
    locations->Clear();
    for (int i = 0; i < GetCount(); ++i)
        if (!GetItem(i)->IsRemoved())
            locations->AddObject(GetItem(i)->Location.get());
    return true;
}

bool TmgrEventLocation::ExportLocationsAppend(TmgrLocation* locations) const
{
    if (!locations)
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        const TEventLocation* l = GetItem(i);
        if (l->IsRemoved())
            continue;
        if (TLocation* found = locations->ObjectByLogicalID(l->Location->LogicalID, true)) {
            if (found->IsRemoved())
                found->SetUnRemoved();
        } else {
            locations->AddObject(l->Location.get());
        }
    }
    return true;
}

bool TmgrEventLocation::ImportLocations(const TmgrLocation* locations)
{
    if (!locations)
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        TEventLocation* l = GetItem(i);
        const int id = l->Location->ID;
        if (!locations->Find([&](const TLocation& x) { return x.ID == id; }))
            l->SetRemoved();
    }
    for (int i = 0; i < locations->GetCount(); ++i) {
        const TLocation* wanted = locations->GetItem(i);
        if (TEventLocation* l = ObjectByLocationID(wanted->ID)) {
            if (l->IsRemoved())
                l->SetUnRemoved();
        } else {
            TEventLocation* added = Add();
            added->Location->Assign(wanted);
            added->ManagerCountBased = wanted->CalculationType;
        }
    }
    SetChanged();
    return true;
}

void TmgrEventLocation::SaveOwned()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Event = Event;
    Save();
}

} // namespace bv
