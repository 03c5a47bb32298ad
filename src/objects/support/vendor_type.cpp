#include "objects/support/vendor_type.h"

namespace bv {

const TDeclaration<TVendorTypeCategory>& TVendorTypeCategory::Declaration()
{
    static const auto d = [] {
        using C = TVendorTypeCategory;
        TDeclaration<C> d("tblVendorTypeCategory");
        d.Owner("VendorTypeID", &C::VendorType)
            .Object("CategoryID", &C::Category, cfEager)
            .Boolean("CategoryActive", &C::CategoryActive)
            .Object("CommissionGroupID", &C::CommissionGroup, cfEager);
        return d;
    }();
    return d;
}

void TmgrVendorTypeCategory::FilterSQL(BoSql& sql) const
{
    if (Owner)
        sql.Add(QStringLiteral("  ( VendorTypeID = ?)"), Owner->ID);
}

bool TmgrVendorTypeCategory::FilterMatches(const TBASEObject* object) const
{
    auto* c = static_cast<const TVendorTypeCategory*>(object);
    return !Owner || (c->VendorType && c->VendorType->ID == Owner->ID);
}

TVendorTypeCategory* TmgrVendorTypeCategory::Add()
{
    TVendorTypeCategory* c = TDeclaredManager::Add();
    c->VendorType = Owner;
    SetChanged();
    return c;
}

namespace {
template <class P>
QString IDList(const TmgrVendorTypeCategory& list, P take)
{
    QStringList ids;
    for (int i = 0; i < list.GetCount(); ++i)
        if (take(*list.GetItem(i)))
            ids << QString::number(list.GetItem(i)->Category->ID);
    return ids.join(QLatin1Char(','));
}
} // namespace

QString TmgrVendorTypeCategory::GetCategoryIDList() const
{
    return IDList(*this, [](const TVendorTypeCategory&) { return true; });
}

QString TmgrVendorTypeCategory::GetCategoryActiveIDList() const
{
    return IDList(*this, [](const TVendorTypeCategory& c) { return c.CategoryActive; });
}

void TmgrVendorTypeCategory::AddCategoryByLogicalID(int logicalID)
{
    if (Find([&](const TVendorTypeCategory& c) { return c.Category->LogicalID == logicalID; }))
        return;
    TVendorTypeCategory* c = Add();
    c->Category->LogicalID = logicalID;
    c->Category->LoadByKey = true;
    c->Category->Load();
}

void TmgrVendorTypeCategory::ImportCategories(const TmgrStockCategory* categories)
{
    if (!categories)
        return;
    for (int i = 0; i < categories->GetCount(); ++i) {
        const TStockCategory* category = categories->GetItem(i);
        if (TVendorTypeCategory* entry = ObjectByCategory(category->ID)) {
            if (entry->IsRemoved()) {
                entry->SetUnRemoved();
                SetChanged();
            }
            continue;
        }
        TVendorTypeCategory* entry = Add();
        entry->Category->Assign(category);
        entry->CategoryActive = false;
    }
}

void TmgrVendorTypeCategory::ImportCategoriesExclusive(const TmgrStockCategory* categories)
{
    if (!categories)
        return;
    ImportCategories(categories);
    for (int i = 0; i < GetCount(); ++i) {
        TVendorTypeCategory* entry = GetItem(i);
        if (!categories->ObjectByID(entry->Category->ID))
            entry->SetRemoved();
    }
    SetChanged();
}

void TmgrVendorTypeCategory::SortByCategoryActiveAndDescription()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        auto* x = static_cast<const TVendorTypeCategory*>(a);
        auto* y = static_cast<const TVendorTypeCategory*>(b);
        if (x->CategoryActive != y->CategoryActive)
            return x->CategoryActive ? -1 : 1;
        return x->Category->Description.compare(y->Category->Description, Qt::CaseInsensitive);
    });
}

// ---- The vendor type

const TDeclaration<TVendorType>& TVendorType::Declaration()
{
    static const auto d = [] {
        using T = TVendorType;
        TDeclaration<T> d("tblVendorType");
        d.Text("Description", &T::Description, cfUnique)
            .Boolean("TabLoads", &T::TabLoads)
            .Boolean("TabCommission", &T::TabCommission)
            .Boolean("TabVendorTypes", &T::TabVendorTypes)
            .Boolean("TabVendors", &T::TabVendors)
            .Boolean("TabPreferences", &T::TabPreferences)
            .Boolean("DeleteEnabled", &T::DeleteEnabled)
            .Boolean("LoadsEnabled", &T::LoadsEnabled)
            .Boolean("OrdersLocationComboenabled", &T::OrdersLocationComboenabled)
            .Boolean("TabLocation", &T::TabLocation);
        d.List(&TVendorType::Categories, {.LinkItem = [](TVendorTypeCategory& c, TVendorType& t) { c.VendorType = &t; },
                                           .Assign = CopyItems<TVendorType, TmgrVendorTypeCategory>});
        return d;
    }();
    return d;
}

TmgrVendorTypeCategory& TVendorType::GetCategories()
{
    ActivateSubjects(true, false);
    return *Categories;
}

void TVendorType::ExportCategories(TmgrStockCategory* categories)
{
    if (!categories)
        return;
    categories->Clear();
    TmgrVendorTypeCategory& list = GetCategories();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->CategoryActive && list.GetItem(i)->IsNotRemoved())
            categories->AddObject(list.GetItem(i)->Category.get());
}

bool VendorTypeNameExists(int id, const QString& name)
{
    return Exists<TVendorType>(id, QStringLiteral("Description"), name);
}

} // namespace bv
