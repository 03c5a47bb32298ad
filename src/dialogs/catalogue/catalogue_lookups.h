#pragma once
// Look-ups the catalogue dialogs share: an organisation read by its ID, and the category and
// group names of stock rows from lists read once.

#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/venue/organization.h"

namespace bv::catalogue {

// `into` becomes the stored organisation of that ID; false (left cleared) for 0 or one not stored.
bool LoadOrganization(int id, TOrganization& into);

struct TCategoryGroupNames {
    TmgrStockCategory Categories;
    TmgrGroup Groups;
    void Reload();
    QString Category(int categoryID) const;
    QString Group(int categoryID) const; // the group of the category
};

} // namespace bv::catalogue
