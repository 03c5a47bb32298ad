#include "objects/venue/location.h"

#include "objects/list_copies.h"

#include "core/activity_log.h"
#include "core/till_update_kinds.h"
#include "framework/application_manager.h"
#include "framework/batch_calc.h"
#include "framework/db_director.h"
#include "objects/venue/location_type.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"

namespace bv {

namespace {

// An enumeration stored as one letter of `letters`, in ordinal order.
template <class E>
std::pair<std::function<QString(E)>, std::function<E(const TBASEField&)>> Letters(const char* letters, E unknown,
                                                                                  bool anyCase = false)
{
    const QString all = QString::fromLatin1(letters);
    return {[all](E e) { return QString(all[int(e)]); },
            [all, unknown, anyCase](const TBASEField& f) {
                QString s = f.AsString().trimmed();
                if (anyCase)
                    s = s.toUpper();
                const qsizetype i = s.size() == 1 ? all.indexOf(s[0]) : -1;
                return i < 0 ? unknown : E(i);
            }};
}

template <class E>
void LetterEnum(TDeclaration<TLocation>& d, const char* name, E TLocation::*m, const char* letters, E unknown, bool anyCase = false)
{
    auto [store, read] = Letters<E>(letters, unknown, anyCase);
    d.Enum<E, QString>(QString::fromLatin1(name), m, store, read, unknown);
}

const QDateTime ZeroDateTime(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

namespace {

// Saves the location's type links; each linked type then writes the names of its first locations again.
void SaveLocationTypes(TmgrLocationLocationType& links, TLocation&)
{
    links.Save();
    for (int i = 0; i < links.GetCount(); ++i) {
        const TLocationLocationType* link = links.GetItem(i);
        if (link->IsRemoved() || link->LinkedID == 0)
            continue;
        TLocationType type;
        type.ID = link->LinkedID;
        type.Load();
        if (!type.DB()->IsLoaded())
            continue;
        type.ActivateSubjects(true, false);
        type.SetChanged();
        type.Save();
    }
}

} // namespace

const TDeclaration<TLocation>& TLocation::Declaration()
{
    static const auto d = [] {
        using L = TLocation;
        TDeclaration<L> d("tblLocation");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Reference = true;
        d.KeyWhere = [](const L& l, BoSql& sql) {
            if (l.LogicalID != 0)
                sql.Add(QStringLiteral("  (LogicalID = ?) and (COALESCE(IsDeleted , 'N') = 'N') "), l.LogicalID);
        };
        d.Integer("LogicalID", &L::LogicalID, cfUnique)
            .Integer("CopiedLogicalID", &L::CopiedLogicalID)
            .Text("Description", &L::Description, cfUnique)
            .Text("LongDescription", &L::LongDescription);
        LetterEnum(d, "MemberLookupMode", &L::MemberLookupMode, "EVHS", mluExists);
        LetterEnum(d, "DataInputMode", &L::DataInputMode, "HAMCNF", diNone);
        d.Text("DataInputMask", &L::DataInputMask)
            .Integer("MasterTillID", &L::MasterTillID)
            .Integer("MasterWorkstationID", &L::MasterWorkstationID)
            .Text("MasterWorkstationName", &L::MasterWorkstationName)
            .Integer("TransferFromLocationID", &L::TransferFromLocationID);
        LetterEnum(d, "ClerkMode", &L::ClerkMode, "NSMF", cmOff);
        LetterEnum(d, "IdleMode", &L::IdleMode, "YNA", imtAuto);
        d.Integer("IdleDelay", &L::IdleDelay)
            .Text("IdleText", &L::IdleText)
            .Boolean("Scrollable", &L::Scrollable)
            .Integer("ScrollRate", &L::ScrollRate)
            .Integer("CashHigh", &L::CashHigh)
            .Boolean("ShowRunningTotal", &L::ShowRunningTotal)
            .Boolean("ItemOverride", &L::ItemOverride)
            .Text("HeaderText", &L::HeaderText)
            .Text("TrailerText", &L::TrailerText)
            .Text("InEscapeSequence", &L::InEscapeSequence)
            .Text("OutEscapeSequence", &L::OutEscapeSequence)
            .Boolean("PrintGroupHeader", &L::PrintGroupHeader)
            .Boolean("DataAccount", &L::DataAccount)
            .Integer("DefaultPriceLevelID", &L::DefaultPriceLevelID)
            .Integer("RetailPriceLevelID", &L::RetailPriceLevelID)
            .Integer("StockFamilyID", &L::StockFamilyID)
            .Boolean("HasWorksheet", &L::HasWorksheet)
            .Boolean("Retail", &L::Retail)
            .Boolean("Warehouse", &L::Warehouse)
            .Integer("EnableTip", &L::EnableTip)
            .Boolean("IsDeleted", &L::IsDeleted)
            .Boolean("IsVending", &L::IsVending)
            .Boolean("IsPortable", &L::IsPortable)
            .Integer("TransferFromLocationID2", &L::TransferFromLocationID2)
            .Object("SeatAssignmentID", &L::SeatAssignment)
            .Integer("ReportGroupID", &L::ReportGroupID)
            .Integer("PromoItemID", &L::PromoItemID)
            .Text("TextParameters", &L::TextParameters)
            .DateTime("LastSaleDate", &L::LastSaleDate)
            .Boolean("CompulsoryPriceLevels", &L::CompulsoryPriceLevels)
            .Boolean("PrintStandsheet", &L::PrintStandsheet)
            .Integer("DrinkMode", &L::DrinkMode)
            .Integer("DrinkRuleID", &L::DrinkRuleID)
            .Integer("DrinkDailyLimit", &L::DrinkDailyLimit)
            .Integer("DrinkHourlyLimit", &L::DrinkHourlyLimit)
            .Text("ForcedPLUs", &L::ForcedPLUs)
            .Boolean("OverrideRounding", &L::OverrideRounding)
            .Integer("RoundingMode", &L::RoundingMode)
            .Integer("RoundingAmount", &L::RoundingAmount)
            .Integer("EventTypeID", &L::EventTypeID)
            .Boolean("IsZarodAvividod", &L::IsZarodAvividod)
            .Integer("DrinkSaleLimit", &L::DrinkSaleLimit)
            .Boolean("PrintPLU", &L::PrintPLU)
            .Integer("DepartmentID", &L::DepartmentID)
            .Integer("MasterTillLogicalID", &L::MasterTillLogicalID)
            .Integer("ManagerTillLogicalID", &L::ManagerTillLogicalID)
            .Integer("MerchantID", &L::MerchantID)
            .Integer("Tokens", &L::Tokens);
        LetterEnum(d, "CalculationType", &L::CalculationType, "NYE", elcNormal, true);
        d.Boolean("FineDining", &L::FineDining)
            .Boolean("Covers", &L::Covers)
            .Boolean("DisableAlcohol", &L::DisableAlcohol)
            .Boolean("IsBanquet", &L::IsBanquet)
            .Boolean("BanquetScreenDefault", &L::BanquetScreenDefault)
            .Real("TimeOffset", &L::TimeOffset)
            .Boolean("LocationLogon", &L::LocationLogon)
            .Object("IdleTextMessageID", &L::IdleTextMessage, cfEager)
            .Object("HeaderTextMessageID", &L::HeaderTextMessage, cfEager)
            .Object("TrailerTextMessageID", &L::TrailerTextMessage, cfEager)
            .Boolean("TableFirstMode", &L::TableFirstMode)
            .Boolean("TableSeatMode", &L::TableSeatMode)
            .Boolean("TableRestrictedMode", &L::TableRestrictedMode)
            .Integer("TipWarning", &L::TipWarning)
            .Boolean("TableLocking", &L::TableLocking);
        const auto at = [](auto& x, TLocation& l) { x.Location = &l; };
        d.List(&TLocation::PriceLevels, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::PriceLevelPeriods, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::MemberTypes, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::MemberTypePriceLevels, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::Rules, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::ClerkTypes, {.Link = at, .LinkItem = at, .New = TListNew::List})
            .List(&TLocation::LocationTypes, {.Link = at, .LinkItem = at, .Save = SaveLocationTypes, .New = TListNew::List})
            .List(&TLocation::Keypads, {.Link = at, .LinkItem = at, .New = TListNew::List});
        return d;
    }();
    return d;
}

void TLocation::Clear()
{
    TDeclaredObject::Clear();
    MemberLookupMode = mluExists;
    DataInputMode = diNone;
    DataInputMask = QStringLiteral("-XXXXXXXX-------------------");
    ClerkMode = cmSingle;
    IdleMode = imtAuto;
    IdleDelay = 10;
    ScrollRate = 5;
    CashHigh = 2000000001;
    HeaderText = QStringLiteral("Enter Printer Header Here");
    TrailerText = QStringLiteral("Enter Printer Trailer Here");
    DataAccount = HasWorksheet = PrintStandsheet = BanquetScreenDefault = true;
    LastSaleDate = ZeroDateTime;
    CalculationType = elcNormal;
    UpdateKind21 = UpdateKind11 = UpdateKind5 = UpdateKind12 = UpdateKind10 = false;
    ForEachList([](auto& list) {
        if (list)
            list->Clear();
    });
    if (Details)
        Details->Clear();
}

void TLocation::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TLocation*>(source); s && s != this) {
        UpdateKind21 = s->UpdateKind21;
        UpdateKind11 = s->UpdateKind11;
        UpdateKind5 = s->UpdateKind5;
        UpdateKind12 = s->UpdateKind12;
        UpdateKind10 = s->UpdateKind10;
    }
}

void TLocation::AssignHeader(const TLocation& s)
{
    LogicalID = s.LogicalID;
    CopiedLogicalID = s.CopiedLogicalID;
    Description = s.Description;
    ReportGroupID = s.ReportGroupID;
    TextParameters = s.TextParameters;
    LastSaleDate = s.LastSaleDate;
}

void TLocation::AssignBody(const TLocation& s)
{
    TLocation header;
    header.AssignHeader(*this);
    Declaration().CopyAll(*this, s);
    AssignHeader(header);
    UpdateKind21 = s.UpdateKind21;
    UpdateKind11 = s.UpdateKind11;
    UpdateKind5 = s.UpdateKind5;
    UpdateKind12 = s.UpdateKind12;
    UpdateKind10 = s.UpdateKind10;
}

template <class F>
void TLocation::ForEachList(F f)
{
    f(PriceLevels);
    f(PriceLevelPeriods);
    f(MemberTypes);
    f(MemberTypePriceLevels);
    f(Rules);
    f(ClerkTypes);
    f(LocationTypes);
    f(Keypads);
}

void TLocation::AssignCopyData(TLocation* source)
{
    if (!source)
        return;
    AssignBody(*source);
    ActivateSubjects(true, false);
    source->ActivateSubjects(true, false);
    SetSubjectsRemoved();
    auto copy = [](auto& mine, const auto& theirs) {
        for (int i = 0; i < theirs->GetCount(); ++i) {
            if (theirs->GetItem(i)->IsRemoved())
                continue;
            auto* child = mine->Add();
            child->AssignNew(theirs->GetItem(i));
        }
        mine->SetChanged();
    };
    copy(PriceLevels, source->PriceLevels);
    copy(PriceLevelPeriods, source->PriceLevelPeriods);
    copy(MemberTypes, source->MemberTypes);
    copy(MemberTypePriceLevels, source->MemberTypePriceLevels);
    copy(Rules, source->Rules);
    copy(ClerkTypes, source->ClerkTypes);
    copy(LocationTypes, source->LocationTypes);
    copy(Keypads, source->Keypads);
    Details->AssignNew(source->Details.get());
    Details->LocationID = ID;
    if (AppMgr && AppMgr->GetApplicationType() == atFennaroCorporate)
        SetHeaderTrailerParameters(source->HeaderText, source->TrailerText, source->IdleText);
    SetChanged();
}

namespace {

// The text between <tag> and </tag>, tags found ignoring case; empty when either is missing.
QString Between(const QString& text, const QString& tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype a = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from, Qt::CaseInsensitive);
    return b < 0 ? QString() : text.mid(from, b - from);
}

QString FillTemplate(const QString& templ, const QString& section)
{
    QString result = templ, rest = templ;
    for (;;) {
        const qsizetype a = rest.indexOf(QLatin1String("->"), 0, Qt::CaseInsensitive);
        if (a < 0)
            break;
        const qsizetype b = rest.indexOf(QLatin1String("<-"), a + 2, Qt::CaseInsensitive);
        if (b < 0)
            break;
        const QString name = rest.mid(a + 2, b - a - 2);
        if (name.isEmpty())
            break;
        result.replace(QStringLiteral("->") + name + QStringLiteral("<-"), Between(section, name));
        rest = rest.mid(b + 2);
    }
    return result;
}

} // namespace

