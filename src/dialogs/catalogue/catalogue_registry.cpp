#include "dialogs/catalogue/catalogue_dialogs.h"

#include "dialogs/catalogue/catalogue_entries.h"
#include "dialogs/catalogue/category_dialog.h"
#include "dialogs/catalogue/discount_types.h"
#include "dialogs/catalogue/gl_code_dialog.h"
#include "dialogs/catalogue/group_dialog.h"
#include "dialogs/catalogue/stock_family_dialog.h"
#include "dialogs/catalogue/supplier_dialog.h"
#include "dialogs/catalogue/unit_dialog.h"
#include "dialogs/catalogue/wizard_selection.h"
#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_procedures.h"
#include "ui/combos.h"

#include <mutex>

namespace bv {

namespace {

template <class D>
void RegisterAddModify(const QString& thing)
{
    RegisterObjectDialog(QStringLiteral("ExecuteAdd") + thing, [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
        return catalogue::RunAdd<D>(list, owner, clerk);
    });
    RegisterObjectDialog(QStringLiteral("ExecuteModify") + thing, [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
        return catalogue::RunModify<D>(object, owner, clerk);
    });
}

} // namespace

void RegisterCatalogueDialogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The stock procedures the saves of families, items and categories call.
        RegisterStockProcedures();
        RegisterAddModify<TddUniitMod>(QStringLiteral("Uniit"));
        RegisterAddModify<TddUniitMod>(QStringLiteral("Unit"));
        RegisterAddModify<TddSupplierMod>(QStringLiteral("Supplier"));
        RegisterAddModify<TddCategoryMod>(QStringLiteral("Category"));
        RegisterAddModify<TddGLCodeMod>(QStringLiteral("GLCode"));
        RegisterAddModify<TddDiscountTypeMod>(QStringLiteral("DiscountType"));
        RegisterAddModify<TddGroupMod>(QStringLiteral("Group"));
        // A family is limited to the clerk's organisation when the clerk has one.
        RegisterObjectDialog(QStringLiteral("ExecuteModifyStockFamily"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 TOrganization organisation;
                                 if (clerk)
                                     organisation.ID = ClerkOrganizationID(const_cast<TClerk&>(*clerk));
                                 return ExecuteModifyStockFamily(dynamic_cast<TStockFamily*>(object), owner, &organisation);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddStockFamily"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                                 TOrganization organisation;
                                 if (clerk)
                                     organisation.ID = ClerkOrganizationID(const_cast<TClerk&>(*clerk));
                                 return ExecuteAddStockFamily(dynamic_cast<TmgrStockFamily*>(list), owner, &organisation);
                             });
        // The list of stock wizards; OK runs the chosen one.
        RegisterObjectDialog(QStringLiteral("ExecuteStockWizardSelection"),
                             [](TBASEObject*, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 TddStockWizardSelection selection(owner);
                                 selection.InitializeSystemClerk(clerk);
                                 return selection.DirectBoolean();
                             });
        // The quick price wizard without the list: the stock list's ID filter names the items.
        RegisterObjectDialog(QStringLiteral("ExecuteQuickPriceWizard"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                                 auto* items = dynamic_cast<TmgrStock*>(list);
                                 TddStockWizardSelection selection(owner);
                                 selection.InitializeSystemClerk(clerk);
                                 return selection.ExecuteQuickPriceWizard(items ? items->Flt()->IDs : QString());
                             });
    });
}

} // namespace bv
