#include "objects/sales/loyalty_condition.h"

#include "core/activity_log.h"
#include "framework/db_director.h"

namespace bv {

int IDByLogicalID(const QString& table, int logicalID)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return 0;
    auto q = RunQuery(*director, "IDByLogicalID", {QStringLiteral("select ID from ") + table + QStringLiteral(" where LogicalID = ?")},
                      {logicalID});
    if (!q->IsSuccessful()) {
        LogActivity(table + QStringLiteral(" could not be read: not handled"));
        return 0;
    }
    return q->IsEmpty() ? 0 : q->Field(0).AsInteger();
}

TLoyaltyConditionStockCategory* TmgrLoyaltyConditionStockCategory::ObjectByStockPLU(int plu, int organizationID)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return nullptr;
    auto q = RunQuery(*director, "LoyaltyStockPLU",
                      {QStringLiteral("select CategoryID from tblStock where (PLU = ?) and (COALESCE(IsDeleted, 'N') = 'N') and ( (PLU >= 19000) or "
                                      "(CategoryID in (select ID from tblCategory where GroupID in (select ID from tblGroup where OrganizationID = ?))) )")},
                      {plu, organizationID});
    if (!q->IsSuccessful()) {
        LogActivity(QStringLiteral("Loyalty by PLU: the stock items could not be read: not handled"));
        return nullptr;
    }
    const int categoryID = q->IsEmpty() ? 0 : q->Field(0).AsInteger();
    return categoryID == 0 ? nullptr : ObjectByLinkedID(categoryID);
}

// ---- The condition

const TDeclaration<TLoyaltyCondition>& TLoyaltyCondition::Declaration()
{
    using C = TLoyaltyCondition;
    static const auto d = [] {
        TDeclaration<C> d("tblLoyaltyCondition");
        d.Reference = true;
        d.Text("Description", &C::Description, cfUnique)
            .Boolean("Enabled", &C::Enabled)
            .Integer("StartPeriod", &C::StartPeriod)
            .DateTime("StartTime", &C::StartTime)
            .Integer("EndPeriod", &C::EndPeriod)
            .DateTime("EndTime", &C::EndTime)
            .Real("PointsPerDollar", &C::PointsPerDollar)
            .Real("PointsRedemption", &C::PointsRedemption)
            .Real("PointsEarned", &C::PointsEarned)
            .Column({QStringLiteral("ActiveDays"), cfWriteOnly, 't', [](const C& c) { return QVariant(c.GetActiveDays()); }, nullptr,
                     nullptr, [](C&) {}, [](C&, const C&) {}})
            .Enum<TConditionType, QString>("ConditionType", &C::ConditionType,
                                           [](TConditionType t) { return t == ctMedia ? QStringLiteral("M") : QStringLiteral("C"); },
                                           [](const TBASEField& f) {
                                               return f.AsString().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? ctMedia : ctCategory;
                                           },
                                           ctCategory)
            .Integer("OrganizationID", &C::OrganizationID)
            .Boolean("IsDeleted", &C::IsDeleted);
        using L = TLoyaltyCondition;
        d.List(&L::Locations, {.New = TListNew::List})
            .List(&L::Categories, {.New = TListNew::List})
            .List(&L::Media, {.New = TListNew::List})
            .List(&L::Departments, {.New = TListNew::List});
        return d;
    }();
    return d;
}

void TLoyaltyCondition::Clear()
{
    TDeclaredObject::Clear();
    Enabled = true;
    StartPeriod = EndPeriod = -1;
    for (auto* list : std::initializer_list<TBASEObjectManager*>{Locations.get(), Categories.get(), Media.get(), Departments.get()})
        if (list)
            list->Clear();
}

void TLoyaltyCondition::SetConditionTypeAsChar(const QString& text)
{
    ConditionType = text.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? ctMedia : ctCategory;
}

// ---- The window

namespace {
int WeekDay(const QDateTime& moment) { return moment.date().dayOfWeek() - 1; } // 0 Monday
} // namespace

bool TLoyaltyCondition::EveryDay() const
{
    return StartPeriod < 0 || StartPeriod > 6 || EndPeriod < -1 || EndPeriod > 6;
}

QString TLoyaltyCondition::GetActiveDays() const
{
    if (EveryDay())
        return QStringLiteral("0,1,2,3,4,5,6");
    QStringList days;
    const int last = EndPeriod == -1 ? 6 : EndPeriod;
    for (int day = StartPeriod;; day = (day + 1) % 7) {
        days << QString::number(day);
        if (day == last)
            break;
    }
    return days.join(QLatin1Char(','));
}

bool TLoyaltyCondition::StartValid(const QDateTime& moment) const
{
    if (!EveryDay() && WeekDay(moment) != StartPeriod)
        return true;
    return StartTime.time() < moment.time();
}

bool TLoyaltyCondition::EndValid(const QDateTime& moment) const
{
    if (!EveryDay() && WeekDay(moment) != EndPeriod)
        return true;
    return moment.time() < EndTime.time();
}

bool TLoyaltyCondition::InForceAt(const QDateTime& moment) const
{
    const bool activeDay = EveryDay() || GetActiveDays().split(QLatin1Char(',')).contains(QString::number(WeekDay(moment)));
    return activeDay && StartValid(moment) && EndValid(moment);
}

// ---- The filter and the list

const TFilterDeclaration<TfltLoyaltyCondition, TLoyaltyCondition>& TfltLoyaltyCondition::Criteria()
{
    using F = TfltLoyaltyCondition;
    static const auto d = [] {
        TFilterDeclaration<F, TLoyaltyCondition> d;
        d.Like("Description", &F::Description, [](const TLoyaltyCondition& c) { return c.Description; })
            .Tri(&F::Enabled, QStringLiteral("  ( Enabled = 'Y' ) "), QStringLiteral("  ( COALESCE(Enabled, 'N') = 'N' ) "),
                 [](const TLoyaltyCondition& c) { return c.Enabled; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TLoyaltyCondition& c) { return c.OrganizationID; });
        return d;
    }();
    return d;
}

void TmgrLoyaltyCondition::StripEmptyTypes()
{
    for (int i = 0; i < GetCount(); ++i) {
        TLoyaltyCondition* c = GetItem(i);
        c->ActivateSubjects(true, true);
        const bool hasLocation =
            c->Locations->Find([](const TLoyaltyConditionLocation& l) { return l.IsNotRemoved(); }) != nullptr;
        if (!hasLocation)
            c->SetRemoved();
    }
    StripRemoved();
}

bool LoyaltyConditionNameExists(int id, const QString& description)
{
    return Exists<TLoyaltyCondition>(id, QStringLiteral("Description"), description);
}

} // namespace bv
