// The movement dialogs by name: callers elsewhere (the close-period wizard, the module windows)
// open them through the object-dialog factory.

#include "dialogs/movements/movements_registry.h"

#include "dialogs/movements/purchase_delivery_dialog.h"
#include "dialogs/movements/purchase_order_dialog.h"
#include "dialogs/movements/stock_take_dialog.h"
#include "dialogs/movements/stock_transfer_dialog.h"

namespace bv {

void RegisterMovementsDialogs()
{
    RegisterObjectDialog(QStringLiteral("ExecuteModifyPurchaseOrder"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteModifyPurchaseOrder(dynamic_cast<TPurchaseOrder*>(object), owner, clerk);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteAddPurchaseOrder"),
                         [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteAddPurchaseOrder(dynamic_cast<TmgrPurchaseOrder*>(list), owner, clerk);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteModifyPurchaseDelivery"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteModifyPurchaseDelivery(dynamic_cast<TPurchaseDelivery*>(object), owner, clerk);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteAddPurchaseDelivery"),
                         [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                             return ExecuteAddPurchaseDelivery(dynamic_cast<TmgrPurchaseDelivery*>(list), owner, clerk);
                         });
    // A stored transfer opens with every transfer of its reference; none starts a new one.
    RegisterObjectDialog(QStringLiteral("ExecuteModifyStockTransfer"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             auto* transfer = dynamic_cast<TStockTransfer*>(object);
                             if (transfer && transfer->Ref.isEmpty() && transfer->ID != 0)
                                 transfer->Load();
                             return transfer ? ExecuteModifyStockTransfer(transfer->Ref, owner, clerk, 1)
                                             : ExecuteModifyStockTransfer(QString(), owner, clerk, 0);
                         });
    RegisterObjectDialog(QStringLiteral("ExecuteModifyStockTake"),
                         [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                             // Any stock take object: its key is what counts.
                             return object && object->ID != 0 && ExecuteModifyStockTake(object->ID, owner, clerk, true) == 1;
                         });
}

} // namespace bv
