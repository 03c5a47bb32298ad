#include "objects/venue/organization.h"

#include "core/till_update_kinds.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/procedure_registry.h"
#include "objects/venue/loyalty_password.h"
#include "objects/venue/till_update.h"

namespace bv {

// ---- Options

const TDeclaration<TOrganizationOption>& TOrganizationOption::Declaration()
{
    static const auto d = [] {
        using O = TOrganizationOption;
        TDeclaration<O> d("tblOrganizationOption");
        d.Owner("OrganizationID", &O::Organization).Integer("OptionTypeID", &O::OptionTypeID).Text("Value", &O::Value);
        return d;
    }();
    return d;
}

bool TOrganizationOption::Save()
{
    if (OptionTypeID == 187 && Organization && !IsRemoved())
        Value = SealLoyaltyPassword(Organization->ID, Value);
    return TDeclaredObject::Save();
}

TOrganizationOption* TmgrOrganizationOption::ObjectByOptionTypeID(int number) const
{
    return Find([&](const TOrganizationOption& o) { return o.OptionTypeID == number; });
}

QString TmgrOrganizationOption::ValueByOptionTypeIDAsString(int number) const
{
    const TOrganizationOption* o = ObjectByOptionTypeID(number);
    return o ? o->Value : QString();
}

int TmgrOrganizationOption::ValueByOptionTypeIDAsInteger(int number) const
{
    return IntegerOrZero(ValueByOptionTypeIDAsString(number));
}

void TmgrOrganizationOption::SetOptionByID(int number, const QString& value)
{
    TOrganizationOption* o = ObjectByOptionTypeID(number);
    if (!o) {
        o = Add();
        o->OptionTypeID = number;
    }
    o->Value = value;
    o->SetChanged();
    SetChanged();
}

// ---- Price levels

const TDeclaration<TOrganizationPriceLevel>& TOrganizationPriceLevel::Declaration()
{
    static const auto d = [] {
        using P = TOrganizationPriceLevel;
        TDeclaration<P> d("tblOrganizationPriceLevel");
        d.Owner("OrganizationID", &P::Organization)
            .Integer("PriceLevelID", &P::PriceLevelID)
            .Text("PriceLevelDescription", &P::PriceLevelDescription)
            .Boolean("Enabled", &P::Enabled);
        return d;
    }();
    return d;
}

TOrganizationPriceLevel* TmgrOrganizationPriceLevel::ObjectByPriceLevelID(int id) const
{
    return id < 0 ? nullptr : Find([&](const TOrganizationPriceLevel& p) { return p.PriceLevelID == id; });
}

std::vector<std::pair<int, QString>> SystemPriceLevels()
{
    std::vector<std::pair<int, QString>> levels;
    auto q = BoExecute(QStringLiteral("SystemPriceLevels"), BoSql{QStringLiteral("select ID, Description from tblPriceLevel order by ID")});
    for (q->First(); !q->Eof(); q->Next())
        levels.emplace_back(q->Field(0).AsInteger(), q->Field(1).AsString());
    return levels;
}

int TmgrOrganizationPriceLevel::LoadPriceLevels()
{
    int added = 0;
    for (const auto& [id, description] : SystemPriceLevels()) {
        if (ObjectByPriceLevelID(id))
            continue;
        TOrganizationPriceLevel* own = Add();
        own->PriceLevelID = id;
        own->PriceLevelDescription = description;
        own->Enabled = true;
        own->SetChanged();
        ++added;
    }
    return added;
}

// ---- Periods

const TDeclaration<TOrganizationPeriod>& TOrganizationPeriod::Declaration()
{
    static const auto d = [] {
        using P = TOrganizationPeriod;
        TDeclaration<P> d("tblOrganizationPeriod");
        d.Owner("OrganizationID", &P::Organization)
            .Integer("LogicalID", &P::LogicalID, cfUnique)
            .Text("Description", &P::Description)
            .DateTime("StartDate", &P::StartDate)
            .DateTime("EndDate", &P::EndDate)
            .Enum<TOrganizationPeriodStatus, int>(
                "Status", &P::Status, [](TOrganizationPeriodStatus s) { return int(s); },
                [](const TBASEField& f) {
                    const int n = f.AsInteger();
                    return n >= 0 && n <= 3 ? TOrganizationPeriodStatus(n) : opsPending;
                },
                opsPending)
            .Text("Comments", &P::Comments);
        return d;
    }();
    return d;
}

QString TOrganizationPeriod::StatusAsString() const
{
    static const char* const names[] = {"Pending", "Active", "Validating", "Closed"};
    return QString::fromLatin1(names[Status]);
}

int TOrganizationPeriod::GenerateLogicalID()
{
    BoSql condition{QStringLiteral("WHERE OrganizationID = ?")};
    condition.Bind(Organization ? Organization->ID : 0);
    LogicalID = DB()->GetIntegerFieldMax(QStringLiteral("LogicalID"), condition) + 1;
    return LogicalID;
}

bool TmgrOrganizationPeriod::PeriodInRange(const QDateTime& start, const QDateTime& end, int skipID) const
{
    return Find([&](const TOrganizationPeriod& p) {
               if (p.IsRemoved() || (skipID >= 0 && p.ID == skipID))
                   return false;
               const QDateTime a1 = std::min(p.StartDate, p.EndDate), a2 = std::max(p.StartDate, p.EndDate);
               const QDateTime b1 = std::min(start, end), b2 = std::max(start, end);
               return (a1 == b1 && a2 == b2) || (a1 < b2 && b1 < a2);
           })
        != nullptr;
}

bool OrganizationPeriodLogicalIDExists(int id, int logicalID, int organizationID)
{
    return Exists<TOrganizationPeriod>(id, QStringLiteral("LogicalID"), logicalID,
                                       BoSql{QStringLiteral("and (OrganizationID = ?)")}.Bind(organizationID));
}

// ---- Media

const TDeclaration<TOrganizationMedia>& TOrganizationMedia::Declaration()
{
    static const auto d = [] {
        using M = TOrganizationMedia;
        TDeclaration<M> d("tblOrganizationMedia");
        d.Owner("OrganizationID", &M::Organization).Integer("MediaID", &M::MediaID).Text("Description", &M::Description);
        return d;
    }();
    return d;
}

TOrganizationMedia* TmgrOrganizationMedia::ObjectByMedia(int mediaID) const
{
    return Find([&](const TOrganizationMedia& m) { return m.MediaID == mediaID; });
}

// ---- Till prompts

const TDeclaration<TOrganizationTillPrompt>& TOrganizationTillPrompt::Declaration()
{
    static const auto d = [] {
        using P = TOrganizationTillPrompt;
        TDeclaration<P> d("tblOrganizationTillPrompt");
        d.Owner("OrganizationID", &P::Organization)
            .Object("TillPromptID", &P::TillPrompt, cfEager)
            .Text("Definition", &P::Definition);
        return d;
    }();
    return d;
}

bool TOrganizationTillPrompt::Save()
{
    if (!DB()->IsLoaded())
        PostTillUpdate(TillUpdateKind::Prompts, Organization ? Organization->ID : 0, {});
    return TDeclaredObject::Save();
}

TOrganizationTillPrompt* TmgrOrganizationTillPrompt::ObjectByTillPrompt(const TTillPrompt* prompt) const
{
    return Find([&](const TOrganizationTillPrompt& p) { return prompt && p.TillPrompt->ID == prompt->ID; });
}

// ---- Stock overrides

const TDeclaration<TOrganizationStockCategory>& TOrganizationStockCategory::Declaration()
{
    static const auto d = [] {
        using S = TOrganizationStockCategory;
        TDeclaration<S> d("tblOrganizationStockCategory");
        d.Owner("OrganizationID", &S::Organization)
            .Integer("StockID", &S::StockID)
            .Integer("CategoryID", &S::CategoryID)
            .Text("Description", &S::Description)
            .Text("ShortDescription", &S::ShortDescription);
        for (int i = 0; i < 50; ++i)
            d.Column({QStringLiteral("PriceLevel%1").arg(i + 1, 2, 10, QLatin1Char('0')), 0, 'r',
                      [i](const S& o) { return QVariant(o.Prices[i]); }, nullptr,
                      [i](S& o, const TBASEField& f) { o.Prices[i] = f.AsFloat(); }, [i](S& o) { o.Prices[i] = 0; },
                      [i](S& o, const S& s) { o.Prices[i] = s.Prices[i]; }});
        return d;
    }();
    return d;
}

double TOrganizationStockCategory::Price(int level) const { return level >= 1 && level <= 50 ? Prices[level - 1] : 0; }

void TOrganizationStockCategory::SetPriceByPriceLevelID(int level, double price)
{
    if (level >= 1 && level <= 50)
        Prices[level - 1] = price;
}

TOrganizationStockCategory* TmgrOrganizationStockCategory::ObjectByStockID(int stockID) const
{
    return Find([&](const TOrganizationStockCategory& s) { return s.StockID == stockID; });
}

// ---- The organisation

const TDeclaration<TOrganization>& TOrganization::Declaration()
{
    static const auto d = [] {
        using O = TOrganization;
        TDeclaration<O> d("tblOrganization");
        d.KeyMode = itStoredProc;
        d.Reference = true;
        d.Order = {QStringLiteral("  ORDER BY Description ")};
        const std::pair<const char*, QString O::*> texts[] = {
            {"Description", &O::Description}, {"CompanyName", &O::CompanyName}, {"Address1", &O::Address1},
            {"Address2", &O::Address2}, {"Address3", &O::Address3}, {"State", &O::State}, {"PostCode", &O::PostCode},
            {"Phone", &O::Phone}, {"Fax", &O::Fax}, {"Email", &O::Email}, {"Internet", &O::Internet}, {"Ref", &O::Ref},
            {"DeliveryCompanyName", &O::DeliveryCompanyName}, {"DeliveryAddress1", &O::DeliveryAddress1},
            {"DeliveryAddress2", &O::DeliveryAddress2}, {"DeliveryAddress3", &O::DeliveryAddress3},
            {"DeliveryState", &O::DeliveryState}, {"DeliveryPostCode", &O::DeliveryPostCode},
            {"InvoiceCompanyName", &O::InvoiceCompanyName}, {"InvoiceAddress1", &O::InvoiceAddress1},
            {"InvoiceAddress2", &O::InvoiceAddress2}, {"InvoiceAddress3", &O::InvoiceAddress3},
            {"InvoiceState", &O::InvoiceState}, {"InvoicePostCode", &O::InvoicePostCode}};
        for (auto [name, member] : texts)
            d.Text(QString::fromLatin1(name), member);
        d.Columns.front().Flags |= cfUnique; // Description
        d.Integer("LogicalID", &O::LogicalID).Integer("CountryID", &O::CountryID);
        d.ListsWaitForRow = true;
        const auto org = [](auto& x, O& o) { x.Organization = &o; };
        d.List(&O::PriceLevels, {.Link = org, .LinkItem = org, .New = TListNew::List})
            .List(&O::Options, {.Link = org, .LinkItem = org, .New = TListNew::List})
            .List(&O::Periods, {.Link = org, .LinkItem = org, .New = TListNew::List})
            .List(&O::MediaList, {.Link = org, .LinkItem = org, .New = TListNew::List})
            .List(&O::TillPrompts, {.Link = org, .LinkItem = org, .New = TListNew::List})
            .List(&O::StockCategories, {.Link = org, .LinkItem = org, .New = TListNew::List});
        return d;
    }();
    return d;
}

int TOrganizationDB::GenerateNewIDFromStoredProcedure()
{
    TOrganization* o = Owner();
    if (o && o->ID != 0 && !callerKeyTried_) {
        callerKeyTried_ = true;
        return o->ID;
    }
    // Past the key counter and every stored ID, taken atomically: two workstations never share one.
    TDatabaseDirector* director = BoDirector();
    return director ? Procedures().Call(*director, QStringLiteral("spGenUniqueTableIDAlways"), {TableName()}).toInt() : 0;
}

QString TOrganization::DisplayString() const
{
    return DB()->IsLoaded() ? Description : WILDCARDSTRINGSYSTEM();
}

template <class F>
void TOrganization::ForEachList(F f)
{
    f(PriceLevels);
    f(Options);
    f(Periods);
    f(MediaList);
    f(TillPrompts);
    f(StockCategories);
}

void TOrganization::Clear()
{
    TDeclaredObject::Clear();
    ForEachList([](auto& list) {
        if (list)
            list->Clear();
    });
}

void TOrganization::GenerateLogicalID()
{
    LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 10, QStringLiteral(" "));
}

