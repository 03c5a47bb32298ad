#include "dialogs/stock/stock_dialogs.h"

#include "dialogs/stock/retail_editor.h"
#include "dialogs/stock/stock_item_dialog.h"
#include "dialogs/stock/stock_tabs.h"
#include "ui/combos.h"

#include <mutex>

namespace bv {

void RegisterStockDialogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRetailProcedures();
        RegisterStockTabDialogs();
        RegisterObjectDialog(QStringLiteral("ExecuteModifyStock"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool& again) {
                                 return ExecuteModifyStock(dynamic_cast<TStock*>(object), owner, clerk, &again);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddStock"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool& again) {
                                 return ExecuteAddStock(dynamic_cast<TmgrStock*>(list), owner, clerk, &again);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddRetail"),
                             [](TBASEObject*, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool& again) {
                                 again = false;
                                 return RunAddRetail(owner, clerk);
                             });
    });
}

} // namespace bv