void TLocation::SetHeaderTrailerParameters(const QString& header, const QString& trailer, const QString& idle)
{
    const QString h = FillTemplate(header, Between(TextParameters, QStringLiteral("HEADER")));
    const QString t = FillTemplate(trailer, Between(TextParameters, QStringLiteral("TRAILER")));
    const QString i = FillTemplate(idle, Between(TextParameters, QStringLiteral("IDLE")));
    HeaderText = h;
    TrailerText = t;
    IdleText = i;
}

void TLocation::ReconcileNewPriceLevelPeriods(const TmgrLocationPriceLevelPeriod* periods)
{
    ActivateSubjects(true, false);
    PriceLevelPeriods->SetAllRemoved();
    if (periods)
        for (int i = 0; i < periods->GetCount(); ++i)
            PriceLevelPeriods->Add()->Assign(periods->GetItem(i));
    PriceLevelPeriods->SetChanged();
}

bool TLocation::LoadFromTill(const TTill* till)
{
    if (!till)
        throw Exception(QStringLiteral("undefined till parameter."));
    ID = till->LocationID;
    Reload();
    return true;
}

QString TLocation::LocationColumnName() const
{
    QString name;
    const QString blanksJoined = QString(Description).replace(QLatin1Char(' '), QLatin1Char('_'));
    for (QChar c : blanksJoined)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('z')))
            name += c;
    return QStringLiteral("Location_") + name;
}