QString TOrganization::GetSystemOptionByID_Query(int number)
{
    const QVariant v = BoScalar(QStringLiteral("GetSystemOptionByID_Query"),
                                BoSql{QStringLiteral("select Value"), QStringLiteral("from tblOrganizationOption"),
                                      QStringLiteral("where OrganizationID = ?"), QStringLiteral("and OptionTypeID = ?")}
                                    .Bind(ID)
                                    .Bind(number),
                                QStringLiteral("Value"));
    return v.isValid() ? v.toString() : QString();
}

bool TOrganization::SetSystemOptionByID_Query(int number, const QString& value)
{
    // One statement: two workstations setting the same option never make two rows.
    auto query = BoRun(QStringLiteral("SetSystemOptionByID_Query"),
                       BoSql{QStringLiteral("insert into tblOrganizationOption ( OrganizationID, OptionTypeID, Value )"),
                             QStringLiteral("VALUES( ?, ?, ? )"),
                             QStringLiteral("on conflict ( OrganizationID, OptionTypeID ) do update set Value = excluded.Value")}
                           .Bind(ID)
                           .Bind(number)
                           .Bind(value));
    const bool stored = query && query->IsSuccessful();
    if (stored)
        BoMarkTableChanged(QStringLiteral("tblOrganizationOption"));
    return stored;
}

