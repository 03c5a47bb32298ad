#include "dialogs/catalogue/catalogue_lookups.h"

namespace bv::catalogue {

bool LoadOrganization(int id, TOrganization& into)
{
    into.Clear();
    into.ID = id;
    if (id != 0)
        into.Load();
    if (id != 0 && into.DB()->IsLoaded())
        return true;
    into.Clear();
    return false;
}

void TCategoryGroupNames::Reload()
{
    Categories.Reload();
    Groups.Reload();
}

QString TCategoryGroupNames::Category(int categoryID) const
{
    const TStockCategory* c = Categories.Find([&](const TStockCategory& x) { return x.ID == categoryID; });
    return c ? c->DisplayString() : QString();
}

QString TCategoryGroupNames::Group(int categoryID) const
{
    const TStockCategory* c = Categories.Find([&](const TStockCategory& x) { return x.ID == categoryID; });
    const int groupID = c ? c->Group->ID : 0;
    const TGroup* g = Groups.Find([&](const TGroup& x) { return x.ID == groupID; });
    return g ? g->DisplayString() : QString();
}

} // namespace bv::catalogue