bool TLocation::GenerateLogicalID()
{
    try {
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 1000, QStringLiteral(" "));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TLocation::GenerateLogicalIDAbove1000()
{
    try {
        LogicalID = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1001, 20000, QStringLiteral(" "));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TSeatAssignment* TLocation::GetSeatAssignment()
{
    if (SeatAssignment->ID != 0 && SeatAssignment->DB()->IsNotLoaded())
        SeatAssignment->Load();
    return SeatAssignment.get();
}

void TLocation::SetMemberLookupModeAsInteger(int n)
{
    if (n > 0 && n <= 4)
        MemberLookupMode = TMemberLookupMode(n - 1);
}

void TLocation::SetDataInputModeAsInteger(int n)
{
    if (n >= 0 && n <= diCC)
        DataInputMode = TDataInputMode(n);
}

void TLocation::SetClerkModeAsInteger(int n)
{
    if (n >= 0 && n <= cmFast)
        ClerkMode = TClerkMode(n);
}

void TLocation::SetIdleModeAsInteger(int n)
{
    if (n >= 0 && n <= imtAuto)
        IdleMode = TIdleModeType(n);
}

// ---- Saving

bool TLocation::Save()
{
    TDatabaseDirector* director = BoDirector();
    // The delete's unlinking and its mark go together or not at all.
    const bool own = DB()->PersistentState() == psDeleted && director && !director->InTransaction()
        && director->BeginTransaction();
    bool saved = false;
    try {
        saved = TDeclaredObject::Save();
    } catch (...) {
        if (own)
            director->Rollback();
        throw;
    }
    if (own)
        director->Commit();
    return Save_TillUpdate() && saved;
}

bool TLocation::Save_TillUpdate()
{
    if (!(UpdateKind21 || UpdateKind11 || UpdateKind5 || UpdateKind12 || UpdateKind10))
        return true;
    if (ID <= 0)
        return false; // nothing stored to post for: the flags wait for a save that stores it
    try {
        if (UpdateKind21) {
            PostTillUpdateLocation(ID, TillUpdateKind::SiteDataChanged, {});
        } else {
            const std::pair<bool, int> kinds[] = {{UpdateKind11, TillUpdateKind::Members},
                                                   {UpdateKind5, TillUpdateKind::Location},
                                                   {UpdateKind12, TillUpdateKind::Clerks},
                                                   {UpdateKind10, TillUpdateKind::Categories}};
            for (auto [asked, kind] : kinds)
                if (asked)
                    PostTillUpdateLocation(ID, kind, {});
        }
    } catch (const std::exception& e) {
        // The flags stay set, so the next save posts them again.
        BoShowMessage(QStringLiteral("Till updates of location ") + QString::number(LogicalID)
                      + QStringLiteral(" were not posted: ") + QString::fromUtf8(e.what()));
        return false;
    }
    UpdateKind21 = UpdateKind11 = UpdateKind5 = UpdateKind12 = UpdateKind10 = false;
    return true;
}

void TLocationDB::BeforeDelete()
{
    const int id = Owner() ? Owner()->ID : 0;
    BoExecute(QStringLiteral("TLocation.Delete"),
              BoSql{QStringLiteral("delete from tblLocationLocationType where LocationID = ?")}.Bind(id));
    // Events bring their tables later; links to events that have started are kept.
    if (VenueTableExists(QStringLiteral("tblEventLocation")) && VenueTableExists(QStringLiteral("tblEvent")))
        BoExecute(QStringLiteral("TLocation.Delete"),
                  BoSql{QStringLiteral("delete from tblEventLocation where LocationID = ?"),
                        QStringLiteral(" and EventID in (select ID from tblEvent where ProgressStateID = 0)")}
                      .Bind(id));
    if (VenueTableExists(QStringLiteral("tblEventTypeLocation")))
        BoExecute(QStringLiteral("TLocation.Delete"),
                  BoSql{QStringLiteral("delete from tblEventTypeLocation where LocationID = ?")}.Bind(id));
}

// ---- Subjects

// The details row goes with the declared lists.
void TLocation::CreateSubjects()
{
    Details = std::make_unique<TLocationDetails>();
    TDeclaredObject::CreateSubjects();
}

void TLocation::DestroySubjects()
{
    Details.reset();
    TDeclaredObject::DestroySubjects();
}

void TLocation::LoadSubjects()
{
    if (ID != 0 && Details) {
        TmgrLocationDetails details;
        details.Flt()->LocationID = ID; // this location's row only
        details.Load();
        if (TLocationDetails* found = details.ObjectByLocationID(ID))
            Details->Assign(found);
    }
    TDeclaredObject::LoadSubjects();
}

void TLocation::SaveSubjects()
{
    TDeclaredObject::SaveSubjects();
    if (Details && !IsRemoved()) {
        Details->LocationID = ID;
        Details->SetChanged();
        Details->Save();
    }
}

void TLocation::AssignSubjects(const TBASEObject* source)
{
    if (auto* s = dynamic_cast<const TLocation*>(source); s && Details && s->Details)
        Details->Assign(s->Details.get());
    TDeclaredObject::AssignSubjects(source);
}

void TLocation::SetSubjectsNew()
{
    if (Details)
        Details->SetNew();
    TDeclaredObject::SetSubjectsNew();
}

// ---- Stock quantities

// The location's quantities on hand by item (tblLocationStock), read again after 10 seconds.
class TLocationStocksCalc : public TBaseBatchCalc {
public:
    explicit TLocationStocksCalc(const TLocation& location) : location_(location) { SetCached(10000); }
    double GetQuantityOnHand(int stockID)
    {
        RecalculateIfRequired();
        return quantities_.value(stockID, 0);
    }

protected:
    void Recalculations() override
    {
        quantities_.clear();
        if (!VenueTableExists(QStringLiteral("tblLocationStock")))
            return;
        auto q = BoExecute(QStringLiteral("TLocation.StocksCalc"),
                           BoSql{QStringLiteral("select StockID, Quantity from tblLocationStock where LocationID = ?")}.Bind(location_.ID));
        for (q->First(); !q->Eof(); q->Next())
            quantities_[q->Field(0).AsInteger()] += q->Field(1).AsFloat();
    }

private:
    const TLocation& location_;
    QHash<int, double> quantities_;
};

TLocation::TLocation() { Clear(); }

TLocation::~TLocation() = default;

void TLocation::CreateStocksCalc()
{
    if (!StocksCalc)
        StocksCalc = std::make_unique<TLocationStocksCalc>(*this);
}

void TLocation::FreeStocksCalc() { StocksCalc.reset(); }

double TLocation::CalculatedStockQuantityOnHand(int stockID)
{
    CreateStocksCalc();
    if (stockID == 0)
        throw Exception(QStringLiteral("CalculatedStockQuantityOnHand - Unexpected nil parameter"));
    return StocksCalc->GetQuantityOnHand(stockID);
}

double TLocation::TransferQuantityPending(const QString& label, const QString& locationColumn, int stockID, int eventID,
                                          bool inTransit)
{
    if (!VenueTableExists(QStringLiteral("tblStockTransfer")))
        return 0;
    BoSql sql{QStringLiteral("select SUM(BaseUnitQty) as cnt"), QStringLiteral("from tblStockTransfer ST"),
              QStringLiteral("left outer join tblStockTransferItem STI on (STI.StockTransferID = ST.ID)"),
              QStringLiteral("where COALESCE(ST.IsDeleted, 'N') = 'N'")};
    sql.Add(inTransit ? QStringLiteral("and (ST.TransferState = 'P' or ST.TransferState = 'T')") : QStringLiteral("and ST.TransferState = 'P'"));
    if (stockID != 0)
        sql.Add(QStringLiteral("and STI.StockID = ?"), stockID);
    sql.Add(QStringLiteral("and ST.") + locationColumn + QStringLiteral(" = ?"), ID);
    if (eventID != 0)
        sql.Add(QStringLiteral("and ST.DestEventID = ?"), eventID);
    const QVariant v = BoScalar(label, sql, QStringLiteral("cnt"));
    return v.isValid() ? v.toDouble() : 0;
}

double TLocation::CalculatedStockQuantityOnOrderPending(int stockID, int eventID, bool inTransit)
{
    return TransferQuantityPending(QStringLiteral("TLocation.CalculatedStockQuantityOnOrderPending"), QStringLiteral("DestLocationID"),
                                   stockID, eventID, inTransit);
}

double TLocation::CalculatedStockQuantityOnOrderSourcePending(int stockID, int eventID, bool inTransit)
{
    return TransferQuantityPending(QStringLiteral("TLocation.CalculatedStockQuantityOnOrderSourcePending"),
                                   QStringLiteral("SourceLocationID"), stockID, eventID, inTransit);
}

// ---- Events and types

namespace {

bool EventsBuilt(const char* what)
{
    if (VenueTableExists(QStringLiteral("tblEvent")) && VenueTableExists(QStringLiteral("tblEventLocation")))
        return true;
    LogActivity(QString::fromLatin1(what) + QStringLiteral(" is not handled: the events are not built yet"),
                {.ReplaceLast = true, .Show = true});
    return false;
}

int FirstEventID(const QString& label, const BoSql& sql)
{
    const QVariant v = BoScalar(label, sql, QStringLiteral("EventID"));
    return v.isValid() ? v.toInt() : 0;
}

} // namespace

bool TLocation::IsInOpenEvent() { return IsInOpenEventExc(0); }

bool TLocation::IsInOpenEventExc(int eventID)
{
    if (!EventsBuilt("IsInOpenEvent"))
        return false;
    BoSql sql{QStringLiteral("select count(EL.LocationID) as cnt from tblEventLocation EL where EL.LocationID = ? and EL.EventID in"),
              QStringLiteral("( select E.ID from tblEvent E where E.ProgressStateID = 1")};
    sql.Bind(ID);
    if (eventID != 0)
        sql.Add(QStringLiteral("  and E.ID <> ?"), eventID);
    sql.Add(QStringLiteral(")"));
    const QVariant v = BoScalar(QStringLiteral("TLocation.IsInOpenEvent"), sql, QStringLiteral("cnt"));
    return v.isValid() && v.toInt() != 0;
}

bool TLocation::HasSalesInEvent(int eventID)
{
    if (!DB()->IsLoaded())
        return false;
    const QVariant v = BoScalar(QStringLiteral("TLocation.HasSalesInEvent"),
                                BoSql{QStringLiteral("select func_EventLocation_TillSales(?, ?) as qty")}.Bind(eventID).Bind(ID),
                                QStringLiteral("qty"));
    return v.isValid() && v.toDouble() != 0;
}

int TLocation::GetFirstEventLocationIn(int excludedEventID, int progressState, const QDateTime& first, const QDateTime& second)
{
    if (!EventsBuilt("GetFirstEventLocationIn"))
        return 0;
    BoSql sql{QStringLiteral(" select EL.EventID from tblEventLocation EL where EL.LocationID = ? and EL.EventID in"),
              QStringLiteral("( select E.ID from tblEvent E where E.ProgressStateID = ?")};
    sql.Bind(ID).Bind(progressState);
    if (excludedEventID != 0)
        sql.Add(QStringLiteral(" and E.ID <> ?"), excludedEventID);
    if (progressState == 0)
        sql.Add(QStringLiteral(" and E.TimeStart <= ? and E.TimeEnd >= ?")).Bind(first).Bind(second);
    sql.Add(QStringLiteral(")"));
    return FirstEventID(QStringLiteral("TLocation.GetFirstEventLocationIn"), sql);
}

int TLocation::GetEventByTime(const QDateTime& at)
{
    if (!EventsBuilt("GetEventByTime"))
        return 0;
    BoSql sql{QStringLiteral(" select EL.EventID from tblEventLocation EL where EL.LocationID = ?"),
              QStringLiteral(" and EL.EventID in ( select E.ID from tblEvent E where E.TimeStart <= ? and E.TimeEnd >= ?)")};
    sql.Bind(ID).Bind(at).Bind(at);
    return FirstEventID(QStringLiteral("TLocation.GetEventByTime"), sql);
}

bool TLocation::CalculatedAvailableDuringPeriod(const QDateTime& start, const QDateTime& end)
{
    if (!EventsBuilt("CalculatedAvailableDuringPeriod"))
        return true;
    auto q = BoRun(QStringLiteral("TLocation.CalculatedAvailableDuringPeriod"),
                   BoSql{QStringLiteral("select E.TimeStart, E.TimeEnd from tblEvent E"),
                         QStringLiteral("join tblEventLocation EL on EL.EventID = E.ID where EL.LocationID = ?")}
                       .Bind(ID));
    if (!q || !q->IsSuccessful())
        return true;
    for (q->First(); !q->Eof(); q->Next()) {
        const QDateTime a = q->FieldByName(QStringLiteral("TimeStart")).AsDateTime();
        const QDateTime b = q->FieldByName(QStringLiteral("TimeEnd")).AsDateTime();
        if (a < end && start < b)
            return false;
    }
    return true;
}

QString TLocation::GetLocationTypeDescriptions()
{
    auto q = BoRun(QStringLiteral("TLocation.GetLocationTypeDescriptions"),
                   BoSql{QStringLiteral("select LT.Description from tblLocationLocationType LLT"),
                         QStringLiteral("left outer join tblLocationType LT on (LT.ID = LLT.LocationTypeID)"),
                         QStringLiteral("where LLT.LocationID = ? order by LLT.ID")}
                       .Bind(ID));
    QStringList names;
    if (q && q->IsSuccessful())
        for (q->First(); !q->Eof() && names.size() < 5; q->Next())
            names << q->Field(0).AsString();
    return names.join(QStringLiteral(", "));
}

// ---- Stub

void TLocationStub::LoadFromLocation(const TLocation* location)
{
    if (!location)
        return;
    ID = location->ID;
    LogicalID = location->LogicalID;
    Description = location->Description;
}

void TLocationStub::LoadFromLocationReference()
{
    TLocation location;
    location.ID = ID;
    location.Load();
    LoadFromLocation(&location);
}

void TLocationStub::LoadFromLocationReferenceByLogicalID()
{
    TLocation location;
    location.LogicalID = ID;
    location.LoadByKey = true;
    location.Load();
    LoadFromLocation(&location);
}

// ---- Lists

void TfltLocation::Clear() { *this = TfltLocation(); }

const TFilterDeclaration<TfltLocation, TLocation>& TfltLocation::Criteria()
{
    static const auto d = [] {
        using F = TfltLocation;
        using L = TLocation;
        TFilterDeclaration<F, L> d;
        // A criterion read from tables the location does not carry: SQL only.
        auto sqlOnly = [](int F::*m, const char* line) {
            return TCriterion<F, L>{[m](const F& f) { return f.*m != 0; },
                                    [m, line](const F& f, BoSql& s) { s.Add(QString::fromLatin1(line), f.*m); }, nullptr};
        };
        d.IDList("ID", &F::IDList, [](const L& l) { return l.ID; })
            .IDList("LogicalID", &F::LogicalIDList, [](const L& l) { return l.LogicalID; })
            .Like("Description", &F::DescriptionPattern, [](const L& l) { return l.Description; })
            .Add({[](const F& f) { return f.CopyCandidatesFor != nullptr; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( LogicalID <> ? )"), f.CopyCandidatesFor->LogicalID)
                          .Add(QStringLiteral("  ( CopiedLogicalID = 0 )"))
                          .Add(QStringLiteral("  ( NOT EXISTS ( select LogicalID from tblLocation where CopiedLogicalID = ? ) )"),
                               f.CopyCandidatesFor->LogicalID);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.CopiesOf != nullptr; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( CopiedLogicalID = ? )"), f.CopiesOf->LogicalID); },
                  [](const F& f, const L& l) { return l.CopiedLogicalID == f.CopiesOf->LogicalID; }})
            .Tri(&F::TransitFilter, "  ( ID = 1 )", "  ( ID <> 1 )", [](const L& l) { return l.ID == 1; })
            .Tri(&F::ExternalFilter, "  ( ID = 2 )", "  ( ID <> 2 )", [](const L& l) { return l.ID == 2; })
            .Tri(&F::OpenEventFilter,
                 " ID IN (select LocationID from tblEventLocation EL LEFT JOIN tblEvent E ON EL.EventID = E.ID where E.ProgressStateID = 1)",
                 " ID NOT IN (select LocationID from tblEventLocation EL LEFT JOIN tblEvent E ON EL.EventID = E.ID where E.ProgressStateID = 1)",
                 nullptr)
            // A stock take's locations are its counted ones (tblStockTakeLocation).
            .Tri(&F::StockTakeFilter,
                 "  ( ID in ( select SL.LocationID from tblStockTakeLocation SL, tblStockTake ST where ST.ID = SL.StockTakeID"
                 " and ST.StockTakeState <> 'C' and ISNULL(ST.IsDeleted, 'N') = 'N' ) )",
                 "  ( ID not in ( select SL.LocationID from tblStockTakeLocation SL, tblStockTake ST where ST.ID = SL.StockTakeID"
                 " and ST.StockTakeState <> 'C' and ISNULL(ST.IsDeleted, 'N') = 'N' ) )",
                 nullptr)
            .Equal("StockFamilyID", &F::StockFamilyID, [](const L& l) { return l.StockFamilyID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const L& l) { return l.DepartmentID; })
            .Add(sqlOnly(&F::OrganizationID,
                         " (DepartmentID in (select ID from tblDepartment where OrganizationID = ? ) ) "))
            .Add(sqlOnly(&F::ClerkTypeID,
                         " (DepartmentID in (select DepartmentID from tblDepartmentClerkType where ClerkTypeID = ? ) ) "))
            .Tri(&F::WarehouseFilter, "  ( Warehouse = 'Y' )", "  ( Warehouse <> 'Y' )", [](const L& l) { return l.Warehouse; })
            .Tri(&F::VendingFilter, "  ( IsVending = 'Y' )", "  ( IsVending <> 'Y' )", [](const L& l) { return l.IsVending; })
            .Tri(&F::DeletedFilter, " ( COALESCE( IsDeleted, 'N' ) = 'Y' ) ", " ( COALESCE( IsDeleted, 'N' ) = 'N' ) ",
                 [](const L& l) { return l.IsDeleted; })
            .Equal("MasterTillID", &F::MasterTillID, [](const L& l) { return l.MasterTillID; })
            .Add({[](const F& f) { return !f.ExcludedLogicalIDList.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("LogicalID"), f.ExcludedLogicalIDList); },
                  [](const F& f, const L& l) { return !IDInIDList(l.LogicalID, f.ExcludedLogicalIDList); }})
            .Tri(&F::ZarodAvividodFilter, "  ( IsZarodAvividod = 'Y' )", "  ( IsZarodAvividod <> 'Y' )",
                 [](const L& l) { return l.IsZarodAvividod; })
            .Add(sqlOnly(&F::EventTypeID, "  ID in ( select LocationID from tblEventTypeLocation where EventTypeID = ? ) "))
            .Add(sqlOnly(&F::EventID, "  ID in ( select LocationID from tblEventLocation where EventID = ? ) "))
            .Tri(&F::TerminalType14Filter,
                 " ( ID in ( select COALESCE(LocationID,0) from tblTill where TerminalTypeID = 14 and COALESCE(IsDeleted,'N') = 'N' ) )",
                 " ( ID not in ( select COALESCE(LocationID,0) from tblTill where TerminalTypeID = 14 and COALESCE(IsDeleted,'N') = 'N' ) )",
                 nullptr);
        return d;
    }();
    return d;
}

TLocation* TmgrLocation::ObjectByCode(const QString& description)
{
    Load();
    return Find([&](const TLocation& l) { return l.Description == description; });
}

TLocation* TmgrLocation::ObjectByLogicalID(int logicalID, bool load)
{
    if (load)
        Load();
    return Find([&](const TLocation& l) { return l.LogicalID == logicalID; });
}

void TmgrLocation::RemoveByID(int id)
{
    if (TLocation* l = Find([&](const TLocation& x) { return x.ID == id; })) {
        l->GUI()->ShowRemovedInactive = false;
        l->SetRemoved();
    }
}

void TmgrLocation::AddUniqueLocations(const TmgrLocation* other)
{
    if (other)
        AddUniqueByID(*this, *other, [](const TLocation& l) { return !l.IsDeleted; });
}

QString TmgrLocation::DescriptionList() const
{
    QStringList names;
    for (int i = 0; i < GetCount(); ++i)
        names << GetItem(i)->Description;
    return names.join(QStringLiteral(", "));
}

void TmgrLocation::SortByDescription()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return a->DisplayString().toUpper().compare(b->DisplayString().toUpper(), Qt::CaseInsensitive);
    });
}

