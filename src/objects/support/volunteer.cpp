#include "objects/support/volunteer.h"

namespace bv {

namespace {
template <class T>
void DeletedByFlag(TDeclaration<T>& d)
{
    d.Reference = true;
    d.LogicalDelete = true;
    d.AuditKind = TDeleteKind::IsDeleted;
    d.Order = {QStringLiteral("  ORDER BY Description ")};
}
const QString kYes = QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'Y' ) ");
const QString kNo = QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'N' ) ");
} // namespace

const TDeclaration<TVolunteerType>& TVolunteerType::Declaration()
{
    static const auto d = [] {
        using V = TVolunteerType;
        TDeclaration<V> d("tblVolunteerType");
        DeletedByFlag(d);
        d.Text("Code", &V::Code).Text("Description", &V::Description, cfUnique).Object("DepartmentID", &V::Department, cfEager);
        const std::pair<const char*, QString V::*> texts[] = {
            {"AddressLine1", &V::AddressLine1},     {"AddressLine2", &V::AddressLine2},     {"AddressLine3", &V::AddressLine3},
            {"State", &V::State},                   {"Postcode", &V::Postcode},             {"Contact1Name", &V::Contact1Name},
            {"Contact1Phone", &V::Contact1Phone},   {"Contact1Fax", &V::Contact1Fax},       {"Contact1Mobile", &V::Contact1Mobile},
            {"Contact1Pager", &V::Contact1Pager},   {"Contact1Email", &V::Contact1Email},   {"Contact1Web", &V::Contact1Web},
            {"Contact2Name", &V::Contact2Name},     {"Contact2Phone", &V::Contact2Phone},   {"Contact2Fax", &V::Contact2Fax},
            {"Contact2Mobile", &V::Contact2Mobile}, {"Contact2Pager", &V::Contact2Pager},   {"Contact2Email", &V::Contact2Email},
            {"Contact2Web", &V::Contact2Web},       {"Contact3Name", &V::Contact3Name},     {"Contact3Phone", &V::Contact3Phone},
            {"Contact3Fax", &V::Contact3Fax},       {"Contact3Mobile", &V::Contact3Mobile}, {"Contact3Pager", &V::Contact3Pager},
            {"Contact3Email", &V::Contact3Email},   {"Contact3Web", &V::Contact3Web},       {"ABN", &V::ABN},
            {"GeneralLedger", &V::GeneralLedger},   {"Notes", &V::Notes}};
        for (const auto& [name, member] : texts)
            d.Text(QLatin1String(name), member);
        d.Boolean("IsDeleted", &V::IsDeleted);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltVolunteerType, TVolunteerType>& TfltVolunteerType::Criteria()
{
    using F = TfltVolunteerType;
    static const auto d = [] {
        TFilterDeclaration<F, TVolunteerType> d;
        d.IDList("ID", &F::IDList, [](const TVolunteerType& v) { return v.ID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const TVolunteerType& v) { return v.Department->ID; })
            .Tri(&F::IsDeleted, kYes, kNo, [](const TVolunteerType& v) { return v.IsDeleted; });
        return d;
    }();
    return d;
}

QStringList TmgrVolunteerType::DescriptionsWithCode(const QString& code) const
{
    QStringList out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->Code == code)
            out << GetItem(i)->DisplayString();
    return out;
}

bool VolunteerTypeNameExists(int id, const QString& name)
{
    return Exists<TVolunteerType>(id, QStringLiteral("Description"), name);
}

const TDeclaration<TVolunteerGroupCategory>& TVolunteerGroupCategory::Declaration()
{
    static const auto d = [] {
        using C = TVolunteerGroupCategory;
        TDeclaration<C> d("tblVolunteerGroupCategory");
        DeclareOwnerColumn(d);
        d.Object("CategoryID", &C::Category, cfEager).Real("CommissionPercentage", &C::CommissionPercentage);
        return d;
    }();
    return d;
}

QString TmgrVolunteerGroupCategory::GetLogicalIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->Category->LogicalID);
    return ids.join(QLatin1Char(','));
}

