#include "objects/sales/clerk_type.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/query.h"

#include <QSet>
#include <algorithm>

namespace bv {

namespace {

template <class T, class M>
QString JoinIDs(const M& list, std::function<int(const T&)> value, bool selectedOnly)
{
    QStringList parts;
    for (int i = 0; i < list.GetCount(); ++i) {
        const T* link = list.GetItem(i);
        if constexpr (requires { link->Selected; })
            if (selectedOnly && !link->Selected)
                continue;
        if (link->IsNotRemoved())
            parts << QString::number(value(*link));
    }
    return parts.join(QStringLiteral(", "));
}

// The numbers (LogicalID) of access levels given by their row IDs, each once.
QList<int> AccessLevelNumbers(const QList<int>& ids)
{
    TDatabaseDirector* director = BoDirector();
    if (ids.isEmpty() || !director)
        return {};
    QStringList parts;
    QVariantList values;
    for (int id : ids) {
        parts << QStringLiteral("?");
        values << id;
    }
    auto q = RunQuery(*director, "AccessLevelNumbers",
                      {QStringLiteral("select distinct LogicalID from tblAccessLevel where ID in (") + parts.join(QStringLiteral(", "))
                           + QStringLiteral(") order by LogicalID")},
                      values);
    QList<int> numbers;
    if (!q->IsSuccessful()) {
        LogActivity(QStringLiteral("Access levels could not be read; the clerk type gets none: ") + q->ErrorText(), {.Show = true});
        return numbers;
    }
    for (q->First(); !q->Eof(); q->Next())
        numbers << q->Field(0).AsInteger();
    return numbers;
}

// Bits 0..31 for the numbers 1..32, each number once.
quint32 BitsOf(const QList<int>& numbers)
{
    quint32 bits = 0;
    for (int n : numbers)
        if (n >= 1 && n <= 32)
            bits |= quint32(1) << (n - 1);
    return bits;
}

} // namespace

// ---- Links

const TDeclaration<TClerkTypeAccessLevel>& TClerkTypeAccessLevel::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeAccessLevel> d("tblClerkTypeAccessLevel");
        d.Owner("ClerkTypeID", &TClerkTypeAccessLevel::Owner).Integer("AccessLevelID", &TClerkTypeAccessLevel::AccessLevelID);
        return d;
    }();
    return d;
}

TClerkTypeAccessLevel* TmgrClerkTypeAccessLevel::ObjectByAccessLevelID(int id) const
{
    return Find([&](const TClerkTypeAccessLevel& l) { return l.AccessLevelID == id; });
}

QList<int> TmgrClerkTypeAccessLevel::SelectedLevelNumbers() const
{
    QList<int> ids;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->Selected && GetItem(i)->IsNotRemoved() && !ids.contains(GetItem(i)->AccessLevelID))
            ids << GetItem(i)->AccessLevelID;
    return AccessLevelNumbers(ids);
}

QString TmgrClerkTypeAccessLevel::ListAsString() const
{
    QStringList parts;
    for (int n : SelectedLevelNumbers())
        parts << QString::number(n);
    return parts.join(QStringLiteral(", "));
}

const TDeclaration<TClerkTypeAccessArea>& TClerkTypeAccessArea::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeAccessArea> d("tblClerkTypeAccessArea");
        d.Owner("ClerkTypeID", &TClerkTypeAccessArea::Owner).Integer("AccessAreaID", &TClerkTypeAccessArea::AccessAreaID);
        return d;
    }();
    return d;
}

TClerkTypeAccessArea* TmgrClerkTypeAccessArea::ObjectByAccessAreaID(int id) const
{
    if (id < 0)
        return nullptr;
    return Find([&](const TClerkTypeAccessArea& a) { return a.AccessAreaID == id; });
}

bool TmgrClerkTypeAccessArea::ObjectInIDList(const QString& list) const
{
    return Find([&](const TClerkTypeAccessArea& a) { return IDInIDList(a.AccessAreaID, list); }) != nullptr;
}

QString TmgrClerkTypeAccessArea::ListAsString() const
{
    return JoinIDs<TClerkTypeAccessArea>(*this, [](const TClerkTypeAccessArea& a) { return a.AccessAreaID; }, true);
}

const TDeclaration<TClerkTypeTagType>& TClerkTypeTagType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeTagType> d("tblClerkTypeTagType");
        d.Owner("ClerkTypeID", &TClerkTypeTagType::Owner).Integer("TagTypeID", &TClerkTypeTagType::TagTypeID);
        return d;
    }();
    return d;
}

TClerkTypeTagType* TmgrClerkTypeTagType::ObjectByTagTypeID(int id) const
{
    if (id < 0)
        return nullptr;
    return Find([&](const TClerkTypeTagType& t) { return t.TagTypeID == id; });
}