// ---- Unit functions

bool LocationNameExists(int id, const QString& description)
{
    return Exists<TLocation>(id, QStringLiteral("Description"), description,
                             BoSql{QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")});
}

bool LocationLogicalIDExists(int id, int logicalID)
{
    return Exists<TLocation>(id, QStringLiteral("LogicalID"), logicalID,
                             BoSql{QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")});
}

QString LocationPriceLevelIDListByID(int locationID) { return LocationPriceLevelIDList(locationID).value_or(QString()); }

std::optional<QString> LocationPriceLevelIDList(int locationID)
{
    TLocation location;
    location.ID = locationID;
    location.Load();
    if (!location.DB()->IsLoaded())
        return std::nullopt;
    location.ActivateSubjects(true, false);
    return location.PriceLevels->GetLogicalIDList();
}

bool SwapLocationsMasterTills(const TTill* a, const TTill* b)
{
    if (!a || !b)
        return false;
    TmgrLocation ofA, ofB;
    ofA.Flt()->MasterTillID = a->ID;
    ofB.Flt()->MasterTillID = b->ID;
    ofA.Load();
    ofB.Load();
    auto move = [](TmgrLocation& list, const TTill* to) {
        for (int i = 0; i < list.GetCount(); ++i) {
            TLocation* l = list.GetItem(i);
            l->MasterTillID = to->ID;
            l->MasterTillLogicalID = to->LogicalID;
            l->SetChanged();
            l->Save();
        }
    };
    move(ofA, b);
    move(ofB, a);
    return true;
}

bool PostLocationSeatAssignmentUpdate(const TSeatAssignment* scheme)
{
    if (!scheme || scheme->ID == 0)
        return false;
    bool posted = false;
    TmgrLocation locations;
    locations.Load();
    for (int i = 0; i < locations.GetCount(); ++i)
        if (TLocation* l = locations.GetItem(i); l->SeatAssignment->ID == scheme->ID) {
            PostTillUpdateLocation(l->ID, TillUpdateKind::Terminal, {});
            posted = true;
        }
    TmgrTill tills;
    tills.Load();
    for (int i = 0; i < tills.GetCount(); ++i)
        if (TTill* t = tills.GetItem(i); t->SeatAssignmentID == scheme->ID) {
            PostTillUpdateTill(t->ID, TillUpdateKind::Terminal, {});
            posted = true;
        }
    return posted;
}

TmgrLocation& SalesLocationRef()
{
    static TmgrLocation list;
    return list;
}

} // namespace bv