void TmgrVolunteerGroupCategory::SetLogicalIDList(const QString& list)
{
    QList<int> numbers;
    for (const QString& piece : list.split(QLatin1Char(',')))
        if (const int n = IntegerOrZero(piece))
            numbers << n;
    for (int i = 0; i < GetCount(); ++i)
        if (!numbers.contains(GetItem(i)->Category->LogicalID))
            GetItem(i)->SetRemoved();
    for (int n : numbers)
        AddCategoryByLogicalID(n);
    SetChanged();
}

void TmgrVolunteerGroupCategory::AddCategoryByLogicalID(int logicalID)
{
    if (TVolunteerGroupCategory* c = Find([&](const TVolunteerGroupCategory& e) { return e.Category->LogicalID == logicalID; })) {
        if (c->IsRemoved())
            c->SetUnRemoved();
        return;
    }
    TVolunteerGroupCategory* c = Add();
    c->Category->LogicalID = logicalID;
    c->Category->LoadByKey = true;
    c->Category->Load();
}

void TmgrVolunteerGroupCategory::ImportCategories(const TmgrStockCategory* categories)
{
    if (!categories)
        return;
    for (int i = 0; i < categories->GetCount(); ++i) {
        const TStockCategory* category = categories->GetItem(i);
        if (TVolunteerGroupCategory* entry = ObjectByCategory(category)) {
            if (entry->IsRemoved())
                entry->SetUnRemoved();
            continue;
        }
        Add()->Category->Assign(category);
    }
    SetChanged();
}

void TmgrVolunteerGroupCategory::ImportCategoriesExclusive(const TmgrStockCategory* categories)
{
    if (!categories)
        return;
    ImportCategories(categories);
    for (int i = 0; i < GetCount(); ++i)
        if (!categories->ObjectByID(GetItem(i)->Category->ID))
            GetItem(i)->SetRemoved();
}

void TmgrVolunteerGroupCategory::SortByCategoryDescription()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TVolunteerGroupCategory*>(a)->Category->Description.compare(
            static_cast<const TVolunteerGroupCategory*>(b)->Category->Description, Qt::CaseInsensitive);
    });
}

const TDeclaration<TVolunteerGroup>& TVolunteerGroup::Declaration()
{
    static const auto d = [] {
        using G = TVolunteerGroup;
        TDeclaration<G> d("tblVolunteerGroup");
        DeletedByFlag(d);
        d.Text("Description", &G::Description, cfUnique)
            .Object("DepartmentID", &G::Department, cfEager)
            .Object("VolunteerTypeID", &G::VolunteerType, cfEager)
            .Boolean("IsDeleted", &G::IsDeleted);
        DeclareList(d);
        return d;
    }();
    return d;
}

void TVolunteerGroup::Clear()
{
    TListOwner::Clear();
    if (List)
        List->Clear();
}

const TFilterDeclaration<TfltVolunteerGroup, TVolunteerGroup>& TfltVolunteerGroup::Criteria()
{
    using F = TfltVolunteerGroup;
    static const auto d = [] {
        TFilterDeclaration<F, TVolunteerGroup> d;
        d.IDList("ID", &F::IDList, [](const TVolunteerGroup& g) { return g.ID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const TVolunteerGroup& g) { return g.Department->ID; })
            .Equal("VolunteerTypeID", &F::VolunteerTypeID, [](const TVolunteerGroup& g) { return g.VolunteerType->ID; })
            .Tri(&F::IsDeleted, kYes, kNo, [](const TVolunteerGroup& g) { return g.IsDeleted; });
        return d;
    }();
    return d;
}

bool VolunteerGroupNameExists(int id, const QString& name)
{
    return Exists<TVolunteerGroup>(id, QStringLiteral("Description"), name);
}

} // namespace bv