QString TmgrClerkTypeTagType::ListAsString() const
{
    return JoinIDs<TClerkTypeTagType>(*this, [](const TClerkTypeTagType& t) { return t.TagTypeID; }, true);
}

const TDeclaration<TClerkTypeTab>& TClerkTypeTab::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeTab> d("tblClerkTypeTab");
        d.Owner("ClerkTypeID", &TClerkTypeTab::Owner).Text("TabName", &TClerkTypeTab::TabName).Boolean("Available", &TClerkTypeTab::Available);
        return d;
    }();
    return d;
}

const TDeclaration<TClerkTypeEventType>& TClerkTypeEventType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeEventType> d("tblClerkTypeEventType");
        d.Owner("ClerkTypeID", &TClerkTypeEventType::Owner)
            .Integer("EventTypeID", &TClerkTypeEventType::EventTypeID)
            .DateTime("StartTime", &TClerkTypeEventType::StartTime);
        return d;
    }();
    return d;
}

TClerkTypeEventType* TmgrClerkTypeEventType::ObjectByEventTypeID(int id) const
{
    if (id < 0)
        return nullptr;
    return Find([&](const TClerkTypeEventType& e) { return e.EventTypeID == id; });
}

QString TmgrClerkTypeEventType::ListAsString() const
{
    return JoinIDs<TClerkTypeEventType>(*this, [](const TClerkTypeEventType& e) { return e.EventTypeID; }, false);
}

const TDeclaration<TClerkTypeDepartment>& TClerkTypeDepartment::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeDepartment> d("tblDepartmentClerkType");
        d.Owner("ClerkTypeID", &TClerkTypeDepartment::Owner).Integer("DepartmentID", &TClerkTypeDepartment::DepartmentID);
        return d;
    }();
    return d;
}

TClerkTypeDepartment* TmgrClerkTypeDepartment::ObjectByDepartmentID(int id) const
{
    if (id < 0)
        return nullptr;
    return Find([&](const TClerkTypeDepartment& e) { return e.DepartmentID == id; });
}

QString TmgrClerkTypeDepartment::ListAsString() const
{
    return JoinIDs<TClerkTypeDepartment>(*this, [](const TClerkTypeDepartment& e) { return e.DepartmentID; }, false);
}

const TDeclaration<TClerkTypeReportAccess>& TClerkTypeReportAccess::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypeReportAccess> d("tblClerkTypeReportAccess");
        d.Owner("ClerkTypeID", &TClerkTypeReportAccess::Owner)
            .Integer("Data", &TClerkTypeReportAccess::Data)
            .Integer("NodeIndex", &TClerkTypeReportAccess::NodeIndex);
        return d;
    }();
    return d;
}

// ---- The clerk type

const TDeclaration<TClerkType>& TClerkType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkType> d("tblClerkType");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &TClerkType::LogicalID, cfUnique)
            .Text("Description", &TClerkType::Description, cfUnique)
            .Real("Allowance", &TClerkType::Allowance)
            .Real("CreditLimit", &TClerkType::CreditLimit)
            .Real("HourlyRate", &TClerkType::HourlyRate)
            .Text("Color", &TClerkType::Color)
            .Integer("OrganizationID", &TClerkType::OrganizationID)
            .Integer("JobCodeID", &TClerkType::JobCodeID)
            .Boolean("IsDeleted", &TClerkType::IsDeleted);
        // The order the lists load and save in.
        d.ListsWaitForRow = true;
        d.List(&TClerkType::AccessLevels, {.New = TListNew::List})
            .List(&TClerkType::AccessAreas, {.New = TListNew::List})
            .List(&TClerkType::TagTypes, {.New = TListNew::List})
            .List(&TClerkType::EventTypes, {.New = TListNew::List})
            .List(&TClerkType::Departments, {.New = TListNew::List})
            .List(&TClerkType::ReportAccess, {.New = TListNew::List})
            .List(&TClerkType::Tabs, {.New = TListNew::List});
        return d;
    }();
    return d;
}

template <class F>
void TClerkType::ForEachList(F f)
{
    // The order the lists load and save in.
    f(AccessLevels);
    f(AccessAreas);
    f(TagTypes);
    f(EventTypes);
    f(Departments);
    f(ReportAccess);
    f(Tabs);
}

void TClerkType::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
    ForEachList([](auto& list) {
        if (list)
            list->Clear();
    });
}

void TClerkType::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* o = dynamic_cast<const TClerkType*>(source); o && o != this)
        Code = o->Code;
}

QString TClerkType::AccessLevelsAsString()
{
    ActivateSubjects(true, false);
    return AccessLevels ? AccessLevels->ListAsString() : QString();
}

QString TClerkType::AccessAreasAsString()
{
    ActivateSubjects(true, false);
    return AccessAreas ? AccessAreas->ListAsString() : QString();
}