TOrganizationPeriod* TOrganization::GetActivePeriod()
{
    ActivateSubjects(true, false);
    return Periods ? Periods->Find([](const TOrganizationPeriod& p) { return p.Status == opsOpen; }) : nullptr;
}

void TOrganization::CompletePriceLevels()
{
    ActivateSubjects(true, false);
    if (!PriceLevels)
        return;
    bool changed = PriceLevels->LoadPriceLevels() != 0;
    // An entry of a price level no longer there stays as it is.
    for (const auto& level : SystemPriceLevels())
        if (TOrganizationPriceLevel* own = PriceLevels->ObjectByPriceLevelID(level.first); own && own->IsRemoved()) {
            own->SetUnRemoved();
            own->SetChanged();
            changed = true;
        }
    if (changed)
        PriceLevels->SetChanged();
}

bool TOrganization::IsPeriodAvailable(const QDateTime& date)
{
    ActivateSubjects(true, false);
    return !Periods || !Periods->Find([&](const TOrganizationPeriod& p) {
        return p.Status == opsClosed && p.StartDate < date && p.EndDate > date;
    });
}

const TFilterDeclaration<TfltOrganization, TOrganization>& TfltOrganization::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltOrganization, TOrganization> d;
        d.IDList("ID", &TfltOrganization::IDList, [](const TOrganization& o) { return o.ID; });
        return d;
    }();
    return d;
}

TOrganization* TmgrOrganization::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TOrganization& o) { return o.Description == description; });
}

bool OrganizationDescriptionExists(int id, const QString& description)
{
    return Exists<TOrganization>(id, QStringLiteral("Description"), description);
}

} // namespace bv