quint32 TClerkType::AccessLevelsAsInteger()
{
    if (AccessLevels)
        return BitsOf(AccessLevels->SelectedLevelNumbers());
    // A temporary list: the clerk type is left without one, as it was.
    TmgrClerkTypeAccessLevel temporary;
    temporary.Owner = this;
    if (ID != 0)
        temporary.Load();
    return BitsOf(temporary.SelectedLevelNumbers());
}

quint32 TClerkType::AccessAreasAsInteger()
{
    ActivateSubjects(true, false);
    QList<int> ids;
    for (int i = 0; AccessAreas && i < AccessAreas->GetCount(); ++i)
        if (AccessAreas->GetItem(i)->Selected && AccessAreas->GetItem(i)->IsNotRemoved())
            ids << AccessAreas->GetItem(i)->AccessAreaID;
    return BitsOf(ids);
}

void TClerkType::CompleteEventTypes(const QList<int>& allEventTypeIDs)
{
    ActivateSubjects(true, false);
    for (int id : allEventTypeIDs) {
        if (TClerkTypeEventType* link = EventTypes->ObjectByEventTypeID(id)) {
            if (link->IsRemoved())
                link->SetUnRemoved();
            continue;
        }
        EventTypes->Add()->EventTypeID = id;
        EventTypes->SetChanged();
    }
}

const TFilterDeclaration<TfltClerkType, TClerkType>& TfltClerkType::Criteria()
{
    using F = TfltClerkType;
    static const auto d = [] {
        TFilterDeclaration<F, TClerkType> d;
        // Deleted clerk types are never listed, unless named in the number list in memory.
        d.Add({[](const F&) { return true; },
               [](const F&, BoSql& s) { s.Add(QStringLiteral("(COALESCE(IsDeleted,'N') <> 'Y')")); },
               [](const F& f, const TClerkType& t) { return !f.LogicalIDList.trimmed().isEmpty() || !t.IsDeleted; }});
        d.IDList("LogicalID", &F::LogicalIDList, [](const TClerkType& t) { return t.LogicalID; });
        d.Equal("OrganizationID", &F::OrganizationID, [](const TClerkType& t) { return t.OrganizationID; });
        d.Add({[](const F& f) { return f.OrganizationOrNoneID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral(" ( ( OrganizationID = ? ) OR ( COALESCE(OrganizationID,0) = 0 ) )"), f.OrganizationOrNoneID);
               },
               [](const F& f, const TClerkType& t) { return t.OrganizationID == f.OrganizationOrNoneID || t.OrganizationID == 0; }});
        d.Bound("LogicalID", ">=", &F::LogicalIDMin, [](const TClerkType& t) { return t.LogicalID; });
        return d;
    }();
    return d;
}

bool ClerkTypeNameExists(int id, const QString& name, int organizationID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (COALESCE(OrganizationID,0) = ?)"), organizationID)
        .Add(QStringLiteral("and (COALESCE(IsDeleted,'N') <> 'Y')"));
    return Exists<TClerkType>(id, QStringLiteral("Description"), name, extra);
}

bool ClerkTypeLogicalIDExists(int id, int logicalID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (COALESCE(IsDeleted,'N') <> 'Y')"));
    return Exists<TClerkType>(id, QStringLiteral("LogicalID"), logicalID, extra);
}

// ---- Pay rows

const TDeclaration<TClerkTypePay>& TClerkTypePay::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkTypePay> d("tblClerkTypePay");
        d.Reference = true;
        d.Integer("ClerkTypeID", &TClerkTypePay::ClerkTypeID)
            .Integer("LocationID", &TClerkTypePay::LocationID)
            .Real("FlatPay", &TClerkTypePay::FlatPay)
            .DateTime("OffSet1", &TClerkTypePay::OffSet1)
            .Real("Rate1", &TClerkTypePay::Rate1)
            .DateTime("OffSet2", &TClerkTypePay::OffSet2)
            .Real("Rate2", &TClerkTypePay::Rate2);
        return d;
    }();
    return d;
}

QString TClerkTypePay::DisplayString() const
{
    TClerkType type;
    type.ID = ClerkTypeID;
    if (ClerkTypeID != 0)
        type.Load();
    return type.Description;
}

const TFilterDeclaration<TfltClerkTypePay, TClerkTypePay>& TfltClerkTypePay::Criteria()
{
    using F = TfltClerkTypePay;
    static const auto d = [] {
        TFilterDeclaration<F, TClerkTypePay> d;
        d.Equal("ClerkTypeID", &F::ClerkTypeID, [](const TClerkTypePay& p) { return p.ClerkTypeID; })
            .Equal("LocationID", &F::LocationID, [](const TClerkTypePay& p) { return p.LocationID; });
        return d;
    }();
    return d;
}

} // namespace bv
